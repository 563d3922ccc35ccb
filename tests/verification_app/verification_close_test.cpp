// Closing the window stops the library: its exports answer "not started" afterwards.
#include <gtest/gtest.h>

#include "core/belmarin_core32.h"
#include "tests/verification_app/program_host.h"

namespace {

using verifytest::ProgramHost;

TEST(VerificationClose, ExitStopsTheLibrary) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  f->Show();
  ASSERT_NE(IsProbeConnected(), crNotStarted);
  ASSERT_TRUE(f->ButtonExit->EnabledInParents());
  f->ButtonExit->Click();
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(IsProbeConnected(), crNotStarted);
  EXPECT_FALSE(f->TimerUpdateTimeAndDate->Enabled());
}

}  // namespace
