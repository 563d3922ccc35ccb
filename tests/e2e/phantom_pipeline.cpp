// Phantom scans through the engine, for the end-to-end tests.
#include "tests/e2e/phantom_pipeline.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/gender_and_depth.h"
#include "core/slice_handling.h"
#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/conversion/scan_conversion.h"
#include "engine/detection/bladder_volume.h"
#include "engine/filter/slice_filter.h"
#include "engine/link/probe_commands.h"
#include "engine/link/probe_link.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/os/mm_time.h"
#include "platform/probe/probe_facts.h"
#include "platform/vcl/graphics.h"
#include "tests/support/timeout_scale.h"
#include "verification/phantom_analysis.h"

namespace phantomtest {

namespace {

// Takes the waiting slice notices and detects their slots as the core application's slice
// handler does for a scan.
void TakeNotices(Detection* detection) {
  SliceNotice notice;
  while (PollSliceQueue(&notice)) {
    // A notice with a negative slot, or one whose frame TakeSliceFrame does not hand over, is
    // dropped and the loop goes on to the next, so a bad notice never ends the draining.
    const int slot = NoticeSlot(notice.Zero, notice.Slot);
    if (slot < 0 || !TakeSliceFrame(detection->Store.get(), slot)) continue;
    const SliceFrame& work = detection->Store->WorkFrame;
    if (work.Header[sfLive] != 0) continue;  // a live frame left over from before the scan
    // The slot comes from the frame's own header, not from the notice. The count below goes up per
    // detected frame, not per distinct slot.
    DetectScanSlot(detection->Detector.get(), detection->Store.get(), static_cast<int>(work.Header[sfSlot]));
    ++detection->SlicesProcessed;
  }
}

}  // namespace

// The settings are globals that stay in force after the scan. DepthSetting has to be stored before
// SelectDepthConfig, which takes no argument.
void ConfigureEngine(int depth) {
  SelectNlmFilterSetting();
  DepthSetting = depth;
  SelectDepthConfig();
  RotationPositions = 24;
  PhantomCorrection = 0;
}

// The detection must be a fresh one: SlicesProcessed is not reset here, so a second scan into the
// same object would end at 48 and be reported as an error.
std::string ScanDirect(EchoSource& echoes, int depth, Detection* detection) {
  ConfigureEngine(depth);
  SetAcquisition(true);
  // Runs on from one scan to the next and wraps from 255 to 0.
  static uint8_t counter = 0;
  uint8_t samples[EchoSamplesPerVector];
  for (int plane = 0; plane < 24; ++plane) {
    for (int v = 0; v < EchoVectorsPerPlane; ++v) {
      echoes.FillVector({depth, plane, 24, v}, samples);
      // The echo source counts planes from 0 and ReceiveVector from 1, so plane 0 goes in as 1 and
      // plane 23 as 24.
      ReceiveVector(counter++, 0, static_cast<unsigned>(plane + 1), 0, static_cast<unsigned>(v), samples);
    }
    TakeNotices(detection);
  }
  SetAcquisition(false);
  if (detection->SlicesProcessed != 24) return "slices processed: " + std::to_string(detection->SlicesProcessed);
  return "";
}

std::string ScanThroughProbe(std::shared_ptr<EchoSource> echoes, int depth, Detection* detection) {
  EmulatedProbeConfig config;
  config.Echoes = std::move(echoes);
  config.FramesPerSecond = 60.0;
  auto probe = std::make_shared<EmulatedProbe>(config);
  // The emulated probe has to be in place before the USB objects are created and the connection
  // looks for it.
  UseEmulatedProbe(probe);
  ConfigureEngine(depth);
  CreateUsbObjects();
  if (!ConnectProbe()) return "probe not found";
  if (probe->MemoryDepth() != depth) return "memory set of depth " + std::to_string(probe->MemoryDepth());
  if (!SetScanState(ssScan)) return "scan not started";
  const auto deadline = std::chrono::steady_clock::now() + testsupport::ScaledLimit(std::chrono::seconds(60));
  // Running out of time is no separate error: the loop just ends, and the count below 24 is
  // reported after the link is shut down.
  while (detection->SlicesProcessed < 24 && std::chrono::steady_clock::now() < deadline) {
    TakeNotices(detection);
    Sleep(1);  // the core application's 1 ms timer
  }
  SetScanState(ssFreeze);
  DestroyUsbObjects();
  if (detection->SlicesProcessed != 24) return "slices processed: " + std::to_string(detection->SlicesProcessed);
  return "";
}

// Call it after the last slice is detected. A scan that fails the check gets volume 0 and
// ScanVolume is not run.
void FinishScan(Detection* detection) {
  detection->Valid = CheckFinishedScan(detection->Detector.get(), detection->Store.get());
  detection->VolumeMl = detection->Valid ? ScanVolume(detection->Store.get()) : 0.0f;
}

void AnalyzeSliceImages(const SliceStore& store) {
  ClearFrameStore();
  // As the library hands each slice image to the host: copied into an 8-bit bitmap, scan line r
  // from image row r, and passed by its handle.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(SliceImageWidth, SliceImageHeight);
  for (int slot = 0; slot < 24; ++slot) {
    for (int r = 0; r < SliceImageHeight; ++r)
      std::memcpy(bitmap.ScanLine(r), store.Slots[slot].Image[r], SliceImageWidth);
    // Frames are numbered 1 to 24. The one bitmap is refilled on each pass, so its handle shows
    // this slot's image only until the next.
    StoreScanFrame(slot + 1, bitmap.Handle());
  }
  AnalyzeScan();
}

// Reads the frame store, so AnalyzeSliceImages comes first, and overwrites the shared analysis
// buffer and both phantom images.
std::string DescribeSlice(int slice) {
  CombineScanSlice(slice);
  const PhantomSliceInput input{AnalysisBuffer, AnalysisStride, FrameStride, FrameRows};
  // Length per image row. With 400 rows f is about 0.0247, which gives h = 122 (rounded), o = 243
  // and u = 364 (both cut off).
  const float f = 9.87f / static_cast<float>(input.Height);
  const int h = static_cast<int>(3.0f / f + 0.5f);
  const int o = static_cast<int>(6.0f / f);
  const int u = static_cast<int>(9.0f / f);
  BytesToMatrix(input, PhantomImageA);
  SmoothMatrix(PhantomImageA);
  BinarizeMatrix(PhantomImageA, o, u, PhantomImageB);
  const int dL = TraceSphereEdge(EdgeDirection::Left, PhantomImageB, o, u, h);
  const int dR = TraceSphereEdge(EdgeDirection::Right, PhantomImageB, o, u, h);
  // Integer mean, so walks of 101 and 104 give 102; multiplying by f turns rows back into a
  // length.
  const int n = (dL + dR) / 2;
  const int volume = SphereVolume(static_cast<float>(n) * f);
  const TVolumeClass cls = ClassifyVolume(volume);
  const float z = SumRoiPixels(PhantomImageB);
  char line[160];
  std::snprintf(line, sizeof line, "slice %d: walks %3d %3d, N %3d, %4d ml, %-5s, reference sum %5.0f%s", slice + 1,
                dL, dR, n, volume, cls == vcSmall ? "small" : cls == vcLarge ? "large" : "none", z,
                z < 75.0f ? "" : " (dirty)");
  return line;
}

}  // namespace phantomtest
