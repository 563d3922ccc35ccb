// Single-precision image matrices of up to 160 x 160 elements and the plain functions over them
// that the slice filter and the non-local-means filter use.
#pragma once

#include <cstdint>
#include <exception>

constexpr int MaxMatrixSide = 160;  // rows and row distance of every FloatMatrix

// One image. Rows are always MaxMatrixSide floats apart whatever NumCol is, and the first element
// is aligned, so every row start is aligned for vector loads. Storage past NumCol (up to the end
// of the row) exists and may be written by the vector forms; its contents carry no meaning.
// Matrices are static objects; nothing is allocated.
struct FloatMatrix {
  int32_t NumRow = 0;
  int32_t NumCol = 0;
  float* Data;  // element (0, 0): always Storage
  alignas(64) float Storage[MaxMatrixSide * MaxMatrixSide];

  FloatMatrix() : Data(Storage) {}
  FloatMatrix(const FloatMatrix&) = delete;
  FloatMatrix& operator=(const FloatMatrix&) = delete;

  float* Row(int r) { return Data + r * MaxMatrixSide; }
  const float* Row(int r) const { return Data + r * MaxMatrixSide; }
  float& At(int r, int c) { return Data[r * MaxMatrixSide + c]; }
  float At(int r, int c) const { return Data[r * MaxMatrixSide + c]; }
};

// Thrown by the matrix functions for operands they refuse; carries one of the constant texts
// below. The engine does not catch it.
class MatrixError : public std::exception {
 public:
  explicit MatrixError(const char* text) : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

constexpr const char* SizeMismatchText =
    "(Src1Ptr->NumRow != Src2Ptr->NumRow) || (Src1Ptr->NumCol != Src2Ptr->NumCol)";
constexpr const char* SameRecordText = "SrcPtr == DstPtr";

// All functions run on the calling thread over the records given; none is safe for concurrent use
// on the same records. MatTranspose also uses a static scratch matrix.

// Sets every element of the storage to 0.0; the size stays.
void MatClear(FloatMatrix* m);
// Clears the storage and sets the size to rows x cols.
void MatZeros(FloatMatrix* m, int rows, int cols);
// Destination gets the source's size and elements, bit for bit.
void MatCopy(FloatMatrix* dst, const FloatMatrix* src);
// In place: NumCol x NumRow, element (c, r) := old (r, c).
void MatTranspose(FloatMatrix* m);
// dst := (src - min) x (1 / range): src mapped linearly onto 0..1; dst may be src.
void MatNormalize(FloatMatrix* dst, const FloatMatrix* src);
// Sum of all elements, row by row, divided by NumRow x NumCol.
float MatMean(const FloatMatrix* m);
// 1.0 where src >= threshold, else 0.0; dst may be src.
void MatThreshold(FloatMatrix* dst, float threshold, const FloatMatrix* src);
// dst takes src's size; elements within `width` of an edge := value; nothing else is written.
void MatFillBorder(FloatMatrix* dst, int width, float value, const FloatMatrix* src);
// rows x cols of 1.0.
void MatOnes(FloatMatrix* m, int rows, int cols);
// dst takes src's size; for each placement of the kernel wholly inside src, the centre cell of
// dst := sum of kernel x src; other cells are not written. Throws SameRecordText for dst == src.
void MatConvolve(FloatMatrix* dst, const FloatMatrix* kernel, const FloatMatrix* src);
// dst := src with mirrored margins of `row_margin` rows and `col_margin` columns, the edge element
// repeated. Throws SameRecordText for dst == src. Margins must not exceed src's size.
void MatPadSymmetric(FloatMatrix* dst, const FloatMatrix* src, int row_margin, int col_margin);
// dst cleared, takes src's size, dst(r, c) := src(r + dy, c + dx) where that lies inside src.
void MatShift(FloatMatrix* dst, const FloatMatrix* src, int dy, int dx);
// Copies src rows first_row..last_row, columns first_col..last_col to dst starting at
// (dst_row, dst_col); sizes are not touched.
void MatCopyBlock(FloatMatrix* dst, int dst_row, int dst_col, const FloatMatrix* src, int first_row,
                  int last_row, int first_col, int last_col);

// Element-wise operations. Size check: src1 and src2 must have the same size, else
// SizeMismatchText is thrown and nothing is written. dst may be a source.
void MatAdd(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
void MatMul(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
// dst := num / den where |den| > limit; elsewhere dst keeps its element.
void MatDiv(FloatMatrix* dst, const FloatMatrix* num, const FloatMatrix* den, float limit);

// Vector forms: they work through columns in whole groups of four up to NumCol rounded up to a
// multiple of 4; results past NumCol are meaningless.
// dst := src1 - src2.
void MatSubVec(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
// dst := src1 x src2.
void MatMulVec(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
// Inclusive integral image: a column pass of running sums down each column, then a row pass of
// running sums along each row; dst may be src.
void MatIntegral(FloatMatrix* dst, const FloatMatrix* src);

// Plain scalar twins of the vector forms, written in the order of operations the vector forms must
// reproduce bit for bit. Used by the tests.
void MatSubVecScalar(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
void MatMulVecScalar(FloatMatrix* dst, const FloatMatrix* src1, const FloatMatrix* src2);
void MatIntegralScalar(FloatMatrix* dst, const FloatMatrix* src);
void MatConvolveScalar(FloatMatrix* dst, const FloatMatrix* kernel, const FloatMatrix* src);

// NumCol rounded up to a multiple of 4: the width the vector forms work on.
inline int VectorWidth(int num_col) { return (num_col + 3) & ~3; }
