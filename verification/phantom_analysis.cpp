// Phantom-image analysis of the verification program: frame store, combination of the 24 slice
// images into six, target measurement and the pass rule. Single-precision arithmetic throughout,
// in the order the measurement is defined; conversions to integer truncate toward zero.
#include "verification/phantom_analysis.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/graphics.h"

// Judges a scan from its 24 stored slice images. StoreScanFrame fills the slots as images arrive;
// AnalyzeScan then merges each group of four into AnalysisBuffer and has AnalyzePhantomSlice
// smooth, binarize and trace it, turning the traced width into a volume class. The scan passes
// when both a small and a large target were found and the reference areas of all six slices are
// nearly empty. Buffers and matrices are shared globals that each slice overwrites, so analyses
// must not overlap.
uint8_t FrameStore[FrameSlots][FrameSlotBytes];
// Rows and stride of the frame stored last. CombineScanSlice reads all slots with them, so the
// frames of one scan must have the same size.
int32_t FrameRows = 0;
int32_t FrameStride = 0;
uint8_t AnalysisBuffer[FrameMaxRows * AnalysisStride];
uint8_t VerificationPassed = 0;
uint8_t AnalysisDone = 0;
PhantomSliceResult LastSliceResults[6];

// A holds the grey image and its smoothed form, B the binary image with the traced edge drawn in
// as 2.
PhantomMatrix PhantomImageA;
PhantomMatrix PhantomImageB;

namespace {

// Scratch copies of the smoothing and of the edge walks.
PhantomMatrix SmoothScratch;
PhantomMatrix WalkScratch;

constexpr float ImageHeightCm = 9.87f;
constexpr float BandTopCm = 6.0f;
constexpr float BandBottomCm = 9.0f;
constexpr float LateralSearchCm = 3.0f;
constexpr float BinarizeFactor = 1.75f;
// The edge kernel sums to 24 + 32 + 24 + 4 = 84, so a window needs a little over a quarter of the
// full response.
constexpr float EdgeResponseThreshold = 24.0f;
constexpr int RowJumpLimit = 5;
constexpr int MissLimit = 20;
// The three areas cover 1200 + 1200 + 900 = 3300 pixels, of which fewer than 75 may be set.
constexpr float ReferenceLimit = 75.0f;
constexpr int SmallClassLimit = 42;
constexpr int LargeClassLimit = 2000;

struct RoiRect {
  int Top, Bottom, Left, Right;  // inclusive
};
constexpr RoiRect ReferenceAreas[3] = {
    {180, 209, 175, 214},
    {130, 169, 300, 329},
    {165, 194, 236, 265},
};

}  // namespace

// The products of 1, 3, 4, 3, 1 with itself divided by 144, to four decimals, in a ring of zeros.
const float SmoothKernel[7][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0.0069f, 0.0208f, 0.0278f, 0.0208f, 0.0069f, 0},
    {0, 0.0208f, 0.0625f, 0.0833f, 0.0625f, 0.0208f, 0},
    {0, 0.0278f, 0.0833f, 0.1111f, 0.0833f, 0.0278f, 0},
    {0, 0.0208f, 0.0625f, 0.0833f, 0.0625f, 0.0208f, 0},
    {0, 0.0069f, 0.0208f, 0.0278f, 0.0208f, 0.0069f, 0},
    {0, 0, 0, 0, 0, 0, 0},
};

// A pyramid: outer ring 1, then 2, 3 and the centre 4.
const float EdgeKernel[7][7] = {
    {1, 1, 1, 1, 1, 1, 1},
    {1, 2, 2, 2, 2, 2, 1},
    {1, 2, 3, 3, 3, 2, 1},
    {1, 2, 3, 4, 3, 2, 1},
    {1, 2, 3, 3, 3, 2, 1},
    {1, 2, 2, 2, 2, 2, 1},
    {1, 1, 1, 1, 1, 1, 1},
};

