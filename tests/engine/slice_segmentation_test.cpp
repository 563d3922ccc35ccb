// Segmentation of label images, contour tracing and the smoothing of the radii.
#include "engine/detection/slice_segmentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/conversion/scan_conversion.h"
#include "engine/scan_settings.h"
#include "engine/filter/slice_filter.h"
#include "tests/engine/engine_load_state.h"

namespace {

constexpr int W = LabelImageWidth;
constexpr int H = LabelImageHeight;

// A label image as ProcessSlice leaves it: outside (128) with a border (130) round it.
struct Label {
  uint8_t px[H][W];

  Label() {
    std::memset(px, LabelOutside, sizeof(px));
    for (int r = 0; r < H; ++r) px[r][0] = px[r][W - 1] = LabelBorder;
    for (int c = 0; c < W; ++c) px[0][c] = px[H - 1][c] = LabelBorder;
  }
  const uint8_t* data() const { return &px[0][0]; }
  void Disc(int row, int column, double radius) {
    for (int r = 1; r < H - 1; ++r) {
      for (int c = 1; c < W - 1; ++c) {
        if (std::hypot(r - row, c - column) <= radius) px[r][c] = LabelInside;
      }
    }
  }
  void Rect(int top, int bottom, int left, int right, uint8_t value = LabelInside) {
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) px[r][c] = value;
    }
  }
};

std::unique_ptr<SliceResult> FreshResult() {
  auto result = std::make_unique<SliceResult>();
  std::memset(static_cast<void*>(result.get()), 0, sizeof(SliceResult));
  return result;
}

// Profile with 255 on the rows of each run [start, end).
std::vector<int32_t> ProfileOf(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int32_t> profile(H, 0);
  for (auto [start, end] : runs) {
    for (int r = start; r < end; ++r) profile[r] = 255;
  }
  return profile;
}

TEST(RelabelMajority, WindowOneSwapsLabelsAndDrawsTheBorder) {
  Label label;
  // Every value, including foreign ones, in a pattern over the whole image.
  const uint8_t values[] = {LabelOutside, LabelInside, LabelBorder, 7};
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) label.px[r][c] = values[(r * 7 + c * 3) % 4];
  }
  Label before = label;
  RelabelMajority(LabelInside, LabelOutside, LabelBorder, 1, &label.px[0][0]);
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) {
      const bool border = r == 0 || r == H - 1 || c == 0 || c == W - 1;
      const uint8_t expected = border                                ? LabelBorder
                               : before.px[r][c] == LabelInside ? LabelOutside
                                                                     : LabelInside;
      ASSERT_EQ(label.px[r][c], expected) << r << ", " << c;
    }
  }
}

TEST(RelabelMajority, WiderWindowCountsItsBlock) {
  Label label;
  label.Rect(50, 52, 60, 62);  // a 3 x 3 block of inside pixels
  label.px[100][100] = LabelInside;  // a lone one
  RelabelMajority(LabelInside, LabelOutside, LabelBorder, 3, &label.px[0][0]);
  EXPECT_EQ(label.px[51][61], LabelOutside) << "9 of 9 exceed 9 / 2";
  EXPECT_EQ(label.px[50][60], LabelInside) << "4 of 9 do not";
  EXPECT_EQ(label.px[100][100], LabelInside);
  EXPECT_EQ(label.px[30][30], LabelInside);
  // Border of window / 2 + 1 = 2 rows and columns.
  EXPECT_EQ(label.px[1][100], LabelBorder);
  EXPECT_EQ(label.px[2][100], LabelInside);
  EXPECT_EQ(label.px[100][254], LabelBorder);
  EXPECT_EQ(label.px[190][100], LabelBorder) << "rows 191 - (0..1)";
  EXPECT_EQ(label.px[189][100], LabelInside);
}

