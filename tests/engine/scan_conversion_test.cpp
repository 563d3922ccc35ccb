// Scan conversion: table builds, the mapping of pixels onto vector pairs, and conversions.
#include "engine/conversion/scan_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/engine/engine_load_state.h"

namespace {

// Where a table sends one output pixel.
struct PixelMapping {
  int Pair = -1;    // vector index ending the pair; -1 when the pixel is not mapped
  int Sample = -1;  // sample index s of the pair's entry
  int Cell = -1;    // weight cell
};

// Walks the run lists of `table` as the converter does and records every pixel they write.
// Filler entries (pixel 0) are left out: pixel 0 is never mapped.
std::vector<PixelMapping> MapTable(const ConversionTable& table) {
  std::vector<PixelMapping> map(static_cast<size_t>(table.Stride * table.Height));
  for (int v = 0; v < table.Vectors; ++v) {
    const VectorRecord& record = table.Records[v];
    int s = record.FirstSample;
    for (int n = 0; n < record.EntryCount; ++n) {
      const uint32_t entry = table.Entries[record.FirstEntry + n];
      const uint32_t pixel = (entry >> EntryPixelShift) & EntryPixelMask;
      if (pixel != 0) {
        EXPECT_EQ(map[pixel].Pair, -1) << "pixel " << pixel << " mapped twice";
        map[pixel] = PixelMapping{v, s, static_cast<int>(entry & EntryCellMask)};
      }
      if (entry & EntryAdvance) ++s;
    }
  }
  return map;
}

// A frame of `vectors` x `samples` filled by `value(v, s)`.
template <typename F>
std::unique_ptr<SliceFrame> MakeFrame(F value, int vectors = 128, int samples = 128) {
  auto frame = std::make_unique<SliceFrame>();
  std::memset(frame.get(), 0, sizeof(SliceFrame));
  frame->Header[sfNumRow] = vectors;
  frame->Header[sfNumCol] = samples;
  frame->Header[sfEightBit] = 1;
  for (int v = 0; v < vectors; ++v) {
    for (int s = 0; s < samples; ++s) frame->Samples[v][s] = static_cast<uint16_t>(value(v, s));
  }
  return frame;
}

// Each test starts with no geometry built, so that its SetScanGeometry builds the tables whatever
// an earlier test built or rebuilt directly with BuildConversionTable.

TEST(SetScanGeometry, SameGeometryBuildsOnce) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  EXPECT_EQ(ImageTable.ApexDistance, 13);
  EXPECT_EQ(LabelTable.ApexDistance, 13);
  // Marks that a rebuild would reset.
  ImageTable.PadByte = 77;
  LabelTable.PadByte = 77;

  struct Case {
    float angle;
    int apex;
    bool rebuilds;
  } cases[] = {
      {111.0f, 13, false},     // the same geometry
      {111.0004f, 13, false},  // same key: trunc(1000 x angle) = 111000
      {111.0f, 21, true},      // another depth
      {111.0f, 21, false},     // and again the same
  };
  for (const Case& c : cases) {
    SetScanGeometry(c.angle, c.apex, 128, 128);
    EXPECT_EQ(ImageTable.PadByte == 0, c.rebuilds) << c.angle << " " << c.apex;
    EXPECT_EQ(LabelTable.PadByte == 127, c.rebuilds) << c.angle << " " << c.apex;
    ImageTable.PadByte = 77;
    LabelTable.PadByte = 77;
  }
  EXPECT_EQ(ImageTable.ApexDistance, 21);
}

TEST(SetScanGeometry, BuildsBothTables) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  struct Expected {
    const ConversionTable& table;
    int width, height;
    double exponent;
    uint8_t pad;
  } tables[] = {
      {ImageTable, 512, 384, 1.2, 0},
      {LabelTable, 256, 192, 100.0, 127},
  };
  for (const Expected& e : tables) {
    EXPECT_EQ(e.table.Width, e.width);
    EXPECT_EQ(e.table.Height, e.height);
    EXPECT_EQ(e.table.Stride, e.width);
    EXPECT_EQ(e.table.SectorAngle, 111.0);
    EXPECT_EQ(e.table.Vectors, 128);
    EXPECT_EQ(e.table.Samples, 128);
    EXPECT_EQ(e.table.Exponent, e.exponent);
    EXPECT_EQ(e.table.PadByte, e.pad);
    EXPECT_EQ(e.table.Records[0].EntryCount, 0) << "vector 0 ends no pair";
    for (int v = 1; v < 128; ++v) {
      EXPECT_EQ(e.table.Records[v].EntryCount % 8, 0) << v;
      EXPECT_GT(e.table.Records[v].EntryCount, 0) << v;
    }
  }
  EXPECT_EQ(CurrentTable, &ImageTable) << "the build restores the selection";
}

