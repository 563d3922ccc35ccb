// Waits, enabling helpers and the firmware line.
#include "verification/form_utils.h"

#include <cstdio>
#include <exception>

#include "platform/os/mm_time.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"

// Gives the window its waiting, enabling and version-text helpers. Delay is the one with side
// effects: handlers run inside it, so its caller must expect window state to change before it
// returns.
TApplication* Application = nullptr;

void Delay(DWORD milliseconds) {
  TApplication* app = Application ? Application : TApplication::First();
  const DWORD start = timeGetTime();
  // Unsigned subtraction keeps the wait correct when the clock wraps.
  while (timeGetTime() - start < milliseconds) {
    if (app) app->ProcessMessages();
    Sleep(1);
  }
}

void SetChildrenEnabled(TForm* form, TControl* parent, bool enabled) {
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(form->Components(i));
    // Owned controls deeper in nested panels have another parent and are left alone.
    if (!control || control->Parent() != parent) continue;
    try {
      control->SetEnabled(enabled);
    } catch (const std::exception&) {
      // A control that refuses keeps its state; the others still follow.
    }
  }
}

void SetButtonsEnabled(TForm* form, TButton* button, bool flag) {
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* b = dynamic_cast<TButton*>(form->Components(i));
    if (!b) continue;
    b->SetEnabled(flag ? b == button : true);
  }
}

std::string FormatFirmwareVersion(const char* text) {
  int a = 0, b = 0, c = 0, d = 0;
  // "1.2(3)/4" shows firmware 1.2 and FPGA 4; the number in brackets must be present but is not
  // displayed.
  if (!text || !text[0] || !text[1] || std::sscanf(text, "%d.%d(%d)/%d", &a, &b, &c, &d) != 4)
    return "Firmware version : ?    FPGA version : ?";
  return "Firmware version : " + std::to_string(a) + "." + std::to_string(b) +
         "    FPGA version : " + std::to_string(d);
}
