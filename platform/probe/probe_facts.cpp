// The beam-width model, in single precision.
#include "platform/probe/probe_facts.h"

#include <cmath>

// Turns the sample index into a depth, finds the beam's width in metres there and expresses it as
// two-way travel time in decimated samples.
float BeamWidthSamples(float n, int decimation) {
  const float aperture = static_cast<float>(ProbeAperture);
  const float c = static_cast<float>(ProbeSpeedOfSound);
  const float ts = static_cast<float>(1.0 / ProbeSamplingRate);
  const float wavelength = static_cast<float>(ProbeSpeedOfSound / ProbeCentreFrequency);
  const float m = static_cast<float>(decimation);
  const float z = n * ts * m * c * 0.5f;                               // depth, m
  const float near_field = aperture * aperture / (2.0f * wavelength);  // 0.0883929 m
  // Both branches give the aperture at the limit, so the width does not jump.
  const float width = z < near_field ? aperture : (2.0f * wavelength / aperture) * z;
  // Near field at decimation 3: 0.011 / 1540 x 2 x 12e6 / 3 = 57.14, so 57.
  return std::floor(width / c * 2.0f / ts / m);
}
