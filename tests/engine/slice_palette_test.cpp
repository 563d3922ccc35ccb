// The slice palette, clearing and copying slice images into bitmaps.
#include "engine/drawing/slice_palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds an 8-bit image control that uses the slice palette, so pixel bytes are palette indices.
// The caller owns the control, and the bitmap pointers the tests take from it are valid only while
// it lives.
std::unique_ptr<TImage> SliceImageControl(int w, int h) {
  auto image = std::make_unique<TImage>(nullptr);
  TBitmap* b = image->Picture()->Bitmap();
  b->SetPixelFormat(pf8bit);
  b->SetSize(w, h);
  b->SetPalette(GetSlicePalette());
  return image;
}

TEST(SlicePalette, EntriesAndHandle) {
  PALETTEENTRY e[SlicePaletteSize];
  ASSERT_EQ(GetPaletteEntries(GetSlicePalette(), 0, SlicePaletteSize, e), 236u);
  const struct {
    int index;
    int r, g, b;
  } rows[] = {
      {0, 0, 0, 0},        // darkest grey
      {1, 2, 2, 2},        // 255 / 127 truncated
      {64, 128, 128, 128},
      {126, 252, 252, 252},
      {127, 255, 255, 255},  // brightest grey
      {128, 0, 0, 0},        // background
      {129, 255, 255, 255},  // white
      {130, 0, 255, 0},      // green
      {131, 0, 255, 0},
      {132, 0, 255, 255},    // cyan
      {133, 255, 255, 0},    // yellow
      {134, 255, 255, 128},  // pale yellow
      {135, 255, 0, 0},      // red
      {136, 0, 0, 0},        // black to the end
      {235, 0, 0, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(e[r.index].peRed, r.r) << r.index;
    EXPECT_EQ(e[r.index].peGreen, r.g) << r.index;
    EXPECT_EQ(e[r.index].peBlue, r.b) << r.index;
  }
  for (const PALETTEENTRY& p : e) EXPECT_EQ(p.peFlags, 4);
  // Repeated calls must return the same handle, so bitmaps given this palette share one object.
  EXPECT_EQ(GetSlicePalette(), GetSlicePalette());
  EXPECT_FALSE(DeleteObject(0));
}

TEST(ClearImage, FillsBlackAndMarksModified) {
  auto image = SliceImageControl(16, 8);
  TBitmap* b = image->Picture()->Bitmap();
  // Index 77 is a mid grey, so a zero found later can only come from ClearImage. The modified flag
  // is reset after these writes for the same reason.
  for (int y = 0; y < 8; ++y) std::fill(b->ScanLine(y), b->ScanLine(y) + 16, 77);
  b->SetModified(false);
  ClearImage(image.get());
  EXPECT_TRUE(b->Modified());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(b->ScanLine(y)[x], 0) << x << "," << y;  // first black
}

TEST(CopyImageToBitmap, ClipsToTheBitmap) {
  std::vector<uint8_t> pixels(512 * 384);
  // Masking with 127 keeps the source within the grey indices, and the step of 7 per row makes a
  // copy shifted by one row show up.
  for (int r = 0; r < 384; ++r)
    for (int c = 0; c < 512; ++c) pixels[static_cast<size_t>(r) * 512 + c] = uint8_t((r * 7 + c) & 127);
  SliceImage source{512, 384, pixels.data()};
  const struct {
    int x, y;
  } offsets[] = {
      {0, 0},    // 300 rows of 500 bytes
      {10, 20},  // 280 rows of 490 bytes from column 10 of row 20
  };
  for (const auto& o : offsets) {
    auto image = SliceImageControl(500, 300);
    TBitmap* b = image->Picture()->Bitmap();
    // 200 cannot occur in the source, so it marks bytes the copy must leave alone.
    for (int y = 0; y < 300; ++y) std::fill(b->ScanLine(y), b->ScanLine(y) + 500, 200);
    CopyImageToBitmap(&source, b, o.x, o.y);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 500; ++x) {
        // The offset moves the destination, not the source: with offset (10, 20), bitmap pixel
        // (12, 21) takes source column 2 of row 1, which is 7 + 2 = 9.
        int want = (x < o.x || y < o.y) ? 200 : ((y - o.y) * 7 + (x - o.x)) & 127;
        ASSERT_EQ(b->ScanLine(y)[x], want) << o.x << " " << x << "," << y;
      }
  }
  // Offsets outside the bitmap copy nothing.
  auto image = SliceImageControl(8, 8);
  TBitmap* b = image->Picture()->Bitmap();
  CopyImageToBitmap(&source, b, 8, 0);
  // A negative offset rejects the whole copy, although columns 0 to 7 would still overlap the
  // source.
  CopyImageToBitmap(&source, b, -1, 0);
  CopyImageToBitmap(&source, b, 0, -3);
  CopyImageToBitmap(nullptr, b, 0, 0);
  // This relies on a new bitmap starting out as zeros, since nothing fills it here.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b->ScanLine(y)[x], 0);
}

}  // namespace
