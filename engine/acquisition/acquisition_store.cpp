// Slot store: one triple buffer per slot (writer buffer, published buffer, reader buffer).
#include "engine/acquisition/acquisition_store.h"

#include <cstring>

#include "engine/acquisition/slice_queue.h"
#include "platform/os/win_atomic.h"

// Passes frames from a writer to a reader without locks: the writer fills its own buffer and swaps
// it with the published one, and the reader swaps its buffer for the published one when that is
// fresh. Each swap trades one index for another, so the three roles keep distinct buffers, and an
// unread frame is replaced by a newer one.
TAcquisitionStore AcquisitionStore{};
volatile LONG PendingLiveFrames = 0;

namespace {
// The flag sits above the two index bits: a published value of 6 means buffer 2, not yet read.
constexpr uint8_t kFresh = 4;
constexpr uint8_t kIndexMask = 3;

void InitialiseSlot(AcquisitionSlot& slot) {
  slot.WriterBuffer = 0;
  slot.Published.store(1, std::memory_order_relaxed);
  slot.ReaderBuffer = 2;
}

// The three buffers of a slot start with distinct roles.
struct SlotIndicesInit {
  SlotIndicesInit() {
    for (AcquisitionSlot& slot : AcquisitionStore.Slots) InitialiseSlot(slot);
  }
} const g_slot_indices_init;
}  // namespace

SliceFrame* SlotWriteBuffer(int slot) {
  AcquisitionSlot& target = AcquisitionStore.Slots[slot > 23 ? 23 : slot];
  return &target.Buffers[target.WriterBuffer];
}

void PublishSlotFrame(int slot) {
  const int s = slot > 23 ? 23 : slot;
  AcquisitionSlot& target = AcquisitionStore.Slots[s];
  // The buffer published before becomes the next one to write.
  const uint8_t previous = target.Published.exchange(static_cast<uint8_t>(target.WriterBuffer | kFresh),
                                                     std::memory_order_acq_rel);
  target.WriterBuffer = previous & kIndexMask;
  // The notice follows the swap, so a reader acting on it finds the frame already published.
  AppendSliceNotice(s);
}

void StoreSliceFrame(int slot, const SliceFrame* frame) {
  SliceFrame* buffer = SlotWriteBuffer(slot);
  if (buffer != frame) std::memcpy(buffer, frame, sizeof(SliceFrame));
  PublishSlotFrame(slot);
}

int CopySliceFrame(unsigned slot, SliceFrame* destination) {
  if (slot > 23) return 0;
  AcquisitionSlot& source = AcquisitionStore.Slots[slot];
  if (source.Published.load(std::memory_order_relaxed) & kFresh) {
    // ReaderBuffer goes in without kFresh, which marks the slot as read; until the next publish,
    // further calls copy the same frame again.
    const uint8_t published = source.Published.exchange(source.ReaderBuffer, std::memory_order_acq_rel);
    source.ReaderBuffer = published & kIndexMask;
  }
  std::memcpy(destination, &source.Buffers[source.ReaderBuffer], sizeof(SliceFrame));
  if (destination->Header[sfLive] != 0) InterlockedDecrement(&PendingLiveFrames);
  return 1;
}
