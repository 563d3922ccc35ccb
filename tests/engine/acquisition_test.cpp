/*
 * Feeds made-up vectors to ReceiveVector on the test's own thread and checks what comes out at the
 * consumer's end. Once all 128 vector indices have arrived, a frame is stored in one or more slots
 * and a notice for each is queued; PollSliceQueue takes the notices and CopySliceFrame fetches the
 * frames. Counter, queue, slots and log are globals shared by all tests, so a test that depends on
 * them resets them first and then switches acquisition on. The last tests cover slot limits, the
 * frame header and the beep sound.
 */
#include "engine/acquisition/acquisition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/beep_sound.h"
#include "engine/engine_log.h"
#include "engine/scan_settings.h"
#include "engine/acquisition/slice_queue.h"
#include "platform/os/mm_time.h"
#include "platform/os/priority.h"
#include "platform/os/wav_image.h"
#include "tests/engine/engine_load_state.h"

namespace {

// Every test of the acquisition starts from the engine as loaded: acquisition off, no vector seen,
// an empty notice ring and an empty log.
void StartFromLoad() {
  enginetest::ResetAcquisition();
  enginetest::ClearLogRing();
}

// Feeds vectors with a running counter, as the probe sends them.
class VectorFeed {
 public:
  // Any start value will do, because the engine takes its count from the first vector it sees.
  explicit VectorFeed(int first_counter = 0) : counter_(first_counter) {}

  // Sends one vector filled with a single value, so that any sample of a stored row tells which
  // vector it came from. The counter is 8 bits wide and advances even when the engine rejects the
  // vector, as the probe would not know. The result is 1 for the vector that completes a frame,
  // else 0.
  int Send(unsigned slice_code, unsigned vector_index, uint8_t fill) {
    std::memset(data_, fill, sizeof(data_));
    const int result = ReceiveVector(counter_, 0, slice_code, 0, vector_index, data_);
    counter_ = (counter_ + 1) & 0xFF;
    return result;
  }

  // Sends vectors 0..127; returns the result of the last one.
  int SendFrame(unsigned slice_code, uint8_t fill) {
    // Only the last result is kept: a frame completed earlier in the run would go unnoticed here.
    int result = 0;
    for (unsigned v = 0; v < 128; ++v) result = Send(slice_code, v, fill);
    return result;
  }

  // Stands for vectors lost on the way: the counter moves on though nothing is delivered.
  void Skip(int count) { counter_ = (counter_ + count) & 0xFF; }

 private:
  int counter_;
  uint8_t data_[512];
};

std::vector<std::string> LoggedLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < LogRing.NextLine; ++i) lines.emplace_back(LogRing.Lines[i]);
  return lines;
}

// The indices wrap at 256, and the cast makes the difference right across the wrap: write index 2
// and read index 254 give -252, which becomes 4.
int WaitingNotices() { return static_cast<uint8_t>(SliceQueue.WriteIndex.load() - SliceQueue.ReadIndex.load()); }

// Takes the notices out of the ring, so a second call returns only what was queued in between.
std::vector<SliceNotice> DrainQueue() {
  std::vector<SliceNotice> notices;
  SliceNotice notice;
  while (PollSliceQueue(&notice)) notices.push_back(notice);
  return notices;
}

TEST(ReceiveVector, IgnoredWhileAcquisitionOff) {
  StartFromLoad();
  VectorFeed feed(5);
  EXPECT_EQ(feed.SendFrame(0, 1), 0);
  // -1 stands for no vector seen yet. A vector that arrives while acquisition is off must not
  // define the count.
  EXPECT_EQ(ExpectedVectorCnt, -1);  // not advanced
  EXPECT_TRUE(LoggedLines().empty());
}

TEST(ReceiveVector, FirstVectorSetsTimerAndPriority) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(77);
  feed.Send(0, 0, 1);
  EXPECT_EQ(CurrentTimerPeriod(), 1u);
  // The priority is raised on whichever thread calls ReceiveVector, here the test's own.
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
  EXPECT_EQ(ExpectedVectorCnt, 78);
  EXPECT_TRUE(LoggedLines().empty());  // the first vector defines the count
}

