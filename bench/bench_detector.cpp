// Speed of the detection steps: scan conversion of one filtered frame into the slice image and
// the label image, the whole per-slice detection (filter included), and the end of a scan
// (radius conversion, check and gap filling, volume over 24 slots).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/detection/bladder_detector.h"
#include "engine/detection/bladder_volume.h"
#include "engine/conversion/scan_conversion.h"
#include "engine/scan_settings.h"
#include "engine/filter/slice_filter.h"
#include "engine/detection/slice_segmentation.h"

namespace {

void Setup() {
  NlmStrength = 0.6f;
  NlmVariant = 2;
  DirectionalGainOn = 1;
  DepthSetting = 1;
  SetScanGeometry(111.0f, 13, 128, 128);
}

// Speckle with an echo-poor disc on the centre line, 128 vectors of `samples` samples.
std::unique_ptr<SliceFrame> SpeckleFrame(int samples, int slot) {
  auto frame = std::make_unique<SliceFrame>();
  std::memset(frame.get(), 0, sizeof(SliceFrame));
  frame->Header[sfNumRow] = 128;
  frame->Header[sfNumCol] = samples;
  frame->Header[sfEightBit] = 1;
  frame->Header[sfSlot] = slot;
  const double sector = 111.0 * M_PI / 180.0;
  uint32_t seed = 7;
  for (int v = 0; v < 128; ++v) {
    const double angle = (v / 127.0 - 0.5) * sector;
    for (int n = 0; n < samples; ++n) {
      const double distance = (n * 128.0 / samples + 13.0) * 384.0 / 127.0;
      const double x = 255.5 + distance * std::sin(angle);
      const double y = -39.0 + distance * std::cos(angle);
      seed = seed * 1664525u + 1013904223u;
      const int speckle = static_cast<int>(seed >> 24);
      const bool poor = std::hypot(x - 255.5, y - 190.0) < 60.0;
      frame->Samples[v][n] = static_cast<uint16_t>(poor ? speckle / 16 : 80 + speckle * 175 / 255);
    }
  }
  return frame;
}

void BM_ConvertFrameImage(benchmark::State& state) {
  Setup();
  auto frame = SpeckleFrame(128, 0);
  static uint8_t image[384][512];
  for (auto _ : state) {
    ConvertFrameImage(128, frame.get(), &image[0][0]);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ConvertFrameImage)->Unit(benchmark::kMicrosecond);

void BM_ConvertLabelImage(benchmark::State& state) {
  Setup();
  auto frame = SpeckleFrame(128, 0);
  for (int v = 0; v < 128; ++v) {
    for (int s = 0; s < 128; ++s) frame->Samples[v][s] = frame->Samples[v][s] < 60 ? 0 : 255;
  }
  static uint8_t label[192][256];
  for (auto _ : state) {
    ConvertLabelImage(129, 128, 130, frame.get(), &label[0][0]);
    benchmark::DoNotOptimize(label);
  }
}
BENCHMARK(BM_ConvertLabelImage)->Unit(benchmark::kMicrosecond);

void BM_ProcessSlice(benchmark::State& state) {
  Setup();
  std::unique_ptr<SliceStore> store(new SliceStore);
  TBladderDetector detector(store.get());
  auto frame = SpeckleFrame(512, 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.DetectScanSlice(frame.get()));
  }
}
BENCHMARK(BM_ProcessSlice)->Unit(benchmark::kMillisecond);

// The work after the last slot's detection: ConvertRadii for the 24 slots, CheckScan filling 16
// invalid slots (the most a valid scan can have), and the volume sum.
void BM_EndOfScan(benchmark::State& state) {
  Setup();
  std::unique_ptr<SliceStore> store(new SliceStore);
  TBladderDetector detector(store.get());
  auto frame = SpeckleFrame(512, 0);
  for (int s = 0; s < MaxNumSlices; ++s) {
    frame->Header[sfSlot] = s;
    detector.DetectScanSlice(frame.get());
  }
  const int invalid[] = {1, 2, 3, 5, 6, 7, 9, 10, 13, 14, 15, 17, 18, 19, 21, 22};
  float volume = 0.0f;
  for (auto _ : state) {
    for (int s : invalid) store->Slots[s].Result.Valid = 0;
    for (int s = 0; s < MaxNumSlices; ++s) detector.ConvertRadii(s, 0, SectorAngle, 1.0f);
    uint8_t too_many = 0;
    benchmark::DoNotOptimize(detector.CheckScan(1, &too_many));
    for (int s = 0; s < MaxNumSlices; ++s) {
      volume = SumSliceVolume(PixelSize, s, 1, &store->Slots[s].Result);
    }
    benchmark::DoNotOptimize(volume);
  }
  state.counters["ml"] = volume;
}
BENCHMARK(BM_EndOfScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
