// The verification test tank, end to end through the USB link: the emulated probe streams a scan
// of the tank, the reader thread feeds ReceiveVector, the slice notices are detected into slice
// images, and the verification analysis of those images passes the healthy probe.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/tank_phantom.h"
#include "tests/e2e/phantom_pipeline.h"
#include "verification/phantom_analysis.h"

namespace {

using namespace phantomtest;

constexpr int Depth10cm = 0;

TEST(TankVerification, HealthyProbePassesThroughTheUsbLink) {
  Detection detection;
  ASSERT_EQ(ScanThroughProbe(MakeTankPhantom(TankPreset::Healthy), Depth10cm, &detection), "");
  AnalyzeSliceImages(*detection.Store);
  std::printf("tank, healthy probe: %s\n", VerificationPassed ? "passed" : "failed");
  for (int s = 0; s < 6; ++s) std::printf("  %s\n", DescribeSlice(s).c_str());
  EXPECT_EQ(AnalysisDone, 1);
  EXPECT_EQ(VerificationPassed, 1);
  // With margin: the small slices well inside 20..83 pixels, the large ones at the walk's reach.
  EXPECT_EQ(LastSliceResults[0].VolumeClass, vcLarge);
  EXPECT_EQ(LastSliceResults[2].VolumeClass, vcSmall);
  EXPECT_EQ(LastSliceResults[3].VolumeClass, vcSmall);
}

}  // namespace