TEST(BuildInterpolationWeights, CellsAndRebuild) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  SelectConversionTable(0);
  // Cell 0 puts everything on (earlier vector, s), cell 255 on (later vector, s + 1).
  EXPECT_EQ(ImageTable.Weights[0][wlEarlier], 16384);
  EXPECT_EQ(ImageTable.Weights[0][wlLater] + ImageTable.Weights[0][wlLaterNext] +
                ImageTable.Weights[0][wlEarlierNext],
            0);
  EXPECT_EQ(ImageTable.Weights[255][wlLaterNext], 16384);
  for (int cell = 0; cell < NumWeightCells; ++cell) {
    const int16_t* w = ImageTable.Weights[cell];
    const int sum = w[0] + w[1] + w[2] + w[3];
    EXPECT_LE(sum, 16384) << cell;
    EXPECT_GE(sum, 16384 - 4) << cell;  // each of the four is truncated
  }
  EXPECT_EQ(BuildInterpolationWeights(1.2), 0) << "already built with 1.2";
  EXPECT_EQ(BuildInterpolationWeights(1.0), 1);
  // A linear weight: angular fraction 8 of 15.5 gives u = 64 x 8 / 15.5.
  EXPECT_EQ(ImageTable.Weights[8 * 8][wlLater], static_cast<int16_t>(128 * (64 * 8 / 15.5)));
  EXPECT_EQ(BuildInterpolationWeights(1.2), 1);

  // Exponent 100: nearly the nearest vector, but fraction 15 keeps about 2.4 / 128 of the later.
  SelectConversionTable(1);
  EXPECT_EQ(LabelTable.Weights[8 * 14][wlLater], 0);
  EXPECT_GT(LabelTable.Weights[8 * 15][wlLater], 128 * 2);
  EXPECT_LT(LabelTable.Weights[8 * 15][wlLater], 128 * 3);
  EXPECT_EQ(LabelTable.Weights[8 * 16][wlLater],
            static_cast<int16_t>(128 * (128 - 64 * std::pow(15 / 15.5, 100.0))));
  // The radial share is a step at fraction 4 too (16383: v misses 128 by a hair).
  EXPECT_EQ(LabelTable.Weights[8 * 31 + 4][wlLaterNext], 16383);
  EXPECT_EQ(LabelTable.Weights[8 * 31 + 4][wlLater], 0);
  EXPECT_EQ(LabelTable.Weights[8 * 31 + 3][wlLater], 16383);
  EXPECT_EQ(LabelTable.Weights[8 * 31 + 3][wlLaterNext], 0);
}

TEST(MapSectorPixels, ApexAboveTheImageAtMiddleDepth) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  const std::vector<PixelMapping> map = MapTable(ImageTable);
  // The apex lies at (255.5, -39): row 0 on the centre line is 12 7/8 samples away, before sample
  // 0; row 1 lies at 13 1/8 samples, sample 0 with radial fraction 1.
  for (int column : {255, 256}) {
    EXPECT_EQ(map[column].Pair, -1) << column;
    const PixelMapping& below = map[512 + column];
    EXPECT_EQ(below.Sample, 0) << column;
    EXPECT_EQ(below.Cell % 8, 1) << column;
  }
  // Near the apex the two pixels on either side of the centre line fall into the pairs on either
  // side of the centre pair (63, 64).
  EXPECT_EQ(map[512 + 255].Pair, 63);
  EXPECT_EQ(map[512 + 256].Pair, 65);
  // Pixel 0 and the corners beyond the arc are not mapped.
  EXPECT_EQ(map[0].Pair, -1);
  EXPECT_EQ(map[383 * 512].Pair, -1);
  EXPECT_EQ(map[383 * 512 + 511].Pair, -1);
  // Down the centre line every row from 1 to the last is mapped, the sample growing with depth.
  int previous = -1;
  for (int row = 1; row < 383; ++row) {
    const PixelMapping& m = map[row * 512 + 256];
    ASSERT_NE(m.Pair, -1) << row;
    EXPECT_GE(m.Sample, previous) << row;
    previous = m.Sample;
  }
  EXPECT_EQ(previous, 126) << "the deepest pixels interpolate samples 126 and 127";
}