TEST(ReceiveVector, CounterWrapsWithoutGap) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(200);  // 128 vectors run through 255 -> 0
  EXPECT_EQ(feed.SendFrame(0, 9), 1);
  EXPECT_TRUE(LoggedLines().empty());
  // Counters 200 to 255 cover 56 vectors and 0 to 71 the other 72, so 72 is expected next.
  EXPECT_EQ(ExpectedVectorCnt, (200 + 128) & 0xFF);
}

TEST(ReceiveVector, GapLogsAndRestartsCount) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  for (unsigned v = 0; v < 64; ++v) feed.Send(0, v, 1);
  feed.Skip(6);
  // Vector 64 arrives with counter 70: the first 64 vectors are discarded.
  for (unsigned v = 64; v < 128; ++v) EXPECT_EQ(feed.Send(0, v, 2), 0);
  EXPECT_EQ(LoggedLines(), std::vector<std::string>{"VectorCnt=70, Expected=64"});
  // After the gap only vectors 64 to 127 count. The frame is completed by 0 to 63 of the next
  // round, so the 64th of these returns 1 and none before it.
  for (unsigned v = 0; v < 63; ++v) EXPECT_EQ(feed.Send(0, v, 3), 0);
  EXPECT_EQ(feed.Send(0, 63, 3), 1);
}

TEST(ReceiveVector, FrameNeedsEveryIndex) {
  StartFromLoad();
  std::vector<unsigned> order(128);
  std::iota(order.begin(), order.end(), 0u);
  // A fixed seed, so every run uses the same order.
  std::mt19937 random(42);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<unsigned> with_repeat = order;
  // The index that stood at position 100 is now missing. 128 vectors still arrive, so an engine
  // that merely counted them would report a frame.
  with_repeat[100] = with_repeat[10];  // 127 distinct indices, one of them twice

  const struct {
    const char* what;
    std::vector<unsigned> indices;
    bool completes;
  } cases[] = {
      {"all 128 in shuffled order", order, true},
      {"127 distinct and a repeat", with_repeat, false},
  };
  VectorFeed feed(0);
  // One feed serves both cases, so the counter runs on without a gap that would clear the counts
  // by itself.
  SetAcquisition(true);
  for (const auto& c : cases) {
    feed.Send(1, 0, 0);  // a scan vector: the change of mode clears the counts, and so does the way back
    int completed = 0;
    for (unsigned v : c.indices) completed += feed.Send(0, v, static_cast<uint8_t>(v));
    EXPECT_EQ(completed, c.completes ? 1 : 0) << c.what;
  }
}

TEST(ReceiveVector, RepeatedVectorKeepsLatestSamples) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  feed.Send(0, 5, 11);
  // Index 5 comes a second time within the same frame, now with 99. The frame is still complete at
  // index 127, and row 5 must hold the later samples.
  for (unsigned v = 0; v < 128; ++v) feed.Send(0, v, v == 5 ? 99 : 1);
  SliceFrame frame;
  ASSERT_EQ(CopySliceFrame(0, &frame), 1);
  EXPECT_EQ(frame.Samples[5][0], 99);
  EXPECT_EQ(frame.Samples[5][511], 99);
  EXPECT_EQ(frame.Samples[6][0], 1);
}

TEST(ReceiveVector, LiveFrameLimitDropsAndCountGoesNegative) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(feed.SendFrame(0, static_cast<uint8_t>(i)), 1);
  EXPECT_EQ(PendingLiveFrames, 3);
  // The result is 1 although the frame is dropped: it tells that a frame was completed, not that
  // it was stored.
  EXPECT_EQ(feed.SendFrame(0, 50), 1);  // fourth: dropped
  // The drop sets the count back to 0 while three notices are still waiting. Copying for those
  // three then takes it down to -3.
  EXPECT_EQ(PendingLiveFrames, 0);
  EXPECT_EQ(DrainQueue().size(), 3u);

  SliceFrame frame;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(CopySliceFrame(0, &frame), 1);
  EXPECT_EQ(PendingLiveFrames, -3);
  EXPECT_EQ(frame.Samples[0][0], 2);  // the dropped frame never reached slot 0

  // Starting from -3, six frames bring the count to 3, which is still within the limit; the
  // seventh would make it 4.
  for (int i = 0; i < 6; ++i) feed.SendFrame(0, 60);  // -2 .. 3: all stored
  EXPECT_EQ(DrainQueue().size(), 6u);
  feed.SendFrame(0, 61);  // 4 > 3: dropped
  EXPECT_TRUE(DrainQueue().empty());
  EXPECT_EQ(PendingLiveFrames, 0);
}

