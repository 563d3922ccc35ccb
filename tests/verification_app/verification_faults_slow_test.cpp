// Runs that do not pass: each faulty tank three times gives the first failure message, the second,
// then the request to calibrate in red; a probe removed during the countdown or the scan wait ends
// the run, and once it is back the library is set up again and a new run passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/belmarin_core32.h"
#include "tests/verification_app/program_host.h"
#include "verification/texts.h"

namespace {

using verifytest::ExpectLibrarySetUpForTheTank;
using verifytest::ProgramHost;

const char* const kFirstFailure =
    "Please remove the Probe. Dry and clean the probe tip with paper. Ensure you have filled water "
    "0.5inch/1.5cm from top. Wait 10 minutes to let the water settle. Place the probe on the "
    "Verification Test Tool and try again.";
// The space at the end belongs to the expected text, since the test compares the whole string.
const char* const kSecondFailure =
    "Please remove the Probe. Dry and clean the probe tip with paper. Wait 10 minutes to eliminate "
    "air bubbles. Place the probe on the Verification Test Tool and try again. ";

class FaultyTank : public ::testing::TestWithParam<const char*> {};

// All three runs share one host, because the escalation depends on FailureCount carrying over from
// run to run. The message count therefore goes 1, 2 and then stays at 2.
TEST_P(FaultyTank, ThreeRunsEscalateToCalibrate) {
  ProgramHost host(GetParam());
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());

  ASSERT_TRUE(host.RunVerification());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], kFirstFailure);
  EXPECT_EQ(host.message_types[0], mtInformation);
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "");
  EXPECT_EQ(FailureCount, 1);
  // Adding 5 to the pointer skips "tank:", so "tank:bubbles" ends the picture's name with
  // "bubbles".
  ASSERT_FALSE(host.Render(std::string("verdict_first_failure_") + (GetParam() + 5)).empty());

  ASSERT_TRUE(host.RunVerification());
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], kSecondFailure);
  EXPECT_EQ(host.message_types[1], mtConfirmation);
  EXPECT_EQ(FailureCount, 2);

  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(host.messages.size(), 2u);  // no third message
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "Please CALIBRATE the probe");
  EXPECT_EQ(f->LabelVerificationResult->Font()->Color(), RGB(255, 0, 0));
  EXPECT_EQ(FailureCount, 3);
  EXPECT_TRUE(f->Button1->EnabledInParents());
  EXPECT_TRUE(f->ButtonExit->EnabledInParents());
  EXPECT_TRUE(f->LabelVerificationResult->EnabledInParents());
  ASSERT_FALSE(host.Render(std::string("verdict_calibrate_") + (GetParam() + 5)).empty());
}

// Google Test accepts only letters, digits and underscores in these names, so the colon has to go.
// A new preset needs the same five-character prefix and a plain word after it.
INSTANTIATE_TEST_SUITE_P(Presets, FaultyTank,
                         ::testing::Values("tank:bubbles", "tank:noisy", "tank:stuck"),
                         [](const auto& info) { return std::string(info.param + 5); });

enum class UnplugAt { Countdown, ScanWait };

class ProbeRemoved : public ::testing::TestWithParam<UnplugAt> {};

TEST_P(ProbeRemoved, AbortsTheRunAndAReplugSetsUpTheLibraryAgain) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());
  // Someone else changed the library's set-up; the program sets it again when the probe returns.
  ASSERT_EQ(SetPhantomCorrection(0), crOk);
  // Both values are the opposite of what ExpectLibrarySetUpForTheTank expects (correction 1,
  // overlay 0), so its check after the replug fails unless the set-up ran again.
  ASSERT_EQ(SetOverlayActive(1), crOk);

  bool unplugged = false;
  // The run takes place inside RunVerification's click on Verify, so the probe can be pulled in
  // mid-run only from this callback.
  host.on_tick = [&] {
    TProgressBar* bar = f->ProgressBarCalibrateProgress;
    // A disabled Exit button marks a run in progress. In the countdown the yellow bar falls from
    // 24, so 18 or less means it is well under way; in the scan wait the green bar climbs, so 3 or
    // more means frames have begun to arrive.
    bool now = GetParam() == UnplugAt::Countdown
                   ? bar->State() == pbsPaused && bar->Position() <= 18 && !f->ButtonExit->Enabled()
                   : bar->State() == pbsNormal && bar->Position() >= 3 && !f->ButtonExit->Enabled();
    // Ticks go on after the removal, and the flag keeps it to one Unplug. It also proves later
    // that the chosen moment was really reached.
    if (now && !unplugged) {
      unplugged = true;
      host.probe->Unplug();
    }
  };
  // True says only that both buttons could be pressed; an aborted run returns it as well.
  ASSERT_TRUE(host.RunVerification());
  ASSERT_TRUE(unplugged);
  // The handler returned at once with every push button enabled; no verdict, no message.
  EXPECT_TRUE(host.ButtonsAllEnabled());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "");
  EXPECT_EQ(FailureCount, 0);
  // The run can return before the window has taken in the removal, so the label and the indicator
  // bar are read after both states have reached 0.
  ASSERT_TRUE(host.WaitFor([&] { return ProbeState == 0 && PreviousProbeState == 0; }));
  EXPECT_EQ(f->LabelProbeAttached->Caption(), "Probe not attached");
  EXPECT_EQ(f->ProgressBarProbeAttached->State(), pbsError);
  EXPECT_FALSE(f->Button1->EnabledInParents());
  EXPECT_FALSE(f->ButtonCalibrate->EnabledInParents());
  EXPECT_EQ(f->ProgressBarCalibrateProgress->Position(), 0);

  host.on_tick = nullptr;
  // Emptied so that the "Probe Found" looked for below must come from the replug and not from the
  // first attach.
  host.indicator.clear();
  host.probe->Replug();
  ASSERT_TRUE(host.WaitFor([&] {
    return f->ProgressBarProbeAttached->State() == pbsNormal && f->Button1->EnabledInParents();
  }));
  EXPECT_NE(std::find(host.indicator.begin(), host.indicator.end(),
                      std::make_pair(std::string("Probe Found"), pbsPaused)),
            host.indicator.end());
  ExpectLibrarySetUpForTheTank();

  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "PASSED!");
}

INSTANTIATE_TEST_SUITE_P(Moments, ProbeRemoved,
                         ::testing::Values(UnplugAt::Countdown, UnplugAt::ScanWait),
                         [](const auto& info) {
                           return info.param == UnplugAt::Countdown ? "Countdown" : "ScanWait";
                         });

// The failure messages choose English only for the exact spelling "English".
TEST(FailureMessageLanguage, LowerCaseEnglishGivesFrenchFailureMessages) {
  // The labels are looked up without regard to case and come out English, while the failure text
  // compares the exact spelling and falls to French. One run with a stuck tank shows both.
  ProgramHost host("tank:stuck", "english");
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());
  EXPECT_EQ(f->LabelProbeAttached->Caption(), "Probe Attached");
  ASSERT_TRUE(host.RunVerification());
  ASSERT_EQ(host.messages.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(host.messages[0].rfind("Merci d\u2019enlever la sonde . Nettoyer et s\u00e9cher", 0), 0u)
      << host.messages[0];
  EXPECT_EQ(host.message_types[0], mtInformation);
  EXPECT_TRUE(f->Memo1->Visible());
}

}  // namespace