TEST(MapSectorPixels, EveryPixelOncePerDepth) {
  enginetest::ForgetScanGeometry();
  struct Case {
    int apex;
    const char* depth;
  } cases[] = {{21, "10 cm"}, {13, "16 cm"}, {9, "23 cm"}};
  for (const Case& c : cases) {
    SetScanGeometry(111.0f, c.apex, 128, 128);
    for (const ConversionTable* table : {&ImageTable, &LabelTable}) {
      int mapped = 0;
      for (const PixelMapping& m : MapTable(*table)) {
        if (m.Pair == -1) continue;
        ++mapped;
        ASSERT_GE(m.Pair, 1) << c.depth;
        ASSERT_LE(m.Pair, 127) << c.depth;
        ASSERT_GE(m.Sample, 0) << c.depth;
        ASSERT_LE(m.Sample, 126) << c.depth;
        ASSERT_LT(m.Cell, NumWeightCells) << c.depth;
      }
      // The sector covers much, but not all, of each image.
      EXPECT_GT(mapped, table->Width * table->Height / 3) << c.depth;
      EXPECT_LT(mapped, table->Width * table->Height) << c.depth;
    }
  }
}

TEST(ConvertFrameImage, BrightFrameGives127InsideTheSector) {
  enginetest::ForgetScanGeometry();
  struct Case {
    int apex;
    uint8_t background;
  } cases[] = {{13, 128}, {21, 128}, {9, 200}};
  auto image = std::make_unique<uint8_t[]>(512 * 384);
  for (const Case& c : cases) {
    SetScanGeometry(111.0f, c.apex, 128, 128);
    const std::vector<PixelMapping> map = MapTable(ImageTable);
    // Only the low byte of a sample counts: 0x12FF reads as 255.
    auto frame = MakeFrame([](int, int) { return 0x12FF; });
    ConvertFrameImage(c.background, frame.get(), image.get());
    EXPECT_EQ(image[0], 0) << "pixel (0, 0) takes the pad byte";
    for (int p = 1; p < 512 * 384; ++p) {
      ASSERT_EQ(image[p], map[p].Pair != -1 ? 127 : c.background) << "apex " << c.apex << " pixel " << p;
    }
  }
}

TEST(ConvertFrameImage, NothingOfAnEarlierFrameSurvives) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  const std::vector<PixelMapping> map = MapTable(ImageTable);
  auto image = std::make_unique<uint8_t[]>(512 * 384);
  ConvertFrameImage(128, MakeFrame([](int, int) { return 255; }).get(), image.get());
  ConvertFrameImage(128, MakeFrame([](int, int) { return 2; }).get(), image.get());
  for (int p = 1; p < 512 * 384; ++p) {
    // All four samples equal 2: (2 x ~16384 + 8192) >> 15 = 1.
    ASSERT_EQ(image[p], map[p].Pair != -1 ? 1 : 128) << p;
  }
  ConvertFrameImage(128, MakeFrame([](int, int) { return 1; }).get(), image.get());
  for (int p = 1; p < 512 * 384; ++p) ASSERT_EQ(image[p], map[p].Pair != -1 ? 0 : 128) << p;
}

TEST(ConvertFrameImage, InterpolatesBetweenTheFourSamples) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  const std::vector<PixelMapping> map = MapTable(ImageTable);
  // Samples distinct across vectors and depth, so that each pixel's value pins down its four.
  auto value = [](int v, int s) { return (v * 7 + s * 3) & 0xFF; };
  auto frame = MakeFrame(value);
  auto image = std::make_unique<uint8_t[]>(512 * 384);
  ConvertFrameImage(128, frame.get(), image.get());
  for (int p = 1; p < 512 * 384; ++p) {
    const PixelMapping& m = map[p];
    if (m.Pair == -1) continue;
    const int16_t* w = ImageTable.Weights[m.Cell];
    const int expected = (value(m.Pair, m.Sample) * w[wlLater] +
                          value(m.Pair - 1, m.Sample) * w[wlEarlier] +
                          value(m.Pair, m.Sample + 1) * w[wlLaterNext] +
                          value(m.Pair - 1, m.Sample + 1) * w[wlEarlierNext] + 8192) >> 15;
    ASSERT_EQ(image[p], expected) << p;
  }
}

