// Vector body of the non-local-means filter (Highway, one copy per target, chosen at run time).
//
// The integral image of an offset needs a running sum down every column and then along every
// row. The column sums run with the lanes across columns; each block of rows is then transposed,
// so that the row sums run with the lanes across rows and the serial additions of one row hide
// behind those of its neighbours. The integral is kept transposed (column-major), and the weight
// loop works with its lanes down a column: every pixel still sees the same operations in the same
// order as in the scalar twin, only its neighbours in the lanes are different ones.
#include "engine/filter/simd_targets.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/filter/nlm_filter_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <cstring>

#include "engine/filter/float_matrix.h"
#include "engine/filter/nlm_filter_simd.h"
#include "engine/filter/simd_block-inl.h"

#ifndef BELMARIN_NLM_WORKSPACE
#define BELMARIN_NLM_WORKSPACE
namespace belmarin {

constexpr int kPad = NlmMaxVectorRadius;              // zero margin around the patch image
constexpr int kZ = MaxMatrixSide + 3 * kPad;          // padded images: margins, strip overshoot
constexpr int kT = MaxMatrixSide + 16;                // row length of the transposed images
constexpr int kWeightLanesMax = 16;                   // widest vectors of the weight loop
constexpr int kGroup = 4;                             // offsets that share one pass over the sums

// Static working storage of the vector body; one instance, user-interface thread only.
struct NlmWorkspace {
  alignas(64) float Padded[kZ * kZ];            // patch image inside a zero margin of kPad
  alignas(64) float WindowT[kZ * kZ];           // window image transposed: [column][row]
  alignas(64) float IntegralT[kGroup][kT * kT]; // distance integrals transposed: [column][row]
  alignas(64) float ColumnSum[kGroup][kT];      // running column sums of the last row done
  alignas(64) float WeightedSumT[kT * kT];      // the three sums transposed: [x][y]
  alignas(64) float LargestT[kT * kT];
  alignas(64) float WeightSumT[kT * kT];
  alignas(64) float Row[kZ];                    // one shifted row for SquaredDiffIntegral
};
NlmWorkspace NlmWork;

inline int RoundUp(int n, int m) { return (n + m - 1) / m * m; }

}  // namespace belmarin
#endif  // BELMARIN_NLM_WORKSPACE

