// Tests of the non-local-means filter: FastExp's values, the filter's edge cases, and the vector
// bodies against their scalar twins, bit for bit.
#include "engine/filter/nlm_filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine/filter/nlm_filter_simd.h"
#include "tests/engine/matrix_test_util.h"

namespace {

using matrixtest::FillRandom;
using matrixtest::FirstDifference;
using matrixtest::ForEachTarget;
using matrixtest::Random;

FloatMatrix Source, Patch, Expected, Actual;

TEST(FastExp, ApproximatesTheExponential) {
  struct Case {
    float a;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0.9713478f},     // identical patches: not 1
      {-1.0f, 0.375f},        //
      {-5.0f, 0.0067548f},    // given to five digits
      {-40.0f, 4.2843985e-18f},  // the floor
      {-1000.0f, 4.2843985e-18f},  // below the floor: held at -40
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FastExp(c.a), c.expected, c.expected * 1e-5f) << c.a;
  }
  // About 3.9 % below to 2.0 % above e^a over the range in use.
  for (float a = -35.0f; a <= 0.0f; a += 0.01f) {
    const float ratio = FastExp(a) / std::exp(a);
    ASSERT_GT(ratio, 0.960f) << a;
    ASSERT_LT(ratio, 1.021f) << a;
  }
  EXPECT_NEAR(NlmWeightFactor(0.6f), -1.3888888f, 1e-6f);
  EXPECT_EQ(FastExp(NlmWeightFactor(0.6f) * 0.0f), FastExp(0.0f));
}

TEST(FastExp, VectorFormMatchesScalarTwinBitForBit) {
  std::vector<float> in = {0.0f, -1.0f, -5.0f, -40.0f, -40.000004f, -39.999996f};  // the examples
  for (float a = -45.0f; a <= 2.0f; a += 0.001f) in.push_back(a);
  Random rng(5);
  for (int i = 0; i < 4000; ++i) in.push_back(rng.Uniform(-100.0f, 100.0f));
  in.push_back(-0.0f);
  in.push_back(1e30f);
  std::vector<float> out(in.size());
  ForEachTarget([&](const char* target) {
    // Every length up to 20 covers the whole vectors and the remainder.
    for (int n = 1; n <= 20; ++n) {
      FastExpRows(out.data(), in.data(), n);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(FastExpScalar(in[i])))
            << target << " n " << n << " a " << in[i];
      }
    }
    FastExpRows(out.data(), in.data(), static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(FastExpScalar(in[i])))
          << target << " a " << in[i];
    }
  });
}

TEST(SquaredDiffIntegral, VectorFormMatchesScalarTwinBitForBit) {
  Random rng(6);
  const int sides[] = {1, 2, 5, 8, 9, 17, 64, 138, 160};
  const int offsets[][2] = {{-4, -4}, {-4, 4}, {0, 1}, {3, -2}, {7, -9}};
  for (int rows : sides) {
    for (int cols : sides) {
      for (const auto& o : offsets) {
        FillRandom(&Patch, rows, cols, &rng, 0.0f, 1.0f);
        SquaredDiffIntegralScalar(&Expected, &Patch, o[0], o[1]);
        ForEachTarget([&](const char* target) {
          SquaredDiffIntegral(&Actual, &Patch, o[0], o[1]);
          ASSERT_EQ(Actual.NumRow, rows);
          ASSERT_EQ(Actual.NumCol, cols);
          ASSERT_EQ(FirstDifference(Expected, Actual, rows, VectorWidth(cols)), "")
              << target << " " << rows << " x " << cols << " offset " << o[0] << ", " << o[1];
        });
      }
    }
  }
}

struct NlmCase {
  int rows, cols, patch, radius;
  float h;
  float top = 1.0f;  // source values lie in [0, top)
};