TEST(ConvertLabelImage, InsideOutsideAndFill) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  const std::vector<PixelMapping> map = MapTable(LabelTable);
  auto label = std::make_unique<uint8_t[]>(256 * 192);
  // An all-zero mask: mapped pixels are outside (128); unmapped keep the fill and read inside.
  ConvertLabelImage(129, 128, 130, MakeFrame([](int, int) { return 0; }).get(), label.get());
  EXPECT_EQ(label[0], 129) << "pixel (0, 0) takes the pad byte 127";
  for (int p = 1; p < 256 * 192; ++p) ASSERT_EQ(label[p], map[p].Pair != -1 ? 128 : 129) << p;

  // Only vector 60 echo-rich (255): pixels of the pair (59, 60) at angular fraction 15 still take
  // a share of it, those at fraction 14 none.
  ConvertLabelImage(129, 128, 130, MakeFrame([](int v, int) { return v == 60 ? 255 : 0; }).get(),
                    label.get());
  int fraction15 = 0;
  for (int p = 1; p < 256 * 192; ++p) {
    const PixelMapping& m = map[p];
    if (m.Pair != 60) continue;
    const int angular = m.Cell / 8;
    if (angular == 15) {
      ++fraction15;
      EXPECT_EQ(label[p], 129) << p;
    } else if (angular <= 14) {
      EXPECT_EQ(label[p], 128) << p;
    } else {
      EXPECT_EQ(label[p], 129) << p;
    }
  }
  EXPECT_GT(fraction15, 0);
}

TEST(ConvertFrameImage, HeaderSizesBeyondTheFrameAreHeldToIt) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  auto image = std::make_unique<uint8_t[]>(512 * 384);
  auto reference = std::make_unique<uint8_t[]>(512 * 384);
  auto frame = MakeFrame([](int v, int s) { return (v + s) & 0xFF; });
  ConvertFrameImage(128, frame.get(), reference.get());
  struct Case {
    int rows, columns;
    bool same;  // as the 128 x 128 frame
  } cases[] = {
      {100000, 512, true},   // rows held to the frame's 128
      {128, 100000, true},   // columns held to 512; the table reads only 128 of them
      {-5, 128, false},      // no pairs: background only
      {128, -7, false},      // no samples: zeros
  };
  for (const Case& c : cases) {
    frame->Header[sfNumRow] = c.rows;
    frame->Header[sfNumCol] = c.columns;
    ConvertFrameImage(128, frame.get(), image.get());
    EXPECT_EQ(std::memcmp(image.get(), reference.get(), 512 * 384) == 0, c.same)
        << c.rows << " x " << c.columns;
    EXPECT_EQ(image[0], c.rows > 1 ? 0 : 128) << "the pad byte comes with the first pair";
  }
}

TEST(BuildConversionTable, GeometryBeyondTheStorageIsIgnored) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  struct Case {
    int width, height, stride, vectors, samples;
  } cases[] = {
      {1024, 1024, 1024, 128, 128},  // more than 409,600 pixels
      {512, 384, 256, 128, 128},     // stride below the width
      {512, 384, 512, 300, 128},     // more than 256 vectors
      {512, 384, 512, 128, 600},     // more than 512 samples
      {512, 384, 512, 1, 128},       // no pair
  };
  for (const Case& c : cases) {
    BuildConversionTable(1, c.width, c.height, c.stride, 111.0, 13.0, c.vectors, c.samples);
    EXPECT_EQ(ImageTable.Width, 512);
    EXPECT_EQ(ImageTable.Vectors, 128);
    EXPECT_EQ(ImageTable.Samples, 128);
  }
  // Within the limits another geometry is built.
  BuildConversionTable(1, 640, 640, 640, 90.0, 20.0, 256, 512);
  EXPECT_EQ(ImageTable.Width, 640);
  EXPECT_EQ(ImageTable.Vectors, 256);
  EXPECT_GT(ImageTable.Records[255].EntryCount, 0);
}

TEST(FeedVectorPair, ResultsPerVectorIndex) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  SelectConversionTable(0);
  uint8_t previous[512] = {};
  uint8_t current[512] = {};
  struct Case {
    int vector;
    int result;
  } cases[] = {
      {1, 1},     // first pair
      {126, 1},
      {127, 3},   // last pair
      {128, 2},   // beyond the table's vectors: nothing converted
      {1000, 2},
      {-1, 2},    // not a vector either
  };
  for (const Case& c : cases) {
    uint8_t* output = nullptr;
    EXPECT_EQ(FeedVectorPair(c.vector, previous, current, &output), c.result) << c.vector;
    EXPECT_EQ(output, ImageTable.Output) << c.vector;
  }
}

TEST(FillConversionImage, FillsEachRowOfTheCurrentTable) {
  enginetest::ForgetScanGeometry();
  SetScanGeometry(111.0f, 13, 128, 128);
  SelectConversionTable(1);
  FillConversionImage(9);
  for (int p = 0; p < 256 * 192; ++p) ASSERT_EQ(LabelTable.Output[p], 9) << p;
  EXPECT_EQ(LabelTable.Output[256 * 192], 127) << "bytes beyond the rows keep the build value";
}

}  // namespace