TEST(TraceContourRays, NoCandidateOnTheCentreColumns) {
  Label label;
  label.Rect(40, 150, 20, 120);  // a candidate beside the centre columns only
  auto result = FreshResult();
  EXPECT_EQ(TraceContourRays(label.data(), result.get()), 0);
  EXPECT_EQ(result->Valid, 0);
  // Label rows 95, 97 and 96 and column 128 in the 512 grid.
  EXPECT_EQ(result->TopRow, 189);
  EXPECT_EQ(result->BottomRow, 193);
  EXPECT_EQ(result->CentreRow, 191);
  EXPECT_EQ(result->SearchColumn, 255);
  EXPECT_EQ(result->CentreColumn, 255);
  EXPECT_EQ(result->RayCount, 128);
}

TEST(TraceContourRays, TracesADisc) {
  Label label;
  label.Disc(96, 128, 30.0);
  auto result = FreshResult();
  EXPECT_EQ(TraceContourRays(label.data(), result.get()), 1);
  EXPECT_EQ(result->Valid, 1);
  // Run rows 67..125 (profile columns 125 and 131 are 3 off the centre), end row 126.
  EXPECT_EQ(result->TopRow, 2 * 67 - 1);
  EXPECT_EQ(result->BottomRow, 2 * 126 - 1);
  EXPECT_EQ(result->CentreRow, 2 * 96 - 1);
  for (int k = 0; k < NumRays; ++k) {
    // The first outside pixel lies 31 to 33 steps out (the integer steps fall short of a unit
    // length on slanted rays): radius 2l - 1.
    EXPECT_GE(result->Rays[k].RawRadius, 61.0f) << k;
    EXPECT_LE(result->Rays[k].RawRadius, 65.0f) << k;
    EXPECT_EQ(result->Rays[k].RingRadius, 0.0f) << k;
    EXPECT_EQ(result->Rays[k].SliceRadius, 0.0f) << k;
  }
}

TEST(TraceContourRays, RayStepComponents) {
  Label label;
  auto result = FreshResult();
  TraceContourRays(label.data(), result.get());
  struct Case {
    int ray;
    int cx, cy;
  } cases[] = {
      {0, 0, 1000},      // down
      {1, -49, 998},
      {3, -146, 989},
      {32, -1000, 0},    // left
      {64, 0, -1000},    // up
      {96, 1000, 0},     // right
  };
  for (const Case& c : cases) {
    const RayRecord& ray = result->Rays[c.ray];
    EXPECT_EQ(static_cast<int>(1000.0f * ray.Cosine), c.cx) << c.ray;
    EXPECT_EQ(static_cast<int>(1000.0f * ray.Sine), c.cy) << c.ray;
  }
  for (int k = 0; k < NumRays; ++k) {
    const double angle = (k * 2.8125 + 90.0) * M_PI / 180.0;
    EXPECT_NEAR(result->Rays[k].Cosine, std::cos(angle), 1e-6) << k;
    EXPECT_NEAR(result->Rays[k].Sine, std::sin(angle), 1e-6) << k;
  }
}

TEST(TraceContourRays, HowARayEnds) {
  // No candidate: the centre stays at label row 96 and the result is invalid, so gaps stay 0.
  Label label;
  label.Rect(1, 190, 1, 254);                      // inside everywhere within the border
  label.px[96 + 1][128] = LabelOutside;             // ray 0: first step on outside
  label.px[96 - 10][128] = LabelOutside;            // ray 64: outside at step 10
  label.Rect(1, 190, 255, 255, LabelInside);       // no border on the right: ray 96 leaves
  auto result = FreshResult();
  result->Rays[20].RingRadius = 9.0f;  // stale values are zeroed
  EXPECT_EQ(TraceContourRays(label.data(), result.get()), 0);
  struct Case {
    int ray;
    float radius;
  } cases[] = {
      {0, 1.0f},    // outside at step 1: 2 x 1 - 1
      {64, 19.0f},  // outside at step 10
      {32, 0.0f},   // border pixel
      {96, 0.0f},   // leaves the image
      {20, 0.0f},   // runs into the border
  };
  for (const Case& c : cases) EXPECT_EQ(result->Rays[c.ray].RawRadius, c.radius) << c.ray;
  EXPECT_EQ(result->Rays[20].RingRadius, 0.0f);
}

