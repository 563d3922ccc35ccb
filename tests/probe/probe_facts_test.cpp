// The depth table against the sampling it rests on, and the probe data's record of it.
#include "platform/probe/probe_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/probe/probe_data_format.h"

namespace {

TEST(ProbeDepths, ScalesFollowTheReachOfAVector) {
  // 512 raw samples reach 9.86, 16.43 and 23.0 cm (rounded); the slice image shows them on 384
  // rows, the label image on 192.
  const double reachCm[ProbeDepthCount] = {9.86, 16.43, 23.0};
  for (int d = 0; d < ProbeDepthCount; ++d) {
    const ProbeDepth& entry = ProbeDepths[d];
    const double reach = ProbeSamplesPerVector * RawSampleMetres(entry.Decimation) * 100.0;
    EXPECT_NEAR(reach, reachCm[d], 0.005) << d;
    EXPECT_NEAR(entry.PixelSize, reachCm[d] / 384.0, 1e-8) << d;
    EXPECT_EQ(entry.LabelPixelSize, 2.0f * entry.PixelSize) << d;
    EXPECT_NEAR(entry.DepthCm, reach, 0.5) << d;
  }
}

TEST(ProbeDepths, OtherDepthsAreTakenAs16cm) {
  for (int depth : {-1, 3, 100}) EXPECT_EQ(&ProbeDepthOf(depth), &ProbeDepths[1]) << depth;
  for (int depth = 0; depth < ProbeDepthCount; ++depth) EXPECT_EQ(&ProbeDepthOf(depth), &ProbeDepths[depth]);
}

TEST(ProbeDataFormat, MemoryBlocksCarryTheirDepthsDecimation) {
  for (int depth = 0; depth < ProbeDepthCount; ++depth) {
    for (int i = 0; i < probedata::MemoryBlockCount; ++i) {
      std::vector<uint8_t> block(probedata::MemoryBlocks[i].Size);
      probedata::GenerateMemoryBlock(depth, i, block.data());
      EXPECT_EQ(block[3], ProbeDepths[depth].Decimation) << depth << " " << i;
      EXPECT_EQ(probedata::MemoryBlockDepth(probedata::MemoryBlocks[i].ProbeAddress, block.data(), block.size()), depth);
    }
  }
}

TEST(BeamWidthSamples, ApertureInTheNearFieldThenLinear) {
  struct Case {
    int decimation;
    float n, width;
  } cases[] = {
      {3, 0.0f, 57.0f}, {5, 0.0f, 34.0f}, {7, 0.0f, 24.0f},  // the aperture in whole samples
      {5, 275.0f, 34.0f}, {5, 300.0f, 37.0f},                // 16 cm: far field from sample 276
      {3, 500.0f, 62.0f}, {7, 600.0f, 74.0f},                // about 0.1244 n at any decimation
  };
  for (const Case& c : cases) EXPECT_EQ(BeamWidthSamples(c.n, c.decimation), c.width) << c.decimation << " " << c.n;
}

}  // namespace
