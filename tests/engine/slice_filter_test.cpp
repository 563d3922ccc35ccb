// Tests of the slice filter pipeline: the result frames, the persistent mask state, the direction
// mask and the timing mean.
#include "engine/filter/slice_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/engine/matrix_test_util.h"

namespace {

SliceFrame Source, Filtered, Mask;
FloatMatrix Image, Smoothed, Bright;

void StartFrame(SliceFrame* frame) {
  std::memset(frame, 0, sizeof(*frame));
  frame->Header[sfLive] = 1;
  frame->Header[1] = 11;  // words 1 and 2 are zero in practice; distinct values show the copy
  frame->Header[2] = 12;
  frame->Header[sfNumRow] = MaxNumVectors;
  frame->Header[sfNumCol] = NumSamples;
  frame->Header[sfEightBit] = 1;
  frame->Header[sfCopy] = 1;
  frame->Header[sfSlot] = 7;
}

void FillFrame(SliceFrame* frame, uint16_t value) {
  StartFrame(frame);
  for (auto& row : frame->Samples) {
    for (auto& s : row) s = value;
  }
}

// Speckle with an echo-poor ellipse around vector 64, sample 300.
void FillSpeckle(SliceFrame* frame, uint32_t seed) {
  StartFrame(frame);
  matrixtest::Random rng(seed);
  for (int v = 0; v < MaxNumVectors; ++v) {
    for (int s = 0; s < NumSamples; ++s) {
      const float ex = (v - 64.0f) / 40.0f;
      const float ey = (s - 300.0f) / 120.0f;
      const float mean = ex * ex + ey * ey < 1.0f ? 8.0f : 90.0f;
      const float echo = std::min(mean * rng.Uniform(0.0f, 2.5f), 255.0f);
      frame->Samples[v][s] = static_cast<uint16_t>(echo);
    }
  }
}

void UseWorkingSettings() {
  NlmStrength = 0.6f;
  NlmVariant = 2;
  DirectionalGainOn = 1;
}

// The settings as the process loaded them, taken before any test runs: their initialisers are
// constants, so they hold their values before this file's own initialisation reads them.
const struct {
  float strength = NlmStrength;
  int32_t variant = NlmVariant;
  uint8_t gain_on = DirectionalGainOn;
  int32_t time_ms = NlmTimeMs;
} kAtLoad;

TEST(FilterSlice, SettingsStartWithTheirLoadValues) {
  EXPECT_EQ(kAtLoad.strength, 1.0f);
  EXPECT_EQ(kAtLoad.variant, 0);
  EXPECT_EQ(kAtLoad.gain_on, 0);
  EXPECT_EQ(kAtLoad.time_ms, 0);
}

TEST(FilterSlice, AllEqualFrameGivesZeroEchoAndFullMask) {
  UseWorkingSettings();
  FillFrame(&Source, 77);
  FilterSlice(1, 4, &Source, &FilteredFrame, &MaskFrame);
  for (const SliceFrame* frame : {&FilteredFrame, &MaskFrame}) {
    EXPECT_EQ(frame->Header[sfLive], 1);
    EXPECT_EQ(frame->Header[1], 11);
    EXPECT_EQ(frame->Header[2], 12);
    EXPECT_EQ(frame->Header[sfNumRow], 128);
    EXPECT_EQ(frame->Header[sfNumCol], 128);
    EXPECT_EQ(frame->Header[sfEightBit], 1);
    EXPECT_EQ(frame->Header[sfCopy], 1);
    EXPECT_EQ(frame->Header[sfSlot], 7);
  }
  for (int v = 0; v < 128; ++v) {
    for (int k = 0; k < 128; ++k) {
      ASSERT_EQ(FilteredFrame.Samples[v][k], 0) << v << ", " << k;
      ASSERT_EQ(MaskFrame.Samples[v][k], 255) << v << ", " << k;
    }
  }
}

TEST(FilterSlice, SpeckleSliceMarksTheEllipseAndKeepsTheBorder) {
  UseWorkingSettings();
  FillSpeckle(&Source, 1);
  // Samples past the 128 x 128 result area are never written.
  std::memset(&Filtered, 0xAB, sizeof(Filtered));
  std::memset(&Mask, 0xAB, sizeof(Mask));
  FilterSlice(1, 4, &Source, &Filtered, &Mask);
  for (int v = 0; v < 128; ++v) {
    for (int k = 0; k < 128; ++k) {
      ASSERT_LE(Filtered.Samples[v][k], 255) << v << ", " << k;
      const uint16_t m = Mask.Samples[v][k];
      ASSERT_TRUE(m == 0 || m == 255) << v << ", " << k;
      const bool border = v < 4 || v >= 124 || k < 4 || k >= 124;
      if (border) {
        ASSERT_EQ(m, 255) << v << ", " << k;
      }
    }
    for (int k = 128; k < NumSamples; ++k) {
      ASSERT_EQ(Filtered.Samples[v][k], 0xABAB) << v << ", " << k;
      ASSERT_EQ(Mask.Samples[v][k], 0xABAB) << v << ", " << k;
    }
  }
  // Decimated sample 75 is sample 300, the ellipse's centre; vector 20, sample 60 lies outside.
  EXPECT_EQ(Mask.Samples[64][75], 0);
  EXPECT_EQ(Mask.Samples[20][15], 255);
  EXPECT_LT(Filtered.Samples[64][75], Filtered.Samples[20][15]);
}

TEST(FilterSlice, OnlyEveryFourthSampleCounts) {
  UseWorkingSettings();
  FillSpeckle(&Source, 2);
  // The frames are compared whole, also past the 128 x 128 that the filter writes: all start zero.
  static SliceFrame changed, filtered2, mask2;
  for (SliceFrame* frame : {&Filtered, &Mask, &filtered2, &mask2}) std::memset(frame, 0, sizeof(*frame));
  FilterSlice(1, 4, &Source, &Filtered, &Mask);  // the first slice after load normalises apart
  FilterSlice(1, 4, &Source, &Filtered, &Mask);
  std::memcpy(&changed, &Source, sizeof(Source));
  for (auto& row : changed.Samples) {
    for (int s = 0; s < NumSamples; ++s) {
      if (s % 4 != 0) row[s] = static_cast<uint16_t>(255 - row[s]);
    }
  }
  FilterSlice(1, 4, &changed, &filtered2, &mask2);
  EXPECT_EQ(std::memcmp(&Filtered, &filtered2, sizeof(Filtered)), 0);
  EXPECT_EQ(std::memcmp(&Mask, &mask2, sizeof(Mask)), 0);
}

TEST(DecimateFrame, TakesEveryColumnStepThSampleFromZero) {
  StartFrame(&Source);
  for (int v = 0; v < MaxNumVectors; ++v) {
    for (int s = 0; s < NumSamples; ++s) Source.Samples[v][s] = static_cast<uint16_t>(v * 100 + s);
  }
  DecimateFrame(&Image, &Source, 1, 4);
  ASSERT_EQ(Image.NumRow, 128);
  ASSERT_EQ(Image.NumCol, 128);
  EXPECT_EQ(Image.At(0, 0), 0.0f);
  EXPECT_EQ(Image.At(3, 5), 320.0f);
  EXPECT_EQ(Image.At(127, 127), 13208.0f);
  DecimateFrame(&Image, &Source, 2, 4);  // every other vector
  EXPECT_EQ(Image.NumRow, 64);
  EXPECT_EQ(Image.At(3, 5), 620.0f);
}

TEST(StoreFilterResults, TruncatesAndScalesByTheSampleRange) {
  StartFrame(&Source);
  MatZeros(&Image, 128, 128);
  MatZeros(&Smoothed, 128, 128);
  Image.At(0, 0) = 0.999f;
  Image.At(0, 1) = 1.0f;
  Image.At(0, 2) = 0.5f;
  Smoothed.At(0, 0) = 0.5f;
  Smoothed.At(0, 1) = 0.49999997f;
  StoreFilterResults(&Image, &Smoothed, &Source, &Filtered, &Mask);
  EXPECT_EQ(Filtered.Samples[0][0], 254);  // truncated, not rounded
  EXPECT_EQ(Filtered.Samples[0][1], 255);
  EXPECT_EQ(Filtered.Samples[0][2], 127);
  EXPECT_EQ(Mask.Samples[0][0], 255);
  EXPECT_EQ(Mask.Samples[0][1], 0);
  Source.Header[sfEightBit] = 0;  // 16-bit samples
  StoreFilterResults(&Image, &Smoothed, &Source, &Filtered, &Mask);
  EXPECT_EQ(Filtered.Samples[0][1], 65535);
  EXPECT_EQ(Filtered.Samples[0][2], 32767);
  EXPECT_EQ(Mask.Samples[0][0], 65535);
}

TEST(SmoothMask, FirstCallAfterLoadNormalisesWithZeroOuterCells) {
  // Ones on a lattice of five: every 5 x 5 box holds exactly one, so the box sums are all 1.
  MatZeros(&Bright, 128, 128);
  for (int i = 0; i < 128; i += 5) {
    for (int j = 0; j < 128; j += 5) Bright.At(i, j) = 1.0f;
  }
  // First call: the untouched outer cells are 0, so the sums of 1 normalise to 1.
  SmoothMask(&Smoothed, 4, 4, &Bright);
  EXPECT_EQ(Smoothed.At(64, 64), 1.0f);
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(Smoothed.At(i, 0), 1.0f);  // the border step leaves the outer cells at 1.0
    EXPECT_EQ(Smoothed.At(0, i), 1.0f);
  }
  // Same mask again: the outer cells now hold 1.0, every cell is equal and normalises to 0.
  SmoothMask(&Smoothed, 4, 4, &Bright);
  EXPECT_EQ(Smoothed.At(64, 64), 0.0f);
  EXPECT_EQ(Smoothed.At(4, 4), 0.0f);
  EXPECT_EQ(Smoothed.At(3, 64), 1.0f);
  EXPECT_EQ(Smoothed.At(124, 64), 1.0f);
}

