// Radius widening by the probe's beam model, all in single precision.
#include "engine/conversion/ray_geometry.h"

#include <cmath>

#include "engine/scan_settings.h"
#include "platform/probe/probe_facts.h"

float BeamWidthSamples(float n) { return BeamWidthSamples(n, ProbeDepthOf(DepthSetting).Decimation); }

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
