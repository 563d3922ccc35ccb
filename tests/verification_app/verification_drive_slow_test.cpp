// The driven mode presses a button only once it is enabled: after a run aborted by the removed
// probe it waits for Yes until the probe is back, and gives up with a message and a non-zero
// status when it does not come back in time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/timeout_scale.h"
#include "tests/verification_app/program_host.h"
#include "verification/drive.h"

namespace {

using namespace std::chrono_literals;
using verifytest::ProgramHost;

struct Case {
  const char* name;
  bool replug;        // the probe comes back after the first run's abort
  int status;         // of the drive
  const char* says;   // in its output
};

const Case kCases[] = {
    {"ProbeBack", true, 0, "verdict: PASSED!"},
    {"ProbeGone", false, 2, "\"Yes\" did not become enabled within"},
};

void PrintTo(const Case& e, std::ostream* os) { *os << e.name; }

class DriveAfterAbort : public ::testing::TestWithParam<Case> {};

TEST_P(DriveAfterAbort, SecondRunWaitsForTheYesButton) {
  const Case& c = GetParam();
  ProgramHost host("tank");
  TFormMain* f = host.form;
  bool counting = false, unplugged = false, replugged = false;
  host.on_tick = [&] {
    TProgressBar* bar = f->ProgressBarCalibrateProgress;
    if (bar->State() == pbsPaused && bar->Position() == bar->Max()) counting = true;
    if (counting && !unplugged && bar->Position() <= 18 && !f->ButtonExit->Enabled()) {
      unplugged = true;
      host.probe->Unplug();
    }
    // Back once the aborted run has returned and the window shows no probe.
    if (c.replug && unplugged && !replugged && f->ButtonExit->Enabled() && ProbeState == 0 &&
        PreviousProbeState == 0) {
      replugged = true;
      host.probe->Replug();
    }
  };
  DriveOptions options;
  options.Drive = true;
  options.Runs = 2;
  options.ProbeWaitMs = static_cast<int>(testsupport::ScaledLimit(15s).count());

  ::testing::internal::CaptureStdout();
  const int status = DriveVerification(f, options);
  const std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(unplugged) << output;
  EXPECT_EQ(status, c.status) << output;
  EXPECT_NE(output.find("verdict: none, the run was aborted"), std::string::npos) << output;
  EXPECT_NE(output.find(c.says), std::string::npos) << output;
  EXPECT_FALSE(f->Visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveAfterAbort, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
