// AcquisitionStore: 24 SliceFrame slots written by the reader thread and copied out by the
// user-interface thread. Live frames all reuse slot 0, so the reader may store a slot again while
// it is being copied. Each slot is therefore a triple buffer: the reader writes a buffer that the
// copier cannot see and publishes it with one atomic exchange, so a copy is always one whole frame
// and neither side ever waits for the other.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/acquisition/slice_frame.h"
#include "platform/os/win_types.h"

struct AcquisitionSlot {
  SliceFrame Buffers[3];
  // Index of the buffer last published (bits 0-1), and bit 2 set while the copier has not taken it.
  std::atomic<uint8_t> Published;
  uint8_t WriterBuffer;  // owned by the producer
  uint8_t ReaderBuffer;  // owned by the copier: the frame it copies from
};

struct TAcquisitionStore {
  AcquisitionSlot Slots[MaxNumSlices];
};

extern TAcquisitionStore AcquisitionStore;

// Live frames stored and not yet copied: raised by the acquisition for each live frame it stores,
// lowered by CopySliceFrame; changed only by interlocked operations.
extern volatile LONG PendingLiveFrames;

// Copies `frame` into slot `slot` (23 when above 23), then appends {0, slot} to the SliceQueue.
// Reader thread (or the simulator's timer); never blocks.
void StoreSliceFrame(int slot, const SliceFrame* frame);

// Copies the frame last stored in `slot` into `destination`: 1 when copied, 0 for a slot above 23
// (nothing copied). A copied live frame lowers PendingLiveFrames by one. User-interface thread;
// never blocks.
int CopySliceFrame(unsigned slot, SliceFrame* destination);

// The producer's side in two steps, so that a frame can be built in place: the buffer that the
// next store of `slot` (23 when above 23) fills, and the publication of that buffer with its notice.
SliceFrame* SlotWriteBuffer(int slot);
void PublishSlotFrame(int slot);
