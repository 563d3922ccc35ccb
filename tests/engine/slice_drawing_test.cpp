// The result top view and the arrow pictures.
#include "engine/drawing/slice_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/drawing/slice_palette.h"

namespace {

// The eight hidden arrow images of the main window, in their order, and a square top view.
struct TopViewFixture {
  TopViewFixture(int size = 128) : view(nullptr) {
    for (int i = 0; i < NumArrows; ++i) {
      images[i] = std::make_unique<TImage>(nullptr);
      DrawArrowPicture(i, images[i]->Picture()->Bitmap());
      images[i]->SetAutoSize(true);
      images[i]->SetAutoSize(false);
      arrows[i] = images[i].get();
    }
    TBitmap* b = view.Picture()->Bitmap();
    b->SetPixelFormat(pf8bit);
    b->SetSize(size, size);
    b->SetPalette(GetSlicePalette());
    ClearImage(&view);
  }
  int Count(uint8_t index) {
    TBitmap* b = view.Picture()->Bitmap();
    int n = 0;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) n += b->ScanLine(y)[x] == index;
    return n;
  }
  uint8_t At(int x, int y) { return view.Picture()->Bitmap()->ScanLine(y)[x]; }
  // The box holding every pixel of `index`; false when there is none.
  bool Bounds(uint8_t index, TRect* r) {
    TBitmap* b = view.Picture()->Bitmap();
    *r = TRect{b->Width(), b->Height(), -1, -1};
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x)
        if (b->ScanLine(y)[x] == index) {
          r->Left = std::min(r->Left, x);
          r->Top = std::min(r->Top, y);
          r->Right = std::max(r->Right, x + 1);
          r->Bottom = std::max(r->Bottom, y + 1);
        }
    return r->Right > 0;
  }
  std::unique_ptr<TImage> images[NumArrows];
  TImage* arrows[NumArrows];
  TImage view;
};

constexpr uint8_t kGrey192 = 96;  // nearest slice-palette entry of the light grey

std::unique_ptr<SliceStore> StoreWithRadii(float ray32, float ray96) {
  auto store = std::make_unique<SliceStore>();
  for (SliceSlot& s : store->Slots) {
    s.Result.Valid = 1;
    s.Result.Rays[32].RawRadius = ray32;
    s.Result.Rays[96].RawRadius = ray96;
  }
  return store;
}

TEST(AimingOffset, LimitsTheDisplacement) {
  // R = 50, S = 10 (a 128 x 128 top view): at most 38 pixels each way.
  const struct {
    int a0, a12, b0, b12, dx, dy;
  } rows[] = {
      {100, 100, 100, 100, 0, 0},     // equal sides
      {110, 100, 100, 100, -10, 0},   // larger radius on side a moves the disc towards it
      {100, 95, 100, 104, 0, 9},
      {138, 100, 100, 100, -38, 0},   // |u| + S = R - 2: kept
      {139, 100, 100, 100, -38, 0},   // one more: limited to m
      {0, 0, 250, 250, 38, 38},       // far off both ways
  };
  for (const auto& r : rows) {
    int dx = 99, dy = 99;
    AimingOffset(50, 10, r.a0, r.a12, r.b0, r.b12, &dx, &dy);
    EXPECT_EQ(dx, r.dx) << r.a0 << " " << r.b0;
    EXPECT_EQ(dy, r.dy) << r.a12 << " " << r.b12;
  }
}

TEST(ChooseArrow, AnglesPickTheirPictures) {
  const struct {
    int angle;
    int arrow;
  } rows[] = {
      {0, ArrowR},   {21, ArrowR},   {22, ArrowRD},  {66, ArrowRD}, {67, ArrowD},
      {111, ArrowD}, {112, ArrowDL}, {157, ArrowL},  {201, ArrowL}, {202, ArrowLU},
      {247, ArrowU}, {291, ArrowU},  {292, ArrowUR}, {336, ArrowUR}, {337, ArrowR},
      {359, ArrowR},
  };
  for (const auto& r : rows) EXPECT_EQ(ChooseArrow(r.angle, nullptr), r.arrow) << r.angle;
  float a = 0;
  ChooseArrow(336, &a);
  EXPECT_FLOAT_EQ(a, 7 * static_cast<float>(M_PI) / 4);
}

TEST(DirectionAngle, ImageCoordinatesGrowDownwards) {
  const struct {
    int dx, dy, angle;
  } rows[] = {
      {10, 0, 0}, {0, 10, 90}, {-10, 0, 180}, {0, -10, 270}, {10, -10, 315}, {-10, -10, 225},
      {-10, 10, 135},
  };
  for (const auto& r : rows) EXPECT_EQ(DirectionAngle(r.dx, r.dy), r.angle) << r.dx << "," << r.dy;
}

