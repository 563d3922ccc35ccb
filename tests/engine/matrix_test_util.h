// Helpers of the float-matrix and filter tests: quick random fills, bitwise comparison and a loop
// over every vector target that this CPU runs.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/filter/float_matrix.h"
#include "engine/filter/simd_targets.h"
#include "hwy/targets.h"

namespace matrixtest {

// Small, fast generator (xorshift): the sweeps fill a lot of storage under the sanitizers.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [lo, hi).
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
  }

 private:
  uint32_t state_;
};

// Fills rows 0 .. rows - 1 whole, the padding past cols included, with values in [lo, hi) and
// sets the size.
inline void FillRandom(FloatMatrix* m, int rows, int cols, Random* rng, float lo = -1.0f,
                       float hi = 1.0f) {
  for (int i = 0; i < rows * MaxMatrixSide; ++i) m->Storage[i] = rng->Uniform(lo, hi);
  m->NumRow = rows;
  m->NumCol = cols;
  m->Data = m->Storage;
}

// The first element (r, c), r < rows and c < cols, whose bits differ, as text; empty when none.
inline std::string FirstDifference(const FloatMatrix& x, const FloatMatrix& y, int rows, int cols) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (std::bit_cast<uint32_t>(x.At(r, c)) != std::bit_cast<uint32_t>(y.At(r, c))) {
        return "(" + std::to_string(r) + ", " + std::to_string(c) + "): " +
               std::to_string(x.At(r, c)) + " vs " + std::to_string(y.At(r, c));
      }
    }
  }
  return "";
}

// Runs `body` once with each vector target that the CPU supports and the engine was built for
// forced as the only one, its name passed; restores the normal choice afterwards.
inline void ForEachTarget(const std::function<void(const char*)>& body) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    body(hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace matrixtest