// A bitmap that is not a DIB section reports no pixel pointer, and StoreScanFrameBits then refuses
// it.
int StoreScanFrame(int index, HBITMAP bitmap) {
  // A handle of another kind answers the query with fewer bytes than a bitmap's description;
  // the rest of `section` would then be whatever the stack held.
  DIBSECTION section{};
  if (GetObject(bitmap, sizeof(section), &section) < static_cast<int>(sizeof(BITMAP))) return 0;
  return StoreScanFrameBits(index, static_cast<const uint8_t*>(section.dsBm.bmBits), section.dsBm.bmWidthBytes,
                            section.dsBm.bmHeight);
}

int StoreScanFrameBits(int index, const uint8_t* bits, int stride, int rows) {
  if (index < 1 || index > 24 || bits == nullptr) return 0;
  // Checked before anything is written, so a refused frame leaves the slot and the shared size as
  // they were.
  if (stride <= 0 || rows <= 0 || stride > FrameMaxStride || rows > FrameMaxRows) return 0;
  FrameRows = rows;
  FrameStride = stride;
  std::memcpy(FrameStore[index], bits, static_cast<size_t>(rows) * static_cast<size_t>(stride));
  return 1;
}

// Keeps FrameRows and FrameStride. A slot not refilled afterwards counts as black in its group.
void ClearFrameStore() {
  for (int i = 1; i <= 24; ++i) std::memset(FrameStore[i], 0, FrameSlotBytes);
}

// Slice 0 merges frames 1 to 4, slice 5 frames 21 to 24. Rows are written in reverse order, so the
// first stored row becomes the last.
void CombineScanSlice(int slice) {
  if (slice < 0 || slice > 5) return;
  const uint8_t* f1 = FrameStore[4 * slice + 1];
  const uint8_t* f2 = FrameStore[4 * slice + 2];
  const uint8_t* f3 = FrameStore[4 * slice + 3];
  const uint8_t* f4 = FrameStore[4 * slice + 4];
  for (int r = 0; r < FrameRows; ++r) {
    uint8_t* out = AnalysisBuffer + (FrameRows - 1 - r) * AnalysisStride;
    for (int c = 0; c < FrameStride; ++c) {
      const int k = r * FrameStride + c;
      // Weights 1, 3, 3, 1 add up to 8, and the 4 rounds to nearest: 10, 20, 30, 40 give 204 >> 3
      // = 25. The maximum stays 255, so the cast loses nothing.
      out[c] = static_cast<uint8_t>((f1[k] + 3 * f2[k] + 3 * f3[k] + f4[k] + 4) >> 3);
    }
  }
}

void AnalyzeScan() {
  VerificationPassed = 0;
  // Cleared first and set last, so it is 1 only while the verdict belongs to a complete analysis.
  AnalysisDone = 0;
  for (int s = 0; s < 6; ++s) {
    CombineScanSlice(s);
    // The stride serves as the width, as each byte of a row is one pixel. With no frame stored
    // both sizes are 0, each slice is rejected and the scan fails.
    LastSliceResults[s] = AnalyzePhantomSlice({AnalysisBuffer, AnalysisStride, FrameStride, FrameRows});
  }
  // The size classes count over slices 1 to 5; the sixth only has to be clean.
  bool small = false;
  bool large = false;
  for (int s = 0; s < 5; ++s) {
    small = small || LastSliceResults[s].VolumeClass == vcSmall;
    large = large || LastSliceResults[s].VolumeClass == vcLarge;
  }
  VerificationPassed = (small && large) ? 1 : 0;
  for (int s = 0; s < 6; ++s) {
    if (!LastSliceResults[s].Ok) VerificationPassed = 0;
  }
  AnalysisDone = 1;
}

