// Rendering cost of the echo phantoms: one rotation plane (128 vectors of 512 samples), which the
// emulated probe renders when the first vector of a plane is asked for.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/emulator/patient_phantom.h"
#include "platform/emulator/tank_phantom.h"

namespace {

void BM_RenderTankPlane(benchmark::State& state) {
  auto tank = MakeTankPhantom(TankPreset::Healthy);
  std::vector<uint8_t> out(128 * 512);
  int plane = 0;
  for (auto _ : state) {
    tank->RenderPlane(0, plane++ % 24, 24, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderTankPlane)->Unit(benchmark::kMillisecond);

void BM_RenderPatientPlane(benchmark::State& state) {
  PatientPhantomOptions options;
  options.VolumeMl = 300;
  auto patient = MakePatientPhantom(options);
  std::vector<uint8_t> out(128 * 512);
  int plane = 0;
  for (auto _ : state) {
    patient->RenderPlane(1, plane++ % 24, 24, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderPatientPlane)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
