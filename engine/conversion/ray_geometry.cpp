// Beam-width model and radius widening, all in single precision.
#include "engine/conversion/ray_geometry.h"

#include <cmath>

#include "engine/scan_settings.h"

namespace {

constexpr float Aperture = 0.011f;          // transducer aperture width, m
constexpr float SpeedOfSound = 1540.0f;     // m/s
constexpr double SamplingRate = 12e6;       // sampling clock of the probe, Hz
constexpr double CentreFrequency = 2.25e6;  // Hz

// Raw samples are taken every 3, 5 or 7 clocks at 10, 16 or 23 cm.
float Decimation() {
  switch (DepthSetting) {
    case 0: return 3.0f;
    case 2: return 7.0f;
    default: return 5.0f;
  }
}

}  // namespace

float BeamWidthSamples(float n) {
  const float ts = static_cast<float>(1.0 / SamplingRate);
  const float wavelength = static_cast<float>(1540.0 / CentreFrequency);
  const float m = Decimation();
  const float z = n * ts * m * SpeedOfSound * 0.5f;                    // depth, m
  const float near_field = Aperture * Aperture / (2.0f * wavelength);  // 0.0883929 m
  const float width = z < near_field ? Aperture : (2.0f * wavelength / Aperture) * z;
  return std::floor(width / SpeedOfSound * 2.0f / ts / m);
}

float ConvertRayRadius(float /*sector_angle*/, float factor, float /*centre_column*/,
                       float centre_row, int ray, float radius) {
  // Work in raw samples: a vector's 512 samples span the image's 384 rows.
  const float r = radius * 512.0f / 384.0f;
  const float c = centre_row * 512.0f / 384.0f;
  // These ray angles run from straight up (ray 0) in steps of 2 pi / 127; they serve only here.
  const float step = static_cast<float>(2.0 * M_PI / 127.0);
  const float phi = static_cast<float>(M_PI / 2.0) - static_cast<float>(ray) * step;

  // Contour point relative to the top of the image on the centre line; kept below the top so
  // that the angle stays defined.
  const float x = std::cos(phi) * r;
  float y = c - std::sin(phi) * r;
  if (y < 1.0f) y = 1.0f;
  const float d = std::sqrt(x * x + y * y);
  const float a = std::atan(x / y);
  const float delta = phi - a;

  const float g = BeamWidthSamples(std::floor(d + 0.5f));
  const float u = std::fabs(g * factor * 0.5f * std::cos(delta) * std::cos(phi));
  return (r + u) * 384.0f / 512.0f;
}
