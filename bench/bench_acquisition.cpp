// ReceiveVector per vector, for scan slices at each rotation count and for live frames taken as
// they arrive (so that the live-frame limit never drops one); and the two whole-frame passes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/scan_settings.h"
#include "engine/acquisition/slice_queue.h"
#include "platform/os/win_atomic.h"

namespace {

void BM_ReceiveVectorScan(benchmark::State& state) {
  RotationPositions = static_cast<int32_t>(state.range(0));
  SetAcquisition(false);
  SetAcquisition(true);
  uint8_t data[512];
  std::memset(data, 77, sizeof(data));
  int counter = 0;
  unsigned vector = 0, slice = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReceiveVector(counter, 0, slice + 1, 0, vector, data));
    counter = (counter + 1) & 0xFF;
    if (++vector == 128) {
      vector = 0;
      slice = (slice + 1) % static_cast<unsigned>(RotationPositions.load());
      SliceNotice notice;
      while (PollSliceQueue(&notice)) {
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiveVectorScan)->Arg(24)->Arg(12)->Arg(6);

void BM_ReceiveVectorLive(benchmark::State& state) {
  SetAcquisition(false);
  SetAcquisition(true);
  uint8_t data[512];
  std::memset(data, 33, sizeof(data));
  int counter = 0;
  unsigned vector = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReceiveVector(counter, 0, 0, 0, vector, data));
    counter = (counter + 1) & 0xFF;
    if (++vector == 128) {
      vector = 0;
      // Stand in for the consumer without timing its copy: take the notice, clear the count.
      SliceNotice notice;
      while (PollSliceQueue(&notice)) {
      }
      InterlockedExchange(&PendingLiveFrames, 0);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiveVectorLive);

void BM_CopySliceFrame(benchmark::State& state) {
  static SliceFrame copy;
  for (auto _ : state) benchmark::DoNotOptimize(CopySliceFrame(3, &copy));
}
BENCHMARK(BM_CopySliceFrame);

void BM_BuildSliceFrame(benchmark::State& state) {
  static RawSlice raw;
  static SliceFrame frame;
  std::memset(raw.Samples, 5, sizeof(raw.Samples));
  for (auto _ : state) benchmark::DoNotOptimize(BuildSliceFrame(&frame, &raw));
}
BENCHMARK(BM_BuildSliceFrame);

}  // namespace

BENCHMARK_MAIN();
