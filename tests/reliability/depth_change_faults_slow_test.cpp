// Faults in the probe reload of a depth change, end to end: each costs two or three reloads of 2 s
// and more, so they run with the slow tests.
#include <gtest/gtest.h>

#include <string>

#include "tests/reliability/fault_host.h"

namespace {

using reliability::FaultHost;
using namespace std::chrono_literals;

// The probe pulled during the reload of a depth change: SetScanDepth still answers, and the depth
// chosen holds when the probe comes back.
TEST_F(FaultHost, UnplugDuringADepthChangeReload) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  probe->UnplugAfterUploads(3);
  ASSERT_EQ(core().SetScanDepth(10), crOk);
  EXPECT_FALSE(probe->Plugged());
  ASSERT_NO_FATAL_FAILURE(ExpectNoProbeState());
  probe->Replug();
  ASSERT_TRUE(host.PumpUntil([] { return reliability::Heading().find("10cm/24sl") != std::string::npos; }, 20s))
      << reliability::Heading();
  EXPECT_EQ(probe->MemoryDepth(), 0);
  ASSERT_EQ(core().SetScanDepth(16), crOk);
  ExpectValidScan();
}

// An upload of the reload that times out: the next poll loads the probe again at the new depth.
TEST_F(FaultHost, UploadTimeOutInADepthChangeIsMendedByThePoll) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  probe->TimeOutWrites(1, 2);  // the second memory block of the reload
  ASSERT_EQ(core().SetScanDepth(23), crOk);
  EXPECT_EQ(probe->MemoryDepth(), -1);
  // The next poll finds the probe closed and loads it again, at the new depth.
  ASSERT_TRUE(host.PumpUntil([&] { return probe->MemoryDepth() == 2; }, 20s));
  ASSERT_TRUE(host.PumpUntil([] { return reliability::Heading().find("23cm/24sl") != std::string::npos; }, 5s))
      << reliability::Heading();
  int32_t cm = 0;
  EXPECT_EQ(core().GetScanDepth(&cm), crOk);
  EXPECT_EQ(cm, 23);
  ASSERT_EQ(core().SetScanDepth(16), crOk);
  ExpectValidScan();
}

}  // namespace
