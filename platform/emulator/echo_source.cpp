// The default echo source of the emulated probe.
#include "platform/emulator/echo_source.h"

// Produces the test pattern by having FillVector take each byte from SampleAt, so a test can
// compute an expected sample directly.
EchoSource::~EchoSource() = default;

uint8_t PatternEchoSource::SampleAt(const EchoRequest& request, int sample) {
  switch (sample) {
    case 0: return static_cast<uint8_t>(request.Plane);
    case 1: return static_cast<uint8_t>(request.Vector);
    case 2: return static_cast<uint8_t>(request.Depth);
    case 3: return static_cast<uint8_t>(request.Planes);
    default:
      // The cast wraps the sum: sample 200 of plane 2, vector 5, depth 1 gives 279, stored as 23.
      return static_cast<uint8_t>(sample + 7 * request.Plane + 3 * request.Vector + 50 * request.Depth);
  }
}

void PatternEchoSource::FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) {
  for (int i = 0; i < EchoSamplesPerVector; ++i) samples[i] = SampleAt(request, i);
}
