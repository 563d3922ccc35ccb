// Per-slice detection: segmentation of the label image, contour tracing on 128 rays and the
// smoothing of the radii.
#include "engine/detection/slice_segmentation.h"

#include <cmath>
#include <cstring>

#include "engine/conversion/scan_conversion.h"
#include "engine/scan_settings.h"
#include "engine/filter/slice_filter.h"

int32_t RadiusTable[MaxNumSlices][NumRays];

namespace {

constexpr int CentreColumn = 128;  // label column treated as the sector's centre line
constexpr int MaxRaySteps = 255;
constexpr int MaxRuns = 5;
constexpr int DefaultTopRow = 95;
constexpr int DefaultBottomRow = 97;

// Kernel of the ring and slot smoothing, sum 55.
constexpr int32_t RadiusKernel[] = {1, 3, 6, 11, 13, 11, 6, 3, 1};
constexpr int RadiusKernelTaps = 9;

struct RowRun {
  int32_t Start;   // first row of the run
  int32_t End;     // first row after it
  int32_t Length;
};

SliceFrame FilterInput;  // copy of the frame being processed
uint8_t RelabelCopy[LabelImageHeight][LabelImageWidth];
int32_t Profile[LabelImageHeight];
RowRun Runs[MaxRuns];
float RayAngles[NumRays];  // radians; ray 0 points down, ray 32 left, ray 64 up, ray 96 right
int32_t SlotRadii[NumRays][MaxNumSlices];  // one ray's radii across the slots

inline uint8_t LabelAt(const uint8_t* label, int row, int column) {
  return label[row * LabelImageWidth + column];
}

// A label-image coordinate in the 512 x 384 grid.
inline int32_t ToImageGrid(int32_t v) { return v * 2 - 1 < 0 ? 0 : v * 2 - 1; }

// Walks the columns from the centre in steps of `direction` while any of rows q1, m and q3 holds
// no outside pixel: passes at the first outside pixel, fails at a border pixel on row m or at the
// image's edge.
bool ReachesOutside(const uint8_t* label, int q1, int m, int q3, int direction) {
  for (int x = CentreColumn; x >= 0 && x < LabelImageWidth; x += direction) {
    if (LabelAt(label, q1, x) == LabelOutside || LabelAt(label, m, x) == LabelOutside ||
        LabelAt(label, q3, x) == LabelOutside) {
      return true;
    }
    if (LabelAt(label, m, x) == LabelBorder) return false;
  }
  return false;
}

// 1 + the number of consecutive columns from the centre in steps of `direction` (up to column
// `last`) at which any of rows c - 3, c and c + 3 holds an inside pixel.
int HorizontalExtent(const uint8_t* label, int c, int direction, int last) {
  int extent = 1;
  for (int x = CentreColumn; direction < 0 ? x >= last : x <= last; x += direction) {
    bool inside = false;
    for (int row : {c - 3, c, c + 3}) {
      if (row >= 0 && row < LabelImageHeight && LabelAt(label, row, x) == LabelInside) inside = true;
    }
    if (!inside) break;
    ++extent;
  }
  return extent;
}

constexpr int MaxFirValues = 1024;  // values after the circular extension

// Scratch of SmoothCircular: the extended values, their reverse and the two filtered passes.
int32_t ExtendedValues[MaxFirValues];
int32_t ReversedValues[MaxFirValues];
int32_t ForwardPass[MaxFirValues];
int32_t BackwardPass[MaxFirValues];

}  // namespace

void ApplyFir(int k, const int32_t* kernel, int32_t divisor, const int32_t* source, int n,
              int32_t* destination) {
  const int h = k / 2;
  std::memmove(destination, source, sizeof(int32_t) * static_cast<size_t>(n > 0 ? n : 0));
  for (int i = h; i < n - h; ++i) {
    int32_t sum = 0;
    for (int j = 0; j < k; ++j) sum += source[i - h + j] * kernel[j];
    destination[i] = sum / divisor;
  }
}

void SmoothCircular(const int32_t* kernel, int k, int n, int32_t* values) {
  if (k < 1 || k > n || n + 2 * k > MaxFirValues) return;
  int32_t sum = 0;
  for (int j = 0; j < k; ++j) sum += kernel[j];

  const int total = n + 2 * k;
  for (int i = 0; i < k; ++i) ExtendedValues[i] = values[n - k + i];
  for (int i = 0; i < n; ++i) ExtendedValues[k + i] = values[i];
  for (int i = 0; i < k; ++i) ExtendedValues[n + k + i] = values[i];
  for (int i = 0; i < total; ++i) ReversedValues[i] = ExtendedValues[total - 1 - i];

  ApplyFir(k, kernel, sum, ExtendedValues, total, ForwardPass);
  ApplyFir(k, kernel, sum, ReversedValues, total, BackwardPass);
  // Filtering forwards and backwards and averaging keeps an asymmetric kernel from shifting the
  // ring; for the symmetric kernels in use both passes agree.
  for (int i = 0; i < n; ++i) values[i] = (ForwardPass[k + i] + BackwardPass[n + k - 1 - i]) / 2;
}

