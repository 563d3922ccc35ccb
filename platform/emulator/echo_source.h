// Echo source of the emulated probe: what the probe "sees" along one ray of one rotation plane.
//
// The emulated probe asks its echo source for every vector it streams. A source is a pure
// function of its request: the same request always gives the same 512 samples, so tests can
// predict every packet. Realistic scenes (test tank, patient) are further implementations of this
// interface; PatternEchoSource below is the simple default.
#pragma once

#include <cstdint>

#include "platform/os/platform_api.h"

constexpr int EchoSamplesPerVector = 512;  // samples along one ray
constexpr int EchoVectorsPerPlane = 128;   // rays of one rotation plane

// One vector to produce.
struct EchoRequest {
  int32_t Depth;   // scan depth read from the uploaded memory set: 0 = 10 cm, 1 = 16 cm, 2 = 23 cm
  int32_t Plane;   // rotation plane 0..Planes-1; the live pre-scan always shows plane 0
  int32_t Planes;  // rotation positions of the sweep (6, 12 or 24; the last count the probe was set to)
  int32_t Vector;  // ray 0..127 across the sector
  int32_t Live = 0;   // 1 for a frame of the live pre-scan, 0 for a scan slice
  int32_t Frame = 0;  // frames (live frames and scan slices) the probe streamed before this one
};

class BELMARIN_API EchoSource {
 public:
  virtual ~EchoSource();

  // Writes the 512 echo samples (sample 0 nearest the probe) of `request` into `samples`.
  // Called on the emulated probe's stream thread only, one call at a time; must not block.
  virtual void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) = 0;
};

// Deterministic pattern that encodes the request, so that tests can tell every vector apart:
// sample 0 = plane, sample 1 = vector, sample 2 = depth, sample 3 = planes, and sample i >= 4 is
// (i + 7 * plane + 3 * vector + 50 * depth) mod 256.
class BELMARIN_API PatternEchoSource : public EchoSource {
 public:
  void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) override;

  // The value PatternEchoSource writes at `sample` for `request`.
  static uint8_t SampleAt(const EchoRequest& request, int sample);
};
