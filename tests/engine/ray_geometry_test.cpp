// Beam width and the widening of outline radii.
#include "engine/conversion/ray_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scan_settings.h"

namespace {

TEST(BeamWidthSamples, NearAndFarField) {
  struct Case {
    int depth;
    float n;
    float width;
  } cases[] = {
      {0, 0.0f, 57.0f},    // 10 cm, near field: the aperture
      {1, 0.0f, 34.0f},    // 16 cm
      {2, 0.0f, 24.0f},    // 23 cm
      {1, 275.0f, 34.0f},  // 16 cm, still near field
      {1, 276.0f, 34.0f},  // first far-field sample, same width
      {1, 300.0f, 37.0f},
      {1, 500.0f, 62.0f},  // far field: about 0.1244 x n whatever the decimation
      {0, 500.0f, 62.0f},
      {2, 600.0f, 74.0f},
      {0, 459.0f, 57.0f},  // 10 cm: far field from sample 460
      {2, 196.0f, 24.0f},  // 23 cm: far field from sample 197
  };
  for (const Case& c : cases) {
    DepthSetting = c.depth;
    EXPECT_EQ(BeamWidthSamples(c.n), c.width) << "depth " << c.depth << " n " << c.n;
  }
}

TEST(ConvertRayRadius, WidensTowardsTheSides) {
  DepthSetting = 1;  // 16 cm
  struct Case {
    int ray;
    float factor;
    float radius;
    float widened;
  } cases[] = {
      {32, 1.0f, 101.0f, 112.87f},  // horizontal ray: the largest correction
      {32, 0.45f, 101.0f, 106.34f},
      {0, 1.0f, 101.0f, 101.0f},    // vertical ray: almost none
      {32, 1.0f, 0.0f, 12.75f},     // radius 0: the beam width at the centre point
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ConvertRayRadius(111.0f, c.factor, 255.0f, 191.0f, c.ray, c.radius), c.widened,
                0.005f)
        << "ray " << c.ray << " factor " << c.factor << " radius " << c.radius;
  }
  // Sector angle and centre column do not enter the result.
  EXPECT_EQ(ConvertRayRadius(111.0f, 1.0f, 255.0f, 191.0f, 32, 101.0f),
            ConvertRayRadius(90.0f, 1.0f, 17.0f, 191.0f, 32, 101.0f));
}

TEST(ConvertRayRadius, CorrectionLargestAtTheSides) {
  DepthSetting = 1;
  auto correction = [](int ray) {
    return ConvertRayRadius(111.0f, 1.0f, 255.0f, 191.0f, ray, 80.0f) - 80.0f;
  };
  // Rays 0 and 64 run nearly vertically (angles pi/2 - i x 2 pi / 127), rays 32 and 96 nearly
  // horizontally.
  EXPECT_LT(correction(0), 0.01f);
  EXPECT_LT(correction(64), 0.3f);
  EXPECT_GT(correction(32), 10.0f);
  EXPECT_GT(correction(96), 10.0f);
  for (int ray = 0; ray < 128; ++ray) {
    EXPECT_GE(correction(ray), 0.0f) << ray;
    EXPECT_LE(correction(ray), std::max(correction(32), correction(96)) + 0.5f) << ray;
  }
}

TEST(ConvertRayRadius, ContourAboveTheImageStaysDefined) {
  DepthSetting = 1;
  // Centre row 10 and radius 100 put the upper contour points above the image; y is held at 1.
  for (int ray = 0; ray < 128; ++ray) {
    const float widened = ConvertRayRadius(111.0f, 1.0f, 255.0f, 10.0f, ray, 100.0f);
    EXPECT_TRUE(std::isfinite(widened)) << ray;
    EXPECT_GE(widened, 100.0f - 1e-3f) << ray;
  }
}

}  // namespace
