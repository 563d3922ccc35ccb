// Square block transposes and running row sums shared by the vector kernels; included once per
// Highway target.
#if defined(BELMARIN_ENGINE_SIMD_BLOCK_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BELMARIN_ENGINE_SIMD_BLOCK_INL_H_
#undef BELMARIN_ENGINE_SIMD_BLOCK_INL_H_
#else
#define BELMARIN_ENGINE_SIMD_BLOCK_INL_H_
#endif

#include <cstddef>

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace belmarin {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Blocks of at most eight lanes: the transposes below are written for 4 and 8.
using BlockTag = hn::CappedTag<float, 8>;
using BlockVec = hn::Vec<BlockTag>;
constexpr size_t kBlock = hn::MaxLanes(BlockTag());
static_assert(kBlock == 1 || kBlock == 4 || kBlock == 8, "block transposes need 1, 4 or 8 lanes");

// v[i] holds row i of a kBlock x kBlock block; afterwards v[j] holds column j.
template <class D>
HWY_INLINE void TransposeBlock(D d, hn::Vec<D>* v) {
#if HWY_TARGET == HWY_SCALAR
  (void)d;
  (void)v;  // one lane: a 1 x 1 block is its own transpose
#else
  using BlockVec = hn::Vec<D>;
  if constexpr (hn::MaxLanes(D()) == 8) {
    const hn::Repartition<uint64_t, D> du;
    // 32-bit interleave within 128-bit halves, then 64-bit, then swap the halves.
    const BlockVec t0 = hn::InterleaveLower(d, v[0], v[1]);
    const BlockVec t1 = hn::InterleaveUpper(d, v[0], v[1]);
    const BlockVec t2 = hn::InterleaveLower(d, v[2], v[3]);
    const BlockVec t3 = hn::InterleaveUpper(d, v[2], v[3]);
    const BlockVec t4 = hn::InterleaveLower(d, v[4], v[5]);
    const BlockVec t5 = hn::InterleaveUpper(d, v[4], v[5]);
    const BlockVec t6 = hn::InterleaveLower(d, v[6], v[7]);
    const BlockVec t7 = hn::InterleaveUpper(d, v[6], v[7]);
    const auto lo = [&](BlockVec a, BlockVec b) {
      return hn::BitCast(d, hn::InterleaveLower(du, hn::BitCast(du, a), hn::BitCast(du, b)));
    };
    const auto hi = [&](BlockVec a, BlockVec b) {
      return hn::BitCast(d, hn::InterleaveUpper(du, hn::BitCast(du, a), hn::BitCast(du, b)));
    };
    const BlockVec u0 = lo(t0, t2);  // column 0 (rows 0..3) | column 4
    const BlockVec u1 = hi(t0, t2);  // column 1 | column 5
    const BlockVec u2 = lo(t1, t3);  // column 2 | column 6
    const BlockVec u3 = hi(t1, t3);  // column 3 | column 7
    const BlockVec u4 = lo(t4, t6);  // the same for rows 4..7
    const BlockVec u5 = hi(t4, t6);
    const BlockVec u6 = lo(t5, t7);
    const BlockVec u7 = hi(t5, t7);
    v[0] = hn::ConcatLowerLower(d, u4, u0);
    v[1] = hn::ConcatLowerLower(d, u5, u1);
    v[2] = hn::ConcatLowerLower(d, u6, u2);
    v[3] = hn::ConcatLowerLower(d, u7, u3);
    v[4] = hn::ConcatUpperUpper(d, u4, u0);
    v[5] = hn::ConcatUpperUpper(d, u5, u1);
    v[6] = hn::ConcatUpperUpper(d, u6, u2);
    v[7] = hn::ConcatUpperUpper(d, u7, u3);
  } else if constexpr (hn::MaxLanes(D()) == 4) {
    const hn::Repartition<uint64_t, D> du;
    const BlockVec t0 = hn::InterleaveLower(d, v[0], v[1]);
    const BlockVec t1 = hn::InterleaveUpper(d, v[0], v[1]);
    const BlockVec t2 = hn::InterleaveLower(d, v[2], v[3]);
    const BlockVec t3 = hn::InterleaveUpper(d, v[2], v[3]);
    v[0] = hn::BitCast(d, hn::InterleaveLower(du, hn::BitCast(du, t0), hn::BitCast(du, t2)));
    v[1] = hn::BitCast(d, hn::InterleaveUpper(du, hn::BitCast(du, t0), hn::BitCast(du, t2)));
    v[2] = hn::BitCast(d, hn::InterleaveLower(du, hn::BitCast(du, t1), hn::BitCast(du, t3)));
    v[3] = hn::BitCast(d, hn::InterleaveUpper(du, hn::BitCast(du, t1), hn::BitCast(du, t3)));
  }
#endif
}

// Running sums along each of `rows` rows (stride floats apart) over columns 0 .. width - 1, in
// place: each row's sum starts at 0 and adds its elements left to right. kBlock rows run side by
// side in the lanes of a transposed block, which hides the latency of each row's serial
// additions. `data` and the stride keep every block start aligned.
HWY_INLINE void RunningRowSums(float* HWY_RESTRICT data, size_t stride, int rows, int width) {
  const BlockTag d;
  constexpr int N = static_cast<int>(kBlock);
  int r0 = 0;
  // Whole blocks of rows.
  for (; r0 + N <= rows; r0 += N) {
    float* base = data + r0 * stride;
    BlockVec sum = hn::Zero(d);
    int c0 = 0;
    for (; c0 + N <= width; c0 += N) {
      BlockVec v[N];
      for (int i = 0; i < N; ++i) v[i] = hn::Load(d, base + i * stride + c0);
      TransposeBlock(d, v);
      for (int j = 0; j < N; ++j) {
        sum = hn::Add(sum, v[j]);
        v[j] = sum;
      }
      TransposeBlock(d, v);
      for (int i = 0; i < N; ++i) hn::Store(v[i], d, base + i * stride + c0);
    }
    // Remainder columns: each row carries on from its lane of the running sum.
    if (c0 < width) {
      HWY_ALIGN float lanes[N];
      hn::Store(sum, d, lanes);
      for (int i = 0; i < N; ++i) {
        float s = lanes[i];
        float* row = base + i * stride;
        for (int c = c0; c < width; ++c) {
          s += row[c];
          row[c] = s;
        }
      }
    }
  }
  // Remainder rows, one at a time.
  for (; r0 < rows; ++r0) {
    float* row = data + r0 * stride;
    float s = 0.0f;
    for (int c = 0; c < width; ++c) {
      s += row[c];
      row[c] = s;
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace belmarin
HWY_AFTER_NAMESPACE();

#endif  // BELMARIN_ENGINE_SIMD_BLOCK_INL_H_
