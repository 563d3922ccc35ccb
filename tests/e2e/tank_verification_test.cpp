// The verification test tank with faulty probes, end to end: the phantom's slices go through
// ReceiveVector and the engine into slice images, and the verification analysis of those images
// fails each for the check the fault should fail.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/tank_phantom.h"
#include "tests/e2e/phantom_pipeline.h"
#include "verification/phantom_analysis.h"

namespace {

using namespace phantomtest;

constexpr int Depth10cm = 0;

// The two checks of the verdict, read back from the slices of the last analysis.
bool ClassTestPassed() {
  bool small = false, large = false;
  for (int s = 0; s < 5; ++s) {
    small = small || LastSliceResults[s].VolumeClass == vcSmall;
    large = large || LastSliceResults[s].VolumeClass == vcLarge;
  }
  return small && large;
}

bool ReferenceTestPassed() {
  for (const PhantomSliceResult& result : LastSliceResults)
    if (!result.Ok) return false;
  return true;
}

void Report(const char* title) {
  std::printf("%s: %s (class test %s, reference test %s)\n", title, VerificationPassed ? "passed" : "failed",
              ClassTestPassed() ? "passed" : "failed", ReferenceTestPassed() ? "passed" : "failed");
  for (int s = 0; s < 6; ++s) std::printf("  %s\n", DescribeSlice(s).c_str());
}

void ScanAndAnalyze(TankPreset preset, const char* title) {
  Detection detection;
  auto source = MakeTankPhantom(preset);
  ASSERT_EQ(ScanDirect(*source, Depth10cm, &detection), "");
  AnalyzeSliceImages(*detection.Store);
  ASSERT_EQ(AnalysisDone, 1);
  Report(title);
}

TEST(TankVerification, AirBubblesFailTheReferenceTest) {
  ScanAndAnalyze(TankPreset::Bubbles, "tank, air bubbles");
  EXPECT_EQ(VerificationPassed, 0);
  EXPECT_TRUE(ClassTestPassed());
  EXPECT_FALSE(ReferenceTestPassed());
}

TEST(TankVerification, NoisyProbeFails) {
  ScanAndAnalyze(TankPreset::Noisy, "tank, noisy probe");
  EXPECT_EQ(VerificationPassed, 0);
  // The noise buries the tube's wall: no slice shows a target.
  EXPECT_FALSE(ClassTestPassed());
}

TEST(TankVerification, ProbeThatDoesNotRotateFailsTheClassTest) {
  ScanAndAnalyze(TankPreset::NoRotation, "tank, probe does not rotate");
  EXPECT_EQ(VerificationPassed, 0);
  EXPECT_FALSE(ClassTestPassed());  // every slice shows the tube lengthwise: all large
  EXPECT_TRUE(ReferenceTestPassed());
}

}  // namespace
