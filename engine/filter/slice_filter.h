// The slice filter: every fresh slice is decimated to 128 x 128, given a direction-dependent gain,
// denoised with non-local means, and turned into an echo frame and an echo-poor mask frame.
#pragma once

#include <cstdint>

#include "engine/filter/float_matrix.h"
#include "engine/acquisition/slice_frame.h"

// Filter settings: their values at load; the core application stores its working values
// (0.6, 2, 1) once at start-up, before any slice arrives.
extern float NlmStrength;         // h of the non-local-means filter
extern int32_t NlmVariant;        // names the denoising filter; 2 is NlmFilter
extern uint8_t DirectionalGainOn; // run ApplyDirectionalGain

// Running mean of the denoising time in ms; diagnostic only.
extern int32_t NlmTimeMs;

// The results of the last FilterSlice: 128 x 128 in the SliceFrame layout (row v = vector v,
// column k = decimated sample k). FilteredFrame holds echo values 0..255, MaskFrame 255 for
// echo-rich and 0 for echo-poor cells.
extern SliceFrame FilteredFrame;
extern SliceFrame MaskFrame;

// Filters `source` into `filtered` and `mask`. The row step is held to 1..2, the column step raised
// to the source's column count / 128; the slice handling passes 1 and 4. Writes header words and
// the first 128 samples of the first 128 rows of both results, nothing else. User-interface thread
// only; all working storage is static, so not reentrant. Never blocks.
void FilterSlice(int row_step, int col_step, const SliceFrame* source, SliceFrame* filtered,
                 SliceFrame* mask);

// The pipeline's own steps, exposed for the tests.

// dst := every row_step-th vector, every col_step-th sample of `source` (starting with 0), as
// floats; at most 128 x 128.
void DecimateFrame(FloatMatrix* dst, const SliceFrame* source, int row_step, int col_step);
// Multiplies m by 1 + the cached direction mask (rebuilt when m's size changes), then normalises.
void ApplyDirectionalGain(FloatMatrix* m);
// Box-filters `src` with a side of 2 (n / 2) + 1 into dst, normalises, sets the cells within
// `border` of an edge to 1.0 and thresholds at half the mean. dst's outer cells, which the box does
// not reach, keep their contents from the call before.
void SmoothMask(FloatMatrix* dst, int n, int border, const FloatMatrix* src);

// The cached direction mask (0 x 0 until first needed).
const FloatMatrix& DirectionalGainMask();
// Adds one denoising time to the running mean NlmTimeMs: (9 x mean + elapsed) / 10.
void RecordNlmTime(int32_t elapsed_ms);
// The two result frames from the denoised image and the smoothed mask, over the mask's size:
// echo = trunc(scale x denoised), mask = marked where smoothed >= 0.5; scale and marked value
// 255 for 8-bit frames (header word 5 set), else 65535.
void StoreFilterResults(const FloatMatrix* denoised, const FloatMatrix* smoothed,
                        const SliceFrame* source, SliceFrame* filtered, SliceFrame* mask);
