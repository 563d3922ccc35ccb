// A live pre-scan through the library as a host loads it, with the emulated probe streaming at
// the probe's full frame rate for the depth: one vector per echo round trip to the depth's end,
// 128 vectors a frame. Counts the frames the probe sent against the ikLive images the host
// received over 10 s; none may be lost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/emulator/phantom_select.h"
#include "platform/probe/probe_facts.h"
#include "platform/vcl/forms.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

// Frames per second when every vector waits for the echo from the end of its depth.
double FullFrameRate(int depth) {
  const double depth_m = ProbeSamplesPerVector * RawSampleMetres(ProbeDepthOf(depth).Decimation);
  return 1.0 / (ProbeVectorsPerPlane * 2.0 * depth_m / ProbeSpeedOfSound);
}

void BM_LivePreScanAtFullFrameRate(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  static const int kDepthsCm[3] = {10, 16, 23};
  Screen()->SetWorkAreaOverride(TRect{0, 0, 1280, 800});
  EmulatedProbeConfig config;
  config.Echoes = MakePhantomFromText("patient:300ml");
  config.FramesPerSecond = FullFrameRate(depth);
  auto probe = std::make_shared<EmulatedProbe>(config);
  UseEmulatedProbe(probe);
  CoreHost host;
  if (!host.Load()) {
    state.SkipWithError(host.Error().c_str());
    return;
  }
  const corehost::CoreExports& core = host.Core();
  core.StartCore(CoreHost::RecordingCallback());
  host.PumpUntil([&] { return core.IsProbeConnected() == crOk; }, 20s);
  if (depth != 1) {
    core.SetScanDepth(kDepthsCm[depth]);
    host.PumpUntil([&] { return core.IsProbeConnected() == crOk && probe->MemoryDepth() == depth; }, 20s);
  }
  core.PreScan();
  host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 5; });
  for (auto _ : state) {
    const uint64_t packets0 = probe->PacketsSent();
    const size_t images0 = CoreHost::RecordsOfKind(ikLive).size();
    host.Pump(10s);
    const uint64_t packets1 = probe->PacketsSent();
    const size_t images1 = CoreHost::RecordsOfKind(ikLive).size();
    const double sent = static_cast<double>(packets1 - packets0) / ProbeVectorsPerPlane;
    const double received = static_cast<double>(images1 - images0);
    state.counters["fps"] = config.FramesPerSecond;
    state.counters["frames_sent"] = sent;
    state.counters["images_received"] = received;
    // A frame in flight at either end of the window counts on one side only.
    state.counters["lost"] = sent - received > 1.0 ? sent - received : 0.0;
  }
  core.StopCore();
  host.Unload();
}
BENCHMARK(BM_LivePreScanAtFullFrameRate)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The window needs no display: Qt's offscreen platform unless the caller chose one.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
