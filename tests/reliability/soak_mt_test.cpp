// A short soak for the thread sanitizer: the reader thread hands live frames and scan slices to
// the user-interface thread while both run flat out.
#include <gtest/gtest.h>

#include "tests/reliability/soak.h"

namespace {

TEST(SoakThreads, LiveFramesAndScansAcrossTheReaderThread) {
  const soak::SoakFigures f = soak::RunSoak(40, 2, 400.0);
  soak::PrintFigures("short soak", f);
  EXPECT_GE(f.LiveFrames, 40);
  EXPECT_EQ(f.ValidScans, 2);
  EXPECT_LE(f.DistinctLiveImages, 2) << "a live image mixed of two frames";
}

}  // namespace
