// Tests of the float-matrix functions: the examples of each operation, the refused operands, and
// the vector forms against their scalar twins, bit for bit, over a sweep of sizes.
#include "engine/filter/float_matrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/matrix_test_util.h"

namespace {

using matrixtest::FillRandom;
using matrixtest::FirstDifference;
using matrixtest::ForEachTarget;
using matrixtest::Random;

// Operands shared by the tests. Each holds its whole storage inline, so they stay off the stack.
// Contents outlive a test, so a test has to set whatever it reads, padding included.
FloatMatrix A, B, C, D, E;

// The column count comes from the first row: `rows` must not be empty, and no later row may be
// shorter. Cells outside the new size keep their old values.
void SetRows(FloatMatrix* m, const std::vector<std::vector<float>>& rows) {
  m->NumRow = static_cast<int>(rows.size());
  m->NumCol = static_cast<int>(rows[0].size());
  for (int r = 0; r < m->NumRow; ++r) {
    for (int c = 0; c < m->NumCol; ++c) m->At(r, c) = rows[r][c];
  }
}

// Copies only the cells within the matrix's size, so comparing two results also compares their
// sizes but ignores padding. Float equality applies here: 0.0 and -0.0 count as equal, unlike in
// FirstDifference.
std::vector<std::vector<float>> GetRows(const FloatMatrix& m) {
  std::vector<std::vector<float>> rows(m.NumRow, std::vector<float>(m.NumCol));
  for (int r = 0; r < m.NumRow; ++r) {
    for (int c = 0; c < m.NumCol; ++c) rows[r][c] = m.At(r, c);
  }
  return rows;
}

// Sides around the vector widths (4, 8, 16) and the sizes in use (128, 136, 138), up to 160.
const std::vector<int> kSides = {1,  2,  3,  4,  5,   7,   8,   9,   15,
                                 16, 17, 33, 64, 127, 128, 137, 138, 160};

// With ones as input, element (r, c) becomes (r + 1) * (c + 1), the number of cells above and to
// the left, itself included: (2, 1) gives 3 * 2 = 6.
TEST(MatIntegral, OnesGiveRunningCounts) {
  MatOnes(&A, 3, 3);
  MatIntegral(&B, &A);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}));
  MatIntegral(&A, &A);  // in place
  EXPECT_EQ(GetRows(A), GetRows(B));
}

TEST(MatIntegral, VectorFormMatchesScalarTwinBitForBit) {
  Random rng(1);
  for (int rows : kSides) {
    for (int cols : kSides) {
      FillRandom(&A, rows, cols, &rng);
      MatIntegralScalar(&B, &A);
      // Comparing up to this width instead of `cols` holds the padding cells in between to the
      // scalar result as well, bit for bit.
      const int width = VectorWidth(cols);
      ForEachTarget([&](const char* target) {
        MatIntegral(&C, &A);
        ASSERT_EQ(C.NumRow, rows);
        ASSERT_EQ(C.NumCol, cols);
        ASSERT_EQ(FirstDifference(B, C, rows, width), "")
            << target << " " << rows << " x " << cols;
        // D is refilled for every target, since the in-place call below destroys its input. The
        // padding has to come along because the compared sums past `cols` depend on it.
        MatCopy(&D, &A);
        std::memcpy(D.Storage, A.Storage, sizeof(float) * rows * MaxMatrixSide);  // padding too
        MatIntegral(&D, &D);
        ASSERT_EQ(FirstDifference(B, D, rows, width), "")
            << target << " in place " << rows << " x " << cols;
      });
    }
  }
}

