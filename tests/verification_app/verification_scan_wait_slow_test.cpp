// A scan that stops halfway: four failed transfers in a row end the library's reader mid-scan and
// its scan stands. The run's wait ends at its limit with a failed verdict, the buttons come back,
// the library is at rest again, and after a replug a new run passes.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/belmarin_core32.h"
#include "platform/os/mm_time.h"
#include "tests/support/timeout_scale.h"
#include "tests/verification_app/program_host.h"

namespace {

using namespace std::chrono_literals;
using verifytest::ProgramHost;

const char* const kFirstFailure =
    "Please remove the Probe. Dry and clean the probe tip with paper. Ensure you have filled water "
    "0.5inch/1.5cm from top. Wait 10 minutes to let the water settle. Place the probe on the "
    "Verification Test Tool and try again.";

// Times of a run as the watcher sees them: the bar turning green (the scan about to start), the
// bar at frame 23 (the scan wait's normal end), a message shown.
struct RunTimes {
  DWORD green = 0, frame23 = 0, message = 0;
};

void WatchRun(TFormMain* f, RunTimes* times) {
  const DWORD now = timeGetTime();
  TProgressBar* bar = f->ProgressBarCalibrateProgress;
  const bool running = !f->ButtonExit->Enabled();
  if (running && bar->State() == pbsNormal && !times->green) times->green = now;
  if (running && times->green && bar->Position() >= 23 && !times->frame23) times->frame23 = now;
  if (times->green && ActiveMessageDialog() && !times->message) times->message = now;
}

TEST(ScanWait, StalledScanFailsAtTheLimitAndAPassFollowsAReplug) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());

  host.probe->FailTransfersInScan(4, 12);
  RunTimes stalled;
  bool unplugged = false;
  host.on_tick = [&] {
    WatchRun(f, &stalled);
    // Without a limit only the probe's removal would end the wait.
    const DWORD beyond = ScanWaitLimitMs + testsupport::ScaledLimit(10s).count();
    if (stalled.green && !stalled.message && !unplugged && timeGetTime() - stalled.green > beyond) {
      unplugged = true;
      host.probe->Unplug();
    }
  };
  ASSERT_TRUE(host.RunVerification());
  ASSERT_FALSE(unplugged) << "the scan wait went on past its limit until the probe was removed";
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], kFirstFailure);
  EXPECT_EQ(FailureCount, 1);
  EXPECT_EQ(stalled.frame23, 0u) << "the scan was to stop halfway";
  // The wait ran its whole limit after the last frame; the scan started at least 500 ms after the
  // bar turned green.
  EXPECT_GE(stalled.message - stalled.green, ScanWaitLimitMs);
  std::printf("stalled scan: failure message %.1f s after the bar turned green\n",
              (stalled.message - stalled.green) / 1000.0);
  // The verdict's state: Yes and Exit usable again.
  EXPECT_TRUE(f->Button1->EnabledInParents());
  EXPECT_TRUE(f->ButtonExit->EnabledInParents());
  EXPECT_TRUE(f->LabelVerificationResult->EnabledInParents());
  EXPECT_EQ(f->LabelCalibrate->Caption(), "Verification Finished");
  // The library is back at rest: the getters that refuse during a scan answer again.
  int32_t positions = 0;
  EXPECT_EQ(GetRotationPositions(&positions), crOk);

  host.on_tick = nullptr;
  host.probe->Unplug();
  ASSERT_TRUE(host.WaitFor([&] { return ProbeState == 0 && PreviousProbeState == 0; }));
  host.probe->Replug();
  ASSERT_TRUE(host.WaitFor([&] {
    return f->ProgressBarProbeAttached->State() == pbsNormal && f->Button1->EnabledInParents();
  }));
  RunTimes normal;
  host.on_tick = [&] { WatchRun(f, &normal); };
  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "PASSED!");
  EXPECT_EQ(host.messages.size(), 1u);
  ASSERT_NE(normal.frame23, 0u);
  std::printf("normal scan: frame 23 %.1f s after the bar turned green (limit %.0f s)\n",
              (normal.frame23 - normal.green) / 1000.0, ScanWaitLimitMs / 1000.0);
}

}  // namespace