HWY_BEFORE_NAMESPACE();
namespace belmarin {
namespace HWY_NAMESPACE {

template <class D>
HWY_INLINE hn::Vec<D> FastExpVec(D d, hn::Vec<D> a) {
  const hn::RebindToSigned<D> di;
  const hn::Vec<D> z = hn::Max(a, hn::Set(d, -40.0f));
  const hn::Vec<D> t = hn::Mul(hn::Add(hn::Mul(z, hn::Set(d, 1.442695f)), hn::Set(d, 126.942696f)),
                               hn::Set(d, 8388608.0f));
  return hn::BitCast(d, hn::ConvertTo(di, t));
}

void FastExpRowsImpl(float* out, const float* in, int n) {
  const BlockTag d;
  constexpr int N = static_cast<int>(kBlock);
  int i = 0;
  for (; i + N <= n; i += N) hn::StoreU(FastExpVec(d, hn::LoadU(d, in + i)), d, out + i);
  const hn::CappedTag<float, 1> d1;
  for (; i < n; ++i) hn::StoreU(FastExpVec(d1, hn::LoadU(d1, in + i)), d1, out + i);
}

// One row of the running column sums: sum := prev + (row - shifted)^2 over `width` columns (a
// multiple of the lanes of d), stored in `out` (and in `also` when given).
template <class D>
HWY_INLINE void AddSquaredDiffRow(D d, const float* HWY_RESTRICT row,
                                  const float* HWY_RESTRICT shifted, const float* prev, float* out,
                                  float* also, int width) {
  constexpr int L = static_cast<int>(hn::MaxLanes(d));
  for (int c = 0; c < width; c += L) {
    const auto diff = hn::Sub(hn::Load(d, row + c), hn::LoadU(d, shifted + c));
    const auto sum = hn::Add(hn::Load(d, prev + c), hn::Mul(diff, diff));
    hn::Store(sum, d, out + c);
    if (also != nullptr) hn::Store(sum, d, also + c);
  }
}

// Rows r0 .. r0 + kBlock - 1 of the transposed distance integral of offset (dy, dx) over `width`
// columns (a multiple of kBlock), carrying on from the column sums of the rows above in
// `column_sum`. Each kBlock x kBlock block of column sums stays in registers: it is summed down,
// transposed, and summed along the rows with the lanes across the rows.
HWY_INLINE void IntegralStrip(NlmWorkspace& w, int r0, int dy, int dx, float* column_sum,
                              float* integral_t, int width) {
  const BlockTag d;
  constexpr int N = static_cast<int>(kBlock);
  const float* first_row = w.Padded + (r0 + kPad) * kZ + kPad;
  const float* first_shifted = first_row + dy * kZ + dx;
  BlockVec sum = hn::Zero(d);  // running row sums of rows r0 .. r0 + N - 1
  for (int c0 = 0; c0 < width; c0 += N) {
    BlockVec v[N];
    BlockVec down = hn::Load(d, column_sum + c0);
    for (int i = 0; i < N; ++i) {
      const BlockVec diff = hn::Sub(hn::Load(d, first_row + i * kZ + c0),
                                    hn::LoadU(d, first_shifted + i * kZ + c0));
      down = hn::Add(down, hn::Mul(diff, diff));
      v[i] = down;
    }
    hn::Store(down, d, column_sum + c0);
    TransposeBlock(d, v);
    for (int j = 0; j < N; ++j) {
      sum = hn::Add(sum, v[j]);
      hn::Store(sum, d, integral_t + (c0 + j) * kT + r0);
    }
  }
}

// The weights of `G` consecutive offsets for the pixel rows y0 .. y0 + lanes - 1 of every column,
// added to the three sums; `first_group` starts the sums at 0 instead of loading them. Each pixel
// takes the offsets one after another, in the filter's order.
template <int G, class D>
HWY_INLINE void WeightBlock(D d, NlmWorkspace& w, const int (*offsets)[2], int group, int y0,
                            int cols, int P, int S, hn::Vec<D> kv, bool first_group) {
  using V = hn::Vec<D>;
  const int count = G > 0 ? G : group;
  for (int x = 0; x < cols; ++x) {
    float* ws = w.WeightedSumT + x * kT + y0;
    float* lw = w.LargestT + x * kT + y0;
    float* wt = w.WeightSumT + x * kT + y0;
    V sum = first_group ? hn::Zero(d) : hn::Load(d, ws);
    V most = first_group ? hn::Zero(d) : hn::Load(d, lw);
    V total = first_group ? hn::Zero(d) : hn::Load(d, wt);
    for (int g = 0; g < count; ++g) {
      const float* at_x = w.IntegralT[g] + x * kT + y0;
      const float* at_xp = at_x + P * kT;
      const V dist = hn::Sub(hn::Add(hn::LoadU(d, at_xp + P), hn::Load(d, at_x)),
                             hn::Add(hn::Load(d, at_xp), hn::LoadU(d, at_x + P)));
      const V weight = FastExpVec(d, hn::Mul(kv, dist));
      const float* win = w.WindowT + (x + S + offsets[g][1]) * kZ + S + offsets[g][0] + y0;
      sum = hn::Add(sum, hn::Mul(hn::LoadU(d, win), weight));
      most = hn::Max(most, weight);
      total = hn::Add(total, weight);
    }
    hn::Store(sum, d, ws);
    hn::Store(most, d, lw);
    hn::Store(total, d, wt);
  }
}

void NlmFilterRowsImpl(FloatMatrix* dst, const FloatMatrix* patch, const FloatMatrix* window,
                       int rows, int cols, int P, int S, float k) {
  // The weights and the column sums take the widest vectors; the transposed row sums take strips
  // of kBlock rows.
  const hn::CappedTag<float, kWeightLanesMax> d;
  using V = hn::Vec<decltype(d)>;
  constexpr int L = static_cast<int>(hn::MaxLanes(d));
  constexpr int N = static_cast<int>(kBlock);
  NlmWorkspace& w = NlmWork;
  const int lane_rows = RoundUp(rows, L);         // pixel rows, whole vectors
  const int int_cols = RoundUp(cols + P, N);      // integral columns the weights read

  // Patch image inside a zero margin: the shifted image is 0.0 beyond the patch image.
  std::memset(w.Padded, 0, sizeof(w.Padded));
  for (int r = 0; r < patch->NumRow; ++r) {
    std::memcpy(w.Padded + (r + kPad) * kZ + kPad, patch->Row(r), sizeof(float) * patch->NumCol);
  }
  std::memset(w.WindowT, 0, sizeof(w.WindowT));
  for (int r = 0; r < window->NumRow; ++r) {
    for (int c = 0; c < window->NumCol; ++c) w.WindowT[c * kZ + r] = window->At(r, c);
  }

  // The offsets in the filter's order: dy outer, dx inner, without (0, 0).
  int offsets[(2 * NlmMaxVectorRadius + 1) * (2 * NlmMaxVectorRadius + 1)][2];
  int num_offsets = 0;
  for (int dy = -S; dy <= S; ++dy) {
    for (int dx = -S; dx <= S; ++dx) {
      if (dy == 0 && dx == 0) continue;
      offsets[num_offsets][0] = dy;
      offsets[num_offsets][1] = dx;
      ++num_offsets;
    }
  }

  if (num_offsets == 0) {
    // No weights at all: the sums start and stay at 0.0, as the groups below would start them.
    std::memset(w.WeightedSumT, 0, sizeof(w.WeightedSumT));
    std::memset(w.LargestT, 0, sizeof(w.LargestT));
    std::memset(w.WeightSumT, 0, sizeof(w.WeightSumT));
  }

  const V kv = hn::Set(d, k);
  // A group of consecutive offsets goes through the pixels together, so that the three sums are
  // loaded and stored once per group.
  for (int first = 0; first < num_offsets; first += kGroup) {
    const int group = std::min(kGroup, num_offsets - first);
    for (int g = 0; g < group; ++g) std::memset(w.ColumnSum[g], 0, sizeof(float) * int_cols);
    int next_row = 0;  // integral rows done so far, in strips of N
    for (int y0 = 0; y0 < lane_rows; y0 += L) {
      // Integral rows up to y0 + L - 1 + P, the last the weights of this block read.
      for (; next_row < y0 + L + P; next_row += N) {
        for (int g = 0; g < group; ++g) {
          IntegralStrip(w, next_row, offsets[first + g][0], offsets[first + g][1],
                        w.ColumnSum[g], w.IntegralT[g], int_cols);
        }
      }
      if (group == kGroup) {
        WeightBlock<kGroup>(d, w, offsets + first, group, y0, cols, P, S, kv, first == 0);
      } else {
        WeightBlock<0>(d, w, offsets + first, group, y0, cols, P, S, kv, first == 0);
      }
    }
  }

  // The pixel itself counts with the largest weight (source x largest added to the weighted sum),
  // then the weighted mean where the weights add up to more than 1e-8, else 0.0; in the order of
  // the scalar twin's matrix steps. The window image holds the source at (y + S, x + S).
  const V limit = hn::Set(d, 1e-8f);
  for (int x = 0; x < cols; ++x) {
    float* ws = w.WeightedSumT + x * kT;
    const float* lw = w.LargestT + x * kT;
    const float* wt = w.WeightSumT + x * kT;
    const float* pixel = w.WindowT + (x + S) * kZ + S;
    for (int y0 = 0; y0 < lane_rows; y0 += L) {
      const V most = hn::Load(d, lw + y0);
      const V weighted = hn::Add(hn::Load(d, ws + y0), hn::Mul(most, hn::LoadU(d, pixel + y0)));
      const V total = hn::Add(hn::Load(d, wt + y0), most);
      const V mean = hn::Div(weighted, total);
      hn::Store(hn::IfThenElseZero(hn::Gt(hn::Abs(total), limit), mean), d, ws + y0);
    }
  }
  MatZeros(dst, rows, cols);
  for (int y = 0; y < rows; ++y) {
    float* out = dst->Row(y);
    for (int x = 0; x < cols; ++x) out[x] = w.WeightedSumT[x * kT + y];
  }
}

void SquaredDiffIntegralRowsImpl(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx) {
  constexpr int N = static_cast<int>(kBlock);
  NlmWorkspace& w = NlmWork;
  const int rows = patch->NumRow;
  const int cols = patch->NumCol;
  const int width = VectorWidth(cols);
  const int vector_width = RoundUp(width, N);
  float* column_sum = w.ColumnSum[0];
  std::memset(column_sum, 0, sizeof(float) * vector_width);
  for (int r = 0; r < rows; ++r) {
    // The shifted row, 0.0 beyond the patch image.
    std::memset(w.Row, 0, sizeof(float) * vector_width);
    const int rs = r + dy;
    if (rs >= 0 && rs < rows) {
      const int first = std::max(0, -dx);
      const int last = std::min(cols, cols - dx);
      if (last > first) {
        std::memcpy(w.Row + first, patch->Row(rs) + first + dx, sizeof(float) * (last - first));
      }
    }
    // The row's own padding columns beyond `width` only feed meaningless sums.
    AddSquaredDiffRow(BlockTag(), patch->Row(r), w.Row, column_sum, integral->Row(r), column_sum,
                      vector_width);
  }
  RunningRowSums(integral->Data, MaxMatrixSide, rows, width);
}

}  // namespace HWY_NAMESPACE
}  // namespace belmarin
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace belmarin {
HWY_EXPORT(NlmFilterRowsImpl);
HWY_EXPORT(SquaredDiffIntegralRowsImpl);
HWY_EXPORT(FastExpRowsImpl);
}  // namespace belmarin

