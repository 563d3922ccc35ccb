// Per-slice detection: segmentation of the label image, contour tracing on 128 rays and the
// smoothing of the radii.
#include "engine/slice_segmentation.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int MaxFirValues = 1024;  // values after the circular extension

// Scratch of SmoothCircular: the extended values, their reverse and the two filtered passes.
int32_t ExtendedValues[MaxFirValues];
int32_t ReversedValues[MaxFirValues];
int32_t ForwardPass[MaxFirValues];
int32_t BackwardPass[MaxFirValues];

}  // namespace

void ApplyFir(int k, const int32_t* kernel, int32_t divisor, const int32_t* source, int n,
              int32_t* destination) {
  const int h = k / 2;
  std::memmove(destination, source, sizeof(int32_t) * static_cast<size_t>(n > 0 ? n : 0));
  for (int i = h; i < n - h; ++i) {
    int32_t sum = 0;
    for (int j = 0; j < k; ++j) sum += source[i - h + j] * kernel[j];
    destination[i] = sum / divisor;
  }
}

void SmoothCircular(const int32_t* kernel, int k, int n, int32_t* values) {
  if (k < 1 || k > n || n + 2 * k > MaxFirValues) return;
  int32_t sum = 0;
  for (int j = 0; j < k; ++j) sum += kernel[j];

  const int total = n + 2 * k;
  for (int i = 0; i < k; ++i) ExtendedValues[i] = values[n - k + i];
  for (int i = 0; i < n; ++i) ExtendedValues[k + i] = values[i];
  for (int i = 0; i < k; ++i) ExtendedValues[n + k + i] = values[i];
  for (int i = 0; i < total; ++i) ReversedValues[i] = ExtendedValues[total - 1 - i];

  ApplyFir(k, kernel, sum, ExtendedValues, total, ForwardPass);
  ApplyFir(k, kernel, sum, ReversedValues, total, BackwardPass);
  // Filtering forwards and backwards and averaging keeps an asymmetric kernel from shifting the
  // ring; for the symmetric kernels in use both passes agree.
  for (int i = 0; i < n; ++i) values[i] = (ForwardPass[k + i] + BackwardPass[n + k - 1 - i]) / 2;
}