void RelabelMajority(uint8_t inside, uint8_t outside, uint8_t border, int window, uint8_t* image) {
  if (window < 1 || window >= LabelImageHeight) return;
  std::memcpy(RelabelCopy, image, sizeof(RelabelCopy));
  const int half = window / 2;
  const int majority = (window * window) / 2;
  for (int i = 0; i < LabelImageHeight - window; ++i) {
    for (int j = 0; j < LabelImageWidth - window; ++j) {
      int count = 0;
      for (int r = i; r < i + window; ++r) {
        for (int c = j; c < j + window; ++c) count += RelabelCopy[r][c] == inside;
      }
      image[(i + half) * LabelImageWidth + j + half] = count > majority ? outside : inside;
    }
  }
  for (int row = 0; row < LabelImageHeight; ++row) {
    for (int d = 0; d <= half; ++d) {
      image[row * LabelImageWidth + d] = border;
      image[row * LabelImageWidth + LabelImageWidth - 1 - d] = border;
    }
  }
  for (int column = 0; column < LabelImageWidth; ++column) {
    for (int d = 0; d <= half; ++d) {
      image[d * LabelImageWidth + column] = border;
      image[(LabelImageHeight - 1 - d) * LabelImageWidth + column] = border;
    }
  }
}

int FindVerticalExtent(const uint8_t* label, const int32_t* profile, int32_t* top,
                       int32_t* bottom) {
  // Minimum extent: the radius, in label rows, of a sphere of VolumeThreshold millilitres.
  const float radius = static_cast<float>(
      std::pow(VolumeThreshold * (1.0 / M_PI) * 3 * 0.25, 0.3333333432674408));
  const int32_t min_extent =
      static_cast<int32_t>(0.5 * static_cast<int32_t>(2.0f * radius / LabelPixelSize));
  const int32_t min_run = min_extent / 2;

  // Runs of candidate rows; row 0 never starts one, and a run that reaches the last row is never
  // counted. A fifth counted run with rows left to scan stops the scan and spoils the result.
  int runs = 0;
  bool scan_complete = true;
  for (int i = 1; i < LabelImageHeight; ++i) {
    if (runs == MaxRuns) {
      scan_complete = false;
      break;
    }
    if (profile[i] == 0) continue;
    int j = i + 1;
    while (j < LabelImageHeight && profile[j] == 255) ++j;
    if (j == LabelImageHeight) continue;
    const int32_t length = j - i;
    if (length >= min_run) {
      Runs[runs] = RowRun{i, j, length};
      ++runs;
    }
    i = j;  // go on after row j
  }

  *top = DefaultTopRow;
  *bottom = DefaultBottomRow;
  int32_t best = 0;
  for (int n = 0; n < runs; ++n) {
    const RowRun& run = Runs[n];
    if (run.Length <= best || run.Start <= 1 || run.End >= 182) continue;
    const int m = (run.Start + run.End) / 2;
    if (m <= 28 || m >= 153) continue;
    const int q1 = (run.Start + m) / 2;
    const int q3 = (run.End + m) / 2;
    // The candidate must be enclosed by echo-rich tissue on both sides before the border.
    if (ReachesOutside(label, q1, m, q3, -1) && ReachesOutside(label, q1, m, q3, +1)) {
      *top = run.Start;
      *bottom = run.End;
      best = run.Length;
    }
  }
  return best > min_extent && scan_complete ? 1 : 0;
}

