// The verification test tank, end to end: the emulated probe's slices go through the engine into
// slice images, and the verification analysis of those images gives the verdict.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/tank_phantom.h"
#include "tests/e2e/phantom_pipeline.h"
#include "verification/phantom_analysis.h"

namespace {

using namespace phantomtest;

void PrintSlices(const char* title) {
  std::printf("%s\n", title);
  for (int s = 0; s < 6; ++s) std::printf("  %s\n", DescribeSlice(s).c_str());
}

TEST(TankVerification, HealthyProbePassesThroughTheUsbLink) {
  Detection detection;
  ASSERT_EQ(ScanThroughProbe(MakeTankPhantom(TankPreset::Healthy), 0, &detection), "");
  AnalyzeSliceImages(*detection.Store);
  PrintSlices("tank, healthy probe");
  EXPECT_EQ(AnalysisDone, 1);
  EXPECT_EQ(VerificationPassed, 1);
}

TEST(TankVerification, FaultsFail) {
  struct Case {
    TankPreset preset;
    const char* name;
  } cases[] = {
      {TankPreset::Bubbles, "tank, air bubbles"},
      {TankPreset::Noisy, "tank, noisy probe"},
      {TankPreset::NoRotation, "tank, probe does not rotate"},
  };
  for (const Case& c : cases) {
    Detection detection;
    auto source = MakeTankPhantom(c.preset);
    ASSERT_EQ(ScanDirect(*source, 0, &detection), "") << c.name;
    AnalyzeSliceImages(*detection.Store);
    PrintSlices(c.name);
    EXPECT_EQ(AnalysisDone, 1) << c.name;
    EXPECT_EQ(VerificationPassed, 0) << c.name;
  }
}

}  // namespace
