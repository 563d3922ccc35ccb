// Sample geometry of the emulated probe, matched to the engine's scan conversion.
#include "platform/emulator/phantom_geometry.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double SpeedOfSound = 1540.0;   // m/s
constexpr double SamplingClock = 12.0e6;  // Hz
constexpr int DecimatedStep = 4;          // the engine keeps every 4th raw sample

}  // namespace

ProbeGeometry GeometryForDepth(int depth) {
  static constexpr int decimation[3] = {3, 5, 7};
  static constexpr int apex[3] = {21, 13, 9};
  if (depth < 0 || depth > 2) depth = 1;
  ProbeGeometry g;
  g.Decimation = decimation[depth];
  g.ApexDistance = apex[depth];
  g.SampleCm = g.Decimation * SpeedOfSound / (2.0 * SamplingClock) * 100.0;
  g.ApexRangeCm = g.ApexDistance * DecimatedStep * g.SampleCm;
  g.PixelSizeCm = PhantomRawSamples * g.SampleCm / PhantomImageHeight;
  return g;
}

double VectorAngle(double vector) {
  return (vector / (PhantomVectors - 1) - 0.5) * PhantomSectorAngleDeg * Pi / 180.0;
}

double PlaneAngle(int plane, int planes) {
  if (planes <= 0) return 0.0;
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
  const double along = depthCm + geometry.ApexRangeCm;
  const double range = std::sqrt(lateralCm * lateralCm + along * along);
  const double angle = std::atan2(lateralCm, along);
  const double decimated = range / (DecimatedStep * geometry.SampleCm);  // from the apex
  const double pixels = decimated * PhantomImageHeight / (PhantomRawSamples / DecimatedStep - 1);
  const double apexRow = -static_cast<double>(geometry.ApexDistance) * PhantomImageHeight /
                         (PhantomRawSamples / DecimatedStep);
  return {(PhantomImageWidth - 1) / 2.0 + pixels * std::sin(angle), apexRow + pixels * std::cos(angle)};
}

double BeamWidthCm(const ProbeGeometry& geometry, int sample) {
  // Single precision and whole samples, as the engine's own beam model.
  const float ts = 1.0f / 12.0e6f;
  const float wavelength = 1540.0f / 2.25e6f;
  const float aperture = 0.011f;
  const float m = static_cast<float>(geometry.Decimation);
  const float z = static_cast<float>(sample) * ts * m * 1540.0f * 0.5f;
  const float nearField = aperture * aperture / (2.0f * wavelength);
  const float width = z < nearField ? aperture : (2.0f * wavelength / aperture) * z;
  const float samples = std::floor(width / 1540.0f * 2.0f / ts / m);
  return samples * geometry.SampleCm;
}
