// Tests of the slice filter pipeline.
#include "engine/slice_filter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SliceFrame Source;

void FillFrame(SliceFrame* frame, uint16_t value) {
  std::memset(frame, 0, sizeof(*frame));
  frame->Header[sfLive] = 1;
  frame->Header[sfNumRow] = MaxNumVectors;
  frame->Header[sfNumCol] = NumSamples;
  frame->Header[sfEightBit] = 1;
  frame->Header[sfSlot] = 7;
  for (auto& row : frame->Samples) {
    for (auto& s : row) s = value;
  }
}

TEST(FilterSlice, AllEqualFrameGivesZeroEchoAndFullMask) {
  FillFrame(&Source, 77);
  FilterSlice(1, 4, &Source, &FilteredFrame, &MaskFrame);
  EXPECT_EQ(FilteredFrame.Header[sfNumRow], 128);
  EXPECT_EQ(FilteredFrame.Header[sfNumCol], 128);
  EXPECT_EQ(FilteredFrame.Header[sfSlot], 7);
  EXPECT_EQ(MaskFrame.Header[sfLive], 1);
  for (int v = 0; v < 128; ++v) {
    for (int k = 0; k < 128; ++k) {
      ASSERT_EQ(FilteredFrame.Samples[v][k], 0) << v << "," << k;
      ASSERT_EQ(MaskFrame.Samples[v][k], 255) << v << "," << k;
    }
  }
}

}  // namespace
