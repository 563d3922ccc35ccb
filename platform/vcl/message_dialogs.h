// Modal message dialogs: a kind (with its icon and standard caption), a text and a row of buttons.
//
// MessageDlg builds a dialog form, shows it modally in a loop of the application (timers, posted
// messages and the library's callbacks run while it is open) and returns the modal result of the
// button that closed it. Tests find the open dialog with ActiveMessageDialog (from a timer or a
// posted call) and press its button. User-interface thread only.
#pragma once

#include <string>

#include "platform/vcl/forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message dialog as a bit set; shown left to right in this order.
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons mbYes = 1;
constexpr TMsgDlgButtons mbNo = 2;
constexpr TMsgDlgButtons mbOK = 4;
constexpr TMsgDlgButtons mbCancel = 8;
constexpr TMsgDlgButtons mbAbort = 16;
constexpr TMsgDlgButtons mbRetry = 32;
constexpr TMsgDlgButtons mbIgnore = 64;
constexpr TMsgDlgButtons mbAll = 128;
constexpr TMsgDlgButtons mbClose = 256;

// The standard caption of a kind: "Warning", "Error", "Information", "Confirm"; the application's
// title for mtCustom.
BELMARIN_API std::string MessageDialogCaption(TMsgDlgType type);

// Builds (does not show) a message dialog owned by the process's first application: the kind's
// icon (none for mtCustom), `text` wrapped to at most about 440 pixels, and one button per flag,
// named "Yes", "No", "OK", ... with their captions and modal results. An empty `caption` takes the
// kind's standard caption. No flag at all gives an OK button, so that a dialog can always close.
BELMARIN_API TForm* CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                        TMsgDlgButtons buttons, const std::string& caption = "");

// Shows the dialog modally and returns the modal result (mrCancel when it was closed without a
// button). Blocks until then; messages and timers run inside.
BELMARIN_API int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int help_context = 0);
// The same with a caption of the caller's.
BELMARIN_API int MessageDlgCaption(const std::string& caption, const std::string& text,
                                   TMsgDlgType type, TMsgDlgButtons buttons);

// The innermost message dialog open now, or null.
BELMARIN_API TForm* ActiveMessageDialog();
// The kind and text of a dialog made by CreateMessageDialog (mtCustom and "" for other forms).
BELMARIN_API TMsgDlgType MessageDialogType(const TForm* dialog);
BELMARIN_API std::string MessageDialogText(const TForm* dialog);
