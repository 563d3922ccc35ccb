// Small operations of the main window: waiting while messages run, enabling a panel's children or
// the window's push buttons, and the firmware line of the status strip. User-interface thread.
#pragma once

#include <string>

#include "platform/os/win_types.h"

class TApplication;
class TForm;
class TControl;
class TButton;

// The program's application object; Delay dispatches its messages.
extern TApplication* Application;

// Waits until the millisecond clock has advanced by `milliseconds` (modulo 2^32), dispatching every
// pending message and sleeping 1 ms in turn, so timers and the library's callbacks run inside.
void Delay(DWORD milliseconds);

// Sets Enabled of every control owned by `form` whose parent is exactly `parent`.
void SetChildrenEnabled(TForm* form, TControl* parent, bool enabled);

// With `flag` set, every push button owned by `form` is enabled exactly when it is `button`
// (none: all disabled); with `flag` clear, every push button is enabled.
void SetButtonsEnabled(TForm* form, TButton* button, bool flag);

// "Firmware version : a.b    FPGA version : d" from a firmware text "a.b(c)/d"; the question-mark
// line when the text is null, at most one character long, or not of that form.
std::string FormatFirmwareVersion(const char* text);
