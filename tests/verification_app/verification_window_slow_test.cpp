// The verification program's window on the emulated probe in the test tank: the attach sequence,
// a passing run through Yes and Verify, and the window as the user sees it in each state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/belmarin_core32.h"
#include "tests/verification_app/program_host.h"
#include "verification/texts.h"

namespace {

using verifytest::ExpectLibrarySetUpForTheTank;
using verifytest::ProgramHost;

bool Contains(const std::vector<std::pair<std::string, TProgressBarState>>& seen,
              const std::pair<std::string, TProgressBarState>& item, size_t from, size_t* at) {
  for (size_t i = from; i < seen.size(); ++i)
    if (seen[i] == item) {
      *at = i;
      return true;
    }
  return false;
}

TEST(VerificationWindow, TankRunPassesThroughAttachYesAndVerify) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  std::string running_png;
  bool locked = false, language_usable = false;
  host.on_tick = [&] {
    // In the middle of the scan: no push button can start a second run or close the window, the
    // language selector stays usable.
    if (running_png.empty() && f->ProgressBarCalibrateProgress->State() == pbsNormal &&
        f->ProgressBarCalibrateProgress->Position() >= 12 && !f->ButtonExit->Enabled()) {
      running_png = host.Render("running");
      locked = !f->Button1->Enabled() && !f->ButtonCalibrate->Enabled();
      language_usable = f->ComboBox1->EnabledInParents();
    }
  };
  f->Show();
  // The first tick sees no probe yet: red, instructions off, the run's status in English.
  ASSERT_TRUE(host.WaitFor([&] { return PreviousProbeState == 0; }, 5000));
  EXPECT_EQ(f->LabelProbeAttached->Caption(), "Probe not attached");
  EXPECT_EQ(f->ProgressBarProbeAttached->State(), pbsError);
  EXPECT_FALSE(f->Button1->EnabledInParents());
  EXPECT_FALSE(f->ButtonCalibrate->EnabledInParents());
  EXPECT_EQ(f->LabelCalibrate->Caption(), "Verification in Progress");
  EXPECT_EQ(f->LabelFirmwareVersion->Caption(), "Firmware version : ?    FPGA version : ?");
  ASSERT_FALSE(host.Render("no_probe").empty());

  ASSERT_TRUE(host.WaitFor([&] {
    return f->ProgressBarProbeAttached->State() == pbsNormal && f->Button1->EnabledInParents();
  }));
  // Found in red, Found in yellow, Attached in green, in this order.
  size_t at = 0;
  EXPECT_TRUE(Contains(host.indicator, {"Probe Found", pbsError}, 0, &at));
  EXPECT_TRUE(Contains(host.indicator, {"Probe Found", pbsPaused}, at, &at));
  EXPECT_TRUE(Contains(host.indicator, {"Probe Attached", pbsNormal}, at, &at));
  EXPECT_EQ(f->LabelSoftwareVersion->Tag(), 1);
  EXPECT_FALSE(f->ButtonCalibrate->EnabledInParents());
  EXPECT_EQ(f->LabelFirmwareVersion->Caption(), "Firmware version : 2.7    FPGA version : 259");
  // The library is set up for the tank.
  ExpectLibrarySetUpForTheTank();
  ASSERT_FALSE(host.Render("attached").empty());

  ASSERT_TRUE(host.RunVerification());
  // Yellow while the pre-scan runs: the bar goes from 24 down to 0 and never back up; then green
  // while the frames arrive, up to 24.
  std::vector<int> countdown;
  bool counted_up = false;
  for (const auto& [position, state] : host.progress) {
    if (state == pbsPaused && (position > 0 || !countdown.empty())) countdown.push_back(position);
    if (!countdown.empty() && countdown.back() == 0 && state == pbsNormal && position == 24)
      counted_up = true;
  }
  ASSERT_FALSE(countdown.empty());
  EXPECT_EQ(countdown.front(), 24);
  EXPECT_EQ(countdown.back(), 0);
  EXPECT_TRUE(std::is_sorted(countdown.rbegin(), countdown.rend()));
  EXPECT_TRUE(counted_up);
  EXPECT_FALSE(running_png.empty());
  EXPECT_TRUE(locked);
  EXPECT_TRUE(language_usable);

  EXPECT_EQ(f->LabelVerificationResult->Caption(), "PASSED!");
  EXPECT_EQ(f->LabelVerificationResult->Font()->Color(), RGB(0, 128, 0));
  EXPECT_EQ(f->LabelCalibrate->Caption(), "Verification Finished");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(FailureCount, 0);
  // Verdict: the instructions and Exit usable again, Verify only after a new Yes.
  EXPECT_TRUE(f->Button1->EnabledInParents());
  EXPECT_TRUE(f->ButtonExit->EnabledInParents());
  EXPECT_FALSE(f->ButtonCalibrate->EnabledInParents());
  EXPECT_TRUE(f->LabelVerificationResult->EnabledInParents());
  ASSERT_FALSE(host.Render("verdict_passed").empty());
}

}  // namespace
