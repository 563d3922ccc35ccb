// Vector bodies of the float-matrix functions (Highway, one copy per target, chosen at run time).
// Each does the scalar twin's operations in the scalar twin's order, only several elements at once.
#include "engine/filter/simd_targets.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/filter/float_matrix_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/filter/float_matrix.h"
#include "engine/filter/float_matrix_simd.h"
#include "engine/filter/simd_block-inl.h"

HWY_BEFORE_NAMESPACE();
namespace belmarin {
namespace HWY_NAMESPACE {

constexpr size_t kStride = MaxMatrixSide;

template <class Op>
HWY_INLINE void ElementwiseRows(float* dst, const float* a, const float* b, int rows,
                                int width, Op op) {
  const BlockTag d;
  constexpr int N = static_cast<int>(kBlock);
  for (int r = 0; r < rows; ++r) {
    float* out = dst + r * kStride;
    const float* x = a + r * kStride;
    const float* y = b + r * kStride;
    int c = 0;
    // Whole vectors.
    for (; c + N <= width; c += N) {
      hn::Store(op(hn::Load(d, x + c), hn::Load(d, y + c)), d, out + c);
    }
    // Remainder (width is a multiple of 4, the vectors may be wider).
    const hn::CappedTag<float, 1> d1;
    for (; c < width; ++c) hn::StoreU(op(hn::LoadU(d1, x + c), hn::LoadU(d1, y + c)), d1, out + c);
  }
}

void SubVecRowsImpl(float* dst, const float* a, const float* b, int rows, int width) {
  ElementwiseRows(dst, a, b, rows, width, [](auto x, auto y) { return hn::Sub(x, y); });
}

void MulVecRowsImpl(float* dst, const float* a, const float* b, int rows, int width) {
  ElementwiseRows(dst, a, b, rows, width, [](auto x, auto y) { return hn::Mul(x, y); });
}

void IntegralRowsImpl(float* dst, const float* src, int rows, int width) {
  const BlockTag d;
  constexpr int N = static_cast<int>(kBlock);
  // Column pass: running sums down the columns, a whole row of columns side by side. Row 0 is
  // added to 0 as in the scalar twin, which turns -0.0 into 0.0.
  for (int r = 0; r < rows; ++r) {
    const float* in = src + r * kStride;
    float* out = dst + r * kStride;
    const float* above = r == 0 ? nullptr : dst + (r - 1) * kStride;
    int c = 0;
    for (; c + N <= width; c += N) {
      const BlockVec prev = above == nullptr ? hn::Zero(d) : hn::Load(d, above + c);
      hn::Store(hn::Add(prev, hn::Load(d, in + c)), d, out + c);
    }
    for (; c < width; ++c) out[c] = (above == nullptr ? 0.0f : above[c]) + in[c];
  }
  // Row pass.
  RunningRowSums(dst, kStride, rows, width);
}

// The convolution sums of one vector of neighbouring placements (i, j .. j + lanes - 1), each lane
// summing its kernel in the scalar order.
template <class D>
HWY_INLINE hn::Vec<D> ConvolveVector(D d, const float* kernel, int kernel_rows, int kernel_cols,
                                     const float* src) {
  hn::Vec<D> sum = hn::Zero(d);
  for (int a = 0; a < kernel_rows; ++a) {
    const float* in = src + a * kStride;
    const float* k = kernel + a * kStride;
    for (int b = 0; b < kernel_cols; ++b) {
      sum = hn::Add(sum, hn::Mul(hn::Set(d, k[b]), hn::LoadU(d, in + b)));
    }
  }
  return sum;
}

void ConvolveRowsImpl(float* HWY_RESTRICT dst, const float* kernel, int kernel_rows,
                      int kernel_cols, const float* src, int src_rows, int src_cols) {
  const hn::CappedTag<float, 16> d;
  const hn::CappedTag<float, 8> d8;
  const hn::CappedTag<float, 4> d4;
  using V = hn::Vec<decltype(d)>;
  constexpr int N = static_cast<int>(hn::MaxLanes(d));
  constexpr int N8 = static_cast<int>(hn::MaxLanes(d8));
  constexpr int N4 = static_cast<int>(hn::MaxLanes(d4));
  const int placements = src_cols - kernel_cols + 1;  // per row
  for (int i = 0; i <= src_rows - kernel_rows; ++i) {
    float* out = dst + (i + kernel_rows / 2) * kStride + kernel_cols / 2;
    const float* in_row = src + i * kStride;
    int j = 0;
    // Two vectors at a time, so that their chains of additions overlap.
    for (; j + 2 * N <= placements; j += 2 * N) {
      V sum0 = hn::Zero(d);
      V sum1 = hn::Zero(d);
      for (int a = 0; a < kernel_rows; ++a) {
        const float* in = in_row + a * kStride + j;
        const float* k = kernel + a * kStride;
        for (int b = 0; b < kernel_cols; ++b) {
          const V kb = hn::Set(d, k[b]);
          sum0 = hn::Add(sum0, hn::Mul(kb, hn::LoadU(d, in + b)));
          sum1 = hn::Add(sum1, hn::Mul(kb, hn::LoadU(d, in + b + N)));
        }
      }
      hn::StoreU(sum0, d, out + j);
      hn::StoreU(sum1, d, out + j + N);
    }
    // The rest in narrower vectors, then one at a time.
    for (; j + N <= placements; j += N) {
      hn::StoreU(ConvolveVector(d, kernel, kernel_rows, kernel_cols, in_row + j), d, out + j);
    }
    for (; j + N8 <= placements; j += N8) {
      hn::StoreU(ConvolveVector(d8, kernel, kernel_rows, kernel_cols, in_row + j), d8, out + j);
    }
    for (; j + N4 <= placements; j += N4) {
      hn::StoreU(ConvolveVector(d4, kernel, kernel_rows, kernel_cols, in_row + j), d4, out + j);
    }
    for (; j < placements; ++j) {
      float sum = 0.0f;
      for (int a = 0; a < kernel_rows; ++a) {
        for (int b = 0; b < kernel_cols; ++b) {
          sum += kernel[a * kStride + b] * in_row[a * kStride + j + b];
        }
      }
      out[j] = sum;
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace belmarin
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace belmarin {
HWY_EXPORT(SubVecRowsImpl);
HWY_EXPORT(MulVecRowsImpl);
HWY_EXPORT(IntegralRowsImpl);
HWY_EXPORT(ConvolveRowsImpl);
}  // namespace belmarin

void SubVecRows(float* dst, const float* a, const float* b, int rows, int width) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(SubVecRowsImpl)(dst, a, b, rows, width);
}

void MulVecRows(float* dst, const float* a, const float* b, int rows, int width) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(MulVecRowsImpl)(dst, a, b, rows, width);
}

void IntegralRows(float* dst, const float* src, int rows, int width) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(IntegralRowsImpl)(dst, src, rows, width);
}

void ConvolveRows(float* dst, const float* kernel, int kernel_rows, int kernel_cols,
                  const float* src, int src_rows, int src_cols) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(ConvolveRowsImpl)
  (dst, kernel, kernel_rows, kernel_cols, src, src_rows, src_cols);
}
#endif  // HWY_ONCE
