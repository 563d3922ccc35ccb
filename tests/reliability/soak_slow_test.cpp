// The long soak: 10,000 live images and 200 scans through the library in one host. A sanitizer
// build makes each image some 20 times dearer, so there it runs 500 and 10 unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/reliability/soak.h"

namespace {

// BELMARIN_SOAK_FRAMES and BELMARIN_SOAK_SCANS shorten or lengthen a run by hand.
int64_t FromEnvironment(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoll(value) : fallback;
}

TEST(Soak, LiveFramesAndScansStayWholeValidAndFlat) {
  const bool sanitized = soak::Sanitized();
  const int64_t frames = FromEnvironment("BELMARIN_SOAK_FRAMES", sanitized ? 500 : 10000);
  const int scans = static_cast<int>(FromEnvironment("BELMARIN_SOAK_SCANS", sanitized ? 10 : 200));
  const soak::SoakFigures f = soak::RunSoak(frames, scans, 400.0);
  soak::PrintFigures("soak", f);
  EXPECT_GE(f.LiveFrames, frames);
  EXPECT_EQ(f.ValidScans, scans);
  // Every live image is one of the two patients' whole frames.
  EXPECT_EQ(f.DistinctLiveImages, 2);
  EXPECT_LT(f.HeapAfter - f.HeapBefore, 1 << 20);
  if (!sanitized) {
    EXPECT_LT(f.ResidentAfter - f.ResidentBefore, 1 << 20);
  }
}

}  // namespace
