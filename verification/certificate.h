// The verification certificate: a one-page report template (logo, address, title, probe and date
// lines, customer, user and result tables) that the program shows unfilled in the report preview,
// from where the user prints it or exports it to PDF.
//
// The main window opens it from a hidden gesture: Shift + left click on its version label while a
// probe is attached. Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/vcl/controls.h"

class TForm;

// Set while HandleVersionLabelMouseDown runs (the preview is being prepared or shown), so that a
// click arriving from the preview's own message loop opens no second preview.
extern uint8_t ReportPreviewBusy;

// The mouse-down of the version label. `version_label`'s Tag is 1 while a probe is attached (the
// main window's timer keeps it). With Tag 1, no preview open, the left button and Shift held: shows
// the certificate preview over `owner` and returns when the user closes it. Otherwise does nothing.
// TFormMain's LabelSoftwareVersionMouseDown calls it with its own arguments:
//   HandleVersionLabelMouseDown(this, LabelSoftwareVersion, Button, Shift);
// Blocks while the preview is open (its modal loop dispatches timers and the library's callbacks).
void HandleVersionLabelMouseDown(TForm* owner, const TControl* version_label, TMouseButton button,
                                 TShiftState shift);

// Builds the certificate template and opens its modal preview over `owner` (the report's "show"
// operation). Returns when the preview closes.
void ShowCertificatePreview(TForm* owner);
