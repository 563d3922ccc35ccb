// Vector body of the non-local-means filter and of its per-offset integral, dispatched at run time.
// Same bits as the scalar twins in nlm_filter.cpp.
#pragma once

#include "engine/filter/float_matrix.h"

// Largest search radius the vector body takes; larger ones run the scalar twin.
constexpr int NlmMaxVectorRadius = 16;

// Whether NlmFilterRows takes a source of rows x cols with these parameters.
bool NlmVectorFits(int rows, int cols, int patch_size, int search_radius);

// The filter after its mirrored margins: for every search offset in order, the patch distances
// from the integral of the squared differences of `patch` (the source with mirrored margins of
// patch_size) and its shifted copy, their weights FastExp(k x distance), the sums over the offsets
// of window pixel x weight, of the weights and their largest; then dst (cleared, rows x cols)
// := the weighted mean with the pixel itself counted with the largest weight, where the weights
// add up to more than 1e-8. `window` is the source with mirrored margins of search_radius. Uses
// static working storage.
void NlmFilterRows(FloatMatrix* dst, const FloatMatrix* patch, const FloatMatrix* window, int rows,
                   int cols, int patch_size, int search_radius, float k);

// SquaredDiffIntegral's body: integral (already sized as patch) of (patch - shifted patch)^2;
// columns past the patch's NumCol are meaningless.
void SquaredDiffIntegralRows(FloatMatrix* integral, const FloatMatrix* patch, int dy, int dx);

// out[i] := FastExp(in[i]) for i < n, several lanes at a time.
void FastExpRows(float* out, const float* in, int n);