uint8_t TraceContourRays(const uint8_t* label, SliceResult* result) {
  // The angles are built by adding in single precision, which is exact for multiples of 2.8125.
  float degrees = 0.0f;
  for (int k = 0; k < NumRays; ++k) {
    RayAngles[k] = static_cast<float>(degrees * 0.017453292519943295 + 1.5707963267948966);
    degrees += 2.8125f;
  }
  result->SearchColumn = CentreColumn;
  result->CentreColumn = CentreColumn;

  for (int r = 0; r < LabelImageHeight; ++r) {
    Profile[r] = LabelAt(label, r, 125) == LabelInside && LabelAt(label, r, 128) == LabelInside &&
                         LabelAt(label, r, 131) == LabelInside
                     ? 255
                     : 0;
  }
  int32_t top = 0;
  int32_t bottom = 0;
  uint8_t valid = static_cast<uint8_t>(FindVerticalExtent(label, Profile, &top, &bottom));
  const int32_t c = (top + bottom) / 2;
  result->TopRow = top;
  result->BottomRow = bottom;
  result->CentreRow = c;

  // A candidate ten times wider on one side than on the other is not a bladder.
  const int left = HorizontalExtent(label, c, -1, 1);
  const int right = HorizontalExtent(label, c, +1, LabelImageWidth - 1);
  const int wider = left > right ? left : right;
  const int narrower = left > right ? right : left;
  if (!(wider / narrower < 10)) valid = 0;

  for (int k = 0; k < NumRays; ++k) {
    RayRecord& ray = result->Rays[k];
    ray.RawRadius = 0.0f;
    ray.RingRadius = 0.0f;
    ray.ConvertedRingRadius = 0.0f;
    ray.SliceRadius = 0.0f;
    ray.ConvertedSliceRadius = 0.0f;
    const double angle = RayAngles[k];
    ray.Cosine = static_cast<float>(std::cos(angle));
    ray.Sine = static_cast<float>(std::sin(angle));
    // Integer steps: direction components scaled by 1000.
    const int cx = static_cast<int>(1000.0f * ray.Cosine);
    const int cy = static_cast<int>(1000.0f * ray.Sine);
    for (int l = 1; l <= MaxRaySteps; ++l) {
      const int column = CentreColumn + (l * cx) / 1000;
      const int row = c + (l * cy) / 1000;
      if (column < 0 || column >= LabelImageWidth || row < 0 || row >= LabelImageHeight) break;
      const uint8_t value = LabelAt(label, row, column);
      if (value == LabelInside) continue;
      if (value != LabelBorder) ray.RawRadius = static_cast<float>(2 * l - 1);
      break;
    }
  }

  result->RayCount = NumRays;
  result->SearchColumn = ToImageGrid(result->SearchColumn);
  result->TopRow = ToImageGrid(result->TopRow);
  result->BottomRow = ToImageGrid(result->BottomRow);
  result->CentreColumn = ToImageGrid(result->CentreColumn);
  result->CentreRow = ToImageGrid(result->CentreRow);
  result->Valid = valid;

  if (valid) {
    // A ray without an edge takes the radius of the ray before it, going round the ring from the
    // first ray that found one.
    int first = 0;
    while (first < NumRays && !(result->Rays[first].RawRadius > 0.0f)) ++first;
    if (first < NumRays) {
      for (int a = first + 1; a < first + NumRays; ++a) {
        RayRecord& ray = result->Rays[a % NumRays];
        if (ray.RawRadius == 0.0f) ray.RawRadius = result->Rays[(a - 1) % NumRays].RawRadius;
      }
    }
  }
  return valid;
}

void SmoothRadii(uint8_t last_slot, int slot, SliceResult* const* results) {
  int32_t* const radii = RadiusTable[slot];
  SliceResult& result = *results[slot];
  for (int r = 0; r < NumRays; ++r) {
    radii[r] = static_cast<int32_t>(result.Rays[r].RawRadius + 0.5f);
  }
  SmoothCircular(RadiusKernel, RadiusKernelTaps, NumRays, radii);
  if (!last_slot) {
    for (int r = 0; r < NumRays; ++r) {
      result.Rays[r].RingRadius = static_cast<float>(radii[r]);
      result.Rays[r].SliceRadius = static_cast<float>(radii[r]);
    }
    return;
  }
  for (int r = 0; r < NumRays; ++r) result.Rays[r].RingRadius = static_cast<float>(radii[r]);
  // Across the slots the planes form a ring too: slot 23 and slot 0 are neighbours. Slots whose
  // detection was not valid take part with the radii of their last valid one.
  for (int r = 0; r < NumRays; ++r) {
    int32_t* const across = SlotRadii[r];
    for (int t = 0; t < MaxNumSlices; ++t) across[t] = RadiusTable[t][r];
    SmoothCircular(RadiusKernel, RadiusKernelTaps, MaxNumSlices, across);
    for (int t = 0; t < MaxNumSlices; ++t) {
      results[t]->Rays[r].SliceRadius = static_cast<float>(across[t]);
    }
  }
}

uint8_t ProcessSlice(uint8_t /*live*/, uint8_t last_slot, const SliceFrame* frame,
                     SliceStore* store) {
  const int32_t slot = frame->Header[sfSlot];
  if (slot < 0 || slot >= MaxNumSlices) return 0;
  std::memcpy(static_cast<void*>(&FilterInput), frame, sizeof(SliceFrame));
  SliceSlot& target = store->Slots[slot];

  uint8_t valid;
  if (FilterInput.Header[sfCopy] != 0 && slot >= 1) {
    // A scan slice spread over several slots: this slot repeats the one before it.
    const SliceSlot& source = store->Slots[slot - 1];
    std::memcpy(target.Image, source.Image, sizeof(target.Image));
    std::memcpy(target.Label, source.Label, sizeof(target.Label));
    std::memcpy(static_cast<void*>(&target.Result), &source.Result, sizeof(SliceResult));
    valid = target.Result.Valid;
  } else {
    FilterSlice(1, 4, &FilterInput, &FilteredFrame, &MaskFrame);
    ConvertFrameImage(128, &FilteredFrame, &target.Image[0][0]);
    ConvertLabelImage(LabelInside, LabelOutside, LabelBorder, &MaskFrame, &target.Label[0][0]);
    RelabelMajority(LabelInside, LabelOutside, LabelBorder, 1, &target.Label[0][0]);
    std::memset(static_cast<void*>(&target.Result), 0, sizeof(SliceResult));
    valid = TraceContourRays(&target.Label[0][0], &target.Result);
  }

  if (valid) {
    SliceResult* results[MaxNumSlices];
    for (int s = 0; s < MaxNumSlices; ++s) results[s] = &store->Slots[s].Result;
    SmoothRadii(last_slot, slot, results);
  }
  return valid;
}
