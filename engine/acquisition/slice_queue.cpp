// Lock-free notice ring: entries are published by the release store of the write index.
#include "engine/acquisition/slice_queue.h"

// Hands slot numbers from one appending thread to one polling thread, each side advancing its own
// index.
TSliceQueue SliceQueue{};

void AppendSliceNotice(int32_t slot) {
  const uint8_t at = SliceQueue.WriteIndex.load(std::memory_order_relaxed);
  SliceQueue.Entries[at] = SliceNotice{0, slot};
  SliceQueue.WriteIndex.store(static_cast<uint8_t>(at + 1), std::memory_order_release);
}

int PollSliceQueue(SliceNotice* out) {
  const uint8_t at = SliceQueue.ReadIndex.load(std::memory_order_relaxed);
  // Acquire pairs with the release store in AppendSliceNotice, so the entry is complete before it
  // is read.
  if (at == SliceQueue.WriteIndex.load(std::memory_order_acquire)) return 0;
  *out = SliceQueue.Entries[at];
  SliceQueue.ReadIndex.store(static_cast<uint8_t>(at + 1), std::memory_order_release);
  return 1;
}

void DiscardSliceNotices() {
  // Moves the producer's index, so an append running at the same time could be lost.
  SliceQueue.WriteIndex.store(SliceQueue.ReadIndex.load(std::memory_order_acquire), std::memory_order_release);
}