TEST(MatSubVec, VectorFormsMatchScalarTwinsBitForBit) {
  Random rng(2);
  for (int rows : kSides) {
    for (int cols : kSides) {
      FillRandom(&A, rows, cols, &rng);
      FillRandom(&B, rows, cols, &rng);
      const int width = VectorWidth(cols);
      // Scalar results, computed once per size and compared with every target. They are static
      // because a matrix is too large to put several on the stack.
      static FloatMatrix difference, product, square;
      MatSubVecScalar(&difference, &A, &B);
      MatMulVecScalar(&product, &A, &B);
      MatMulVecScalar(&square, &A, &A);
      ForEachTarget([&](const char* target) {
        MatSubVec(&C, &A, &B);
        ASSERT_EQ(FirstDifference(difference, C, rows, width), "")
            << target << " sub " << rows << " x " << cols;
        MatMulVec(&C, &A, &B);
        ASSERT_EQ(FirstDifference(product, C, rows, width), "")
            << target << " mul " << rows << " x " << cols;
        // The previous target left squares in D, so the input is restored first. Whole rows are
        // copied, MaxMatrixSide floats apart, which brings the padding that the comparison
        // reaches.
        std::memcpy(D.Storage, A.Storage, sizeof(float) * rows * MaxMatrixSide);
        D.NumRow = rows;
        D.NumCol = cols;
        MatMulVec(&D, &D, &D);  // squares in place
        ASSERT_EQ(FirstDifference(square, D, rows, width), "")
            << target << " square " << rows << " x " << cols;
      });
    }
  }
}

// 13 columns are no multiple of 4, 8 or 16, so the row ends inside a vector. The inputs are
// finite, so x - x is exactly 0; an operand read again after it was overwritten could give
// something else.
TEST(MatSubVec, AllThreeTheSameGivesZero) {
  Random rng(3);
  FillRandom(&A, 7, 13, &rng);
  MatSubVec(&A, &A, &A);
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 13; ++c) ASSERT_EQ(A.At(r, c), 0.0f);
  }
}

TEST(MatConvolve, VectorFormMatchesScalarTwinAndWritesOnlyInside) {
  Random rng(4);
  // Kernels of one cell, of odd sides and of unequal sides with an even one. Against the smallest
  // sources below, the larger kernels do not fit at all, which covers the case where no cell is
  // written.
  const std::vector<std::pair<int, int>> kernels = {{1, 1}, {5, 5}, {2, 3}};
  for (int rows : {1, 5, 6, 17, 131, 160}) {
    for (int cols : {1, 7, 8, 9, 33, 128, 160}) {
      for (auto [krows, kcols] : kernels) {
        FillRandom(&A, rows, cols, &rng);
        FillRandom(&E, krows, kcols, &rng);
        // The destinations start with the same contents: cells the kernel cannot reach keep them.
        FillRandom(&D, MaxMatrixSide, MaxMatrixSide, &rng);
        // The whole storage is copied and later compared, not just rows x cols, so a cell that one
        // form writes and the other leaves alone shows up wherever it lies.
        std::memcpy(B.Storage, D.Storage, sizeof(B.Storage));
        MatConvolveScalar(&B, &E, &A);
        ForEachTarget([&](const char* target) {
          std::memcpy(C.Storage, D.Storage, sizeof(C.Storage));
          MatConvolve(&C, &E, &A);
          ASSERT_EQ(FirstDifference(B, C, MaxMatrixSide, MaxMatrixSide), "")
              << target << " " << rows << " x " << cols << " kernel " << krows << " x " << kcols;
        });
      }
    }
  }
}

TEST(MatConvolve, FiveByFiveWritesRowsAndColumnsTwoTo125) {
  MatOnes(&A, 128, 128);
  MatOnes(&E, 5, 5);
  // B starts at 0 x 0, so the 128 x 128 checked below must come from MatConvolve. The border check
  // relies on zeros already being in B, since cells out of the kernel's reach are not written.
  MatZeros(&B, 0, 0);
  MatConvolve(&B, &E, &A);
  ASSERT_EQ(B.NumRow, 128);
  ASSERT_EQ(B.NumCol, 128);
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 128; ++c) {
      // A 5 x 5 kernel reaches 2 cells to each side, so the last centre that fits is 127 - 2 =
      // 125. There, 25 products of 1 * 1 add up to 25.
      const bool inside = r >= 2 && r <= 125 && c >= 2 && c <= 125;
      ASSERT_EQ(B.At(r, c), inside ? 25.0f : 0.0f) << r << ", " << c;
    }
  }
  // A kernel larger than the source writes nothing but the size.
  MatOnes(&A, 3, 3);
  // B still holds the zeros of the border from the call above. A kernel clipped to the source
  // would have put 9 at (1, 1).
  MatConvolve(&B, &E, &A);
  EXPECT_EQ(B.NumRow, 3);
  EXPECT_EQ(B.At(1, 1), 0.0f);
}