TEST(ApplyDirectionalGain, BrightensAcrossTheVectorsMostAndUpwardsLeast) {
  MatZeros(&Image, 128, 128);
  for (int i = 0; i < 128; ++i) {
    for (int j = 0; j < 128; ++j) Image.At(i, j) = 0.5f;
  }
  Image.At(0, 0) = 0.0f;  // so that the normalisation keeps a range
  ApplyDirectionalGain(&Image);
  const FloatMatrix& gain = DirectionalGainMask();
  ASSERT_EQ(gain.NumRow, 128);
  ASSERT_EQ(gain.NumCol, 128);
  struct Case {
    int row, col;
    float expected;
  };
  const Case cases[] = {
      {64, 127, 1.01f},    // to the side of the centre (about 0 degrees): |cos| + 0.01
      {64, 0, 1.01f},      // the other side (about 180 degrees)
      {127, 64, 0.0179f},  // straight below (about 90 degrees)
      {0, 64, 0.00032f},   // straight above (about 270 degrees): the factor squared
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(gain.At(c.row, c.col), c.expected, 0.0005f) << c.row << ", " << c.col;
  }
  EXPECT_LT(gain.At(64, 64), 0.1f);  // next to the centre the radial factor is small
  // The four cells around the centre (63.5, 63.5) lie at t^2 = 0.5, where 1 - e^(-5 t^2 / 63) is
  // about 0.039 (the radius is truncated to 63); the two above the centre (225 and 315 degrees)
  // have their direction factor squared.
  const double radial = 1.0 - std::exp(-0.5 * 5.0 / 63.0);
  const double side = std::sqrt(0.5) + 0.01;
  const Case centre[] = {
      {64, 64, static_cast<float>(side * radial)},         // 45 degrees
      {64, 63, static_cast<float>(side * radial)},         // 135 degrees
      {63, 63, static_cast<float>(side * side * radial)},  // 225 degrees: squared
      {63, 64, static_cast<float>(side * side * radial)},  // 315 degrees: squared
  };
  for (const Case& c : centre) {
    EXPECT_NEAR(gain.At(c.row, c.col), c.expected, 2e-6f) << c.row << ", " << c.col;
  }
  for (int i = 0; i < 128; ++i) {
    for (int j = 0; j < 128; ++j) {
      ASSERT_GE(Image.At(i, j), 0.0f);
      ASSERT_LE(Image.At(i, j), 1.0f);
    }
  }
  // Another size rebuilds the mask.
  MatZeros(&Image, 40, 64);
  ApplyDirectionalGain(&Image);
  EXPECT_EQ(gain.NumRow, 40);
  EXPECT_EQ(gain.NumCol, 64);
}

TEST(RecordNlmTime, KeepsARunningMean) {
  NlmTimeMs = 0;  // as loaded: no time recorded yet
  RecordNlmTime(50);
  EXPECT_EQ(NlmTimeMs, 5);
  int previous = NlmTimeMs;
  for (int i = 0; i < 100; ++i) {
    RecordNlmTime(50);
    ASSERT_GE(NlmTimeMs, previous);
    ASSERT_LE(NlmTimeMs, 50);
    previous = NlmTimeMs;
  }
  EXPECT_GT(NlmTimeMs, 40);  // integer steps stop just short of the duration
}

}  // namespace
