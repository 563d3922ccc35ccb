// Helpers of the dialog tests: the core application started in process as the library's entry
// starts it, renders under the build folder, and acting inside a modal loop.
#pragma once

#include "tests/dialogs/glyph_match.h"

#include <functional>
#include <string>

class TControl;
class TForm;

namespace dialogtest {

// Builds the text table, puts an empty emulated bus in place of the USB link and runs the
// library's start-up in English (application object, the eight forms, the main window's first show).
void StartCore();
// Releases what StartCore made.
void StopCore();

// "renders/<name>" under the test's working folder (the build tree), the folder made.
std::string RenderPath(const std::string& name);

// Runs `act` once the next modal loop has started taking messages.
void InModalLoop(std::function<void()> act);

// A left click on the control's widget through the window system, at its centre.
void ClickWidget(TControl* control);

}  // namespace dialogtest