TEST(MatPadSymmetric, MirrorsWithTheEdgeRepeated) {
  SetRows(&A, {{1, 2}, {3, 4}});
  MatPadSymmetric(&B, &A, 1, 1);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{
                            {1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
  // Margins of 5 around a 6 x 6 source: padded rows and columns 1..5 hold source 3, 2, 1, 0, 0,
  // which make the patch of pixel (0, 0) in the denoising.
  A.NumRow = A.NumCol = 6;
  // Every value names its own position, so swapped indices are noticed: (3, 2) holds 32 and (2, 3)
  // holds 23.
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) A.At(r, c) = static_cast<float>(10 * r + c);
  }
  // Each side grows by twice the margin: 6 + 2 * 5 = 16. Below the margin, padded index p reads
  // source 4 - p, so index 1 reads 3 and index 4 reads 0; index 5 is source 0 itself, hence the
  // repeated 0.
  MatPadSymmetric(&B, &A, 5, 5);
  ASSERT_EQ(B.NumRow, 16);
  const int source[5] = {3, 2, 1, 0, 0};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(B.At(1 + i, 1 + j), A.At(source[i], source[j])) << i << ", " << j;
    }
  }
  // Padded index 15 is source index 15 - 5 = 10, past the last index 5. Mirroring with the edge
  // repeated gives 2 * 6 - 1 - 10 = 1.
  EXPECT_EQ(B.At(15, 15), A.At(1, 1));  // far corner: the edge repeated, then mirrored inward
}

TEST(MatShift, MovesAndFillsWithZeros) {
  SetRows(&A, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Element (r, c) of the result is source (r + 1, c): a positive row shift moves the contents up,
  // and a negative column shift, as in the next call, moves them right.
  MatShift(&B, &A, 1, 0);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{{4, 5, 6}, {7, 8, 9}, {0, 0, 0}}));
  MatShift(&B, &A, 0, -1);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{{0, 1, 2}, {0, 4, 5}, {0, 7, 8}}));
  MatShift(&B, &A, 3, 0);  // the whole height: nothing left
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>(3, std::vector<float>(3, 0.0f))));
}

TEST(MatNormalize, MapsOntoZeroToOne) {
  SetRows(&A, {{0, 2, 4}});
  MatNormalize(&B, &A);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{{0, 0.5f, 1}}));
  SetRows(&A, {{7, 7}, {7, 7}});  // equal elements: 0 everywhere
  // Here the maximum equals the minimum, so scaling by the range would divide 0 by 0. A NaN would
  // fail the comparison below, as it equals nothing.
  MatNormalize(&A, &A);
  EXPECT_EQ(GetRows(A), (std::vector<std::vector<float>>{{0, 0}, {0, 0}}));
}

TEST(MatThreshold, AtOrAboveGivesOne) {
  // 0.49999997f is the largest float below 0.5, so the comparison must be exact, without a
  // tolerance.
  SetRows(&A, {{0.5f, 0.49999997f, 2.0f, -1.0f}});
  MatThreshold(&A, 0.5f, &A);
  EXPECT_EQ(GetRows(A), (std::vector<std::vector<float>>{{1, 0, 1, 0}}));
}

TEST(MatDiv, KeepsTheDestinationWhereTheDenominatorIsSmall) {
  SetRows(&A, {{1, 1, 1, 1, 3}});
  SetRows(&B, {{1e-9f, -1e-8f, 0.0f, 2e-8f, -2.0f}});
  SetRows(&C, {{5, 6, 7, 8, 9}});
  // The limit applies to the magnitude and is itself excluded: -1e-8 keeps the 6, while 2e-8 and
  // -2 are divided by. Kept cells show the destination's earlier contents, so a caller has to fill
  // it beforehand.
  MatDiv(&C, &A, &B, 1e-8f);
  EXPECT_EQ(GetRows(C), (std::vector<std::vector<float>>{{5, 6, 7, 1.0f / 2e-8f, -1.5f}}));
}