TEST(TraceContourRays, ValidOutlineFillsGapsFromTheRayBefore) {
  Label label;
  label.Disc(96, 128, 30.0);
  label.Rect(96, 96, 128, 254);   // a corridor to the right border: ray 96 ends on the border
  label.Rect(96, 190, 128, 128);  // and one down to the bottom border: ray 0
  auto result = FreshResult();
  ASSERT_EQ(TraceContourRays(label.data(), result.get()), 1);
  EXPECT_GT(result->Rays[95].RawRadius, 0.0f);
  EXPECT_EQ(result->Rays[96].RawRadius, result->Rays[95].RawRadius);
  // Ray 0 is the gap before the first ray with a radius: it takes ray 127's, going round.
  EXPECT_GT(result->Rays[127].RawRadius, 0.0f);
  EXPECT_EQ(result->Rays[0].RawRadius, result->Rays[127].RawRadius);
}

TEST(TraceContourRays, HorizontalExtentRatio) {
  struct Case {
    int left_column;   // inside reaches from here on row c ...
    int right_column;  // ... to here
    int row_offset;    // on row c + this
    uint8_t valid;
  } cases[] = {
      // Extents left = 130 - left column and right = right column - 126; valid while the larger
      // divided by the smaller is below 10. The profile strip alone gives 5 on each side.
      {125, 175, 0, 1},   // 5 and 49: 9
      {125, 176, 0, 0},   // 5 and 50: 10
      {80, 131, 0, 0},    // 50 and 5
      {81, 131, 3, 1},    // 49 and 5, on row c + 3
      {125, 176, -3, 0},  // on row c - 3
  };
  for (const Case& c : cases) {
    Label label;
    label.Rect(60, 131, 125, 131);  // run rows 60..131 on the centre columns: centre row 96
    label.Rect(96 + c.row_offset, 96 + c.row_offset, c.left_column, c.right_column);
    auto result = FreshResult();
    EXPECT_EQ(TraceContourRays(label.data(), result.get()), c.valid)
        << c.left_column << " " << c.right_column << " " << c.row_offset;
    EXPECT_EQ(result->CentreRow, 2 * 96 - 1);
  }
}

TEST(FindVerticalExtent, ChoosesTheRun) {
  DepthSetting = 1;
  LabelPixelSize = 0.08557292f;  // 16 cm: minimum extent 12, run threshold 6
  const Label label;             // outside everywhere: both side tests pass at once
  struct Case {
    std::vector<int32_t> profile;
    int result;
    int top, bottom;
    const char* what;
  } cases[] = {
      {ProfileOf({{80, 101}}), 1, 80, 101, "one run"},
      {ProfileOf({{80, 92}}), 0, 80, 92, "length 12 is chosen but not longer than 12"},
      {ProfileOf({{80, 93}}), 1, 80, 93, "length 13"},
      {ProfileOf({{1, 60}}), 0, 95, 97, "a run starting at row 1 is not chosen"},
      {ProfileOf({{120, 182}}), 0, 95, 97, "a run ending at row 182 is not chosen"},
      {ProfileOf({{120, 181}}), 1, 120, 181, "ending at 181, middle row 150"},
      {ProfileOf({{100, 192}}), 0, 95, 97, "a run reaching row 191 is never counted"},
      {ProfileOf({{10, 41}}), 0, 95, 97, "middle row 25 is not below 28"},
      {ProfileOf({{140, 170}}), 0, 95, 97, "middle row 155 is not above 153"},
      {ProfileOf({{40, 60}, {80, 100}}), 1, 40, 60, "the first of equally long runs"},
      {ProfileOf({{40, 60}, {80, 110}}), 1, 80, 110, "the longer run"},
      {ProfileOf({{20, 26}, {30, 36}, {40, 46}, {50, 56}, {80, 111}, {120, 126}}), 0, 80, 111,
       "a fifth counted run with rows left stops the scan"},
      {ProfileOf({{60, 100}, {110, 116}, {120, 126}, {130, 136}, {184, 191}}), 1, 60, 100,
       "the fifth run ends at the last row scanned"},
      {ProfileOf({{20, 25}, {30, 35}, {40, 45}, {50, 55}, {60, 65}, {80, 110}}), 1, 80, 110,
       "runs shorter than 6 do not count"},
  };
  for (const Case& c : cases) {
    int32_t top = -1;
    int32_t bottom = -1;
    EXPECT_EQ(FindVerticalExtent(&label.px[0][0], c.profile.data(), &top, &bottom), c.result)
        << c.what;
    EXPECT_EQ(top, c.top) << c.what;
    EXPECT_EQ(bottom, c.bottom) << c.what;
  }
}

