// Tests of the phantom-image analysis on synthetic slice images.
#include "verification/phantom_analysis.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/graphics.h"

namespace {

constexpr int W = 512;
constexpr int H = 384;
constexpr int Centre = W / 2;

// A 512 x 384 slice image, top row first.
struct Image {
  std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
  uint8_t& at(int r, int c) { return px[r * W + c]; }
  void Fill(int top, int bottom, int left, int right, uint8_t value) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) at(r, c) = value;
  }
};

// A bright slab across the band whose binary extent is exactly its own, centred on the image's
// centre column with `halfWidth` columns on each side: the edge walks then end one column beyond
// it, so the measured half-width is halfWidth + 1.
Image Target(int halfWidth) {
  Image image;
  image.Fill(260, 292, Centre - halfWidth, Centre + halfWidth, 200);
  return image;
}

// Adds `count` isolated bright pixels, 5 apart, inside the first and second reference areas. A
// faint stripe on the centre column fixes the binarisation threshold near 24, so that each pixel
// stays one binary pixel after smoothing and its neighbours stay 0.
Image ReferenceDots(int count) {
  Image image;
  image.Fill(200, 383, Centre - 10, Centre + 10, 14);
  int placed = 0;
  for (int r = 182; r <= 207 && placed < count; r += 5)
    for (int c = 177; c <= 212 && placed < count; c += 5, ++placed) image.at(r, c) = 255;
  for (int r = 132; r <= 167 && placed < count; r += 5)
    for (int c = 302; c <= 327 && placed < count; c += 5, ++placed) image.at(r, c) = 255;
  EXPECT_EQ(placed, count);
  return image;
}

PhantomSliceResult Analyze(Image& image) { return AnalyzePhantomSlice({image.px.data(), W, W, H}); }

// Stores the image as the library delivers it, bottom row first.
void Store(int index, const Image& image) {
  std::vector<uint8_t> bits(W * H);
  for (int r = 0; r < H; ++r)
    std::copy(image.px.begin() + r * W, image.px.begin() + (r + 1) * W, bits.begin() + (H - 1 - r) * W);
  ASSERT_EQ(StoreScanFrameBits(index, bits.data(), W, H), 1) << index;
}

// Stores the same image in the four slots of one combined slice.
void StoreSlice(int slice, const Image& image) {
  for (int i = 1; i <= 4; ++i) Store(4 * slice + i, image);
}

TEST(StoreScanFrame, AcceptsOnlyIndicesAndSizesThatFitASlot) {
  std::vector<uint8_t> bits(601 * 481, 7);
  struct Case {
    int index, stride, rows;
    bool nullBits;
    int stored;
  } cases[] = {
      {1, 512, 384, false, 1},   // first slot
      {24, 600, 480, false, 1},  // last slot, largest frame
      {0, 512, 384, false, 0},   // slot 0 is never used
      {25, 512, 384, false, 0},  // beyond the store
      {-1, 512, 384, false, 0},  // negative index
      {5, 601, 384, false, 0},   // rows too long
      {5, 512, 481, false, 0},   // too many rows
      {5, 0, 384, false, 0},     // empty rows
      {5, 512, -3, false, 0},    // negative row count
      {5, 512, 384, true, 0},    // no pixel data
  };
  for (const Case& c : cases) {
    FrameRows = 11;
    FrameStride = 13;
    FrameStore[5][0] = 0;
    const int stored = StoreScanFrameBits(c.index, c.nullBits ? nullptr : bits.data(), c.stride, c.rows);
    EXPECT_EQ(stored, c.stored) << c.index << " " << c.stride << " " << c.rows;
    if (stored) {
      EXPECT_EQ(FrameRows, c.rows);
      EXPECT_EQ(FrameStride, c.stride);
      EXPECT_EQ(FrameStore[c.index][c.rows * c.stride - 1], 7);
    } else {
      EXPECT_EQ(FrameRows, 11);
      EXPECT_EQ(FrameStride, 13);
      EXPECT_EQ(FrameStore[5][0], 0);
    }
  }
}