PhantomSliceResult AnalyzePhantomSlice(const PhantomSliceInput& input) {
  const PhantomSliceResult rejected{0, vcNone};
  if (input.Pixels == nullptr || input.Width <= 0 || input.Height <= 0) return rejected;
  if (input.Width > PhantomGridCols || input.Height > PhantomGridRows || input.Stride < input.Width)
    return rejected;

  // Centimetres per pixel, taken from the row count. With 400 rows it is about 0.0247, which makes
  // h 122, o 243 and u 364.
  const float f = ImageHeightCm / static_cast<float>(input.Height);
  const int h = static_cast<int>(LateralSearchCm / f + 0.5f);
  const int o = static_cast<int>(BandTopCm / f);
  const int u = static_cast<int>(BandBottomCm / f);
  // The walks look at columns centre +- (h + 6); a frame that narrow would take them outside.
  const int m = input.Width / 2;
  // A walk ends h + 3 columns from the centre and its kernel reaches 3 further.
  if (m - h - 6 < 0 || m + h + 6 >= PhantomGridCols) return rejected;

  BytesToMatrix(input, PhantomImageA);
  SmoothMatrix(PhantomImageA);
  BinarizeMatrix(PhantomImageA, o, u, PhantomImageB);
  const int dL = TraceSphereEdge(EdgeDirection::Left, PhantomImageB, o, u, h);
  const int dR = TraceSphereEdge(EdgeDirection::Right, PhantomImageB, o, u, h);
  const int n = (dL + dR) / 2;
  // Half the traced width is the radius. At 400 rows, distances 100 and 105 give n = 102, about
  // 2.52 cm and 67 ml, a large target.
  const int volume = SphereVolume(static_cast<float>(n) * f);
  PhantomSliceResult result;
  result.VolumeClass = ClassifyVolume(volume);
  // Summed after tracing, so an edge mark inside a reference area counts 2 instead of 1.
  result.Ok = SumRoiPixels(PhantomImageB) < ReferenceLimit ? 1 : 0;
  return result;
}

void ClearMatrix(int rows, int cols, PhantomMatrix& matrix) {
  // Clears the whole grid and not just the used part, so reads beyond Rows or Cols find zeros.
  std::memset(matrix.Data, 0, sizeof(matrix.Data));
  matrix.Rows = rows;
  matrix.Cols = cols;
}

void CopyMatrix(const PhantomMatrix& source, PhantomMatrix& destination) {
  // Copying a matrix onto itself would give memcpy overlapping ranges, which is undefined.
  if (&source == &destination) return;
  std::memcpy(&destination, &source, sizeof(PhantomMatrix));
}

void BytesToMatrix(const PhantomSliceInput& input, PhantomMatrix& matrix) {
  ClearMatrix(input.Height, input.Width, matrix);
  for (int r = 0; r < matrix.Rows; ++r) {
    const uint8_t* row = input.Pixels + static_cast<std::ptrdiff_t>(r) * input.Stride;
    for (int c = 0; c < matrix.Cols; ++c) matrix.Data[r][c] = static_cast<float>(row[c]);
  }
}

// Reads from a copy, so smoothed values do not feed into their neighbours. Pixels the loops do not
// reach keep their unsmoothed value.
void SmoothMatrix(PhantomMatrix& matrix) {
  CopyMatrix(matrix, SmoothScratch);
  // Rows 3 .. Rows-5 and columns 3 .. Cols-5: the loop bounds stop one short of the full range.
  for (int i = 0; i < matrix.Rows - 7; ++i) {
    for (int j = 0; j < matrix.Cols - 7; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 7; ++k) {
        for (int l = 0; l < 7; ++l) sum += SmoothKernel[k][l] * SmoothScratch.Data[i + k][j + l];
      }
      matrix.Data[i + 3][j + 3] = sum;
    }
  }
}

