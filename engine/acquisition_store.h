// AcquisitionStore: 24 SliceFrame slots written by the reader thread and copied out by the
// user-interface thread. Live frames all reuse slot 0, so the reader may overwrite a slot while it
// is being copied; each slot carries a sequence count so that a copy is always one whole frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/slice_frame.h"

struct AcquisitionSlot {
  // Odd while the reader writes the frame; the reader never waits for the copier.
  std::atomic<uint32_t> Sequence;
  SliceFrame Frame;
};

struct TAcquisitionStore {
  AcquisitionSlot Slots[MaxNumSlices];
};

extern TAcquisitionStore AcquisitionStore;

// Copies `frame` into slot `slot` (23 when above 23), then appends {0, slot} to the SliceQueue.
// Reader thread (or the simulator's timer); never blocks.
void StoreSliceFrame(int slot, const SliceFrame* frame);

// Copies the frame of `slot` into `destination`: 1 when copied, 0 for a slot above 23 (nothing
// copied). A copied live frame lowers PendingLiveFrames by one. User-interface thread; retries
// (without waiting on a lock) while the reader rewrites the slot.
int CopySliceFrame(unsigned slot, SliceFrame* destination);

// Frame copy in 64-bit words with relaxed atomic accesses, so that a copy racing a rewrite is a
// defined (if torn) read that the sequence count then rejects.
void CopyFrameWords(SliceFrame* destination, const SliceFrame* source);
