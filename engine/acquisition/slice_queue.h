// SliceQueue: single-producer, single-consumer ring of slot notices, without a lock. The reader
// thread appends, the user-interface thread's 1 ms timer takes one notice per tick.
#pragma once

#include <atomic>
#include <cstdint>

struct SliceNotice {
  int32_t Zero;  // always 0; passed on uninterpreted
  int32_t Slot;
};

struct TSliceQueue {
  SliceNotice Entries[256];
  // 8-bit indices wrap from 255 to 0; the ring is empty when they are equal, and a 256th waiting
  // notice makes it look empty (in operation at most 24 scan and three live notices wait).
  std::atomic<uint8_t> WriteIndex;
  std::atomic<uint8_t> ReadIndex;
};

extern TSliceQueue SliceQueue;

// Producer: writes {0, slot} at the write index, then advances it. Does not test for a full ring.
void AppendSliceNotice(int32_t slot);

// Consumer: takes the oldest notice into `out` and returns 1; returns 0 and leaves `out` untouched
// when the ring is empty. User-interface thread; never blocks.
int PollSliceQueue(SliceNotice* out);

// Discards every waiting notice (write index := read index). Only while acquisition is off.
void DiscardSliceNotices();
