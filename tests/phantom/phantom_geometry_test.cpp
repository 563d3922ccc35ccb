// The phantoms' sample geometry against the engine's scan conversion: a point reflector rendered
// by the echo model shows in the slice image where the geometry says it should.
#include "platform/emulator/phantom_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/conversion/scan_conversion.h"
#include "engine/scan_settings.h"
#include "engine/acquisition/slice_frame.h"
#include "platform/emulator/echo_model.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Water with one tiny reflector, smaller than a sample: only the ray through it sees it, as a
// specular echo of fixed strength on entry and exit.
class PointScene : public PhantomScene {
 public:
  explicit PointScene(PhantomPoint p) : p_(p) {}
  PhantomMedium MediumAt(const PhantomPoint& q) const override {
    const double dx = q.X - p_.X, dy = q.Y - p_.Y, dz = q.Z - p_.Z;
    return dx * dx + dy * dy + dz * dz < 0.005 * 0.005 ? PhantomMedium{0.0f, 1} : PhantomMedium{0.0f, 0};
  }
  float WallEcho(int, int) const override { return 100.0f; }
  bool IsFluid(int) const override { return false; }

 private:
  PhantomPoint p_;
};

TEST(PhantomGeometry, SampleSpacingAndApexByDepth) {
  struct Case {
    int depth;
    int decimation, apex;
    double sampleCm, pixelCm;
  } cases[] = {
      {0, 3, 21, 0.01925, 0.025677083},     // 10 cm
      {1, 5, 13, 0.032083333, 0.04278646},  // 16 cm
      {2, 7, 9, 0.044916667, 0.059895832},  // 23 cm
  };
  for (const Case& c : cases) {
    const ProbeGeometry g = GeometryForDepth(c.depth);
    EXPECT_EQ(g.Decimation, c.decimation);
    EXPECT_EQ(g.ApexDistance, c.apex);
    EXPECT_NEAR(g.SampleCm, c.sampleCm, 1e-6);
    EXPECT_NEAR(g.ApexRangeCm, c.apex * 4 * c.sampleCm, 1e-5);
    EXPECT_NEAR(g.PixelSizeCm, c.pixelCm, 0.001 * c.pixelCm);  // close to the engine's PixelSize
    // Raw sample n on the axis lies n steps below the probe face.
    EXPECT_NEAR(SamplePoint(g, 0.0, VectorAngle(63.5), 100).Z, 100 * g.SampleCm, 1e-9);
  }
}

TEST(PhantomGeometry, VectorsAndPlanes) {
  const ProbeGeometry g = GeometryForDepth(1);
  EXPECT_NEAR(VectorAngle(0), -55.5 * Pi / 180, 1e-12);   // vector 0 on the left
  EXPECT_NEAR(VectorAngle(127), 55.5 * Pi / 180, 1e-12);
  EXPECT_NEAR(PlaneAngle(6, 24), Pi / 4, 1e-12);          // 7.5 degrees a plane
  EXPECT_NEAR(PlaneAngle(3, 6), Pi / 2, 1e-12);
  // The right side of plane 6 of 24 looks towards 45 degrees; the elevation offset is at right angles.
  const PhantomPoint p = SamplePoint(g, PlaneAngle(6, 24), VectorAngle(127), 200, 0.5);
  const double lateral = (g.ApexRangeCm + 200 * g.SampleCm) * std::sin(55.5 * Pi / 180);
  EXPECT_NEAR(p.X, lateral * std::cos(Pi / 4) - 0.5 * std::sin(Pi / 4), 1e-9);
  EXPECT_NEAR(p.Y, lateral * std::sin(Pi / 4) + 0.5 * std::cos(Pi / 4), 1e-9);
}