TEST(ReceiveVector, ScanVectorResetsLiveCount) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  feed.SendFrame(0, 1);
  feed.SendFrame(0, 2);
  ASSERT_EQ(PendingLiveFrames, 2);
  // A single scan vector is enough, long before its slice is complete.
  feed.Send(3, 0, 0);
  EXPECT_EQ(PendingLiveFrames, 0);
}

// The 24 slots are shared out evenly, 24 / positions to each slice, starting at (code - 1) * 24 /
// positions. With 12 positions, code 4 is slice 3 and fills 2 slots from 6 on; with 6 positions,
// code 3 is slice 2 and fills 4 from 8 on.
TEST(ReceiveVector, ScanSliceFansOutOverSlots) {
  StartFromLoad();
  const struct {
    int positions;
    unsigned slice_code;
    std::vector<int> slots;  // slots filled, the first with copy flag 0, the rest 1
  } cases[] = {
      {24, 1, {0}},
      {24, 24, {23}},
      {12, 4, {6, 7}},           // slice 3
      {12, 12, {22, 23}},
      {6, 3, {8, 9, 10, 11}},    // slice 2
      {6, 1, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    RotationPositions = c.positions;
    // Only a change from off to on discards old notices, so acquisition has to go off first.
    SetAcquisition(false);
    SetAcquisition(true);
    VectorFeed feed(0);
    feed.Send(0, 0, 0);  // settle the mode and counter
    EXPECT_EQ(feed.SendFrame(c.slice_code, static_cast<uint8_t>(c.slice_code)), 1);
    const std::vector<SliceNotice> notices = DrainQueue();
    ASSERT_EQ(notices.size(), c.slots.size()) << c.positions << " positions, code " << c.slice_code;
    for (size_t i = 0; i < c.slots.size(); ++i) {
      EXPECT_EQ(notices[i].Zero, 0);
      EXPECT_EQ(notices[i].Slot, c.slots[i]);
      SliceFrame frame;
      ASSERT_EQ(CopySliceFrame(static_cast<unsigned>(c.slots[i]), &frame), 1);
      EXPECT_EQ(frame.Header[sfLive], 0);
      EXPECT_EQ(frame.Header[sfCopy], i == 0 ? 0 : 1) << "slot " << c.slots[i];
      EXPECT_EQ(frame.Header[sfSlot], c.slots[i]);
      EXPECT_EQ(frame.Samples[127][511], c.slice_code);
    }
    EXPECT_EQ(PendingLiveFrames, 0);  // copying scan frames leaves the live-frame count alone
  }
}

TEST(ReceiveVector, SliceBeyondRotationCountLandsInSlot23) {
  StartFromLoad();
  RotationPositions = 12;
  SetAcquisition(true);
  VectorFeed feed(0);
  EXPECT_EQ(feed.SendFrame(13, 4), 1);  // slice 12 of 12 positions: slots 24 and 25
  const std::vector<SliceNotice> notices = DrainQueue();
  // Both slots are past the end and both are brought down to 23, so that slot is written and
  // announced twice.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].Slot, 23);
  EXPECT_EQ(notices[1].Slot, 23);
  SliceFrame frame;
  ASSERT_EQ(CopySliceFrame(23, &frame), 1);
  EXPECT_EQ(frame.Header[sfSlot], 23);
}

TEST(ReceiveVector, OutOfRangeIndicesAreLoggedAndIgnored) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  int completed = 0;
  // Codes run one ahead of the index: 25 means index 24, the first past the valid 0 to 23. Each of
  // the 128 vectors logs its own line, and vector index 200 adds the 129th.
  for (unsigned v = 0; v < 128; ++v) completed += feed.Send(25, v, 0);  // a whole slice of index 24
  EXPECT_EQ(feed.Send(0, 200, 0), 0);                                    // vector index 200
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(DrainQueue().empty());
  const std::vector<std::string> lines = LoggedLines();
  ASSERT_EQ(lines.size(), 129u);
  EXPECT_EQ(lines.front(), "SliceIndex(24) >= MaxNumSlices(24)");
  EXPECT_EQ(lines[127], "SliceIndex(24) >= MaxNumSlices(24)");
  EXPECT_EQ(lines.back(), "VectorIndex(200) >= MaxNumVectors(128)");
  EXPECT_EQ(ExpectedVectorCnt, 129);  // the counter still advanced
}

