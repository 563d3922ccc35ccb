// The patient phantom, end to end at 16 cm with phantom correction off: the slices of each
// bladder preset go through ReceiveVector and the detector, and the scan's volume is compared
// with the bladder's.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/patient_phantom.h"
#include "tests/e2e/phantom_pipeline.h"

namespace {

using namespace phantomtest;

constexpr int Depth16cm = 1;

TEST(PatientVolume, OnAxisBladdersMeasureNearTheirVolume) {
  std::printf("  true ml | measured ml | error\n");
  float previous = 0.0f;
  for (double truth : PatientPresetVolumes) {
    PatientPhantomOptions options;
    options.VolumeMl = truth;
    Detection detection;
    ASSERT_EQ(ScanDirect(*MakePatientPhantom(options), Depth16cm, &detection), "") << truth;
    FinishScan(&detection);
    std::printf("  %7.0f | %11.1f | %+5.0f%%\n", truth, detection.VolumeMl,
                100.0 * (detection.VolumeMl - truth) / truth);
    ASSERT_EQ(detection.Valid, 1) << truth;
    EXPECT_GT(detection.VolumeMl, previous) << truth;
    // Bladders of 100 ml and more measure within 15 %; the outline's widening by the beam weighs
    // more on the small ones, which get the wide bound.
    const double tolerance = truth >= 100 ? 0.15 : 0.6;
    EXPECT_GE(detection.VolumeMl, (1.0 - tolerance) * truth) << truth;
    EXPECT_LE(detection.VolumeMl, (1.0 + tolerance) * truth) << truth;
    previous = detection.VolumeMl;
  }
}

TEST(PatientVolume, BladdersOffTheAxis) {
  struct Case {
    double volumeMl, offsetCm, azimuthDeg;
  } cases[] = {
      {150, 2.0, 45},   // between the planes' directions
      {300, 3.0, 0},    // along plane 0
      {100, 1.5, 120},  // towards the back of the sweep
  };
  for (const Case& c : cases) {
    PatientPhantomOptions options;
    options.VolumeMl = c.volumeMl;
    options.OffsetCm = c.offsetCm;
    options.OffsetAzimuthDeg = c.azimuthDeg;
    Detection detection;
    ASSERT_EQ(ScanDirect(*MakePatientPhantom(options), Depth16cm, &detection), "") << c.volumeMl;
    FinishScan(&detection);
    std::printf("  %.0f ml, %.1f cm off the axis towards %.0f deg: valid %d, measured %.1f ml\n", c.volumeMl,
                c.offsetCm, c.azimuthDeg, detection.Valid, detection.VolumeMl);
    EXPECT_EQ(detection.Valid, 1) << c.volumeMl;
    EXPECT_GE(detection.VolumeMl, 0.6 * c.volumeMl) << c.volumeMl;
    EXPECT_LE(detection.VolumeMl, 1.6 * c.volumeMl) << c.volumeMl;
  }
}

}  // namespace