TEST(FindVerticalExtent, MinimumExtentByDepth) {
  const Label label;
  struct Case {
    float label_pixel_size;
    int extent;
  } cases[] = {
      {0.051354166f, 20},  // 10 cm
      {0.08557292f, 12},   // 16 cm
      {0.119791664f, 8},   // 23 cm
  };
  for (const Case& c : cases) {
    LabelPixelSize = c.label_pixel_size;
    int32_t top = 0;
    int32_t bottom = 0;
    auto at_length = [&](int length) {
      return FindVerticalExtent(&label.px[0][0], ProfileOf({{70, 70 + length}}).data(), &top,
                                &bottom);
    };
    EXPECT_EQ(at_length(c.extent), 0) << c.extent;
    EXPECT_EQ(at_length(c.extent + 1), 1) << c.extent;
    // Four runs of half the extent count, so a fifth stops the scan; one row shorter they do not.
    for (int shorter = 0; shorter <= 1; ++shorter) {
      const int run = c.extent / 2 - shorter;
      const int result = FindVerticalExtent(
          &label.px[0][0],
          ProfileOf({{20, 20 + run}, {32, 32 + run}, {44, 44 + run}, {56, 56 + run},
                     {80, 80 + c.extent + 5}})
              .data(),
          &top, &bottom);
      EXPECT_EQ(result, shorter) << c.extent << " run " << run;
      EXPECT_EQ(top, 80) << c.extent;
    }
  }
}

TEST(FindVerticalExtent, CandidateMustBeEnclosedOnBothSides) {
  LabelPixelSize = 0.08557292f;
  const std::vector<int32_t> profile = ProfileOf({{60, 131}});  // middle row 95, q1 77, q3 113
  struct Case {
    int left_column;   // rows q1, m and q3 inside from here ...
    int right_column;  // ... to here
    bool border_on_m;  // a border pixel on row m just beyond the right column, q1 and q3 inside
    int result;
  } cases[] = {
      {100, 150, false, 1},  // outside on both sides
      {1, 150, false, 0},    // the left side runs into the border
      {100, 254, false, 0},  // the right side too
      {100, 200, true, 0},   // a border pixel on row m before any outside pixel
  };
  for (const Case& c : cases) {
    Label label;
    for (int row : {77, 95, 113}) label.Rect(row, row, c.left_column, c.right_column);
    if (c.border_on_m) {
      label.px[95][c.right_column + 1] = LabelBorder;
      for (int row : {77, 113}) label.Rect(row, row, c.right_column + 1, 254);
    }
    int32_t top = 0;
    int32_t bottom = 0;
    EXPECT_EQ(FindVerticalExtent(&label.px[0][0], profile.data(), &top, &bottom), c.result)
        << c.left_column << " " << c.right_column;
    EXPECT_EQ(top, c.result ? 60 : 95);
  }
}

// The centred circular convolution divided by the kernel's sum, truncated.
std::vector<int32_t> CircularReference(const std::vector<int32_t>& kernel,
                                       const std::vector<int32_t>& values) {
  const int n = static_cast<int>(values.size());
  const int k = static_cast<int>(kernel.size());
  int32_t sum = 0;
  for (int32_t t : kernel) sum += t;
  std::vector<int32_t> out(values.size());
  for (int i = 0; i < n; ++i) {
    int32_t acc = 0;
    for (int j = 0; j < k; ++j) acc += kernel[j] * values[((i - k / 2 + j) % n + n) % n];
    out[i] = acc / sum;
  }
  return out;
}

