// The float-matrix functions: copies, element-wise arithmetic, normalisation, thresholds, borders,
// mirrored margins, shifts, integral images and the convolution. All arithmetic is single
// precision, sums accumulate in the order written.
#include "engine/filter/float_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/filter/float_matrix_simd.h"


namespace {

// Computes on float matrices that carry their own storage, from plain copies to integral images
// and convolution. A function that produces a result sizes it through TakeSize before writing
// cells, and those combining two sources element by element compare sizes first. Some operations
// exist twice, as plain loops here and as calls that pass raw data to row routines.
// TransposeScratch is the one shared buffer, so MatTranspose must not run on two threads at once.
FloatMatrix TransposeScratch;

// Callers run this before TakeSize, so a mismatch throws with dst unchanged.
void CheckSameSize(const FloatMatrix* src1, const FloatMatrix* src2) {
  if ((src1->NumRow != src2->NumRow) || (src1->NumCol != src2->NumCol)) {
    throw MatrixError(SizeMismatchText);
  }
}

// Sets the size and points Data at the record's own Storage, but leaves the cells as they were.
// Functions that skip cells therefore leave old values in them. The requested size must fit
// Storage.
void TakeSize(FloatMatrix* dst, int rows, int cols) {
  dst->NumRow = rows;
  dst->NumCol = cols;
  dst->Data = dst->Storage;
}

}  // namespace

// Clears the whole Storage, not just the cells in use, and keeps the current size.
void MatClear(FloatMatrix* m) { std::memset(m->Storage, 0, sizeof(m->Storage)); }

void MatZeros(FloatMatrix* m, int rows, int cols) {
  MatClear(m);
  TakeSize(m, rows, cols);
}

void MatCopy(FloatMatrix* dst, const FloatMatrix* src) {
  if (dst == src) return;
  TakeSize(dst, src->NumRow, src->NumCol);
  for (int r = 0; r < src->NumRow; ++r) {
    std::memcpy(dst->Row(r), src->Row(r), sizeof(float) * src->NumCol);
  }
}

void MatTranspose(FloatMatrix* m) {
  const int rows = m->NumRow;
  const int cols = m->NumCol;
  // The result is built in the scratch matrix, because writing into m directly would overwrite
  // cells not yet read.
  TakeSize(&TransposeScratch, cols, rows);
  // In tiles of 8 x 8, so that the scattered writes stay within a few cache lines.
  for (int r0 = 0; r0 < rows; r0 += 8) {
    for (int c0 = 0; c0 < cols; c0 += 8) {
      for (int r = r0; r < std::min(r0 + 8, rows); ++r) {
        for (int c = c0; c < std::min(c0 + 8, cols); ++c) TransposeScratch.At(c, r) = m->At(r, c);
      }
    }
  }
  MatCopy(m, &TransposeScratch);
}

// Maps the smallest value to 0 and the largest to 1: with values from 2 to 6 the factor is 0.25,
// so 3 becomes 0.25.
void MatNormalize(FloatMatrix* dst, const FloatMatrix* src) {
  float lo = 1e30f;
  float hi = -1e30f;
  for (int r = 0; r < src->NumRow; ++r) {
    for (int c = 0; c < src->NumCol; ++c) {
      const float v = src->At(r, c);
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
  }
  float range = hi - lo;
  // A constant matrix has range 0; the tiny substitute keeps the factor finite, and since every v
  // - lo is 0 the result is all zeros.
  if (std::fabs(range) < 1e-30f) range = range < 0.0f ? -1e-30f : 1e-30f;
  const float factor = 1.0f / range;
  TakeSize(dst, src->NumRow, src->NumCol);
  for (int r = 0; r < src->NumRow; ++r) {
    for (int c = 0; c < src->NumCol; ++c) dst->At(r, c) = (src->At(r, c) - lo) * factor;
  }
}

// An empty matrix divides 0 by 0 and returns NaN.
float MatMean(const FloatMatrix* m) {
  float sum = 0.0f;
  for (int r = 0; r < m->NumRow; ++r) {
    for (int c = 0; c < m->NumCol; ++c) sum += m->At(r, c);
  }
  return sum / static_cast<float>(m->NumRow * m->NumCol);
}

void MatThreshold(FloatMatrix* dst, float threshold, const FloatMatrix* src) {
  TakeSize(dst, src->NumRow, src->NumCol);
  for (int r = 0; r < src->NumRow; ++r) {
    for (int c = 0; c < src->NumCol; ++c) dst->At(r, c) = src->At(r, c) >= threshold ? 1.0f : 0.0f;
  }
}

// Only the frame is written, and src supplies nothing but the size; inner cells keep what dst
// held. To frame an image, dst must already contain it.
void MatFillBorder(FloatMatrix* dst, int width, float value, const FloatMatrix* src) {
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  TakeSize(dst, rows, cols);
  for (int r = 0; r < rows; ++r) {
    float* row = dst->Row(r);
    // With 2 * width >= rows every row counts as border: 6 rows and width 3 fill completely.
    if (r < width || r >= rows - width) {
      for (int c = 0; c < cols; ++c) row[c] = value;
      continue;
    }
    for (int c = 0; c < std::min(width, cols); ++c) row[c] = value;
    for (int c = std::max(cols - width, 0); c < cols; ++c) row[c] = value;
  }
}

void MatOnes(FloatMatrix* m, int rows, int cols) {
  TakeSize(m, rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) m->At(r, c) = 1.0f;
  }
}

