// A short soak for the thread sanitizer: the reader thread hands live frames and scan slices to
// the user-interface thread while both run flat out.
#include <gtest/gtest.h>

#include "tests/reliability/soak.h"

namespace {

TEST(SoakThreads, LiveFramesAndScansAcrossTheReaderThread) {
  const soak::SoakFigures f = soak::RunSoak(24, 2, 400.0);
  soak::PrintFigures("short soak", f);
  EXPECT_GE(f.LiveFrames, 24);
  EXPECT_EQ(f.ValidScans, 2);
  EXPECT_LE(f.DistinctLiveImages, 2) << "a live image mixed of two frames";
}

}  // namespace

// Qt is not built for the thread sanitizer: the threads of its own pool (which scale the window's
// images) synchronise in code the sanitizer cannot see, so their accesses are left out. The
// library's threads are all built with it.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}
