// The probe's physical facts: its transducer, its sampling and what each scan depth sets. The
// engine, the emulated probe and the tests take them from here, so that the picture the engine
// draws and the echoes the emulator renders rest on the same numbers. Pure data and pure
// functions; any thread.
#pragma once

#include <cstdint>

// Transducer and sampling.
constexpr double ProbeAperture = 0.011;          // transducer aperture width, m
constexpr double ProbeCentreFrequency = 2.25e6;  // Hz
constexpr double ProbeSpeedOfSound = 1540.0;     // m/s, in tissue and water alike
constexpr double ProbeSamplingRate = 12e6;       // sampling clock of the probe, Hz
constexpr double ProbeSectorAngle = 111.0;       // degrees swept by the vectors of one plane
constexpr int ProbeVectorsPerPlane = 128;
constexpr int ProbeSamplesPerVector = 512;       // raw samples of one vector

constexpr int ProbeDepthCount = 3;

// What one scan depth sets.
struct ProbeDepth {
  int DepthCm;           // nominal depth: 10, 16, 23
  int Decimation;        // raw samples are taken every 3, 5 or 7 sampling clocks
  int ApexDistance;      // the scan conversion's apex distance in decimated samples: 21, 13, 9
  float PixelSize;       // cm per pixel of the 512 x 384 slice image
  float LabelPixelSize;  // cm per pixel of the 256 x 192 label image, twice PixelSize
  float PhantomFactor;   // radius conversion factor when phantom correction is on
};

constexpr ProbeDepth ProbeDepths[ProbeDepthCount] = {
    {10, 3, 21, 0.025677083f, 2.0f * 0.025677083f, 0.1f},
    {16, 5, 13, 0.04278646f, 2.0f * 0.04278646f, 0.45f},
    {23, 7, 9, 0.059895832f, 2.0f * 0.059895832f, 1.1f},
};

// The entry of `depth` (0 = 10 cm, 1 = 16 cm, 2 = 23 cm); any other value is taken as 1 (16 cm).
constexpr const ProbeDepth& ProbeDepthOf(int depth) {
  return ProbeDepths[depth >= 0 && depth < ProbeDepthCount ? depth : 1];
}

// Depth in metres spanned by one raw sample at `decimation`: decimation x 1540 / (2 x 12 MHz).
constexpr double RawSampleMetres(int decimation) {
  return decimation * ProbeSpeedOfSound / (2.0 * ProbeSamplingRate);
}

// Beam width in raw samples (a whole number) at raw sample index `n` (a whole number) of a vector
// sampled at `decimation`: the aperture in the near field, growing linearly with depth in the far
// field. Computed in single precision throughout.
float BeamWidthSamples(float n, int decimation);