// The threshold comes from the centre column between rows o and u. With 121 rows averaging 40 it
// is 4840 / 122 * 1.75, about 69.4. In a black image it is 0, so every pixel of the frame becomes
// 1.
void BinarizeMatrix(const PhantomMatrix& source, int o, int u, PhantomMatrix& binary) {
  ClearMatrix(source.Rows, source.Cols, binary);
  const int m = source.Cols / 2;
  float sum = 0.0f;
  for (int r = o; r < u; ++r) sum += source.Data[r][m];
  // One more than the rows summed, as the measurement was calibrated with.
  const float threshold = sum / static_cast<float>(u - o + 1) * BinarizeFactor;
  for (int r = 0; r < source.Rows; ++r) {
    for (int c = 0; c < source.Cols; ++c) binary.Data[r][c] = source.Data[r][c] >= threshold ? 1.0f : 0.0f;
  }
}

// Walks from the centre column outwards and returns the distance of the last column with a strong
// enough response. In each column the strongest row wins, and the upper one on a tie. The walk
// ends at the limit column, on a row jump of more than 5, or at the 21st column without a
// response.
int TraceSphereEdge(EdgeDirection direction, PhantomMatrix& binary, int o, int u, int h) {
  const int m = binary.Cols / 2;
  const int step = direction == EdgeDirection::Left ? -1 : 1;
  const int limit = m + step * (h + 3);
  // Responses are computed on this copy, so the marks drawn into binary do not influence later
  // columns.
  CopyMatrix(binary, WalkScratch);
  const PhantomMatrix& w = WalkScratch;

  int d = 0;
  int prev = 0;
  int misses = 0;
  for (int col = m;; col += step) {
    float best = 0.0f;
    // Stands in as the row of a column without a response, so losing an edge that lay more than 5
    // rows lower ends the walk at once instead of counting as a miss.
    int bestRow = o + 3;
    int bestCol = -1;
    for (int r = o + 3; r <= u - 3; ++r) {
      float response = 0.0f;
      for (int k = -3; k <= 3; ++k) {
        for (int l = -3; l <= 3; ++l) response += w.Data[r + k][col + l] * EdgeKernel[k + 3][l + 3];
      }
      if (response >= EdgeResponseThreshold && response > best) {
        best = response;
        bestRow = r;
        bestCol = col;
        d = std::abs(col - m);
      }
    }
    // A prev of 0 means the first column, which has nothing to compare with. The distance d is
    // already updated here, so a column that ends the walk by its jump still counts.
    if (prev != 0 && std::abs(prev - bestRow) > RowJumpLimit) break;
    prev = bestRow;
    if (bestCol > 0) {
      binary.Data[bestRow - 1][bestCol] = 2.0f;
      binary.Data[bestRow][bestCol] = 2.0f;
      binary.Data[bestRow + 1][bestCol] = 2.0f;
    } else if (++misses > MissLimit) {
      break;
    }
    if (col == limit) break;
  }
  // At least 1, also when only the centre column responded. Two such walks at 400 rows give a
  // volume of 0 and so no class.
  return d == 0 ? 1 : d;
}

// The areas are fixed pixel positions and do not scale with the frame size.
float SumRoiPixels(const PhantomMatrix& binary) {
  float sum = 0.0f;
  for (const RoiRect& area : ReferenceAreas) {
    for (int c = area.Left; c <= area.Right; ++c) {
      for (int r = area.Top; r <= area.Bottom; ++r) sum += binary.Data[r][c];
    }
  }
  return sum;
}

int SphereVolume(float radiusCm) {
  constexpr float fourThirdsPi = 1.3333334f * 3.1415927f;
  const double r = radiusCm;
  const double volume = r * r * r * static_cast<double>(fourThirdsPi) + 0.5;
  // Adding 0.5 before the floor rounds to whole millilitres. The narrowing to float comes before
  // the floor and can decide a value right at a rounding boundary.
  return static_cast<int>(std::floor(static_cast<float>(volume)));
}

// 41 is small, 42 is large; 0 and anything from 2000 up belong to neither class.
TVolumeClass ClassifyVolume(int volumeMl) {
  if (volumeMl >= 1 && volumeMl < SmallClassLimit) return vcSmall;
  if (volumeMl >= SmallClassLimit && volumeMl < LargeClassLimit) return vcLarge;
  return vcNone;
}
