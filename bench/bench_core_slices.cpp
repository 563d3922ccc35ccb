// The main window's slice handler in process, one thread: from the last vector of a live frame to
// its ikLive callback (goal 3 ms), and from the last vector of slot 23 to the ikResult callback
// (goal 10 ms). The vectors before the last, and the slots before 23, are fed outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <memory>

#include "core/core_application.h"
#include "core/core_state.h"
#include "core/dark_form.h"
#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/emulator/phantom_select.h"

namespace {

int last_kind = -1;
void BELMARIN_STDCALL Note(int32_t, int32_t, int32_t kind, int32_t, int32_t, int32_t, int32_t) {
  last_kind = kind;
}

// The library's window, made once, with the patient phantom's echoes precomputed per plane.
struct Window {
  Window() {
    Screen()->SetWorkAreaOverride(TRect{0, 0, 1280, 800});
    InitCoreApplication();
    DarkForm->TimerCheckForUsbDevice->SetEnabled(false);
    CallbackSlot = &Note;
    RotationPositions = 24;
    auto echoes = MakePhantomFromText("patient:300ml");
    for (int plane = 0; plane < 24; ++plane)
      for (int v = 0; v < EchoVectorsPerPlane; ++v) echoes->FillVector({1, plane, 24, v}, samples[plane][v]);
  }
  // Vectors [from, to) of `plane` (-1: a live frame, which shows plane 0).
  void Feed(int plane, int from, int to) {
    for (int v = from; v < to; ++v) {
      ReceiveVector(counter, 0, static_cast<unsigned>(plane + 1), 0, static_cast<unsigned>(v),
                    samples[plane < 0 ? 0 : plane][v]);
      counter = static_cast<uint8_t>(counter + 1);
    }
  }
  // The 1 ms timer's ticks until the queue is empty.
  void Drain() {
    while (SliceQueue.ReadIndex.load() != SliceQueue.WriteIndex.load()) DarkForm->TimerCheckMemMgrTimer(nullptr);
  }
  uint8_t samples[24][EchoVectorsPerPlane][EchoSamplesPerVector];
  uint8_t counter = 0;
};

Window& TheWindow() {
  static std::unique_ptr<Window> w(new Window);
  return *w;
}

void BM_LiveFrameToCallback(benchmark::State& state) {
  Window& w = TheWindow();
  DarkForm->ChangeScanState(ssPreScan);
  SetAcquisition(true);
  for (auto _ : state) {
    state.PauseTiming();
    w.Feed(-1, 0, EchoVectorsPerPlane - 1);
    last_kind = -1;
    state.ResumeTiming();
    w.Feed(-1, EchoVectorsPerPlane - 1, EchoVectorsPerPlane);
    DarkForm->TimerCheckMemMgrTimer(nullptr);
    if (last_kind != ikLive) state.SkipWithError("no live image");
  }
}
BENCHMARK(BM_LiveFrameToCallback)->Unit(benchmark::kMillisecond);

void BM_LastSlotToResult(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    DarkForm->ChangeScanState(ssScan);
    SetAcquisition(true);
    for (int plane = 0; plane < 23; ++plane) {
      w.Feed(plane, 0, EchoVectorsPerPlane);
      w.Drain();
    }
    w.Feed(23, 0, EchoVectorsPerPlane - 1);
    last_kind = -1;
    state.ResumeTiming();
    w.Feed(23, EchoVectorsPerPlane - 1, EchoVectorsPerPlane);
    DarkForm->TimerCheckMemMgrTimer(nullptr);
    if (last_kind != ikResult) state.SkipWithError("no result");
  }
}
BENCHMARK(BM_LastSlotToResult)->Unit(benchmark::kMillisecond);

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