TEST(DrawArrowPicture, PicturesPointTheirWay) {
  for (int i = 0; i < NumArrows; ++i) {
    TBitmap b;
    DrawArrowPicture(i, &b);
    ASSERT_EQ(b.Width(), 15);
    ASSERT_EQ(b.Height(), 15);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);  // transparent colour
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x)
        if (b.Canvas()->Pixels(x, y) != clBlack) {
          sx += x - 7;
          sy += y - 7;
          ++n;
        }
    ASSERT_GT(n, 10) << i;
    float a = 0;
    ChooseArrow(i == ArrowR ? 0 : 360 - 45 * i, &a);  // the picture's own direction
    EXPECT_GT(sx * std::cos(a) + sy * std::sin(a), 0) << i;  // mass lies towards the tip
  }
}

TEST(DrawArrowPicture, PicturesInFormsAreTheDrawnOnes) {
  const char* names[NumArrows] = {"r", "ur", "u", "lu", "l", "dl", "d", "rd"};
  for (int i = 0; i < NumArrows; ++i) {
    TBitmap drawn, stored;
    DrawArrowPicture(i, &drawn);
    stored.LoadFromFile(std::string(":/forms/core/arrow_") + names[i] + ".png");
    ASSERT_EQ(stored.Width(), 15) << names[i];
    ASSERT_EQ(stored.Height(), 15);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x)
        EXPECT_EQ(stored.PixelColor(x, y), drawn.PixelColor(x, y)) << names[i] << " " << x << "," << y;
  }
}

TEST(DrawTopView, EqualRadiiCentreTheDiscWithoutArrow) {
  TopViewFixture f;
  auto store = StoreWithRadii(100, 100);
  DrawTopView(store.get(), &f.view, f.arrows);
  TRect disc;
  ASSERT_TRUE(f.Bounds(SlicePaleYellowIndex, &disc));
  EXPECT_NEAR((disc.Left + disc.Right) / 2.0, 64, 1.0);
  EXPECT_NEAR((disc.Top + disc.Bottom) / 2.0, 64, 1.0);
  EXPECT_LE(disc.Width(), 22);
  EXPECT_EQ(f.Count(SliceGreenIndex), 0);  // the border is redrawn pale yellow
  EXPECT_EQ(f.Count(SliceYellowIndex), 0);  // no arrow
  // Circle of R = 50 around (64, 64) and the cross.
  EXPECT_EQ(f.At(64, 15), kGrey192);
  EXPECT_EQ(f.At(15, 64), kGrey192);
  EXPECT_EQ(f.At(113, 64), kGrey192);
  EXPECT_EQ(f.At(64, 40), kGrey192);
  EXPECT_EQ(f.At(30, 30), 0);
}

TEST(DrawTopView, AnInvalidSlotLeavesOutTheDisc) {
  TopViewFixture f;
  auto store = StoreWithRadii(100, 100);
  store->Slots[23].Result.Valid = 0;
  DrawTopView(store.get(), &f.view, f.arrows);
  EXPECT_EQ(f.Count(SlicePaleYellowIndex), 0);
  EXPECT_EQ(f.Count(SliceGreenIndex), 0);
  EXPECT_GT(f.Count(kGrey192), 200);
}

TEST(DrawTopView, ArrowFromADisplacementOfAtLeastS) {
  const struct {
    int dx, dy;
    bool arrow;
    int left, top;  // where the arrow picture goes
  } rows[] = {
      {10, 0, true, 107, 57},   // |dx| = S: ImageR at the right
      {-10, 0, true, 6, 57},    // ImageL at the left
      {9, 9, false, 0, 0},      // both below S: no arrow
      {0, -38, true, 57, 6},    // largest displacement upwards: ImageU at the top
  };
  for (const auto& r : rows) {
    TopViewFixture f;
    DrawTopViewAt(&f.view, true, r.dx, r.dy, f.arrows);
    TRect box;
    bool drawn = f.Bounds(SliceYellowIndex, &box);
    EXPECT_EQ(drawn, r.arrow) << r.dx << "," << r.dy;
    if (!drawn || !r.arrow) continue;
    EXPECT_GE(box.Left, r.left) << r.dx << "," << r.dy;
    EXPECT_GE(box.Top, r.top);
    EXPECT_LE(box.Right, r.left + 15);
    EXPECT_LE(box.Bottom, r.top + 15);
  }
}