void ExpectVectorMatchesScalar(const NlmCase& c, uint32_t seed) {
  Random rng(seed);
  FillRandom(&Source, c.rows, c.cols, &rng, 0.0f, c.top);
  NlmFilterScalar(&Expected, &Source, c.patch, c.radius, c.h);
  ForEachTarget([&](const char* target) {
    // The one-lane fallback is slow under the sanitizers; the small cases cover its code.
    if (std::string(target) == "SCALAR" && c.rows * c.cols > 4000) return;
    NlmFilter(&Actual, &Source, c.patch, c.radius, c.h);
    ASSERT_EQ(Actual.NumRow, c.rows);
    ASSERT_EQ(Actual.NumCol, c.cols);
    ASSERT_EQ(FirstDifference(Expected, Actual, c.rows, c.cols), "")
        << target << " " << c.rows << " x " << c.cols << " P " << c.patch << " S " << c.radius;
  });
}

TEST(NlmFilter, VectorFormMatchesScalarTwinOnTheSlice) {
  ExpectVectorMatchesScalar({128, 128, 5, 4, 0.6f}, 7);  // the slice filter's call
}

TEST(NlmFilter, VectorFormMatchesScalarTwinOnOtherSizes) {
  const NlmCase cases[] = {
      {5, 5, 5, 4, 0.6f},      // smallest source the patch fits
      {6, 9, 5, 4, 0.6f},      // below one vector of rows
      {17, 13, 5, 4, 0.3f},    // odd sizes, stronger weights
      {33, 65, 5, 4, 1.0f},    //
      {64, 128, 2, 2, 0.6f},   // the slice filter at row step 2
      {150, 20, 5, 4, 0.6f},   // the most rows the patch image holds
      {21, 150, 5, 4, 0.6f},   // the most columns
      {31, 7, 3, 1, 0.6f},     // small window
      {9, 40, 1, 6, 0.6f},     // search radius beyond the patch size
      {12, 12, 0, 2, 0.6f},    // empty patches: every distance 0
      {12, 12, 5, 0, 0.6f},    // no offsets: 0.0 everywhere, not the sums the row above left
      {40, 37, 5, 4, 0.6f, 2.5f},  // weight totals on both sides of 1e-8: about half give 0.0
  };
  uint32_t seed = 8;
  for (const NlmCase& c : cases) ExpectVectorMatchesScalar(c, seed++);
}

TEST(NlmFilter, EqualPixelsStayEqual) {
  for (float v : {0.0f, 0.25f, 1.0f}) {
    MatZeros(&Source, 128, 128);
    for (int r = 0; r < 128; ++r) {
      for (int c = 0; c < 128; ++c) Source.At(r, c) = v;
    }
    NlmFilter(&Actual, &Source, 5, 4, 0.6f);
    for (int r = 0; r < 128; ++r) {
      for (int c = 0; c < 128; ++c) {
        if (v == 0.0f) {
          ASSERT_EQ(Actual.At(r, c), 0.0f) << r << ", " << c;
        } else {
          ASSERT_NEAR(Actual.At(r, c), v, v * 1e-6f) << r << ", " << c;
        }
      }
    }
  }
}

TEST(NlmFilter, OutputLiesWithinTheSourceRange) {
  Random rng(8);
  FillRandom(&Source, 128, 128, &rng, 0.2f, 0.7f);
  NlmFilter(&Actual, &Source, 5, 4, 0.6f);
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 128; ++c) {
      ASSERT_GE(Actual.At(r, c), 0.2f * (1.0f - 1e-6f)) << r << ", " << c;
      ASSERT_LE(Actual.At(r, c), 0.7f * (1.0f + 1e-6f)) << r << ", " << c;
    }
  }
}

TEST(NlmFilter, TinyWeightTotalsGiveZero) {
  // Values far apart: every patch distance takes FastExp to its floor of about 4.3e-18, and the 81
  // weights of a pixel add up to far less than 1e-8.
  Random rng(9);
  FillRandom(&Source, 40, 40, &rng, 0.0f, 1000.0f);
  NlmFilter(&Actual, &Source, 5, 4, 0.6f);
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 40; ++c) ASSERT_EQ(Actual.At(r, c), 0.0f) << r << ", " << c;
  }
}

}  // namespace
