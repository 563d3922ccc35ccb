// Bitmaps, palettes and the canvas.
#include "platform/vcl/graphics.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/controls.h"

namespace {

// A palette of `colors` (RGB triples).
HPALETTE MakePalette(const std::vector<TColor>& colors) {
  std::vector<PALETTEENTRY> e;
  // Entries keep the order of the colours given, so a colour's position in the list is the pixel
  // value the tests expect for it.
  for (TColor c : colors) e.push_back({BYTE(GetRValue(c)), BYTE(GetGValue(c)), BYTE(GetBValue(c)), 4});
  // The caller owns the handle and releases it with DeleteObject.
  return CreatePaletteFromEntries(e.data(), static_cast<int>(e.size()));
}

// Makes an 8-bit bitmap whose pixels are indexes into the palette. The palette handle stays with
// the caller, and the tests here delete it themselves at their end.
std::unique_ptr<TBitmap> Bitmap8(int w, int h, HPALETTE palette) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf8bit);
  b->SetSize(w, h);
  b->SetPalette(palette);
  return b;
}

TEST(TBitmap, HandleQueryGivesBitsRowBytesAndBottomUpRows) {
  vclqt::EnsureApplication();
  const struct {
    TPixelFormat format;
    int bpp;
    int width;
    int row_bytes;
  } cases[] = {
      {pf8bit, 8, 510, 512},   // rows padded to 4 bytes
      {pf8bit, 8, 512, 512},   // no padding
      {pf24bit, 24, 5, 16},    // 15 bytes padded to 16
      {pf32bit, 32, 3, 12},
      {pf1bit, 1, 33, 8},      // 33 bits need 5 bytes, padded to 8
  };
  // Rows are rounded up to whole 32-bit units: (width * bpp + 31) / 32 * 4. For 5 pixels of 24
  // bits that is (120 + 31) / 32 = 4 units, so 16 bytes; for 33 pixels of 1 bit it is 64 / 32 = 2
  // units, so 8 bytes.
  for (const auto& c : cases) {
    TBitmap b;
    b.SetPixelFormat(c.format);
    b.SetSize(c.width, 7);
    DIBSECTION ds{};
    // GetObject returns the number of bytes it filled in. The test stops here on a mismatch, as
    // the checks below read the structure and its bits pointer.
    ASSERT_EQ(GetObject(b.Handle(), sizeof(ds), &ds), static_cast<int>(sizeof(ds))) << c.bpp;
    EXPECT_EQ(ds.dsBm.bmWidth, c.width);
    EXPECT_EQ(ds.dsBm.bmHeight, 7);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, c.row_bytes) << c.bpp;
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bpp);
    EXPECT_GT(ds.dsBmih.biHeight, 0);  // bottom-up
    auto* bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    // Row 0 (top) is the last in memory, the bottom row the first.
    EXPECT_EQ(b.ScanLine(0), bits + 6 * c.row_bytes);
    EXPECT_EQ(b.ScanLine(6), bits);
  }
}

