// Vector bodies of the float-matrix functions, dispatched at run time to the widest vector unit the
// CPU has. Rows are MaxMatrixSide floats apart and start aligned; width is a multiple of 4.
// Each gives the same bits as its scalar twin in float_matrix.cpp.
#pragma once

// dst := a - b, element-wise over rows x width.
void SubVecRows(float* dst, const float* a, const float* b, int rows, int width);
// dst := a x b, element-wise over rows x width.
void MulVecRows(float* dst, const float* a, const float* b, int rows, int width);
// Inclusive integral image over rows x width; dst may be src.
void IntegralRows(float* dst, const float* src, int rows, int width);
// The convolution's sums for every placement of the kernel inside the src_rows x src_cols source;
// dst and src are different records.
void ConvolveRows(float* dst, const float* kernel, int kernel_rows, int kernel_cols,
                  const float* src, int src_rows, int src_cols);
