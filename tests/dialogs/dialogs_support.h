// Helpers of the dialog tests: the core application started in process as the library's entry
// starts it, renders under the build folder, acting inside a modal loop, and the check that a
// label shows its glyphs rather than the boxes of missing ones.
#pragma once

#include <functional>
#include <string>

class TCustomLabel;
class TForm;

namespace dialogtest {

// Builds the text table, puts an empty emulated bus in place of the USB link and runs the
// library's start-up (application object, the eight forms, the main window's first show).
void StartCore();
// Releases what StartCore made.
void StopCore();

// "renders/<name>" under the test's working folder (the build tree), the folder made.
std::string RenderPath(const std::string& name);

// Runs `act` once the next modal loop has started taking messages.
void InModalLoop(std::function<void()> act);

// A left click on the control's widget through the window system, at its centre.
void ClickWidget(class TControl* control);

// How closely the label's pixels in the PNG render of `form` match its caption drawn with real
// glyphs, and how closely they match the same caption drawn with the box of a missing glyph for
// every character: overlap of the inked pixels, 0..1.
struct GlyphMatch {
  double real = 0;
  double boxes = 0;
};
GlyphMatch MatchLabelGlyphs(TForm* form, TCustomLabel* label, const std::string& png);

}  // namespace dialogtest