TEST(ReceiveVector, ModeChangeClearsCounts) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  for (unsigned v = 28; v < 128; ++v) EXPECT_EQ(feed.Send(0, v, 1), 0);
  // The 100 live vectors and these 28 would together cover all 128 indices, so a count carried
  // over from live to scan would report a mixed frame at vector 27.
  for (unsigned v = 0; v < 28; ++v) EXPECT_EQ(feed.Send(1, v, 2), 0);  // would complete without the clear
  for (unsigned v = 28; v < 127; ++v) EXPECT_EQ(feed.Send(1, v, 2), 0);
  EXPECT_EQ(feed.Send(1, 127, 2), 1);
  SliceFrame frame;
  ASSERT_EQ(CopySliceFrame(0, &frame), 1);
  EXPECT_EQ(frame.Header[sfLive], 0);
  EXPECT_EQ(frame.Samples[30][0], 2);
}

TEST(ReceiveVector, SliceLeftIncompleteIsNotFinishedByTheNext) {
  StartFromLoad();
  RotationPositions = 24;
  SetAcquisition(true);
  VectorFeed feed(0);
  for (unsigned v = 0; v < 64; ++v) feed.Send(3, v, 30);
  feed.Skip(7);  // vectors 64..70 of slice 2 are lost
  // These 57 vectors follow the gap and stay unfinished. Were they still counted, the next slice
  // would complete at its vector 70, with rows 71 to 127 taken from the wrong slice.
  for (unsigned v = 71; v < 128; ++v) EXPECT_EQ(feed.Send(3, v, 30), 0);
  // Slice 3 arrives whole: it alone makes the frame, in slot 3 only.
  for (unsigned v = 0; v < 127; ++v) EXPECT_EQ(feed.Send(4, v, 40), 0) << v;
  EXPECT_EQ(feed.Send(4, 127, 40), 1);
  const std::vector<SliceNotice> notices = DrainQueue();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Slot, 3);
  SliceFrame frame;
  ASSERT_EQ(CopySliceFrame(3, &frame), 1);
  for (int r = 0; r < 128; ++r) ASSERT_EQ(frame.Samples[r][0], 40) << "row " << r;
}

// Clearing is bound to the change from off to on. Setting the same state again, or switching off,
// must not cost the consumer any waiting notice.
TEST(SetAcquisition, SwitchingOnDiscardsQueuedNoticesOnce) {
  StartFromLoad();
  SetAcquisition(true);
  VectorFeed feed(0);
  feed.SendFrame(0, 1);
  feed.SendFrame(0, 2);
  SetAcquisition(true);  // already on: nothing discarded
  EXPECT_EQ(PendingLiveFrames, 2);
  EXPECT_EQ(WaitingNotices(), 2);
  SetAcquisition(false);  // off: ring and count left alone
  EXPECT_EQ(PendingLiveFrames, 2);
  EXPECT_EQ(WaitingNotices(), 2);
  SetAcquisition(true);
  EXPECT_EQ(PendingLiveFrames, 0);
  EXPECT_TRUE(DrainQueue().empty());
}

TEST(PollSliceQueue, EmptyRingLeavesOutUntouched) {
  StartFromLoad();
  // Values no real notice has, so any write to the output would show.
  SliceNotice notice{-7, -8};
  EXPECT_EQ(PollSliceQueue(&notice), 0);
  EXPECT_EQ(notice.Zero, -7);
  EXPECT_EQ(notice.Slot, -8);
}

TEST(SliceQueue, IndicesWrapAround) {
  StartFromLoad();
  // Polls after each append, so the ring never holds more than one notice while both indices pass
  // 255. After 300 rounds the write index stands at 300 - 256 = 44.
  for (int i = 0; i < 300; ++i) {
    AppendSliceNotice(i % 24);
    SliceNotice notice;
    ASSERT_EQ(PollSliceQueue(&notice), 1);
    EXPECT_EQ(notice.Slot, i % 24);
  }
  EXPECT_EQ(SliceQueue.WriteIndex.load(), 300 % 256);
}

