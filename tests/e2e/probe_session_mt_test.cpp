// A whole probe session on the emulated probe: connection with uploads, live pre-scan, a scan of
// 12 positions into 24 slots, freeze, and an unplug during a scan followed by a reconnection.
#include <gtest/gtest.h>

#include <set>

#include "engine/scan_settings.h"
#include "tests/engine/probe_test_fixture.h"

namespace {

using probetest::CountLine;
using probetest::FrameShowsPlane;
using probetest::LogLines;

class ProbeSession : public probetest::ProbeFixture {};

// Connection: park first, then the bitstream and the seven blocks of the current depth.
void ExpectConnected(EmulatedProbe& probe) {
  EXPECT_TRUE(probe.BitstreamLoaded());
  EXPECT_EQ(probe.MemoryDepth(), 1);  // DepthSetting starts at 16 cm
  EXPECT_EQ(probe.Decimation(), 5);
  EXPECT_EQ(probe.Mode(), ProbeMode::Parked);
  const std::vector<ProbeUploadRecord> uploads = probe.Uploads();
  ASSERT_EQ(uploads.size(), 8u);
  EXPECT_EQ(uploads[0].What, ProbeUploadRecord::Bitstream);
  EXPECT_TRUE(uploads[0].Valid);
  const uint32_t addresses[7] = {0x0000, 0x0A00, 0x1000, 0x1100, 0x2000, 0x6000, 0x9000};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(uploads[1 + i].What, ProbeUploadRecord::MemoryBlock) << i;
    EXPECT_EQ(uploads[1 + i].Address, addresses[i]) << i;
    EXPECT_TRUE(uploads[1 + i].Valid) << i;
    EXPECT_EQ(uploads[1 + i].Depth, 1) << i;
  }
  const std::vector<uint8_t> codes = probetest::RequestCodes(probe);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), BM_CMD_SET_PARK_A);
}

TEST_F(ProbeSession, ConnectStreamScanFreezeUnplugAndReconnect) {
  ASSERT_EQ(ConnectProbe(), 1);
  ExpectConnected(*probe);
  const std::vector<std::string> connect_log = {
      "Reset: Set-Park",           "Scanner Found!",
      "TQFW.BIN Uploaded. (USING MEMORY-FILE)",
      "Uploaded Memory-File:0x0000", "Uploaded Memory-File:0x0A00", "Uploaded Memory-File:0x1000",
      "Uploaded Memory-File:0x1100", "Uploaded Memory-File:0x2000", "Uploaded Memory-File:0x6000",
      "Uploaded Memory-File:0x9000"};
  EXPECT_EQ(LogLines(), connect_log);

  // Live pre-scan: frames reach slot 0 through OnPipeData and ReceiveVector.
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  std::vector<SliceFrame> live = TakeFrames(3);
  ASSERT_EQ(live.size(), 3u);
  for (const SliceFrame& frame : live) {
    EXPECT_EQ(frame.Header[sfLive], 1);
    EXPECT_EQ(frame.Header[sfSlot], 0);
    EXPECT_TRUE(FrameShowsPlane(frame, 0, 12, 1));
  }

  // Scan with 12 positions: each slice fills two slots, the second marked as a copy.
  RotationPositions = 12;
  ASSERT_EQ(SetScanState(ssScan), 1);
  std::vector<SliceFrame> slices = TakeFrames(24);
  ASSERT_EQ(slices.size(), 24u);
  std::set<int> slots;
  for (const SliceFrame& frame : slices) {
    const int slot = frame.Header[sfSlot];
    slots.insert(slot);
    EXPECT_EQ(frame.Header[sfLive], 0) << slot;
    EXPECT_EQ(frame.Header[sfCopy], slot % 2) << slot;
    EXPECT_TRUE(FrameShowsPlane(frame, slot / 2, 12, 1)) << slot;
  }
  EXPECT_EQ(slots.size(), 24u);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->ScansCompleted() == 1; }));
  const auto rotation = probetest::RequestsWithCode(*probe, BM_CMD_SET_ROTATION_A);
  ASSERT_EQ(rotation.size(), 1u);
  EXPECT_EQ(rotation[0].Data, (std::vector<uint8_t>{0xF0, 0x09, 0x00, 12}));

  ASSERT_EQ(SetScanState(ssFreeze), 1);
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  EXPECT_EQ(CountLine("Freeze: Set-Park"), 1);

  // Unplugged in the middle of a scan: the status read fails and the reader thread gives up.
  probe->SetFramesPerSecond(20);
  ASSERT_EQ(SetScanState(ssScan), 1);
  ASSERT_EQ(TakeFrames(2).size(), 2u);
  probe->Unplug();
  uint8_t status[8];
  EXPECT_EQ(GetProbeStatus(status), 0);
  EXPECT_EQ(CountLine("BM_CMD_GET_STATUS_A Failed"), 1);
  EXPECT_FALSE(ControlDevice->IsOpen());
  EXPECT_TRUE(testsupport::WaitUntil([] { return !PipeReader->ThreadRunning(); }));
  EXPECT_EQ(ConnectProbe(), 0);  // nothing to find while unplugged

  // Plugged in again: the next connection finds and reloads it.
  probe->Replug();
  probe->SetFramesPerSecond(100);
  probe->ClearRecords();
  ASSERT_NE(ConnectProbe(), 0);
  ExpectConnected(*probe);
  EXPECT_EQ(GetProbeStatus(status), 1);
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_EQ(TakeFrames(1).size(), 1u);
  EXPECT_EQ(SetScanState(ssReset), 1);
}

}  // namespace
