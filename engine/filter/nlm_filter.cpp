// Non-local means with one integral image per search offset: the patch distances of all pixels
// for an offset come from four look-ups each in the integral of the squared differences.
#include "engine/filter/nlm_filter.h"

#include <bit>
#include <cstdint>

#include "engine/filter/nlm_filter_simd.h"

namespace {

// Working matrices of the scalar twin.
FloatMatrix PatchImage;     // source with mirrored margins of the patch size
FloatMatrix WindowImage;    // source with mirrored margins of the search radius
FloatMatrix ShiftedImage;   // patch image displaced by the current offset
FloatMatrix DiffImage;      // squared differences of the patch and the shifted image
FloatMatrix DistIntegral;   // integral image of DiffImage
FloatMatrix WeightedSum;    // sum of weight x neighbour
FloatMatrix LargestWeight;  // largest weight so far
FloatMatrix WeightSum;      // sum of the weights
FloatMatrix Combination;    // temporary of the final step

// The pixel itself counts with the largest weight of the other window positions; then the
// weighted mean where the weights add up to more than 1e-8.
void FinishNlm(FloatMatrix* dst, const FloatMatrix* src) {
  MatMul(&Combination, &LargestWeight, src);
  MatAdd(&WeightedSum, &WeightedSum, &Combination);
  MatAdd(&Combination, &WeightSum, &LargestWeight);
  MatDiv(dst, &WeightedSum, &Combination, 1e-8f);
}

}  // namespace

float FastExpScalar(float a) {
  const float z = a > -40.0f ? a : -40.0f;
  const float t = (z * 1.442695f + 126.942696f) * 8388608.0f;
  // z >= -40 keeps t positive; a huge a saturates as the vector conversion does.
  const int32_t i = t < 2147483648.0f ? static_cast<int32_t>(t) : INT32_MAX;
  return std::bit_cast<float>(i);
}

float NlmWeightFactor(float h) { return -1.0f / (2.0f * h * h); }

void SquaredDiffIntegralScalar(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx) {
  MatShift(&ShiftedImage, patch, dy, dx);
  MatSubVecScalar(&DiffImage, patch, &ShiftedImage);
  MatMulVecScalar(&DiffImage, &DiffImage, &DiffImage);
  MatIntegralScalar(integral, &DiffImage);
}

void NlmFilterScalar(FloatMatrix* dst, const FloatMatrix* src, int patch_size, int search_radius,
                     float h) {
  const int P = patch_size;
  const int S = search_radius;
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  const int width = VectorWidth(cols);

  MatZeros(dst, rows, cols);
  MatZeros(&WeightedSum, rows, cols);
  MatZeros(&LargestWeight, rows, cols);
  MatZeros(&WeightSum, rows, cols);

  MatPadSymmetric(&PatchImage, src, P, P);
  MatPadSymmetric(&WindowImage, src, S, S);
  const float k = NlmWeightFactor(h);

  for (int dy = -S; dy <= S; ++dy) {
    for (int dx = -S; dx <= S; ++dx) {
      if (dy == 0 && dx == 0) continue;
      SquaredDiffIntegralScalar(&DistIntegral, &PatchImage, dy, dx);
      const FloatMatrix& I = DistIntegral;
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
          const float d = (I.At(y + P, x + P) + I.At(y, x)) - (I.At(y, x + P) + I.At(y + P, x));
          const float w = FastExpScalar(k * d);
          WeightedSum.At(y, x) += WindowImage.At(y + S + dy, x + S + dx) * w;
          float& largest = LargestWeight.At(y, x);
          largest = largest > w ? largest : w;
          WeightSum.At(y, x) += w;
        }
      }
    }
  }

  FinishNlm(dst, src);
}

float FastExp(float a) { return FastExpScalar(a); }

void SquaredDiffIntegral(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx) {
  if (integral == patch) {
    SquaredDiffIntegralScalar(integral, patch, dy, dx);  // the vector body reads patch rows late
    return;
  }
  integral->NumRow = patch->NumRow;
  integral->NumCol = patch->NumCol;
  integral->Data = integral->Storage;
  SquaredDiffIntegralRows(integral, patch, dy, dx);
}

void NlmFilter(FloatMatrix* dst, const FloatMatrix* src, int patch_size, int search_radius,
               float h) {
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  if (!NlmVectorFits(rows, cols, patch_size, search_radius)) {
    NlmFilterScalar(dst, src, patch_size, search_radius, h);
    return;
  }
  MatPadSymmetric(&PatchImage, src, patch_size, patch_size);
  MatPadSymmetric(&WindowImage, src, search_radius, search_radius);
  NlmFilterRows(dst, &PatchImage, &WindowImage, rows, cols, patch_size, search_radius,
                NlmWeightFactor(h));
}