// The kernel is applied as it stands, without mirroring. Only positions where it fits entirely
// inside src are computed: a 3 x 3 kernel on 5 x 5 writes rows and columns 1 to 3, and the outer
// cells of dst keep their old values. A kernel larger than src writes nothing.
void MatConvolveScalar(FloatMatrix* dst, const FloatMatrix* kernel, const FloatMatrix* src) {
  if (dst == src) throw MatrixError(SameRecordText);
  const int krows = kernel->NumRow;
  const int kcols = kernel->NumCol;
  TakeSize(dst, src->NumRow, src->NumCol);
  for (int i = 0; i <= src->NumRow - krows; ++i) {
    for (int j = 0; j <= src->NumCol - kcols; ++j) {
      float sum = 0.0f;
      for (int a = 0; a < krows; ++a) {
        for (int b = 0; b < kcols; ++b) sum += kernel->At(a, b) * src->At(i + a, j + b);
      }
      dst->At(i + krows / 2, j + kcols / 2) = sum;
    }
  }
}

void MatConvolve(FloatMatrix* dst, const FloatMatrix* kernel, const FloatMatrix* src) {
  if (dst == src) throw MatrixError(SameRecordText);
  TakeSize(dst, src->NumRow, src->NumCol);
  ConvolveRows(dst->Data, kernel->Data, kernel->NumRow, kernel->NumCol, src->Data, src->NumRow,
               src->NumCol);
}

void MatPadSymmetric(FloatMatrix* dst, const FloatMatrix* src, int row_margin, int col_margin) {
  if (dst == src) throw MatrixError(SameRecordText);
  const int m = row_margin;
  const int n = col_margin;
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  TakeSize(dst, rows + 2 * m, cols + 2 * n);
  for (int r = 0; r < rows; ++r) {
    std::memcpy(dst->Row(m + r) + n, src->Row(r), sizeof(float) * cols);
  }
  // The edge row itself is repeated: with m = 2, row 1 copies row 2 and row 0 copies row 3.
  // Working outward from the edge also lets a margin exceed a non-empty source, since later steps
  // read margin rows filled by earlier ones.
  for (int k = 0; k < m; ++k) {
    for (int c = n; c < n + cols; ++c) {
      dst->At(m - 1 - k, c) = dst->At(m + k, c);
      dst->At(m + rows + k, c) = dst->At(m + rows - 1 - k, c);
    }
  }
  // Corners come out right because this pass reads rows the pass above has already padded.
  for (int r = 0; r < rows + 2 * m; ++r) {
    for (int k = 0; k < n; ++k) {
      dst->At(r, n - 1 - k) = dst->At(r, n + k);
      dst->At(r, n + cols + k) = dst->At(r, n + cols - 1 - k);
    }
  }
}

// Cell (r, c) of dst receives cell (r + dy, c + dx) of src, so dy = 2 moves the picture up two
// rows and leaves the last two zero. A shift of the full size or more leaves only zeros. dst must
// not be src, which the clearing would wipe before it is read.
void MatShift(FloatMatrix* dst, const FloatMatrix* src, int dy, int dx) {
  MatClear(dst);
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  TakeSize(dst, rows, cols);
  MatCopyBlock(dst, std::max(0, -dy), std::max(0, -dx), src, std::max(0, dy),
               rows - 1 + std::min(0, dy), std::max(0, dx), cols - 1 + std::min(0, dx));
}

