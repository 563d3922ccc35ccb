// Slot store with a sequence count per slot (a sequence lock whose writer never waits).
#include "engine/acquisition_store.h"

#include "engine/acquisition.h"
#include "engine/slice_queue.h"
#include "platform/os/win_atomic.h"

// Keeps the latest frame of each slot and hands it between threads by optimistic copying.
// StoreSliceFrame makes the slot's count odd, writes the frame, makes the count even and then
// queues a notice. CopySliceFrame copies first and keeps the result only if the count was even and
// has not changed.
TAcquisitionStore AcquisitionStore{};

namespace {
// 131104 / 8 = 16388 words, which the four-word loop covers in 4097 steps.
constexpr size_t kFrameWords = sizeof(SliceFrame) / sizeof(uint64_t);
static_assert(sizeof(SliceFrame) % sizeof(uint64_t) == 0);
}  // namespace

void CopyFrameWords(SliceFrame* destination, const SliceFrame* source) {
  auto* to = reinterpret_cast<uint64_t*>(destination);
  auto* from = reinterpret_cast<const uint64_t*>(source);
  // Main loop: four words per step; relaxed accesses compile to plain moves.
  size_t i = 0;
  for (; i + 4 <= kFrameWords; i += 4) {
    const uint64_t a = __atomic_load_n(from + i, __ATOMIC_RELAXED);
    const uint64_t b = __atomic_load_n(from + i + 1, __ATOMIC_RELAXED);
    const uint64_t c = __atomic_load_n(from + i + 2, __ATOMIC_RELAXED);
    const uint64_t d = __atomic_load_n(from + i + 3, __ATOMIC_RELAXED);
    __atomic_store_n(to + i, a, __ATOMIC_RELAXED);
    __atomic_store_n(to + i + 1, b, __ATOMIC_RELAXED);
    __atomic_store_n(to + i + 2, c, __ATOMIC_RELAXED);
    __atomic_store_n(to + i + 3, d, __ATOMIC_RELAXED);
  }
  // Remainder.
  for (; i < kFrameWords; ++i) __atomic_store_n(to + i, __atomic_load_n(from + i, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
}

void StoreSliceFrame(int slot, const SliceFrame* frame) {
  const int s = slot > 23 ? 23 : slot;
  AcquisitionSlot& target = AcquisitionStore.Slots[s];
  const uint32_t sequence = target.Sequence.load(std::memory_order_relaxed);
  target.Sequence.store(sequence + 1, std::memory_order_relaxed);
  // Keeps the odd count ahead of the frame words: a copier that picks up a new word then also sees
  // the count changed, say from 4 to 5, and retries.
  std::atomic_thread_fence(std::memory_order_release);
  CopyFrameWords(&target.Frame, frame);
  target.Sequence.store(sequence + 2, std::memory_order_release);
  AppendSliceNotice(s);
}

int CopySliceFrame(unsigned slot, SliceFrame* destination) {
  if (slot > 23) return 0;
  const AcquisitionSlot& source = AcquisitionStore.Slots[slot];
  for (;;) {
    const uint32_t before = source.Sequence.load(std::memory_order_acquire);
    if (before & 1u) continue;  // the reader is writing this slot right now
    CopyFrameWords(destination, &source.Frame);
    // Keeps the second count load after the word copies; moved earlier, it could miss a rewrite.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (source.Sequence.load(std::memory_order_relaxed) == before) break;
  }
  // Tests the private copy, since the slot may already hold a newer frame.
  if (destination->Header[sfLive] != 0) InterlockedDecrement(&PendingLiveFrames);
  return 1;
}
