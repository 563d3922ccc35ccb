// The depth table, the place of the gender silhouette and the four silhouette pictures.
#include "core/gender_and_depth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan_settings.h"
#include "platform/vcl/graphics.h"

namespace {

TEST(SelectDepthConfig, SetsScalesAndGeometryOfEachDepth) {
  const struct {
    int depth;
    float pixel;
    int geometry;
  } rows[] = {{0, 0.025677083f, 21}, {1, 0.04278646f, 13}, {2, 0.059895832f, 9}};
  for (const auto& r : rows) {
    DepthSetting = r.depth;
    SelectDepthConfig();
    EXPECT_EQ(PixelSize, r.pixel) << r.depth;
    EXPECT_EQ(LabelPixelSize, 2.0f * r.pixel) << r.depth;  // exactly twice
    EXPECT_EQ(DepthConfigOf(r.depth)->Geometry, r.geometry);
  }
  // Outside the table nothing changes.
  DepthSetting = 7;
  SelectDepthConfig();
  EXPECT_EQ(PixelSize, 0.059895832f);
  EXPECT_EQ(DepthConfigOf(3), nullptr);
  EXPECT_EQ(DepthConfigOf(-1), nullptr);
}

TEST(GenderOverlayRect, KeepsTheSilhouetteSizeOnScreen) {
  const struct {
    int control, bitmap;
    TRect rect;
  } rows[] = {
      {256, 512, {10, 10, 73, 73}},  // two bitmap pixels per screen pixel
      {512, 512, {10, 10, 41, 41}},
      {1024, 512, {10, 10, 41, 41}},  // enlarged: 32 x 0.5 + 31 still rounds down to 32
      {0, 512, {0, 0, 0, 0}},         // a control not yet laid out: nothing is drawn
  };
  for (const auto& r : rows) {
    const TRect t = GenderOverlayRect(r.control, r.bitmap, 32, 32);
    EXPECT_EQ(t.Left, r.rect.Left) << r.control;
    EXPECT_EQ(t.Top, r.rect.Top) << r.control;
    EXPECT_EQ(t.Right, r.rect.Right) << r.control;
    EXPECT_EQ(t.Bottom, r.rect.Bottom) << r.control;
  }
}

}  // namespace

namespace {

TEST(GenderSilhouettes, WhiteOutlinesOnBlackCrossedByTheirLine) {
  const struct {
    const char* file;
    bool vertical;
  } rows[] = {{"female_horiz", false}, {"female_vert", true}, {"male_horiz", false}, {"male_vert", true}};
  std::vector<std::vector<TColor>> figures;
  for (const auto& r : rows) {
    TBitmap b;
    b.LoadFromFile(std::string(":/forms/core/silhouette_") + r.file + ".png");
    ASSERT_EQ(b.Width(), 32) << r.file;
    ASSERT_EQ(b.Height(), 32) << r.file;
    EXPECT_EQ(b.PixelFormat(), pf1bit) << r.file;
    int white = 0;
    std::vector<TColor> figure;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const TColor c = b.PixelColor(x, y);
        ASSERT_TRUE(c == clWhite || c == clBlack) << r.file << " " << x << "," << y;
        if (c == clWhite) ++white;
        // The figure without its crossing line, to tell the two figures apart.
        const bool on_line = r.vertical ? x == 16 : y == 20;
        figure.push_back(on_line ? clBlack : c);
      }
    // The crossing line runs from edge to edge; the outline is thin.
    for (int i = 0; i < 32; ++i)
      EXPECT_EQ(r.vertical ? b.PixelColor(16, i) : b.PixelColor(i, 20), clWhite) << r.file << " " << i;
    EXPECT_LT(white, 32 * 32 / 4) << r.file;
    figures.push_back(figure);
  }
  EXPECT_NE(figures[0], figures[2]) << "woman and man differ";
  EXPECT_NE(figures[1], figures[3]);
}

}  // namespace