TEST(TBitmap, HandleIsStableAndUnknownHandlesAreRefused) {
  TBitmap b;
  EXPECT_EQ(b.Handle(), 0u);  // empty
  b.SetSize(4, 4);
  HBITMAP h = b.Handle();
  EXPECT_NE(h, 0u);
  b.SetSize(8, 8);
  // Resizing keeps the handle value, so code that holds on to it still reaches the same bitmap.
  EXPECT_EQ(b.Handle(), h);
  BITMAP bm{};
  EXPECT_EQ(GetObject(12345678, sizeof(bm), &bm), 0);
  EXPECT_EQ(GetObject(h, 4, &bm), 0);  // buffer too small
  EXPECT_EQ(GetObject(h, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  // With a height of 8 the valid rows are 0 to 7, so 8 is the first one past the end.
  EXPECT_THROW(b.ScanLine(8), Exception);
  EXPECT_THROW(b.ScanLine(-1), Exception);
}

TEST(TBitmap, AssignKeepsSizeFormatPaletteAndPixels) {
  HPALETTE pal = MakePalette({clBlack, clRed, clLime});
  auto src = Bitmap8(6, 3, pal);
  // Writes palette index 2, which is lime, straight into the pixel at x 2, y 1.
  src->ScanLine(1)[2] = 2;
  TBitmap copy;
  copy.Assign(src.get());
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  ASSERT_EQ(copy.ColorTable().size(), 3u);
  // The raw index shows that the pixels were copied; the colour read on the next line also needs
  // the copied palette to be right.
  EXPECT_EQ(copy.ScanLine(1)[2], 2);
  EXPECT_EQ(copy.PixelColor(2, 1), clLime);
  PALETTEENTRY e[3];
  EXPECT_EQ(GetPaletteEntries(copy.Palette(), 0, 3, e), 3u);
  EXPECT_EQ(e[1].peRed, 255);
  DeleteObject(pal);
}

TEST(TCanvas, EightBitColoursMapToTheNearestEntryFirstOnATie) {
  vclqt::EnsureApplication();
  // Entries 1 and 3 are the same red, entries 0 and 4 both black.
  HPALETTE pal = MakePalette({clBlack, clRed, RGB(0, 0, 200), clRed, clBlack, RGB(128, 128, 128)});
  auto b = Bitmap8(4, 1, pal);
  const struct {
    TColor color;
    uint8_t index;
  } cases[] = {
      {clBlack, 0},             // exact, first of two
      {clRed, 1},               // exact, first of two
      {RGB(250, 10, 10), 1},    // nearest red
      {RGB(0, 0, 255), 2},      // nearest blue
      {RGB(120, 130, 125), 5},  // nearest grey
      {clWhite, 5},             // grey is nearest to white
  };
  // Measured by squared differences, white is 3 * 127 * 127 = 48387 from the grey but 2 * 255 *
  // 255 = 130050 from red, so it lands on index 5.
  for (const auto& c : cases) {
    b->Canvas()->Brush()->SetColor(c.color);
    b->Canvas()->FillRect(TRect{0, 0, 4, 1});
    EXPECT_EQ(b->ScanLine(0)[0], c.index) << std::hex << c.color;
    // The rectangle's right edge of 4 is excluded, so x 3 is the last pixel filled.
    EXPECT_EQ(b->ScanLine(0)[3], c.index);
  }
  DeleteObject(pal);
}

TEST(TCanvas, TextOnEightBitsUsesOnlyPaletteColours) {
  vclqt::EnsureApplication();
  HPALETTE pal = MakePalette({clBlack, clWhite, clRed});
  auto b = Bitmap8(60, 20, pal);
  // A clear brush leaves the text's background alone, so pixels outside the glyphs keep index 0.
  b->Canvas()->Brush()->SetStyle(bsClear);
  b->Canvas()->Font()->SetColor(clRed);
  b->Canvas()->Font()->SetHeight(-14);
  b->Canvas()->TextOut(2, 2, "Hg8");
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      uint8_t v = b->ScanLine(y)[x];
      // White, index 1, is in the palette but must not turn up, so a background box painted behind
      // the text would fail here.
      EXPECT_TRUE(v == 0 || v == 2) << x << "," << y;  // no blended values
      red += v == 2;
    }
  // A loose lower bound proves that glyphs were drawn without depending on the exact shapes of the
  // installed font.
  EXPECT_GT(red, 10);
  EXPECT_GT(b->Canvas()->TextWidth("Hg8"), 10);
  EXPECT_GT(b->Canvas()->TextHeight("Hg8"), 10);
  DeleteObject(pal);
}

TEST(TCanvas, FloodFillStopsAtTheBorderColour) {
  vclqt::EnsureApplication();
  HPALETTE pal = MakePalette({clBlack, clLime, clYellow, clRed});
  auto b = Bitmap8(20, 20, pal);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);  // something inside the ring that the fill must pass over
  c->FillRect(TRect{9, 9, 11, 11});
  // With a clear brush, Rectangle draws only its outline and the red square inside survives until
  // the fill.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clLime);
  c->Rectangle(4, 4, 16, 16);  // border: x 4..15, y 4..15
  // Choosing a colour also has to make the brush solid again after bsClear, since the fill below
  // is expected to paint.
  c->Brush()->SetColor(clYellow);
  // fsBorder spreads over every colour except lime, so the red square at 9 to 10 is painted yellow
  // too. A leak through the ring would show as index 2 outside it.
  c->FloodFill(6, 6, clLime, fsBorder);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool border = (x == 4 || x == 15 || y == 4 || y == 15) && x >= 4 && x <= 15 && y >= 4 && y <= 15;
      bool inside = x > 4 && x < 15 && y > 4 && y < 15;
      // The border is tested first and keeps lime's index 1, the inside takes yellow's 2, and the
      // rest stays 0.
      uint8_t want = border ? 1 : inside ? 2 : 0;
      EXPECT_EQ(b->ScanLine(y)[x], want) << x << "," << y;
    }
  // A start on the border fills nothing.
  c->Brush()->SetColor(clRed);
  // The corner (4, 4) is itself lime, so the fill has nowhere to begin and both the ring and the
  // yellow inside keep their values.
  c->FloodFill(4, 4, clLime, fsBorder);
  EXPECT_EQ(b->ScanLine(4)[4], 1);
  EXPECT_EQ(b->ScanLine(6)[6], 2);
  DeleteObject(pal);
}