TEST(StoreSliceFrame, SlotAbove23IsStoredAndNoticedAs23) {
  StartFromLoad();
  // Static storage starts at zero, so the comparison of whole frames below runs over defined
  // bytes.
  static SliceFrame frame;
  frame.Header[sfSlot] = 30;
  frame.Samples[64][100] = 777;
  StoreSliceFrame(30, &frame);
  const std::vector<SliceNotice> notices = DrainQueue();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Slot, 23);
  static SliceFrame copy;
  ASSERT_EQ(CopySliceFrame(23, &copy), 1);
  // Only the place of storage and the notice change to 23; the slot word in the frame's header
  // stays 30.
  EXPECT_EQ(std::memcmp(&copy, &frame, sizeof(frame)), 0);  // the whole frame, word 7 as the caller set it
}

// Reading refuses a bad slot where StoreSliceFrame falls back to the last one. As unsigned, -1 is
// the largest value, so it is refused as too high. The marker in the header shows that the output
// is left untouched.
TEST(CopySliceFrame, RefusesSlotAbove23) {
  SliceFrame frame;
  frame.Header[0] = 1234;
  EXPECT_EQ(CopySliceFrame(24, &frame), 0);
  EXPECT_EQ(CopySliceFrame(static_cast<unsigned>(-1), &frame), 0);
  EXPECT_EQ(frame.Header[0], 1234);
}

TEST(BuildSliceFrame, WidensSamplesAndFillsHeader) {
  static RawSlice raw;
  raw.PreScan = 1;
  raw.FirstTime = 100;
  raw.LastTime = 200;
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 512; ++c) raw.Samples[r][c] = static_cast<uint8_t>(r * 7 + c);
  static SliceFrame frame;
  // Fills the frame with a pattern first, so a header word the builder leaves out cannot pass for
  // a correct zero.
  std::memset(&frame, 0xAB, sizeof(frame));
  EXPECT_EQ(BuildSliceFrame(&frame, &raw), &frame);
  const int32_t header[6] = {1, 0, 0, 128, 512, 1};
  for (int w = 0; w < 6; ++w) EXPECT_EQ(frame.Header[w], header[w]) << "word " << w;
  EXPECT_EQ(frame.Samples[0][0], 0);
  EXPECT_EQ(frame.Samples[127][511], static_cast<uint8_t>(127 * 7 + 511));
  // 36 * 7 + 255 = 507, which is 251 in 8 bits. A value above 127 shows that samples are widened
  // as unsigned.
  EXPECT_EQ(frame.Samples[36][255], static_cast<uint8_t>(36 * 7 + 255));
}

TEST(GetBeepSound, IsTheFixedWavLayout) {
  const void* sound = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(GetBeepSound(&sound, &size));
  ASSERT_EQ(size, 80856u);
  const auto* bytes = static_cast<const uint8_t*>(sound);
  // Puts the bytes together low byte first, as RIFF stores them. The top byte is made unsigned
  // before the shift so that it cannot run into a sign bit.
  auto le32 = [&](int at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24; };
  auto le16 = [&](int at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
  // The RIFF size leaves out the 8 bytes of its own chunk header: 80856 - 8.
  EXPECT_EQ(le32(4), 80848u);
  EXPECT_EQ(std::memcmp(bytes + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(le16(20), 1);       // PCM
  EXPECT_EQ(le16(22), 2);       // channels
  EXPECT_EQ(le32(24), 22050u);  // rate
  EXPECT_EQ(le16(34), 16);      // bits
  EXPECT_EQ(std::memcmp(bytes + 36, "data", 4), 0);
  EXPECT_EQ(le32(40), 80764u);
  EXPECT_EQ(std::memcmp(bytes + 44 + 80764, "LIST", 4), 0);
  // The pieces add up to the full size: 44 bytes of header, 80764 of samples and 8 + 40 for this
  // chunk make 80856.
  EXPECT_EQ(le32(48 + 80764), 40u);  // a 48-byte chunk in all
  // The platform's in-memory player takes it whole.
  WavImage wav;
  ASSERT_TRUE(ParseWavImage(sound, size, &wav));
  EXPECT_EQ(wav.channels, 2);
  // The parser gives a pointer into the sound itself, just behind the 44 header bytes, and not a
  // copy.
  EXPECT_EQ(wav.data, bytes + 44);
  EXPECT_EQ(wav.data_bytes, 80764u);
  // Fades in from silence and out to silence.
  EXPECT_EQ(le16(44), 0);
  EXPECT_EQ(le16(44 + 80764 - 2), 0);
}

}  // namespace
