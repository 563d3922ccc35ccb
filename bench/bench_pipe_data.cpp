// Cost of one vector packet on the reader thread: OnPipeData's decode and ReceiveVector, per
// packet of either length. A probe sends about 1,000 packets a second in pre-scan.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/link/probe_link.h"
#include "engine/acquisition/slice_queue.h"

namespace {

void BM_OnPipeData(benchmark::State& state) {
  const DWORD length = static_cast<DWORD>(state.range(0));
  uint8_t packet[576];
  std::memset(packet, 0x5A, sizeof(packet));
  packet[2] = 0;  // live
  SetAcquisition(true);
  unsigned counter = 0;
  for (auto _ : state) {
    packet[4] = static_cast<uint8_t>(counter & 127);
    packet[7] = static_cast<uint8_t>(counter);
    benchmark::DoNotOptimize(OnPipeData(packet, length));
    ++counter;
    if ((counter & 127) == 0) {
      // Keep the live-frame limit from dropping frames: take the notices as the UI thread would.
      SliceNotice notice;
      while (PollSliceQueue(&notice)) {
      }
      PendingLiveFrames = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnPipeData)->Arg(576)->Arg(520);

}  // namespace
BENCHMARK_MAIN();
