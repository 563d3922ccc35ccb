// Runs phantom scans through the engine for the end-to-end tests: the engine set up as the core
// application sets it up, a scan detected slot by slot into a SliceStore, and the slice images
// handed to the verification analysis as the library delivers them.
#pragma once

#include <memory>
#include <string>

#include "engine/detection/bladder_detector.h"
#include "engine/detection/slice_store.h"
#include "platform/emulator/echo_source.h"

namespace phantomtest {

// The engine's settings as the core application stores them at start-up and for `depth` (0..2):
// filter settings, pixel scales, scan-conversion geometry, 24 rotation positions, no phantom
// correction.
void ConfigureEngine(int depth);

// A SliceStore with its detector; the store is large, so it lives on the heap.
struct Detection {
  std::unique_ptr<SliceStore> Store{new SliceStore};
  std::unique_ptr<TBladderDetector> Detector{new TBladderDetector(Store.get())};
  int SlicesProcessed = 0;
  uint8_t Valid = 0;          // CheckScan of the whole scan
  float VolumeMl = 0.0f;      // SumSliceVolume over the 24 slots, when valid
};

// A scan of 24 planes at `depth` through the emulated probe on the USB kit: the probe link
// connects and uploads, the scan is started, the reader thread feeds ReceiveVector, and the slice
// notices are taken from the slice queue and detected as the core application does. Returns an
// empty string on success, else what went wrong.
std::string ScanThroughProbe(std::shared_ptr<EchoSource> echoes, int depth, Detection* detection);

// The same scan without the USB link: each plane's vectors go straight into ReceiveVector.
std::string ScanDirect(EchoSource& echoes, int depth, Detection* detection);

// CheckScan and, for a valid scan, the volume sum; fills detection->Valid and VolumeMl.
void FinishScan(Detection* detection);

// Stores the 24 slice images in the verification frame store through 8-bit bitmaps, as the
// library delivers them, and runs AnalyzeScan.
void AnalyzeSliceImages(const SliceStore& store);

// Details of combined slice `slice` (0..5) of the frame store: both walks' distances, the mean
// half-width, the reference sum and the class, as one line.
std::string DescribeSlice(int slice);

}  // namespace phantomtest
