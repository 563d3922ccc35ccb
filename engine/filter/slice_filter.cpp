// Slice filter pipeline: decimation, direction-dependent gain, non-local-means denoising, bright
// mask and its smoothing, and the two result frames.
#include "engine/filter/slice_filter.h"

#include <algorithm>
#include <cmath>

#include "engine/filter/nlm_filter.h"
#include "platform/os/mm_time.h"

// Turns one raw slice into an echo frame and a mask frame of at most 128 x 128 cells. FilterSlice
// runs the steps in a fixed order, each feeding the next through the static matrices below:
// decimate, normalise, optional gain on the transposed image, denoise, threshold, smooth, store.
// Two caches outlive a call, the gain mask keyed by image size and the box kernel keyed by its
// side, and SmoothedMask carries its outer cells over.
float NlmStrength = 1.0f;
int32_t NlmVariant = 0;
uint8_t DirectionalGainOn = 0;
int32_t NlmTimeMs = 0;

SliceFrame FilteredFrame;
SliceFrame MaskFrame;

namespace {

constexpr int MaxFilterSide = 128;  // the result frames' 128 x 128 area

FloatMatrix InputImage;     // decimated, normalised and gained
FloatMatrix DenoisedImage;
FloatMatrix BrightMask;
FloatMatrix SmoothedMask;   // outer cells persist from slice to slice
FloatMatrix GainMask;       // cached direction mask
FloatMatrix BoxKernel;      // cached box kernel of SmoothMask
int BoxKernelSide = 0;

// Header words 0, 1, 2, 5, 6 and 7 from the source, the sizes from the result.
void WriteHeader(SliceFrame* frame, const SliceFrame* source, int rows, int cols) {
  for (int word : {0, 1, 2, 5, 6, 7}) frame->Header[word] = source->Header[word];
  frame->Header[sfNumRow] = rows;
  frame->Header[sfNumCol] = cols;
}

}  // namespace

const FloatMatrix& DirectionalGainMask() { return GainMask; }

void DecimateFrame(FloatMatrix* dst, const SliceFrame* source, int row_step, int col_step) {
  row_step = std::max(row_step, 1);
  col_step = std::max(col_step, 1);
  // The header comes with the frame: keep its sizes within the frame's own storage.
  const int frame_rows = std::clamp(source->Header[sfNumRow], 0, MaxNumVectors);
  const int frame_cols = std::clamp(source->Header[sfNumCol], 0, NumSamples);
  // Whole steps only: 300 columns at a step of 4 give 75, the last taken from sample 296, so the
  // scaled index stays inside the clamped size.
  const int rows = std::min(frame_rows / row_step, MaxFilterSide);
  const int cols = std::min(frame_cols / col_step, MaxFilterSide);
  MatZeros(dst, rows, cols);
  for (int v = 0; v < rows; ++v) {
    const uint16_t* samples = source->Samples[v * row_step];
    for (int k = 0; k < cols; ++k) dst->At(v, k) = static_cast<float>(samples[k * col_step]);
  }
}

void ApplyDirectionalGain(FloatMatrix* m) {
  const int rows = m->NumRow;
  const int cols = m->NumCol;
  const float cx = static_cast<float>(cols - 1) * 0.5f;
  const float cy = static_cast<float>(rows - 1) * 0.5f;
  const float radius = std::trunc(std::min(cx, cy));

  if (rows != GainMask.NumRow || cols != GainMask.NumCol) {
    MatZeros(&GainMask, rows, cols);
    float largest = 0.0f;
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) {
        // -1 marks a cell the formula skips; computed gains are at least 0, so the later pass can
        // tell them apart.
        GainMask.At(i, j) = -1.0f;
        const float dx = static_cast<float>(j) - cx;
        const float dy = static_cast<float>(i) - cy;
        const float t = std::sqrt(dx * dx + dy * dy);
        // At 128 x 128 every cell passes: the radius is 63 and the corners lie about 90 from the
        // centre, under 126. A side of 1 or 2 gives radius 0, so no cell passes and the division
        // by radius is never reached.
        if (!(t < 2.0f * radius)) continue;
        float theta = std::atan2(dy, dx);
        if (theta < 0.0f) theta += 6.2831855f;
        // Straight up g is 0.01 and squares to 0.0001, sideways it is 1.01, so the gain favours
        // cells beside the centre.
        float g = std::fabs(std::cos(theta)) + 0.01f;
        // Within 60 degrees of straight up (shallower) the direction factor is squared.
        if (theta > 3.6651914291880923 && theta < 5.759586531581287) g = g * g;
        // The exponential fades the gain out around the centre: with radius 63 this factor is 0 at
        // t = 0, about 0.08 at t = 1 and nearly 1 at t = 10.
        const float cell = g * (1.0f - std::exp(-(t * t) * 5.0f / radius));
        GainMask.At(i, j) = cell;
        largest = std::max(largest, cell);
      }
    }
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) {
        if (GainMask.At(i, j) < 0.0f) GainMask.At(i, j) = largest * 0.5f;
      }
    }
  }

  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) m->At(i, j) = (1.0f + GainMask.At(i, j)) * m->At(i, j);
  }
  MatNormalize(m, m);
}

