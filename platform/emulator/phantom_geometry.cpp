// Sample geometry of the emulated probe, matched to the engine's scan conversion.
#include "platform/emulator/phantom_geometry.h"

#include <cmath>

namespace {

// Maps plane, vector and sample numbers to points in the body, and points of a slice to image
// pixels. Both directions start from the ProbeGeometry of a depth setting and measure range from
// the apex, which lies ApexRangeCm behind the skin. Lengths are in centimetres and angles in
// radians.
constexpr double Pi = 3.14159265358979323846;
constexpr int DecimatedStep = 4;  // the engine keeps every 4th raw sample

}  // namespace

ProbeGeometry GeometryForDepth(int depth) {
  const ProbeDepth& entry = ProbeDepthOf(depth);
  ProbeGeometry g;
  g.Decimation = entry.Decimation;
  g.ApexDistance = entry.ApexDistance;
  g.SampleCm = RawSampleMetres(g.Decimation) * 100.0;
  // ApexDistance counts decimated samples, hence the factor of 4 before the raw sample length
  // applies.
  g.ApexRangeCm = g.ApexDistance * DecimatedStep * g.SampleCm;
  g.PixelSizeCm = PhantomRawSamples * g.SampleCm / PhantomImageHeight;
  return g;
}

double VectorAngle(double vector) {
  // Vector 0 lies half the sector to the negative side, the last vector half to the positive side,
  // and fractional vectors fall between.
  return (vector / (PhantomVectors - 1) - 0.5) * PhantomSectorAngleDeg * Pi / 180.0;
}

double PlaneAngle(int plane, int planes) {
  if (planes <= 0) return 0.0;
  // Planes share half a turn, since each slice covers both sides of the axis: 12 planes stand 15
  // degrees apart.
  return plane * Pi / planes;
}

PhantomRay MakePhantomRay(const ProbeGeometry& geometry, double planeAngle, double vectorAngle) {
  return {geometry.ApexRangeCm, geometry.SampleCm, std::sin(vectorAngle), std::cos(vectorAngle),
          std::cos(planeAngle), std::sin(planeAngle)};
}

PhantomPoint SamplePoint(const ProbeGeometry& geometry, double planeAngle, double vectorAngle, double sample,
                         double elevationCm) {
  return MakePhantomRay(geometry, planeAngle, vectorAngle).At(sample, elevationCm);
}

SliceImagePosition SliceImagePixel(const ProbeGeometry& geometry, double lateralCm, double depthCm) {
  // Depth counts from the skin, so the apex distance is added before taking range and angle.
  const double along = depthCm + geometry.ApexRangeCm;
  const double range = std::sqrt(lateralCm * lateralCm + along * along);
  const double angle = std::atan2(lateralCm, along);
  const double decimated = range / (DecimatedStep * geometry.SampleCm);  // from the apex
  const double pixels = decimated * PhantomImageHeight / (PhantomRawSamples / DecimatedStep - 1);
  // Negative because the apex lies above the image's top row; a lateral position of 0 lands on the
  // middle column.
  const double apexRow = -static_cast<double>(geometry.ApexDistance) * PhantomImageHeight /
                         (PhantomRawSamples / DecimatedStep);
  return {(PhantomImageWidth - 1) / 2.0 + pixels * std::sin(angle), apexRow + pixels * std::cos(angle)};
}

double BeamWidthCm(const ProbeGeometry& geometry, int sample) {
  return BeamWidthSamples(static_cast<float>(sample), geometry.Decimation) * geometry.SampleCm;
}