TEST(MatrixError, RefusedOperandsThrowTheirTextAndWriteNothing) {
  MatOnes(&A, 128, 128);
  // One column fewer than A, so only the second half of the size condition is true.
  MatOnes(&B, 128, 127);
  SetRows(&C, {{5}});
  const std::string size_text =
      "(Src1Ptr->NumRow != Src2Ptr->NumRow) || (Src1Ptr->NumCol != Src2Ptr->NumCol)";
  // Fails when the call returns normally or throws another text. The failure is not fatal, so the
  // remaining refusals are still tried. The text is compared whole, so rewording a condition in
  // the engine breaks this test.
  const auto expect_text = [](const auto& call, const std::string& text) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const MatrixError& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  };
  expect_text([&] { MatAdd(&C, &A, &B); }, size_text);
  expect_text([&] { MatMul(&C, &A, &B); }, size_text);
  expect_text([&] { MatSubVec(&C, &A, &B); }, size_text);
  expect_text([&] { MatMulVec(&C, &A, &B); }, size_text);
  expect_text([&] { MatDiv(&C, &A, &B, 1e-8f); }, size_text);
  EXPECT_EQ(GetRows(C), (std::vector<std::vector<float>>{{5}}));  // untouched, size included
  expect_text([&] { MatPadSymmetric(&A, &A, 1, 1); }, "SrcPtr == DstPtr");
  expect_text([&] { MatConvolve(&A, &B, &A); }, "SrcPtr == DstPtr");
  // Padding by 1 would have made A 130 columns wide, so the refusal must come before the size is
  // set.
  EXPECT_EQ(A.NumCol, 128);
}

TEST(MatTranspose, SwapsRowsAndColumns) {
  // A non-square matrix makes the in-place swap move cells outside the old size: (0, 2) goes to
  // (2, 0), a row that did not exist before.
  SetRows(&A, {{1, 2, 3}, {4, 5, 6}});
  MatTranspose(&A);
  EXPECT_EQ(GetRows(A), (std::vector<std::vector<float>>{{1, 4}, {2, 5}, {3, 6}}));
}

TEST(MatFillBorder, WritesOnlyTheBorder) {
  MatZeros(&A, 6, 7);
  MatFillBorder(&A, 2, 1.0f, &A);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      // With a width of 2, the border takes rows 0, 1, 4, 5 and columns 0, 1, 5, 6, leaving an
      // inner block of 2 x 3 zeros.
      const bool border = r < 2 || r >= 4 || c < 2 || c >= 5;
      EXPECT_EQ(A.At(r, c), border ? 1.0f : 0.0f) << r << ", " << c;
    }
  }
}

TEST(MatMean, SumsInSinglePrecision) {
  SetRows(&A, {{1, 2}, {3, 6}});
  EXPECT_EQ(MatMean(&A), 3.0f);
  // 2^24 + 1 + 1 in single precision stays 2^24: the sum is not taken in double.
  SetRows(&A, {{16777216.0f, 1.0f, 1.0f}});
  // The order of adding matters too: taking 1 + 1 first would give 16777218, and a third of that
  // is a different float.
  EXPECT_EQ(MatMean(&A), 16777216.0f / 3.0f);
}

TEST(MatCopyBlock, CopiesTheBlockOnly) {
  SetRows(&A, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  MatZeros(&B, 4, 4);
  // The block is given by inclusive bounds, rows 1 to 2 and columns 0 to 1 of A, and its top left
  // cell lands at (2, 1) of B. The size of B stays 4 x 4.
  MatCopyBlock(&B, 2, 1, &A, 1, 2, 0, 1);
  EXPECT_EQ(GetRows(B), (std::vector<std::vector<float>>{
                            {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 4, 5, 0}, {0, 7, 8, 0}}));
}

}  // namespace
