// The patient phantom at 16 cm, end to end: a tiny bladder and none.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/emulator/patient_phantom.h"
#include "tests/e2e/phantom_pipeline.h"

namespace {

using namespace phantomtest;

// Scans the patient phantom with a 3 ml bladder and with none, and accepts either no valid
// detection or a volume under 5 ml.
constexpr int Depth16cm = 1;

Detection Scan(const PatientPhantomOptions& options) {
  Detection detection;
  // An empty string means success; after a failure the scan is still finished and printed.
  EXPECT_EQ(ScanDirect(*MakePatientPhantom(options), Depth16cm, &detection), "");
  FinishScan(&detection);
  std::printf("  %.0f ml, %.1f cm off towards %.0f deg: valid %d, measured %.1f ml\n", options.VolumeMl,
              options.OffsetCm, options.OffsetAzimuthDeg, detection.Valid, detection.VolumeMl);
  return detection;
}

TEST(PatientDetection, TinyBladderGivesNoVolume) {
  PatientPhantomOptions options;
  options.VolumeMl = 3;
  const Detection detection = Scan(options);
  // A valid detection of 4.9 ml passes, one of 5.0 ml does not.
  EXPECT_TRUE(detection.Valid == 0 || detection.VolumeMl < 5.0f);
}

TEST(PatientDetection, EmptyBladderGivesNoVolume) {
  PatientPhantomOptions options;
  options.VolumeMl = 0;
  const Detection detection = Scan(options);
  EXPECT_TRUE(detection.Valid == 0 || detection.VolumeMl < 5.0f);
}

}  // namespace
