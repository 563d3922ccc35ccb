// The patient phantom, end to end at 16 cm with phantom correction off: the slices go through
// ReceiveVector and the detector, and the scan's volume is compared with the bladder's.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/patient_phantom.h"
#include "tests/e2e/phantom_pipeline.h"

namespace {

using namespace phantomtest;

// Scans synthetic bladders of known size and checks the volume measured for each. ScanPatient runs
// one scan into a fresh Detection, then calls FinishScan, which has to come last because it judges
// the slots the scan has filled. One test wants rising, roughly right volumes for the presets, the
// other no volume worth reporting for a tiny or an empty bladder.
constexpr int Depth16cm = 1;

Detection ScanPatient(const PatientPhantomOptions& options) {
  Detection detection;
  auto source = MakePatientPhantom(options);
  // EXPECT, since gtest's ASSERT macros return without a value and do not compile in a function
  // that returns one.
  EXPECT_EQ(ScanDirect(*source, Depth16cm, &detection), "");
  FinishScan(&detection);
  return detection;
}

TEST(PatientVolume, OnAxisBladdersMeasureNearTheirVolume) {
  std::printf("  true ml | measured ml | error\n");
  float previous = 0.0f;
  for (double truth : PatientPresetVolumes) {
    PatientPhantomOptions options;
    options.VolumeMl = truth;
    const Detection detection = ScanPatient(options);
    std::printf("  %7.0f | %11.1f | %+5.0f%%\n", truth, detection.VolumeMl,
                100.0 * (detection.VolumeMl - truth) / truth);
    ASSERT_EQ(detection.Valid, 1) << truth;
    // Relies on PatientPresetVolumes being in rising order.
    EXPECT_GT(detection.VolumeMl, previous) << truth;
    // A true 100 ml may read from 60 to 160 ml.
    EXPECT_GE(detection.VolumeMl, 0.6 * truth) << truth;
    EXPECT_LE(detection.VolumeMl, 1.6 * truth) << truth;
    previous = detection.VolumeMl;
  }
}

TEST(PatientVolume, TinyAndEmptyBladdersGiveNoVolume) {
  for (double truth : {3.0, 0.0}) {
    PatientPhantomOptions options;
    options.VolumeMl = truth;
    const Detection detection = ScanPatient(options);
    std::printf("  %3.0f ml: valid %d, measured %.1f ml\n", truth, detection.Valid, detection.VolumeMl);
    // FinishScan leaves 0 ml for an invalid scan.
    EXPECT_TRUE(detection.Valid == 0 || detection.VolumeMl < 5.0f) << truth;
  }
}

}  // namespace