TEST(SmoothCircular, MatchesCircularConvolution) {
  const std::vector<std::vector<int32_t>> kernels = {{1, 3, 6, 11, 13, 11, 6, 3, 1}, {1, 2, 1}, {1}};
  uint32_t seed = 12345;
  for (const auto& kernel : kernels) {
    for (int n : {9, 10, 24, 127, 128, 500, 1006}) {
      if (n < static_cast<int>(kernel.size()) || n + 2 * static_cast<int>(kernel.size()) > 1024) {
        continue;
      }
      std::vector<int32_t> values(static_cast<size_t>(n));
      for (int32_t& v : values) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<int32_t>((seed >> 16) % 400) - 100;  // negatives truncate towards zero
      }
      const std::vector<int32_t> expected = CircularReference(kernel, values);
      SmoothCircular(kernel.data(), static_cast<int>(kernel.size()), n, values.data());
      EXPECT_EQ(values, expected) << "taps " << kernel.size() << " n " << n;
    }
  }
}

TEST(SmoothCircular, OutOfLimitsLeavesValuesAlone) {
  const int32_t kernel[9] = {1, 3, 6, 11, 13, 11, 6, 3, 1};
  std::vector<int32_t> values(1010, 7);
  values[3] = 1000;
  const std::vector<int32_t> before = values;
  SmoothCircular(kernel, 9, 1010, values.data());  // 1010 + 18 > 1024
  EXPECT_EQ(values, before);
  SmoothCircular(kernel, 9, 5, values.data());  // fewer values than taps
  EXPECT_EQ(values, before);
}

TEST(ApplyFir, EndsStayCopies) {
  const int32_t kernel[3] = {1, 2, 1};
  const int32_t source[6] = {4, 8, 0, 4, 12, 100};
  int32_t destination[6] = {};
  ApplyFir(3, kernel, 4, source, 6, destination);
  const int32_t expected[6] = {4, (4 + 16 + 0) / 4, (8 + 0 + 4) / 4, (0 + 8 + 12) / 4,
                               (4 + 24 + 100) / 4, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(destination[i], expected[i]) << i;
}

// 24 fresh results and the pointer list SmoothRadii takes; the radius table as loaded.
struct SlotResults {
  std::unique_ptr<SliceResult[]> results{new SliceResult[MaxNumSlices]};
  SliceResult* pointers[MaxNumSlices];
  SlotResults() {
    enginetest::ClearRadiusTable();
    std::memset(static_cast<void*>(results.get()), 0, sizeof(SliceResult) * MaxNumSlices);
    for (int s = 0; s < MaxNumSlices; ++s) pointers[s] = &results[s];
  }
};

TEST(SmoothRadii, RingSmoothingOfOneSlot) {
  SlotResults slots;
  std::vector<int32_t> rounded(NumRays);
  for (int r = 0; r < NumRays; ++r) {
    const float raw = 40.0f + 0.25f * static_cast<float>((r * 37) % 64);  // x.0, x.25, x.5, x.75
    slots.results[5].Rays[r].RawRadius = raw;
    rounded[r] = static_cast<int32_t>(raw + 0.5f);
  }
  const std::vector<int32_t> smoothed =
      CircularReference({1, 3, 6, 11, 13, 11, 6, 3, 1}, rounded);
  SmoothRadii(0, 5, slots.pointers);
  for (int r = 0; r < NumRays; ++r) {
    EXPECT_EQ(RadiusTable[5][r], smoothed[r]) << r;
    EXPECT_EQ(slots.results[5].Rays[r].RingRadius, static_cast<float>(smoothed[r])) << r;
    EXPECT_EQ(slots.results[5].Rays[r].SliceRadius, static_cast<float>(smoothed[r])) << r;
  }
  for (int s = 0; s < MaxNumSlices; ++s) {
    if (s == 5) continue;
    EXPECT_EQ(slots.results[s].Rays[0].SliceRadius, 0.0f) << s;
    EXPECT_EQ(RadiusTable[s][0], 0) << s;
  }
}

TEST(SmoothRadii, LastSlotSmoothsAcrossAllSlots) {
  SlotResults slots;
  // Earlier detections left their rows; slot 7 never had a valid one and keeps zeros.
  for (int s = 0; s < MaxNumSlices; ++s) {
    for (int r = 0; r < NumRays; ++r) {
      RadiusTable[s][r] = s == 7 ? 0 : 50 + (s * 5 + r) % 17;
      slots.results[s].Rays[r].RingRadius = -1.0f;  // marks what must stay
    }
  }
  for (int r = 0; r < NumRays; ++r) slots.results[23].Rays[r].RawRadius = 66.0f;
  SmoothRadii(1, 23, slots.pointers);

  const std::vector<int32_t> ring(NumRays, 66);  // a constant ring smooths to itself
  for (int r = 0; r < NumRays; ++r) {
    ASSERT_EQ(RadiusTable[23][r], 66);
    std::vector<int32_t> across(MaxNumSlices);
    for (int s = 0; s < MaxNumSlices; ++s) across[s] = RadiusTable[s][r];
    const std::vector<int32_t> expected =
        CircularReference({1, 3, 6, 11, 13, 11, 6, 3, 1}, across);
    for (int s = 0; s < MaxNumSlices; ++s) {
      EXPECT_EQ(slots.results[s].Rays[r].SliceRadius, static_cast<float>(expected[s]))
          << "slot " << s << " ray " << r;
      EXPECT_EQ(slots.results[s].Rays[r].RingRadius, s == 23 ? 66.0f : -1.0f) << s;
    }
  }
  // The table keeps the ring-smoothed rows; the smoothing across slots goes only to the results.
  EXPECT_EQ(RadiusTable[7][0], 0);
}

}  // namespace