bool NlmVectorFits(int rows, int cols, int patch_size, int search_radius) {
  using belmarin::kT;
  using belmarin::kWeightLanesMax;
  using belmarin::RoundUp;
  if (rows < 1 || cols < 1 || patch_size < 0 || search_radius < 0) return false;
  if (search_radius > NlmMaxVectorRadius) return false;
  if (rows + 2 * patch_size > MaxMatrixSide || cols + 2 * patch_size > MaxMatrixSide) return false;
  if (rows + 2 * search_radius > MaxMatrixSide || cols + 2 * search_radius > MaxMatrixSide) {
    return false;
  }
  return RoundUp(RoundUp(rows, kWeightLanesMax) + patch_size, 8) <= kT &&
         RoundUp(cols + patch_size, kWeightLanesMax) <= kT;
}

void NlmFilterRows(FloatMatrix* dst, const FloatMatrix* patch, const FloatMatrix* window, int rows,
                   int cols, int patch_size, int search_radius, float k) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(NlmFilterRowsImpl)
  (dst, patch, window, rows, cols, patch_size, search_radius, k);
}

void SquaredDiffIntegralRows(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(SquaredDiffIntegralRowsImpl)(integral, patch, dy, dx);
}

void FastExpRows(float* out, const float* in, int n) {
  using namespace belmarin;  // the dispatch tables and, without run-time dispatch, the targets
  HWY_DYNAMIC_DISPATCH(FastExpRowsImpl)(out, in, n);
}
#endif  // HWY_ONCE
