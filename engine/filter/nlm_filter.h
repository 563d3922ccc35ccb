// Non-local-means denoising of a single-precision image: every pixel becomes a weighted mean of the
// pixels in a square search window, each weighted by the similarity of its patch to the pixel's.
#pragma once

#include "engine/filter/float_matrix.h"

// Bit-pattern approximation of e^a: between 3.9 % below and 2.0 % above over -35..0,
// FastExp(0) = 0.9713478; every a of -40 or less gives about 4.3e-18.
float FastExp(float a);

// Builds into `integral` the inclusive integral image of (patch - patch shifted by (dy, dx))^2,
// the shifted image being 0.0 where the shift leaves the patch image.
void SquaredDiffIntegral(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx);

// Denoises `src` into `dst` (another record) with patches of `patch_size` pixels square, a search
// window of radius `search_radius` and strength `h`. src must have at least patch_size rows and
// columns, and src's size plus twice patch_size must stay within MaxMatrixSide. Uses static
// working matrices: user-interface thread only, not reentrant.
void NlmFilter(FloatMatrix* dst, const FloatMatrix* src, int patch_size, int search_radius,
               float h);

// Plain scalar twins, written in the order of operations the fast forms reproduce bit for bit.
float FastExpScalar(float a);
void SquaredDiffIntegralScalar(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx);
void NlmFilterScalar(FloatMatrix* dst, const FloatMatrix* src, int patch_size, int search_radius,
                     float h);

// k of the weights, -1 / (2 h^2) in single precision.
float NlmWeightFactor(float h);