TEST(DrawTopView, ArrowPlacementInSinglePrecision) {
  // Solid pictures (only the transparent top-left pixel is black), so that the yellow box is the
  // picture's place. On the axes the sine or cosine of the single-precision angle is a tiny
  // non-zero value whose sign decides the truncation.
  const struct {
    int size, dx, dy, left, top;
  } rows[] = {
      {128, 10, 0, 107, 57},    // ImageR
      {128, 10, 10, 92, 92},    // ImageRD
      {128, 0, 10, 56, 107},    // ImageD: cos(pi/2) is just below 0
      {128, -10, 10, 21, 92},   // ImageDL
      {128, -10, 0, 6, 56},     // ImageL: sin(pi) is just below 0
      {128, -10, -10, 21, 21},  // ImageLU
      {128, 0, -10, 57, 6},     // ImageU: cos(3 pi/2) is just above 0
      {128, 10, -10, 92, 21},   // ImageUR
      {126, 0, 10, 55, 105},    // the core application's top-view size
      {126, -10, 0, 6, 55},
      {126, 0, -10, 56, 6},
  };
  for (const auto& r : rows) {
    TopViewFixture f(r.size);
    for (TImage* arrow : f.arrows) {
      TCanvas* c = arrow->Picture()->Bitmap()->Canvas();
      c->Brush()->SetColor(clYellow);
      c->FillRect(TRect{0, 0, ArrowPictureSize, ArrowPictureSize});
      c->SetPixels(0, 0, clBlack);
    }
    DrawTopViewAt(&f.view, false, r.dx, r.dy, f.arrows);
    TRect box;
    ASSERT_TRUE(f.Bounds(SliceYellowIndex, &box)) << r.size << ": " << r.dx << "," << r.dy;
    EXPECT_EQ(box.Left, r.left) << r.size << ": " << r.dx << "," << r.dy;
    EXPECT_EQ(box.Top, r.top) << r.size << ": " << r.dx << "," << r.dy;
    EXPECT_EQ(box.Width(), ArrowPictureSize) << r.size << ": " << r.dx << "," << r.dy;
    EXPECT_EQ(box.Height(), ArrowPictureSize) << r.size << ": " << r.dx << "," << r.dy;
  }
}

TEST(DrawTopView, DiscPointsInSinglePrecision) {
  // Point 40 of the disc on a 126 x 126 top view (S = 10): its single-precision angle lies just
  // above 2 pi / 3, so cos t x S is just below -5 and x truncates to cx + dx - 6 = 57 + dx.
  const struct {
    int dx, x, y;
  } rows[] = {
      {0, 57, 71},    // disc centred
      {-20, 37, 71},  // displaced to the left
      {-38, 19, 71},  // largest displacement
  };
  for (const auto& r : rows) {
    TopViewFixture f(126);
    DrawTopViewAt(&f.view, true, r.dx, 0, nullptr);
    EXPECT_EQ(f.At(r.x, r.y), SlicePaleYellowIndex) << r.dx;
  }
}

TEST(DrawTopView, DisplacedDiscFromUnequalSides) {
  TopViewFixture f;
  // Ray 32 twice ray 96 on every slot. Worked by hand: the ring smoothing mixes the two sides next
  // to slot 0, leaving a0 = 161, b0 = 138 (u = 39 - 33 = 6 after scaling by 63 / 256), while the
  // plane of slot 12 keeps 200 against 100 (v = 49 - 24 = 25).
  auto store = StoreWithRadii(200, 100);
  DrawTopView(store.get(), &f.view, f.arrows);
  TRect disc;
  ASSERT_TRUE(f.Bounds(SlicePaleYellowIndex, &disc));
  EXPECT_NEAR((disc.Left + disc.Right) / 2.0, 64 - 6, 1.0);
  EXPECT_NEAR((disc.Top + disc.Bottom) / 2.0, 64 - 25, 1.0);
  // Direction 180 + 77 = 257 degrees: ImageU at the top.
  TRect arrow;
  ASSERT_TRUE(f.Bounds(SliceYellowIndex, &arrow));
  EXPECT_LT(arrow.Bottom, 22);
  EXPECT_GE(arrow.Left, 57);
  EXPECT_LE(arrow.Right, 72);
}

TEST(DrawTopView, TinyOrMissingPicturesDrawSafely) {
  auto store = StoreWithRadii(100, 300);
  // Views too small for the circle keep their size and get at most the disc and the arrow.
  for (int size : {0, 1, 3, 16}) {
    TopViewFixture f(size);
    DrawTopView(store.get(), &f.view, f.arrows);
    EXPECT_EQ(f.view.Picture()->Bitmap()->Width(), size);
    EXPECT_EQ(f.view.Picture()->Bitmap()->Height(), size);
  }
  // Without arrow pictures a displaced disc is drawn with its circle and no arrow.
  TImage* none[NumArrows] = {};
  for (TImage* const* arrows : {static_cast<TImage* const*>(none), static_cast<TImage* const*>(nullptr)}) {
    TopViewFixture f;
    DrawTopViewAt(&f.view, true, -30, 30, arrows);
    TRect disc;
    ASSERT_TRUE(f.Bounds(SlicePaleYellowIndex, &disc));
    EXPECT_NEAR((disc.Left + disc.Right) / 2.0, 64 - 30, 1.0);
    EXPECT_EQ(f.At(64, 15), kGrey192);
    EXPECT_EQ(f.Count(SliceYellowIndex), 0);
  }
  // No store or no view: nothing is drawn.
  TopViewFixture f;
  const int background = f.Count(0);
  DrawTopView(nullptr, &f.view, f.arrows);
  DrawTopView(store.get(), nullptr, f.arrows);
  EXPECT_EQ(f.Count(0), background);
  EXPECT_EQ(background, 128 * 128);
}

}  // namespace
