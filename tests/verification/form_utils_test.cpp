// The main window's helpers: the firmware line, enabling direct children and push buttons, and
// the wait that keeps messages running.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/mm_time.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"
#include "verification/form_utils.h"

namespace {

// The table pairs input texts with whole output lines. The result is all or nothing: "2.7(1)" has
// a readable 2.7, yet both fields show question marks because the FPGA part is absent.
TEST(FormatFirmwareVersion, ShowsMajorMinorAndFpgaOrQuestionMarks) {
  const std::string unknown = "Firmware version : ?    FPGA version : ?";
  const struct {
    const char* text;
    std::string expected;
  } rows[] = {
      {"2.7(1)/259", "Firmware version : 2.7    FPGA version : 259"},
      {"0.0(0)/0", "Firmware version : 0.0    FPGA version : 0"},
      {"10.12(3)/4 trailing", "Firmware version : 10.12    FPGA version : 4"},
      {nullptr, unknown},
      {"", unknown},
      {"7", unknown},           // one character
      {"0.0.0/0", unknown},     // the library's text before any status poll
      {"2.7(1)", unknown},      // no FPGA part
      {"a.b(c)/d", unknown},
  };
  for (const auto& r : rows)
    EXPECT_EQ(FormatFirmwareVersion(r.text), r.expected) << (r.text ? r.text : "(null)");
}

// A disabled parent already blocks what lies inside it, so only the first level under outer may
// change. The button two levels down tells a direct change from an inherited one.
TEST(SetChildrenEnabled, ChangesDirectChildrenOnly) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  auto* inner = new TPanel(form);
  inner->SetParent(outer);
  auto* deep = new TButton(form);
  deep->SetParent(inner);
  auto* label = new TLabel(form);
  label->SetParent(outer);
  SetChildrenEnabled(form, outer, false);
  EXPECT_FALSE(inner->Enabled());
  EXPECT_FALSE(label->Enabled());
  EXPECT_TRUE(deep->Enabled());  // disabled through its panel, not itself
  EXPECT_FALSE(deep->EnabledInParents());
  EXPECT_TRUE(outer->Enabled());
  SetChildrenEnabled(form, outer, true);
  // Enabling inner again is enough here, since the button's own flag was never cleared.
  EXPECT_TRUE(deep->EnabledInParents());
  delete form;
}

// The last argument true disables, the reverse of SetChildrenEnabled, where false does.
TEST(SetButtonsEnabled, SetDisablesAllButOneClearEnablesAll) {
  TApplication app;
  auto* form = new TForm(&app);
  TButton* buttons[3];
  for (TButton*& b : buttons) {
    b = new TButton(form);
    b->SetParent(form);
  }
  auto* box = new TCheckBox(form);  // not a push button
  box->SetParent(form);
  SetButtonsEnabled(form, nullptr, true);
  for (TButton* b : buttons) EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(box->Enabled());
  // All three buttons are disabled at this point, so the call must switch buttons[1] back on, not
  // merely skip it.
  SetButtonsEnabled(form, buttons[1], true);
  EXPECT_FALSE(buttons[0]->Enabled());
  EXPECT_TRUE(buttons[1]->Enabled());
  SetButtonsEnabled(form, buttons[1], false);
  for (TButton* b : buttons) EXPECT_TRUE(b->Enabled());
  delete form;
}

TEST(Delay, WaitsAtLeastItsTimeWhileTimersRun) {
  TApplication app;
  app.Initialize();
  Application = &app;
  TTimer timer(&app);
  int ticks = 0;
  timer.SetInterval(5);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetEnabled(true);
  Sleep(10);  // the first tick is due before the wait begins, so its first pump delivers it
  const DWORD start = timeGetTime();
  Delay(100);
  EXPECT_GE(timeGetTime() - start, 100u);
  EXPECT_GE(ticks, 1);
  Application = nullptr;
}

}  // namespace
