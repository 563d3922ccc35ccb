// How many ticks a second the class library's 1 ms timer delivers while the thread does nothing
// but pump its messages, as the core library's slice timer runs on the host's thread. Reported as
// the counter ticks_per_second (goal: at least 900).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/vcl/forms.h"
#include "platform/vcl/timers.h"

namespace {

void BM_OneMillisecondTimerRate(benchmark::State& state) {
  TApplication app;
  TTimer timer(&app);
  timer.SetInterval(1);
  long long ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) app.ProcessMessages();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ticks_per_second"] = static_cast<double>(ticks) / seconds;
}
BENCHMARK(BM_OneMillisecondTimerRate)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
