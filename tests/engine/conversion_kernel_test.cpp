// The scan-conversion inner loop: decoding of run lists and the vector body against its twin.
#include "engine/conversion/conversion_kernel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DecodeRunList, PixelCellAndRunningSample) {
  const uint32_t entries[] = {
      (5u << 8) | 3u,                 // pixel 5, cell 3, sample 7
      (6u << 8) | 200u | 0x80000000u, // advance after this one
      (0x7FFFFFu << 8) | 255u,        // largest pixel index, sample 8
      0x80000000u,                    // a filler that advances
      0u,                             // sample 9
  };
  ConversionStep steps[5];
  DecodeRunList(entries, 5, 7, steps);
  struct Expected {
    uint32_t pixel;
    int sample;
    int cell;
  } expected[] = {{5, 7, 3}, {6, 7, 200}, {0x7FFFFF, 8, 255}, {0, 8, 0}, {0, 9, 0}};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(steps[n].Pixel, expected[n].pixel) << n;
    EXPECT_EQ(steps[n].SampleOffset, 4 * expected[n].sample) << n;
    EXPECT_EQ(steps[n].CellOffset, 8 * expected[n].cell) << n;
  }
}

// Pseudo-random but repeatable.
struct Random {
  uint32_t state;
  uint32_t Next(uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

TEST(ConvertPairSteps, VectorBodyMatchesScalarTwin) {
  Random random{99};
  int16_t weights[256][4];
  for (auto& cell : weights) {
    // Weights of a cell are non-negative and sum to at most 16384; odd cells push the limits.
    int left = 16384;
    for (int16_t& w : cell) {
      w = static_cast<int16_t>(random.Next(static_cast<uint32_t>(left) + 1));
      left -= w;
    }
  }
  weights[255][0] = 16384;  // all on one sample
  struct Case {
    int count;
    int first_sample, last_sample;
  } cases[] = {
      {1, 0, 0}, {3, 0, 0}, {4, 2, 3}, {5, 0, 1}, {7, 10, 20}, {8, 0, 126}, {9, 5, 6},
      {31, 0, 126}, {33, 100, 126}, {127, 0, 126}, {1000, 0, 510}, {1001, 300, 510},
      {64, 495, 510},  // interleave tail shorter than a block
      {64, 0, 511},    // beyond the vector body's scratch: the twin takes over
  };
  for (const Case& c : cases) {
    const int length = c.last_sample + 2;  // exactly what the samples must hold
    std::vector<uint8_t> previous(static_cast<size_t>(length));
    std::vector<uint8_t> current(static_cast<size_t>(length));
    for (uint8_t& b : previous) b = static_cast<uint8_t>(random.Next(256));
    for (uint8_t& b : current) b = static_cast<uint8_t>(random.Next(256));
    current[0] = 255;
    std::vector<ConversionStep> steps(static_cast<size_t>(c.count));
    const uint32_t pixels = 409600;
    for (ConversionStep& step : steps) {
      step.Pixel = random.Next(pixels);
      const int span = c.last_sample - c.first_sample + 1;
      step.SampleOffset = static_cast<uint16_t>(4 * (c.first_sample + random.Next(span)));
      step.CellOffset = static_cast<uint16_t>(8 * random.Next(256));
    }
    std::vector<uint8_t> vector_out(pixels, 1);
    std::vector<uint8_t> scalar_out(pixels, 1);
    ConvertPairSteps(steps.data(), c.count, c.first_sample, c.last_sample, weights,
                     previous.data(), current.data(), vector_out.data());
    ConvertPairStepsScalar(steps.data(), c.count, c.first_sample, c.last_sample, weights,
                           previous.data(), current.data(), scalar_out.data());
    EXPECT_EQ(vector_out, scalar_out) << "count " << c.count << " samples " << c.first_sample
                                      << ".." << c.last_sample;
  }
}

TEST(ConvertPairSteps, SumRounding) {
  int16_t weights[256][4] = {};
  weights[1][0] = 16384;                      // all on (later, s)
  weights[2][0] = weights[2][1] = 8192;       // half on each vector
  weights[3][0] = 16381;                      // a truncated cell
  const uint8_t previous[4] = {0, 0, 0, 0};
  const uint8_t current[4] = {255, 2, 1, 0};
  const ConversionStep steps[8] = {
      {0, 0, 8},   // 255 x 16384: 127
      {1, 4, 8},   // 2: 1
      {2, 8, 8},   // 1: 0
      {3, 0, 16},  // (255 x 8192 + 8192) >> 15 = 64
      {4, 0, 24},  // 255 x 16381: still 127
      {5, 4, 24},  // 2 x 16381: 1
      {6, 8, 0},   // cell 0: no weight, 0
      {7, 0, 16},
  };
  const uint8_t expected[8] = {127, 1, 0, 64, 127, 1, 0, 64};
  uint8_t vector_out[8] = {};
  uint8_t scalar_out[8] = {};
  ConvertPairSteps(steps, 8, 0, 2, weights, previous, current, vector_out);
  ConvertPairStepsScalar(steps, 8, 0, 2, weights, previous, current, scalar_out);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(vector_out[n], expected[n]) << n;
    EXPECT_EQ(scalar_out[n], expected[n]) << n;
  }
}

}  // namespace