TEST(PhantomGeometry, BeamWidthFollowsTheEngineModel) {
  // Near field: the aperture, in whole samples (57, 34, 24); far field grows about 0.1244 n.
  EXPECT_NEAR(BeamWidthCm(GeometryForDepth(0), 0), 57 * GeometryForDepth(0).SampleCm, 1e-9);
  EXPECT_NEAR(BeamWidthCm(GeometryForDepth(1), 0), 34 * GeometryForDepth(1).SampleCm, 1e-9);
  EXPECT_NEAR(BeamWidthCm(GeometryForDepth(2), 0), 24 * GeometryForDepth(2).SampleCm, 1e-9);
  EXPECT_NEAR(BeamWidthCm(GeometryForDepth(1), 300), 37 * GeometryForDepth(1).SampleCm, 1e-9);
}

TEST(PhantomGeometry, PointReflectorLandsAtTheExpectedPixel) {
  // A reflector placed where raw sample `sample` of vector `vector` looks, in plane 6 of 12 (whose
  // right side looks along +y), rendered by the echo model, decimated as the engine decimates and
  // scan-converted by the engine.
  struct Case {
    int depth;
    int vector, sample;  // samples are multiples of 4: the engine keeps every 4th
  } cases[] = {
      {0, 64, 100},   // 10 cm, next to the axis, shallow
      {0, 64, 400},   // deep
      {0, 20, 300},   // left
      {0, 110, 200},  // right
      {1, 64, 120},   // 16 cm
      {1, 64, 440},
      {1, 30, 280},
      {2, 64, 440},   // 23 cm
      {2, 100, 260},
  };
  std::unique_ptr<SliceFrame> frame(new SliceFrame{});
  std::vector<uint8_t> raw(PhantomVectors * PhantomRawSamples);
  std::vector<uint8_t> image(PhantomImageWidth * PhantomImageHeight);
  const double planeAngle = PlaneAngle(6, 12);
  for (const Case& c : cases) {
    const ProbeGeometry g = GeometryForDepth(c.depth);
    SetScanGeometry(111.0f, g.ApexDistance, 128, 128);
    const PhantomPoint point = SamplePoint(g, planeAngle, VectorAngle(c.vector), c.sample);
    PhantomEchoSource source(std::make_shared<PointScene>(point), {}, 5);
    source.RenderPlane(c.depth, 6, 12, raw.data());
    frame->Header[sfNumRow] = 128;
    frame->Header[sfNumCol] = 128;
    for (int v = 0; v < 128; ++v)
      for (int k = 0; k < 128; ++k) frame->Samples[v][k] = raw[v * PhantomRawSamples + 4 * k];
    ConvertFrameImage(128, frame.get(), image.data());

    const SliceImagePosition expected = SliceImagePixel(g, point.Y, point.Z);
    // The reflector's spot: the centroid of the pixels above half the brightest one.
    int best = 0;
    for (uint8_t value : image)
      if (value < 128) best = std::max(best, static_cast<int>(value));
    double sum = 0, sumRow = 0, sumCol = 0;
    for (int r = 0; r < PhantomImageHeight; ++r)
      for (int col = 0; col < PhantomImageWidth; ++col) {
        const int value = image[r * PhantomImageWidth + col];
        if (value < 128 && 2 * value > best) sum += value, sumRow += value * r, sumCol += value * col;
      }
    const double bestRow = sumRow / sum, bestCol = sumCol / sum;
    const std::string where = std::to_string(c.depth) + " " + std::to_string(c.vector) + " " + std::to_string(c.sample);
    EXPECT_GT(best, 60) << where;
    EXPECT_NEAR(bestCol, expected.Column, 2.0) << where;
    EXPECT_NEAR(bestRow, expected.Row, 2.0) << where;
    // Next to the axis the row is the depth in PixelSize steps, up to the converter's stretch of
    // 128 samples over 127 intervals.
    if (c.vector == 64) {
      EXPECT_NEAR(bestRow, point.Z / g.PixelSizeCm, 1.0 + 0.01 * PhantomImageHeight) << where;
    }
  }
}

}  // namespace