TEST(TCanvas, ShapesFollowTheGdiCoverage) {
  vclqt::EnsureApplication();
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(20, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect{0, 0, 20, 20});
  c->Pen()->SetColor(clWhite);
  c->MoveTo(2, 5);
  c->LineTo(10, 5);  // end point excluded
  EXPECT_EQ(c->Pixels(2, 5), clWhite);
  EXPECT_EQ(c->Pixels(9, 5), clWhite);
  EXPECT_EQ(c->Pixels(10, 5), clBlack);
  // The pen moves to the end point although that pixel is not painted, so a following LineTo would
  // start there without a gap.
  EXPECT_EQ(c->PenPos().x, 10);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clRed);
  // The box covers x 0 to 10 and y 8 to 18, which puts the centre at (5, 13) and the four extreme
  // points on the pixels checked below.
  c->Ellipse(0, 8, 11, 19);  // circle of 11 pixels, box right and bottom excluded
  EXPECT_EQ(c->Pixels(5, 8), clRed);    // top
  EXPECT_EQ(c->Pixels(5, 18), clRed);   // bottom
  EXPECT_EQ(c->Pixels(0, 13), clRed);   // left
  EXPECT_EQ(c->Pixels(10, 13), clRed);  // right
  EXPECT_EQ(c->Pixels(5, 13), clBlack); // clear brush: inside untouched
  EXPECT_EQ(c->Pixels(11, 13), clBlack);
}

TEST(TCanvas, DrawHonoursTheTransparentColour) {
  vclqt::EnsureApplication();
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(3, 3);
  picture.Canvas()->Brush()->SetColor(clFuchsia);
  picture.Canvas()->FillRect(TRect{0, 0, 3, 3});
  picture.Canvas()->SetPixels(1, 1, clBlue);
  picture.SetTransparent(true);
  // Taken from a corner pixel as stored in the bitmap, so the key equals the fuchsia background
  // exactly.
  picture.SetTransparentColor(picture.Canvas()->Pixels(0, 0));
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(5, 5);
  target.Canvas()->Brush()->SetColor(clGreen);
  target.Canvas()->FillRect(TRect{0, 0, 5, 5});
  // Drawn at (1, 1), the picture's blue centre lands on (2, 2), while its fuchsia corners (0, 0)
  // and (2, 2) fall on (1, 1) and (3, 3) and let the green show.
  target.Canvas()->Draw(1, 1, &picture);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clBlue);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clGreen);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clGreen);
}

}  // namespace
