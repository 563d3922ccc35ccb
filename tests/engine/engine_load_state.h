// Puts parts of the engine's static state back to their values at load, for the tests that assume
// them. ctest runs each test in a fresh process, but a test binary run whole runs them all in one,
// where every test inherits what the tests before it left. Header only.
#pragma once

#include <cstring>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/conversion/scan_conversion.h"
#include "engine/detection/slice_segmentation.h"
#include "engine/engine_log.h"
#include "engine/scan_settings.h"
#include "platform/os/win_atomic.h"

namespace enginetest {

// The log ring as loaded: no line, the next one at index 0.
inline void ClearLogRing() { LogRing = TLogRing{}; }

// The acquisition as loaded: switched off, no vector seen yet, an empty notice ring with both
// indices at 0, no live frame pending, 12 rotation positions. The vector counts are left to the
// engine: the first vector accepted after this clears them, as the first one after load does.
inline void ResetAcquisition() {
  SetAcquisition(false);
  ExpectedVectorCnt = -1;
  LastVectorMode = true;
  LastSliceIndex = 0;
  CurrentRawSlice = RawSlice{};
  InterlockedExchange(&PendingLiveFrames, 0);
  SliceQueue.ReadIndex.store(0);
  SliceQueue.WriteIndex.store(0);
  RotationPositions = 12;
}

// The radius table as loaded: all zero (the engine itself never clears it).
inline void ClearRadiusTable() { std::memset(RadiusTable, 0, sizeof(RadiusTable)); }

// The conversion tables' state as loaded, as far as it decides what SetScanGeometry builds: no
// geometry built yet and ImageTable selected. The geometry SetScanGeometry remembers is all 0 at
// load; asking for that geometry stores it again, and a geometry without vectors builds nothing,
// so the tables' contents stay until the next SetScanGeometry builds them anew.
inline void ForgetScanGeometry() {
  SetScanGeometry(0.0f, 0, 0, 0);
  SelectConversionTable(0);
}

}  // namespace enginetest