void SmoothMask(FloatMatrix* dst, int n, int border, const FloatMatrix* src) {
  // Gives an odd side, so that the box has a centre cell: n = 4 gives 5, n = 2 gives 3.
  const int side = 2 * (n / 2) + 1;
  if (side != BoxKernelSide) {
    MatOnes(&BoxKernel, side, side);
    BoxKernelSide = side;
  }
  MatConvolve(dst, &BoxKernel, src);
  MatNormalize(dst, dst);
  // Filled after normalising, so the ones are not rescaled, and before the mean, which counts
  // them. With n and border both 4 the box misses two outer rings and the fill covers four.
  MatFillBorder(dst, border, 1.0f, dst);
  MatThreshold(dst, 0.5f * MatMean(dst), dst);
}

void FilterSlice(int row_step, int col_step, const SliceFrame* source, SliceFrame* filtered,
                 SliceFrame* mask) {
  row_step = std::clamp(row_step, 1, 2);
  const int frame_cols = std::clamp(source->Header[sfNumCol], 0, NumSamples);
  col_step = std::max({col_step, frame_cols / MaxFilterSide, 1});
  const int search_radius = 4 / row_step;
  const int patch_size = 5 / row_step;

  DecimateFrame(&InputImage, source, row_step, col_step);
  MatNormalize(&InputImage, &InputImage);
  MatTranspose(&InputImage);  // rows along the depth, columns across the vectors
  if (DirectionalGainOn != 0) ApplyDirectionalGain(&InputImage);
  MatTranspose(&InputImage);

  const DWORD start = timeGetTime();
  NlmFilter(&DenoisedImage, &InputImage, patch_size, search_radius, NlmStrength);
  RecordNlmTime(static_cast<int32_t>(timeGetTime() - start));

  MatThreshold(&BrightMask, 0.5f * MatMean(&DenoisedImage), &DenoisedImage);
  SmoothMask(&SmoothedMask, search_radius, search_radius, &BrightMask);
  StoreFilterResults(&DenoisedImage, &SmoothedMask, source, filtered, mask);
}

// Integer division drops the fraction, so the mean settles low: from 0, a steady 50 ms gives 5, 9,
// 13 and comes to rest at 41.
void RecordNlmTime(int32_t elapsed_ms) { NlmTimeMs = (9 * NlmTimeMs + elapsed_ms) / 10; }

void StoreFilterResults(const FloatMatrix* denoised, const FloatMatrix* smoothed,
                        const SliceFrame* source, SliceFrame* filtered, SliceFrame* mask) {
  const int rows = smoothed->NumRow;
  const int cols = smoothed->NumCol;
  const bool eight_bit = source->Header[sfEightBit] != 0;
  const float scale = eight_bit ? 255.0f : 65535.0f;
  const uint16_t marked = eight_bit ? 255 : 65535;
  WriteHeader(filtered, source, rows, cols);
  WriteHeader(mask, source, rows, cols);
  for (int v = 0; v < rows; ++v) {
    for (int k = 0; k < cols; ++k) {
      // Denoised values must lie in 0..1 to fit the sample; 0.5 in an 8-bit frame gives 127.5,
      // stored as 127.
      filtered->Samples[v][k] =
          static_cast<uint16_t>(static_cast<int32_t>(scale * denoised->At(v, k)));
      mask->Samples[v][k] = smoothed->At(v, k) >= 0.5f ? marked : 0;
    }
  }
}
