// The test tank passes however the probe is turned in the tank's lid: the tube then lies at
// another angle to plane 0, and other slices show it small and large.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/tank_phantom.h"
#include "tests/e2e/phantom_pipeline.h"
#include "verification/phantom_analysis.h"

namespace {

using namespace phantomtest;

TEST(TankVerification, HealthyProbePassesInEveryOrientation) {
  for (double azimuth : {20.0, 45.0, 90.0, 135.0}) {
    TankPhantomOptions options;
    options.TubeAzimuthDeg = azimuth;
    Detection detection;
    ASSERT_EQ(ScanDirect(*MakeTankPhantom(options), 0, &detection), "") << azimuth;
    AnalyzeSliceImages(*detection.Store);
    std::printf("tube at %.0f deg to plane 0: %s\n", azimuth, VerificationPassed ? "passed" : "failed");
    for (int s = 0; s < 6; ++s) std::printf("  %s\n", DescribeSlice(s).c_str());
    EXPECT_EQ(VerificationPassed, 1) << azimuth;
  }
}

}  // namespace
