// Volume sum over the slots.
#include "engine/detection/bladder_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<SliceResult> ResultWithRadius(float radius) {
  auto result = std::make_unique<SliceResult>();
  std::memset(static_cast<void*>(result.get()), 0, sizeof(SliceResult));
  for (RayRecord& ray : result->Rays) {
    ray.ConvertedSliceRadius = radius;
    ray.ConvertedRingRadius = 999.0f;  // not used
  }
  return result;
}

TEST(SumSliceVolume, SphereOfConstantRadius) {
  struct Case {
    float scale;   // cm per pixel
    float radius;  // cm
  } cases[] = {{0.04278646f, 3.0f}, {0.025677083f, 2.0f}, {0.059895832f, 5.5f}};
  for (const Case& c : cases) {
    auto result = ResultWithRadius(c.radius / c.scale);
    float volume = 0.0f;
    for (int slot = 0; slot < 24; ++slot) volume = SumSliceVolume(c.scale, slot, 1, result.get());
    // 24 x 128 rays x pi / 2304 = 4 pi / 3.
    const double sphere = 1.05 * 4.0 / 3.0 * M_PI * std::pow(c.radius, 3.0);
    EXPECT_NEAR(volume, sphere, sphere * 1e-5) << c.radius;
  }
}

TEST(SumSliceVolume, ConstantFactorAndPartialSums) {
  auto result = ResultWithRadius(10.0f);
  // One slot: 128 rays of 1000 pixels^3 (scale 1) times the factor 1.05 x pi / 2304.
  const float first = SumSliceVolume(1.0f, 0, 1, result.get());
  EXPECT_EQ(RunningVolumeSum, 128000.0f);
  EXPECT_NEAR(first, 128000.0 * 0.0014317154, 1e-3);
  EXPECT_FLOAT_EQ(first, static_cast<float>(128000.0 * 1.05 * M_PI / 2304.0));
  const float second = SumSliceVolume(1.0f, 1, 1, result.get());
  EXPECT_FLOAT_EQ(second, 2.0f * first) << "partial volume of the slots so far";
  // Index 0 restarts; any other index adds to whatever the sum held.
  EXPECT_EQ(SumSliceVolume(1.0f, 0, 1, result.get()), first);
  EXPECT_FLOAT_EQ(SumSliceVolume(1.0f, 5, 1, result.get()), 2.0f * first);
}

TEST(SumSliceVolume, EachRayIsRoundedOnceIntoTheSum) {
  // The cube of a ray and its addition to the sum are not rounded on the way: a float cube (each
  // product rounded) lands one unit of the last place off for each of these rows.
  struct Case {
    float prior_radius;  // ray 0 of the first slot: the sum the case adds to (scale 1)
    float scale;
    float radius;        // ray 0 of the second slot
  } cases[] = {
      {0.0f, 1.0f, 1.003f},      // a lone cube: 1.00902712, not 1.009027
      {0.0f, 1.0f, 1.013f},      // rounded down where the float cube rounds up
      {10.0f, 1.0f, 3.368f},     // added to 1000: 1038.20471, not 1038.20459
      {10.0f, 0.5f, 6.796f},     // a = 3.398 after the scale
  };
  for (const Case& c : cases) {
    auto prior = ResultWithRadius(0.0f);
    prior->Rays[0].ConvertedSliceRadius = c.prior_radius;
    auto added = ResultWithRadius(0.0f);
    added->Rays[0].ConvertedSliceRadius = c.radius;
    SumSliceVolume(1.0f, 0, 1, prior.get());
    const float start = RunningVolumeSum;
    SumSliceVolume(c.scale, 1, 1, added.get());
    const float a = c.scale * c.radius;
    const float expected = static_cast<float>(static_cast<long double>(start) +
                                              static_cast<long double>(a) * a * a);
    EXPECT_EQ(RunningVolumeSum, expected) << c.radius;
    EXPECT_NE(RunningVolumeSum, start + a * a * a) << "the case tells the roundings apart";
  }
}

TEST(SumSliceVolume, ZeroRadiiAddNothing) {
  auto zero = ResultWithRadius(0.0f);
  float volume = -1.0f;
  for (int slot = 0; slot < 24; ++slot) volume = SumSliceVolume(0.04278646f, slot, 1, zero.get());
  EXPECT_EQ(volume, 0.0f);
  auto some = ResultWithRadius(50.0f);
  const float one = SumSliceVolume(0.04278646f, 0, 1, some.get());
  EXPECT_EQ(SumSliceVolume(0.04278646f, 1, 1, zero.get()), one);
}

}  // namespace
