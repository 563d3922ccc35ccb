// ReceiveVector and the acquisition switch.
#include "engine/acquisition/acquisition.h"

#include <cstdio>
#include <cstring>

#include "engine/acquisition/acquisition_store.h"
#include "engine/engine_log.h"
#include "engine/scan_settings.h"
#include "engine/acquisition/slice_queue.h"
#include "platform/os/mm_time.h"
#include "platform/os/priority.h"
#include "platform/os/win_atomic.h"

std::atomic<bool> AcquisitionOn{false};
int32_t ExpectedVectorCnt = -1;
bool LastVectorMode = true;
unsigned LastSliceIndex = 0;
int32_t VectorCounts[MaxNumVectors] = {};
RawSlice CurrentRawSlice{};

namespace {
// Number of vector indices whose count is non-zero: the frame is complete at 128, so the per-vector
// completeness test does not rescan the counts.
int g_distinct_vectors = 0;

void ClearVectorCounts() {
  std::memset(VectorCounts, 0, sizeof(VectorCounts));
  g_distinct_vectors = 0;
}

// Widens the finished CurrentRawSlice straight into the write buffer of its first slot (slot 0 for
// a live frame, slot b x c for scan slice b with c = 24 / RotationPositions), copies it into the
// further slots of its fan-out, and publishes them in slot order.
void StoreFinishedSlice(bool live, unsigned slice_index) {
  const int positions = RotationPositions.load(std::memory_order_relaxed);
  const int copies = live ? 1 : (positions > 0 ? 24 / positions : 1);
  const int first_slot = live ? 0 : static_cast<int>(slice_index) * copies;
  SliceFrame* first = BuildSliceFrame(SlotWriteBuffer(first_slot), &CurrentRawSlice);
  for (int i = 0; i < copies; ++i) {
    const int slot = first_slot + i;
    SliceFrame* frame = SlotWriteBuffer(slot);
    if (frame != first) std::memcpy(frame, first, sizeof(SliceFrame));
    frame->Header[sfCopy] = i == 0 ? 0 : 1;
    // A slice beyond the rotation count lands in slot 23; word 7 says so too, so that the
    // detector always finds a slot number 0..23 there.
    frame->Header[sfSlot] = slot > 23 ? 23 : slot;
    PublishSlotFrame(slot);
  }
}
}  // namespace

SliceFrame* BuildSliceFrame(SliceFrame* destination, const RawSlice* source) {
  destination->Header[sfLive] = source->PreScan;
  destination->Header[1] = 0;
  destination->Header[2] = 0;
  destination->Header[sfNumRow] = MaxNumVectors;
  destination->Header[sfNumCol] = NumSamples;
  destination->Header[sfEightBit] = 1;
  destination->Header[sfCopy] = 0;
  destination->Header[sfSlot] = 0;
  const uint8_t* from = &source->Samples[0][0];
  uint16_t* to = &destination->Samples[0][0];
  for (int i = 0; i < MaxNumVectors * NumSamples; ++i) to[i] = from[i];
  return destination;
}

int ReceiveVector(int counter, int /*spare1*/, unsigned slice_code, int /*spare2*/, unsigned vector_index,
                  const uint8_t* data) {
  // Acquire: pairs with the release in SetAcquisition, so that a vector accepted after switching on
  // sees the emptied ring and the reset live-frame count.
  if (!AcquisitionOn.load(std::memory_order_acquire)) return 0;

  if (ExpectedVectorCnt == -1) {
    timeBeginPeriod(1);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    ExpectedVectorCnt = counter;
    LastVectorMode = true;
    ClearVectorCounts();
  }

  const bool live = slice_code == 0;
  const unsigned slice_index = live ? 0 : slice_code - 1;
  if (!live) InterlockedExchange(&PendingLiveFrames, 0);
  if (live != LastVectorMode) ClearVectorCounts();
  LastVectorMode = live;

  if (data == nullptr) return 0;

  char line[LogLineCapacity];
  if (counter != ExpectedVectorCnt) {
    ClearVectorCounts();
    std::snprintf(line, sizeof(line), "VectorCnt=%d, Expected=%d", counter, ExpectedVectorCnt);
    LogError(line);
  }
  ExpectedVectorCnt = (counter + 1) & 0xFF;

  if (slice_index >= static_cast<unsigned>(MaxNumSlices)) {
    std::snprintf(line, sizeof(line), "SliceIndex(%d) >= MaxNumSlices(%d)", static_cast<int>(slice_index),
                  MaxNumSlices);
    LogError(line);
    return 0;
  }
  if (vector_index >= static_cast<unsigned>(MaxNumVectors)) {
    std::snprintf(line, sizeof(line), "VectorIndex(%d) >= MaxNumVectors(%d)", static_cast<int>(vector_index),
                  MaxNumVectors);
    LogError(line);
    return 0;
  }

  // The probe sends the slices of a scan one after another. A slice left incomplete by a counter
  // gap must not be completed by the next slice's vectors and filed under that slice.
  if (slice_index != LastSliceIndex) ClearVectorCounts();
  LastSliceIndex = slice_index;

  if (VectorCounts[vector_index]++ == 0) ++g_distinct_vectors;
  if (vector_index == 0) {
    CurrentRawSlice.FirstTime = timeGetTime();
  } else if (vector_index == MaxNumVectors - 1) {
    CurrentRawSlice.LastTime = timeGetTime();
  }
  CurrentRawSlice.PreScan = live ? 1 : 0;
  std::memcpy(CurrentRawSlice.Samples[vector_index], data, NumSamples);

  if (g_distinct_vectors < MaxNumVectors) return 0;

  ClearVectorCounts();
  if (live && InterlockedIncrement(&PendingLiveFrames) > 3) {
    InterlockedExchange(&PendingLiveFrames, 0);
    return 1;  // dropped: the user-interface thread is behind
  }
  StoreFinishedSlice(live, slice_index);
  return 1;
}

void SetAcquisition(bool on) {
  if (!on) {
    AcquisitionOn.store(false, std::memory_order_relaxed);
    return;
  }
  if (AcquisitionOn.load(std::memory_order_relaxed)) return;
  InterlockedExchange(&PendingLiveFrames, 0);
  DiscardSliceNotices();
  AcquisitionOn.store(true, std::memory_order_release);
}
