// The main window's layout rules as plain functions: command-column scale, font fit, image row
// and the resize rectangle.
#include "core/dark_form_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CtrlsScale, ScalesDesignHeightsOfATallWorkArea) {
  // sPanelCtrls 1018 high against its design 614.
  const float scale = CtrlsScale(1018, 614);
  EXPECT_FLOAT_EQ(scale, 1.8422005f);
  const struct {
    int design;
    float factor;
    int expected;
  } rows[] = {
      {81, scale, 149},           // gender container (recorded 81)
      {84, scale, 154},           // depth container
      {54, scale, 99},            // single-button containers
      {26, scale, 47},            // "Scan Depth [cm]" caption panel
      {8, scale, 14},             // the depth container's top spacer
      {37, scale * 0.75f, 51},    // sPanel7, a bottom-aligned panel
      {8, scale * 0.75f, 11},     // bottom spacers
  };
  for (const auto& r : rows) EXPECT_EQ(ScaledHeight(r.design, r.factor), r.expected) << r.design;
}

// A measure that makes every caption `w` x `h` pixels until the size drops to `fits_at` or below.
MeasureText FitsAt(int fits_at, int w, int h, std::vector<int>* visited) {
  return [=](int size, const std::string&, int* tw, int* th) {
    if (visited && (visited->empty() || visited->back() != size)) visited->push_back(size);
    *tw = size <= fits_at ? 1 : w;
    *th = size <= fits_at ? 1 : h;
  };
}

TEST(FitCommandFont, ReducesByTheFactorOfTheKindThatFails) {
  const struct {
    FontFitItem::Kind kind;
    std::vector<int> sizes;
  } rows[] = {
      {FontFitItem::kPanelCaption, {30, 26, 23, 20, 17, 15, 13, 11, 9, 8}},  // x 0.9f
      {FontFitItem::kButton, {30, 26, 23, 20, 17, 15, 13, 11, 9, 8}},        // x 0.9f
      {FontFitItem::kButtonWithGlyph, {30, 24, 19, 15, 12, 9}},             // x 0.8f
  };
  for (const auto& r : rows) {
    std::vector<int> visited;
    const int last = r.sizes.back();
    EXPECT_EQ(FitCommandFont({{r.kind, 100, 40, "x"}}, FitsAt(last, 1000, 1000, &visited), 1), last);
    EXPECT_EQ(visited, r.sizes) << r.kind;
  }
}

TEST(FitCommandFont, LimitsUseSinglePrecisionFactors) {
  const struct {
    FontFitItem::Kind kind;
    int width, height, tw, th;
    bool fits;
  } rows[] = {
      {FontFitItem::kPanelCaption, 230, 100, 206, 1, true},    // trunc(230 x 0.89999998) = 206
      {FontFitItem::kPanelCaption, 230, 100, 207, 1, false},
      {FontFitItem::kButton, 230, 100, 195, 1, true},          // trunc(230 x 0.85000002) = 195
      {FontFitItem::kButton, 230, 100, 196, 1, false},
      {FontFitItem::kButtonWithGlyph, 230, 100, 172, 1, true}, // trunc(230 x 0.75) = 172
      {FontFitItem::kButtonWithGlyph, 230, 100, 173, 1, false},
      {FontFitItem::kButton, 300, 42, 1, 25, true},            // trunc(42 x 0.60000002) = 25
      {FontFitItem::kButton, 300, 42, 1, 26, false},
      {FontFitItem::kButtonWithGlyph, 300, 42, 1, 21, true},   // trunc(42 x 0.5) = 21
      {FontFitItem::kButtonWithGlyph, 300, 42, 1, 22, false},
  };
  for (const auto& r : rows) {
    MeasureText fixed = [&](int size, const std::string&, int* w, int* h) {
      *w = size == 30 ? r.tw : 0;
      *h = size == 30 ? r.th : 0;
    };
    EXPECT_EQ(FitCommandFont({{r.kind, r.width, r.height, "x"}}, fixed, 1) == 30, r.fits)
        << r.kind << " " << r.width << "x" << r.height << " text " << r.tw << "x" << r.th;
  }
}

TEST(FitCommandFont, RestartsFromTheFirstItemAfterEachReduction) {
  // The second item fails at 30 only; the first fails at 26 only. Each reduction rescans from the
  // first, so the first item is measured again at 26 and reduces once more, to 23.
  std::vector<std::pair<int, std::string>> calls;
  MeasureText measure = [&](int size, const std::string& text, int* w, int* h) {
    calls.push_back({size, text});
    const bool fail = (text == "b" && size == 30) || (text == "a" && size == 26);
    *w = fail ? 1000 : 1;
    *h = 1;
  };
  EXPECT_EQ(FitCommandFont({{FontFitItem::kButton, 100, 40, "a"}, {FontFitItem::kButton, 100, 40, "b"}},
                           measure, 1),
            23);
  const std::vector<std::pair<int, std::string>> expected = {
      {30, "a"}, {30, "b"}, {26, "a"}, {23, "a"}, {23, "b"}};
  EXPECT_EQ(calls, expected);
}

TEST(FitCommandFont, StopsAtTheFloorWhenNothingFits) {
  MeasureText never = [](int, const std::string&, int* w, int* h) { *w = 10000; *h = 10000; };
  EXPECT_EQ(FitCommandFont({{FontFitItem::kButton, 100, 40, "x"}}, never, 6), 6);
  EXPECT_EQ(FitCommandFont({{FontFitItem::kButtonWithGlyph, 100, 40, "x"}}, never, 6), 6);
  // Nothing to measure: the starting size.
  EXPECT_EQ(FitCommandFont({}, never, 6), 30);
}

TEST(LayImageRow, HalvesToAMultipleOfEightAndWidensTheGap) {
  const struct {
    int width, hori, gap, vert;
  } rows[] = {
      {476, 232, 4, 240},  // vertical image wider: gap stays 4
      {481, 240, 3, 237},  // horizontal wider by 3: the gap takes the difference
      {512, 256, 4, 252},  // horizontal wider by 4
      {0, 0, 4, -4},
  };
  for (const auto& r : rows) {
    const ImageRow row = LayImageRow(r.width);
    EXPECT_EQ(row.hori, r.hori) << r.width;
    EXPECT_EQ(row.gap, r.gap) << r.width;
    EXPECT_EQ(row.vert, r.vert) << r.width;
  }
}

TEST(AdjustSizingRect, KeepsAtLeastTheDesignSizeOnAGridOf16) {
  const struct {
    TRect in, out;
  } rows[] = {
      {{5, 0, 900, 900}, {5, 0, 1024, 896}},      // right to 1029 then 1024; bottom 900 to 896
      {{0, 0, 1023, 700}, {0, 0, 1008, 768}},     // 1023 - 0 + 1 is not below 1024: only rounded
      {{-40, -20, 100, 100}, {-40, -20, 976, 736}},  // grown from the left and top edges
      {{0, 0, 1600, 1200}, {0, 0, 1600, 1200}},   // already on the grid
  };
  for (const auto& r : rows) {
    TRect t = r.in;
    AdjustSizingRect(&t);
    EXPECT_EQ(t.Left, r.out.Left);
    EXPECT_EQ(t.Top, r.out.Top);
    EXPECT_EQ(t.Right, r.out.Right) << r.in.Left << "," << r.in.Top << "," << r.in.Right << "," << r.in.Bottom;
    EXPECT_EQ(t.Bottom, r.out.Bottom) << r.in.Left << "," << r.in.Top << "," << r.in.Right << "," << r.in.Bottom;
  }
}

}  // namespace