// First and last bounds are inclusive. The size of dst is not set here, so the caller does that
// beforehand.
void MatCopyBlock(FloatMatrix* dst, int dst_row, int dst_col, const FloatMatrix* src, int first_row,
                  int last_row, int first_col, int last_col) {
  // Must precede the byte count, where a negative column count would turn into a huge unsigned
  // size.
  if (last_col < first_col) return;
  const size_t bytes = sizeof(float) * (last_col - first_col + 1);
  for (int r = first_row; r <= last_row; ++r) {
    // memmove permits overlap within a row. Rows go from top to bottom, so moving a block down
    // over itself in one matrix would read rows already overwritten.
    std::memmove(dst->Row(dst_row + r - first_row) + dst_col, src->Row(r) + first_col, bytes);
  }
}

void MatAdd(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  const int rows = src1->NumRow;
  const int cols = src1->NumCol;
  TakeSize(dst, rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) dst->At(r, c) = src1->At(r, c) + src2->At(r, c);
  }
}

void MatMul(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  const int rows = src1->NumRow;
  const int cols = src1->NumCol;
  TakeSize(dst, rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) dst->At(r, c) = src1->At(r, c) * src2->At(r, c);
  }
}

void MatDiv(FloatMatrix* dst, const FloatMatrix* num, const FloatMatrix* den, float limit) {
  CheckSameSize(num, den);
  const int rows = num->NumRow;
  const int cols = num->NumCol;
  TakeSize(dst, rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const float d = den->At(r, c);
      // Where the denominator is within the limit, dst keeps its old value, so the caller decides
      // what stands there by filling dst first.
      if (std::fabs(d) > limit) dst->At(r, c) = num->At(r, c) / d;
    }
  }
}

void MatSubVecScalar(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  const int rows = src1->NumRow;
  // The loops cover VectorWidth(NumCol) cells per row, while dst still records NumCol as its
  // width.
  const int width = VectorWidth(src1->NumCol);
  TakeSize(dst, rows, src1->NumCol);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) dst->At(r, c) = src1->At(r, c) - src2->At(r, c);
  }
}

void MatMulVecScalar(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  const int rows = src1->NumRow;
  const int width = VectorWidth(src1->NumCol);
  TakeSize(dst, rows, src1->NumCol);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) dst->At(r, c) = src1->At(r, c) * src2->At(r, c);
  }
}

// Each cell ends up as the sum of everything above and left of it, itself included. For rows (1,
// 2) and (3, 4) the column pass gives (1, 2) and (4, 6), and the row pass then gives (1, 3) and
// (4, 10).
void MatIntegralScalar(FloatMatrix* dst, const FloatMatrix* src) {
  const int rows = src->NumRow;
  const int width = VectorWidth(src->NumCol);
  TakeSize(dst, rows, src->NumCol);
  // Column pass: a running sum down each column (each lane of a four-wide group is independent).
  for (int c = 0; c < width; ++c) {
    float sum = 0.0f;
    for (int r = 0; r < rows; ++r) {
      sum += src->At(r, c);
      dst->At(r, c) = sum;
    }
  }
  // Row pass: a running sum along each row.
  for (int r = 0; r < rows; ++r) {
    float sum = 0.0f;
    float* row = dst->Row(r);
    for (int c = 0; c < width; ++c) {
      sum += row[c];
      row[c] = sum;
    }
  }
}

// Size check and sizing happen here because the row routine receives only pointers and counts.
void MatSubVec(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  TakeSize(dst, src1->NumRow, src1->NumCol);
  SubVecRows(dst->Data, src1->Data, src2->Data, src1->NumRow, VectorWidth(src1->NumCol));
}

void MatMulVec(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2) {
  CheckSameSize(src1, src2);
  TakeSize(dst, src1->NumRow, src1->NumCol);
  MulVecRows(dst->Data, src1->Data, src2->Data, src1->NumRow, VectorWidth(src1->NumCol));
}

void MatIntegral(FloatMatrix* dst, const FloatMatrix* src) {
  const int rows = src->NumRow;
  const int cols = src->NumCol;
  TakeSize(dst, rows, cols);
  // The width passed is the VectorWidth value, as in MatIntegralScalar, not the plain column
  // count.
  IntegralRows(dst->Data, src->Data, rows, VectorWidth(cols));
}