TEST(StoreScanFrame, CopiesTheBitmapRowsInMemoryOrder) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(W, H);
  for (int y = 0; y < H; ++y) bitmap.ScanLine(y)[3] = static_cast<uint8_t>(y);
  FrameRows = 0;
  FrameStride = 0;
  ASSERT_EQ(StoreScanFrame(7, bitmap.Handle()), 1);
  EXPECT_EQ(FrameStride, W);
  EXPECT_EQ(FrameRows, H);
  // The bottom row comes first in memory.
  EXPECT_EQ(FrameStore[7][3], static_cast<uint8_t>(H - 1));
  EXPECT_EQ(FrameStore[7][(H - 1) * W + 3], 0);
}

TEST(StoreScanFrame, RefusesBitmapsItCannotStore) {
  TBitmap wide;
  wide.SetPixelFormat(pf8bit);
  wide.SetSize(640, 100);  // 640 bytes per row: more than a slot's 600
  TBitmap empty;
  struct Case {
    int index;
    HBITMAP bitmap;
    const char* what;
  } cases[] = {
      {3, wide.Handle(), "rows too long"},
      {3, empty.Handle(), "no pixels"},
      {3, 0x7FFF1234u, "unknown handle"},
      {0, wide.Handle(), "slot 0"},
  };
  for (const Case& c : cases) {
    FrameRows = 11;
    FrameStride = 13;
    EXPECT_EQ(StoreScanFrame(c.index, c.bitmap), 0) << c.what;
    EXPECT_EQ(FrameRows, 11) << c.what;
    EXPECT_EQ(FrameStride, 13) << c.what;
  }
}

TEST(StoreScanFrame, RefusesAHandleThatIsNoBitmap) {
  TBitmap good;
  good.SetPixelFormat(pf8bit);
  good.SetSize(W, H);
  const PALETTEENTRY entries[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const HPALETTE palette = CreatePaletteFromEntries(entries, 2);
  // A stored frame just before, with nothing in between, so that a bitmap's description is what
  // the stack holds where the palette's query writes its two bytes.
  const int first = StoreScanFrame(2, good.Handle());
  FrameRows = 11;
  FrameStride = 13;
  const int second = StoreScanFrame(2, palette);  // the query answers, but for a palette
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(FrameRows, 11);
  EXPECT_EQ(FrameStride, 13);
  DeleteObject(palette);
}

TEST(StoreScanFrame, ClearingZeroesSlotsButKeepsTheFrameSize) {
  std::vector<uint8_t> bits(W * H, 9);
  for (int i = 1; i <= 24; ++i) ASSERT_EQ(StoreScanFrameBits(i, bits.data(), W, H), 1);
  ClearFrameStore();
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(FrameStore[i][0], 0) << i;
    EXPECT_EQ(FrameStore[i][W * H - 1], 0) << i;
  }
  EXPECT_EQ(FrameRows, H);
  EXPECT_EQ(FrameStride, W);
}

TEST(CombineScanSlice, WeightsOneThreeThreeOneRoundedAndFlipsRows) {
  struct Case {
    uint8_t f[4];
    uint8_t expected;
  } cases[] = {
      {{1, 2, 2, 1}, 2},          // (1 + 6 + 6 + 1 + 4) >> 3
      {{0, 0, 0, 4}, 1},          // half rounds up
      {{0, 0, 0, 3}, 0},          // below half
      {{255, 255, 255, 255}, 255},  // no overflow
      {{8, 0, 0, 0}, 1},          // first frame weighs 1
      {{0, 8, 0, 0}, 3},          // second frame weighs 3
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      std::vector<uint8_t> bits(W * H, 0);
      bits[5 * W + 17] = c.f[i];  // stored row 5 is image row H - 1 - 5
      ASSERT_EQ(StoreScanFrameBits(9 + i, bits.data(), W, H), 1);
    }
    CombineScanSlice(2);
    EXPECT_EQ(AnalysisBuffer[(H - 1 - 5) * AnalysisStride + 17], c.expected)
        << int(c.f[0]) << " " << int(c.f[1]) << " " << int(c.f[2]) << " " << int(c.f[3]);
    EXPECT_EQ(AnalysisBuffer[5 * AnalysisStride + 17], 0);
  }
}

