// Decoding of vector packets by OnPipeData, and DeliverBuffer's filter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/link/pipe_reader.h"
#include "engine/link/probe_link.h"
#include "tests/engine/engine_load_state.h"

namespace {

// A packet of `length` bytes with the header fields at their offsets and samples at `sample_offset`.
std::vector<uint8_t> MakePacket(size_t length, uint8_t counter, uint8_t slice_code, uint8_t vector,
                                size_t sample_offset, uint8_t first_sample) {
  std::vector<uint8_t> packet(std::max<size_t>(length, 576), 0xEE);
  packet[2] = slice_code;
  packet[4] = vector;
  packet[7] = counter;
  for (size_t i = 0; i < 512; ++i) packet[sample_offset + i] = static_cast<uint8_t>(first_sample + i);
  packet.resize(length);
  return packet;
}

TEST(OnPipeData, TakesSamplesByTransferLength) {
  enginetest::ResetAcquisition();
  struct Case {
    size_t length;
    size_t sample_offset;  // where the packet holds its samples
    size_t samples_read;   // samples that come from the packet; the rest must read as zero
  } cases[] = {
      {520, 8, 512},   // short packet: samples right after the header
      {576, 64, 512},  // full packet
      {300, 64, 236},  // odd short packet: from 64, the missing tail reads as zero
      {64, 64, 0},     // header only: all samples zero
      {521, 64, 457},  // any length but 520 takes offset 64
  };
  for (const Case& c : cases) {
    SetAcquisition(true);
    const std::vector<uint8_t> packet = MakePacket(c.length, 9, 0, 5, c.sample_offset, 1);
    OnPipeData(packet.data(), static_cast<DWORD>(packet.size()));
    for (size_t i = 0; i < 512; ++i) {
      const uint8_t expected = i < c.samples_read ? static_cast<uint8_t>(1 + i) : 0;
      ASSERT_EQ(CurrentRawSlice.Samples[5][i], expected) << "length " << c.length << " sample " << i;
    }
    // Counter from byte 7: the next expected counter follows it.
    EXPECT_EQ(ExpectedVectorCnt, 10) << c.length;
    ExpectedVectorCnt = 9;
  }
}

TEST(OnPipeData, PassesCounterSliceAndVectorToReceiveVector) {
  enginetest::ResetAcquisition();
  SetAcquisition(true);
  // A whole live frame of 520-byte packets completes a frame in slot 0.
  int completed = 0;
  for (int v = 0; v < 128; ++v) {
    const std::vector<uint8_t> packet = MakePacket(520, static_cast<uint8_t>(200 + v), 0, static_cast<uint8_t>(v), 8,
                                                   static_cast<uint8_t>(v));
    completed += OnPipeData(packet.data(), 520);
  }
  EXPECT_EQ(completed, 1);
  static SliceFrame frame;
  ASSERT_EQ(CopySliceFrame(0, &frame), 1);
  EXPECT_EQ(frame.Header[sfLive], 1);
  EXPECT_EQ(frame.Samples[77][0], 77);
  EXPECT_EQ(ExpectedVectorCnt, (200 + 128) & 0xFF);

  // Slice code 3 is scan slice 2.
  const std::vector<uint8_t> scan = MakePacket(576, static_cast<uint8_t>(ExpectedVectorCnt), 3, 0, 64, 0);
  OnPipeData(scan.data(), 576);
  EXPECT_EQ(CurrentRawSlice.PreScan, 0);
}

TEST(OnPipeData, RefusesNullData) {
  enginetest::ResetAcquisition();
  SetAcquisition(true);
  EXPECT_EQ(OnPipeData(nullptr, 576), 0);
  EXPECT_EQ(ExpectedVectorCnt, -1);
}

int g_calls = 0;
DWORD g_bytes = 0;
int CountingCallback(const uint8_t*, DWORD bytes) {
  ++g_calls;
  g_bytes = bytes;
  return 7;
}

TEST(DeliverBuffer, PassesOnOnlySuccessfulBuffersWithACallback) {
  CPipeReader reader;
  CUsbIoBuf buffer(576, nullptr);
  buffer.MarkSubmitted();
  buffer.Complete(USBKIT_OK, 520);
  DeliverBuffer(&reader, &buffer);  // no callback yet
  EXPECT_EQ(g_calls, 0);

  SetDataCallback(&reader, CountingCallback);
  DeliverBuffer(&reader, &buffer);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_bytes, 520u);

  buffer.MarkSubmitted();
  buffer.Complete(USBKIT_ERR_IO, 0);
  DeliverBuffer(&reader, &buffer);
  EXPECT_EQ(g_calls, 1);
}

}  // namespace
