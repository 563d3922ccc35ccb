// The depth table and the place of the gender silhouette.
#include "core/gender_and_depth.h"

#include <gtest/gtest.h>

#include "engine/scan_settings.h"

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
