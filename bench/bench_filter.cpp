// Speed of the slice filter and its hot kernels on a realistic slice: speckle with an echo-poor
// ellipse (a bladder) below the centre. Figures in ms per call, one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/filter/float_matrix.h"
#include "engine/filter/nlm_filter.h"
#include "engine/filter/slice_filter.h"

namespace {

// Times the slice filter as a whole and its kernels separately on one synthetic slice. Every
// benchmark first calls BuildSlice, which fills the shared slice and matrices on the first call
// only, so the benchmarks can run in any order or alone. The kernel benchmarks share Output as
// their destination, and each Scalar benchmark passes the same arguments as its counterpart, so
// the two times compare directly.
SliceFrame Slice;
FloatMatrix Input;      // the slice decimated and normalised, 128 x 128
FloatMatrix Patch;      // Input with mirrored margins of 5, 138 x 138
FloatMatrix Output;

// The fixed seed gives the same samples on each run, so timings of different builds use equal
// input.
void BuildSlice() {
  static bool built = false;
  if (built) return;
  built = true;
  std::mt19937 rng(1234);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  std::memset(&Slice, 0, sizeof(Slice));
  Slice.Header[sfNumRow] = MaxNumVectors;
  Slice.Header[sfNumCol] = NumSamples;
  Slice.Header[sfEightBit] = 1;
  for (int v = 0; v < MaxNumVectors; ++v) {
    for (int s = 0; s < NumSamples; ++s) {
      // Fully developed speckle: Rayleigh amplitude; the ellipse holds only weak echoes.
      const float ex = (v - 64.0f) / 40.0f;
      // The ellipse is centred on vector 64, sample 300. On vector 64, sample 400 gives ey = 0.83
      // and lies inside, while sample 430 gives 1.08 and lies outside.
      const float ey = (s - 300.0f) / 120.0f;
      const float mean = ex * ex + ey * ey < 1.0f ? 8.0f : 70.0f;
      const float a = gauss(rng);
      const float b = gauss(rng);
      const float amplitude = mean * std::sqrt(a * a + b * b);
      // Clipping before the cast keeps the bright tail within the eight-bit range that the header
      // declares.
      Slice.Samples[v][s] = static_cast<uint16_t>(std::min(amplitude, 255.0f));
    }
  }
  DecimateFrame(&Input, &Slice, 1, 4);
  MatNormalize(&Input, &Input);
  // Padding comes last so that the margins mirror normalised values; 128 + 2 * 5 gives the 138.
  MatPadSymmetric(&Patch, &Input, 5, 5);
}

void BM_NlmFilter(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    NlmFilter(&Output, &Input, 5, 4, 0.6f);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_NlmFilter)->Unit(benchmark::kMillisecond);

void BM_NlmFilterScalar(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    NlmFilterScalar(&Output, &Input, 5, 4, 0.6f);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_NlmFilterScalar)->Unit(benchmark::kMillisecond);

void BM_MatIntegral(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    MatIntegral(&Output, &Patch);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_MatIntegral)->Unit(benchmark::kMillisecond);

void BM_MatIntegralScalar(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    MatIntegralScalar(&Output, &Patch);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_MatIntegralScalar)->Unit(benchmark::kMillisecond);

void BM_SquaredDiffIntegral(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    // Both offsets stay within the margin of 5 around Patch.
    SquaredDiffIntegral(&Output, &Patch, -3, 2);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_SquaredDiffIntegral)->Unit(benchmark::kMillisecond);

void BM_SquaredDiffIntegralScalar(benchmark::State& state) {
  BuildSlice();
  for (auto _ : state) {
    SquaredDiffIntegralScalar(&Output, &Patch, -3, 2);
    benchmark::DoNotOptimize(Output.Data[0]);
  }
}
BENCHMARK(BM_SquaredDiffIntegralScalar)->Unit(benchmark::kMillisecond);

void BM_FilterSlice(benchmark::State& state) {
  BuildSlice();
  // These settings are globals, not arguments of FilterSlice, so they are set before the loop.
  NlmStrength = 0.6f;
  NlmVariant = 2;
  DirectionalGainOn = 1;
  for (auto _ : state) {
    FilterSlice(1, 4, &Slice, &FilteredFrame, &MaskFrame);
    benchmark::DoNotOptimize(FilteredFrame.Samples[0][0]);
  }
}
BENCHMARK(BM_FilterSlice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
