// The reader thread streams live frames into slot 0 as fast as it can while the user-interface
// side polls and copies: every copied frame must be one whole frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "platform/os/win_atomic.h"

namespace {

TEST(SliceHandOver, CopiedLiveFramesAreWhole) {
  SetAcquisition(true);
  std::atomic<bool> done{false};
  std::atomic<int> stored{0};

  std::thread reader([&] {
    uint8_t data[512];
    int counter = 0;
    for (int frame = 0; frame < 2000; ++frame) {
      // Every sample of frame f carries f (mod 251), so a torn copy shows two values.
      std::memset(data, frame % 251, sizeof(data));
      for (unsigned v = 0; v < 128; ++v) {
        data[0] = static_cast<uint8_t>(v);  // and each row its own index
        ReceiveVector(counter, 0, 0, 0, v, data);
        counter = (counter + 1) & 0xFF;
      }
      stored.fetch_add(1);
      // Keep the live-frame limit from dropping most frames: the consumer is slower under TSan.
      while (__atomic_load_n(&PendingLiveFrames, __ATOMIC_SEQ_CST) > 2 && !done.load()) std::this_thread::yield();
    }
    done.store(true);
  });

  static SliceFrame copy;
  int copies = 0;
  int torn = 0;
  while (!done.load() || SliceQueue.ReadIndex.load() != SliceQueue.WriteIndex.load()) {
    SliceNotice notice;
    if (!PollSliceQueue(&notice)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(CopySliceFrame(static_cast<unsigned>(notice.Slot), &copy), 1);
    ++copies;
    const uint16_t value = copy.Samples[0][1];
    for (int r = 0; r < 128; ++r) {
      if (copy.Samples[r][0] != r || copy.Samples[r][1] != value || copy.Samples[r][511] != value) {
        ++torn;
        break;
      }
    }
  }
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(copies, 100);
  EXPECT_EQ(stored.load(), 2000);
}

}  // namespace