namespace {

// A scan slice of speckle with an echo-poor disc, in the probe's polar layout: 128 vectors of 512
// samples over a 111 degree sector whose apex lies 13 decimated samples before sample 0.
// The disc is given in the 512 x 384 slice-image grid.
std::unique_ptr<SliceFrame> DiscFrame(int slot, double centre_row, double radius) {
  auto frame = std::make_unique<SliceFrame>();
  std::memset(frame.get(), 0, sizeof(SliceFrame));
  frame->Header[sfNumRow] = 128;
  frame->Header[sfNumCol] = 512;
  frame->Header[sfEightBit] = 1;
  frame->Header[sfSlot] = slot;
  const double sector = 111.0 * M_PI / 180.0;
  uint32_t seed = 2024;
  for (int v = 0; v < 128; ++v) {
    const double angle = (v / 127.0 - 0.5) * sector;
    for (int n = 0; n < 512; ++n) {
      // Decimated sample n / 4 lies (n / 4 + 13) x 384 / 127 pixels from the apex at (255.5, -39).
      const double distance = (n / 4.0 + 13.0) * 384.0 / 127.0;
      const double x = 255.5 + distance * std::sin(angle);
      const double y = -39.0 + distance * std::cos(angle);
      seed = seed * 1664525u + 1013904223u;
      const int speckle = static_cast<int>(seed >> 24);  // 0..255
      const bool poor = std::hypot(x - 255.5, y - centre_row) < radius;
      frame->Samples[v][n] = static_cast<uint16_t>(poor ? speckle / 16 : 80 + speckle * 175 / 255);
    }
  }
  return frame;
}

// The working filter settings, 16 cm, the probe's conversion tables and the radius table as loaded.
struct PipelineSetup {
  PipelineSetup() {
    enginetest::ClearRadiusTable();
    NlmStrength = 0.6f;
    NlmVariant = 2;
    DirectionalGainOn = 1;
    DepthSetting = 1;
    LabelPixelSize = 0.08557292f;
    SetScanGeometry(111.0f, 13, 128, 128);
  }
};

TEST(ProcessSlice, FindsAnEchoPoorDisc) {
  PipelineSetup setup;
  std::unique_ptr<SliceStore> store(new SliceStore);
  std::memset(static_cast<void*>(store.get()), 0, sizeof(SliceStore));
  struct Case {
    double centre_row;  // slice-image pixels
    double radius;
  } cases[] = {{190.0, 60.0}, {160.0, 45.0}, {220.0, 80.0}};
  for (const Case& c : cases) {
    auto frame = DiscFrame(3, c.centre_row, c.radius);
    ASSERT_EQ(ProcessSlice(0, 0, frame.get(), store.get()), 1) << c.centre_row;
    const SliceResult& result = store->Slots[3].Result;
    EXPECT_EQ(result.Valid, 1);
    EXPECT_EQ(result.CentreColumn, 255);
    EXPECT_NEAR(result.CentreRow, c.centre_row, 6.0) << c.centre_row;
    EXPECT_NEAR(result.TopRow, c.centre_row - c.radius, 8.0) << c.centre_row;
    EXPECT_NEAR(result.BottomRow, c.centre_row + c.radius, 8.0) << c.centre_row;
    for (int k = 0; k < NumRays; ++k) {
      EXPECT_NEAR(result.Rays[k].RawRadius, c.radius, 8.0) << c.centre_row << " ray " << k;
      EXPECT_EQ(result.Rays[k].RingRadius, static_cast<float>(RadiusTable[3][k])) << k;
    }
    // The slice image: background outside the sector, grey levels inside, 0 at pixel (0, 0).
    const SliceSlot& slot = store->Slots[3];
    EXPECT_EQ(slot.Image[0][0], 0);
    EXPECT_EQ(slot.Image[0][511], 128);
    EXPECT_LT(slot.Image[static_cast<int>(c.centre_row)][256], 30) << "echo-poor centre";
    EXPECT_LT(slot.Image[300][100], 128);
    EXPECT_EQ(slot.Label[static_cast<int>(c.centre_row / 2)][128], LabelInside);
    EXPECT_EQ(slot.Label[0][128], LabelBorder);
    EXPECT_EQ(slot.Label[100][5], LabelOutside) << "outside the sector";
  }
}

TEST(ProcessSlice, SpeckleAloneIsNoBladder) {
  PipelineSetup setup;
  std::unique_ptr<SliceStore> store(new SliceStore);
  std::memset(static_cast<void*>(store.get()), 0, sizeof(SliceStore));
  auto frame = DiscFrame(0, 190.0, 0.0);
  EXPECT_EQ(ProcessSlice(1, 0, frame.get(), store.get()), 0);
  EXPECT_EQ(store->Slots[0].Result.Rays[0].RingRadius, 0.0f) << "not smoothed";
  EXPECT_EQ(RadiusTable[0][0], 0);
}

TEST(ProcessSlice, SlotOutsideTheStoreIsRefused) {
  std::unique_ptr<SliceStore> store(new SliceStore);
  std::memset(static_cast<void*>(store.get()), 0x55, sizeof(SliceStore));
  auto frame = DiscFrame(0, 190.0, 60.0);
  for (int slot : {24, -1, 1000}) {
    frame->Header[sfSlot] = slot;
    EXPECT_EQ(ProcessSlice(0, 0, frame.get(), store.get()), 0) << slot;
  }
  EXPECT_EQ(store->Slots[23].Image[0][0], 0x55);
  EXPECT_EQ(store->Slots[0].Image[0][0], 0x55);
}

TEST(ProcessSlice, CopyFlagInSlotZeroIsAFreshSlice) {
  PipelineSetup setup;
  std::unique_ptr<SliceStore> store(new SliceStore);
  std::memset(static_cast<void*>(store.get()), 0x55, sizeof(SliceStore));
  auto frame = DiscFrame(0, 190.0, 60.0);
  frame->Header[sfCopy] = 1;
  EXPECT_EQ(ProcessSlice(1, 0, frame.get(), store.get()), 1);
  EXPECT_EQ(store->Slots[0].Image[0][0], 0);
  EXPECT_EQ(store->Slots[0].Image[0][511], 128);
  EXPECT_EQ(store->Slots[0].Result.CorrectionMark, 0) << "a fresh result is cleared";
  EXPECT_EQ(store->Slots[0].Frame.Header[0], 0x55555555) << "the frame is the caller's to store";
}

}  // namespace
