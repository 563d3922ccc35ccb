// Where the emulated probe's samples lie in space, and where the engine's scan conversion shows a
// point of a rotation plane in the 512 x 384 slice image. This is the one place that ties the
// phantoms' physical scenes to the engine's pictures; every phantom samples its scene through it.
//
// Coordinates are centimetres. The probe axis points straight down; z is the depth below the
// probe face (raw sample 0 on the axis), x and y are horizontal, with plane 0 turned towards +x.
// Pure functions, any thread.
#pragma once

#include "platform/os/platform_api.h"
#include "platform/probe/probe_facts.h"

constexpr double PhantomSectorAngleDeg = ProbeSectorAngle;
constexpr int PhantomVectors = ProbeVectorsPerPlane;
constexpr int PhantomRawSamples = ProbeSamplesPerVector;
constexpr int PhantomImageWidth = 512;
constexpr int PhantomImageHeight = 384;

struct PhantomPoint {
  double X, Y, Z;
};

// Sampling of one scan depth (0 = 10 cm, 1 = 16 cm, 2 = 23 cm).
struct ProbeGeometry {
  int Decimation;       // of the depth's ProbeDepth entry: 3, 5, 7
  int ApexDistance;     // of the depth's ProbeDepth entry: 21, 13, 9
  double SampleCm;      // depth step of one raw sample: Decimation x 1540 / (2 x 12 MHz)
  double ApexRangeCm;   // virtual apex to raw sample 0: ApexDistance x 4 raw samples
  double PixelSizeCm;   // 512 raw samples on 384 rows: the engine's PixelSize, which takes the
                        // reach rounded to 9.86, 16.43 and 23.0 cm, to 0.05 %
};

// Geometry of `depth`; depths outside 0..2 are taken as 1 (16 cm).
BELMARIN_API ProbeGeometry GeometryForDepth(int depth);

// Angle of vector v from the probe axis, in radians; vector 0 on the left of the image.
BELMARIN_API double VectorAngle(double vector);

// Angle by which plane `plane` of `planes` is turned about the probe axis, in radians.
BELMARIN_API double PlaneAngle(int plane, int planes);

// One ray of one plane, with its directions worked out once.
struct PhantomRay {
  double ApexRangeCm, SampleCm;
  double SinVector, CosVector;  // of the ray's angle from the probe axis
  double CosPlane, SinPlane;    // of the plane's turn about the axis

  // The point of raw sample `sample` (may be fractional), `elevationCm` off the plane.
  PhantomPoint At(double sample, double elevationCm = 0.0) const {
    const double range = ApexRangeCm + sample * SampleCm;
    const double lateral = range * SinVector;
    return {lateral * CosPlane - elevationCm * SinPlane, lateral * SinPlane + elevationCm * CosPlane,
            range * CosVector - ApexRangeCm};
  }
};

BELMARIN_API PhantomRay MakePhantomRay(const ProbeGeometry& geometry, double planeAngle, double vectorAngle);

// The point that raw sample `sample` (may be fractional) of a ray shows, for a ray at
// `vectorAngle` in a plane turned by `planeAngle`, with `elevationCm` offset at right angles to
// the plane (0 on the ray itself). The image's right side looks along the plane's direction.
BELMARIN_API PhantomPoint SamplePoint(const ProbeGeometry& geometry, double planeAngle, double vectorAngle,
                                      double sample, double elevationCm = 0.0);

// Position of an in-plane point (lateral cm to the image's right, depth cm below the probe face)
// in the slice image, as the engine's scan conversion maps it: columns from the left, rows from
// the top, fractional. The conversion places decimated sample s (raw sample 4 s) at
// (ApexDistance + s) x 384 / 127 pixels from an apex 3 x ApexDistance rows above the top row.
struct SliceImagePosition {
  double Column, Row;
};
BELMARIN_API SliceImagePosition SliceImagePixel(const ProbeGeometry& geometry, double lateralCm, double depthCm);

// Beam width in centimetres at raw sample `sample`: the probe's beam model (BeamWidthSamples),
// which the engine widens its outlines with, in whole samples of the depth.
BELMARIN_API double BeamWidthCm(const ProbeGeometry& geometry, int sample);
