// Volume sum over the slots of a scan.
#include "engine/detection/bladder_volume.h"

#include <cmath>

float RunningVolumeSum = 0.0f;

float SumSliceVolume(float scale, int index, uint8_t /*use_slice_radius*/,
                     const SliceResult* result) {
  if (index == 0) RunningVolumeSum = 0.0f;
  for (int k = 0; k < NumRays; ++k) {
    const float a = scale * result->Rays[k].ConvertedSliceRadius;
    // The cube and the addition are carried in extended precision; only the sum is rounded to a
    // float, once per ray.
    RunningVolumeSum = static_cast<float>(static_cast<long double>(RunningVolumeSum) +
                                          static_cast<long double>(a) * a * a);
  }
  // r^3 / 3 x |sin| x dtheta x dphi summed over the rays and planes, with |sin| taken at its mean
  // over the circle (2 / pi) and an overall factor of 1.05. The factors are multiplied in this
  // order: 1.05 as a float, 2, 1 / (3 pi) in extended precision, pi / 64 and pi / 24 as floats.
  const long double factor = static_cast<long double>(1.05f) * 2.0L *
                             (1.0L / (3.0L * 3.14159265358979323846264338327950288L)) *
                             static_cast<long double>(static_cast<float>(M_PI / 64.0)) *
                             static_cast<long double>(static_cast<float>(M_PI / 24.0));
  return static_cast<float>(factor * static_cast<long double>(RunningVolumeSum));
}