TEST(SphereVolume, ClassLimitsForA384RowImage) {
  const float f = 9.87f / 384.0f;
  struct Case {
    int n;
    int volume;
    TVolumeClass cls;
  } cases[] = {
      {1, 0, vcNone},     // empty walks
      {19, 0, vcNone},    // just below the smallest target
      {20, 1, vcSmall},   // smallest small target
      {83, 41, vcSmall},  // largest small target
      {84, 42, vcLarge},  // smallest large target
      {120, 123, vcLarge},  // the walk's reach, h + 3
  };
  for (const Case& c : cases) {
    const int v = SphereVolume(static_cast<float>(c.n) * f);
    EXPECT_EQ(v, c.volume) << c.n;
    EXPECT_EQ(ClassifyVolume(v), c.cls) << c.n;
  }
  EXPECT_EQ(ClassifyVolume(-4), vcNone);
  EXPECT_EQ(ClassifyVolume(1999), vcLarge);
  EXPECT_EQ(ClassifyVolume(2000), vcNone);
}

TEST(AnalyzePhantomSlice, HalfWidthGivesTheSizeClass) {
  struct Case {
    int halfWidth;  // measured half-width is one more
    TVolumeClass cls;
  } cases[] = {
      {18, vcNone},   // N = 19
      {19, vcSmall},  // N = 20
      {50, vcSmall},  // a typical small target
      {82, vcSmall},  // N = 83
      {83, vcLarge},  // N = 84
      {150, vcLarge},  // wider than the walk reaches: N = 120
  };
  for (const Case& c : cases) {
    Image image = Target(c.halfWidth);
    const PhantomSliceResult result = Analyze(image);
    EXPECT_EQ(result.VolumeClass, c.cls) << c.halfWidth;
    EXPECT_EQ(result.Ok, 1) << c.halfWidth;
  }
}

TEST(AnalyzePhantomSlice, EdgeWalkMarksTheTopEdge) {
  Image image = Target(50);
  Analyze(image);
  // The walk follows the first row whose window lies wholly inside the slab.
  EXPECT_EQ(PhantomImageB.Data[263][Centre], 2.0f);
  EXPECT_EQ(PhantomImageB.Data[263][Centre - 40], 2.0f);
  EXPECT_EQ(PhantomImageB.Data[263][Centre + 40], 2.0f);
  EXPECT_EQ(PhantomImageB.Data[270][Centre], 1.0f);
}

TEST(AnalyzePhantomSlice, ReferenceSumBelow75IsClean) {
  struct Case {
    int dots;
    uint8_t ok;
  } cases[] = {
      {0, 1},   // clean
      {74, 1},  // highest clean sum
      {75, 0},  // the limit itself fails
      {90, 0},  // well above
  };
  for (const Case& c : cases) {
    Image image = ReferenceDots(c.dots);
    const PhantomSliceResult result = Analyze(image);
    EXPECT_EQ(SumRoiPixels(PhantomImageB), static_cast<float>(c.dots)) << c.dots;
    EXPECT_EQ(result.Ok, c.ok) << c.dots;
    EXPECT_EQ(result.VolumeClass, vcNone) << c.dots;  // nothing in the band: two empty walks
  }
}

TEST(TraceSphereEdge, EmptyWalkReturnsOne) {
  ClearMatrix(H, W, PhantomImageB);
  EXPECT_EQ(TraceSphereEdge(EdgeDirection::Left, PhantomImageB, 233, 350, 117), 1);
  EXPECT_EQ(TraceSphereEdge(EdgeDirection::Right, PhantomImageB, 233, 350, 117), 1);
}

TEST(AnalyzePhantomSlice, BlankImageBinarizesEverythingAndFails) {
  Image image;
  const PhantomSliceResult result = Analyze(image);
  EXPECT_EQ(SumRoiPixels(PhantomImageB), 3300.0f);
  EXPECT_EQ(result.Ok, 0);
}

TEST(AnalyzePhantomSlice, FramesTheWalkCannotFitAreNotMeasured) {
  std::vector<uint8_t> px(FrameMaxRows * AnalysisStride, 0);
  struct Case {
    int width, height;
    bool measured;
  } cases[] = {
      {100, 384, false},  // centre 50 < h + 6 = 123
      {245, 384, false},  // centre 122: the window would reach column -1
      {246, 384, true},   // centre 123: the window just fits
      {600, 480, true},   // largest slot
      {600, 1, true},     // a single row
      {0, 384, false},    // empty
      {512, 0, false},    // empty
  };
  for (const Case& c : cases) {
    PhantomImageA.Cols = -7;
    const PhantomSliceResult result = AnalyzePhantomSlice({px.data(), AnalysisStride, c.width, c.height});
    if (c.measured) {
      EXPECT_EQ(PhantomImageA.Cols, c.width) << c.width << "x" << c.height;
    } else {
      EXPECT_EQ(PhantomImageA.Cols, -7) << c.width << "x" << c.height;
      EXPECT_EQ(result.Ok, 0) << c.width << "x" << c.height;
      EXPECT_EQ(result.VolumeClass, vcNone) << c.width << "x" << c.height;
    }
  }
  // Nothing of a rejected frame is read.
  EXPECT_EQ(AnalyzePhantomSlice({nullptr, AnalysisStride, 512, 384}).Ok, 0);
}

class AnalyzeScanTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearFrameStore(); }
  // Slices 0..5 get targets of these half-widths.
  void StoreScan(const int (&halfWidths)[6]) {
    for (int s = 0; s < 6; ++s) StoreSlice(s, Target(halfWidths[s]));
  }
};

TEST_F(AnalyzeScanTest, SmallAndLargeWithCleanAreasPasses) {
  StoreScan({100, 100, 40, 40, 100, 100});
  VerificationPassed = 0;
  AnalysisDone = 0;
  AnalyzeScan();
  EXPECT_EQ(VerificationPassed, 1);
  EXPECT_EQ(AnalysisDone, 1);
  EXPECT_EQ(LastSliceResults[0].VolumeClass, vcLarge);
  EXPECT_EQ(LastSliceResults[2].VolumeClass, vcSmall);
}

TEST_F(AnalyzeScanTest, ClassTestIgnoresTheSixthSlice) {
  struct Case {
    int halfWidths[6];
    uint8_t passed;
  } cases[] = {
      {{100, 100, 100, 100, 100, 100}, 0},  // all large
      {{40, 40, 40, 40, 40, 40}, 0},        // all small
      {{100, 100, 100, 100, 100, 40}, 0},   // the only small one is the sixth slice
      {{40, 40, 40, 40, 40, 100}, 0},       // the only large one is the sixth slice
      {{10, 10, 10, 10, 40, 100}, 0},       // no target in four slices, no large in 1..5
      {{10, 10, 10, 40, 100, 10}, 1},       // one of each among 1..5
  };
  for (const Case& c : cases) {
    StoreScan(c.halfWidths);
    AnalyzeScan();
    EXPECT_EQ(VerificationPassed, c.passed) << c.halfWidths[0] << " .. " << c.halfWidths[5];
    EXPECT_EQ(AnalysisDone, 1);
  }
}

TEST_F(AnalyzeScanTest, LaterScanPassesRegardlessOfEarlierOnes) {
  StoreScan({100, 100, 100, 100, 100, 100});
  AnalyzeScan();
  ASSERT_EQ(VerificationPassed, 0);
  ClearFrameStore();
  StoreScan({100, 40, 100, 40, 100, 40});
  AnalyzeScan();
  EXPECT_EQ(VerificationPassed, 1);
}

TEST_F(AnalyzeScanTest, DirtyReferenceAreaInAnySliceFails) {
  for (int dirty = 0; dirty < 6; ++dirty) {
    StoreScan({100, 40, 100, 40, 100, 40});
    Image image = Target(dirty % 2 ? 40 : 100);
    image.Fill(185, 200, 185, 205, 255);  // an echo in the first reference area
    StoreSlice(dirty, image);
    AnalyzeScan();
    EXPECT_EQ(VerificationPassed, 0) << dirty;
    EXPECT_EQ(LastSliceResults[dirty].Ok, 0) << dirty;
  }
}

TEST_F(AnalyzeScanTest, MissingFramesFail) {
  StoreScan({100, 40, 100, 40, 100, 40});
  ClearFrameStore();
  for (int i = 1; i <= 20; ++i) Store(i, Target(i <= 4 ? 100 : 40));
  AnalyzeScan();
  EXPECT_EQ(VerificationPassed, 0);
  EXPECT_EQ(LastSliceResults[5].Ok, 0);
  EXPECT_EQ(AnalysisDone, 1);
}

TEST_F(AnalyzeScanTest, NothingEverStoredFails) {
  FrameRows = 0;
  FrameStride = 0;
  AnalyzeScan();
  EXPECT_EQ(VerificationPassed, 0);
  EXPECT_EQ(AnalysisDone, 1);
}

}  // namespace
