// Probe commands on the emulated probe: scan-state sequences, pacing, status, uploads, simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "engine/link/probe_data.h"
#include "engine/scan_settings.h"
#include "engine/link/simulator_command.h"
#include "platform/os/mm_time.h"
#include "tests/engine/probe_test_fixture.h"
#include "tests/support/timeout_scale.h"

namespace {

using probetest::CountLine;
using probetest::LogLines;
using probetest::ProbeFixture;
using probetest::RequestCodes;
using probetest::RequestsWithCode;

using Clock = std::chrono::steady_clock;

// Runs the step on the calling thread and returns its duration cut down to whole milliseconds, so
// 10.9 ms reads as 10. The steady clock keeps a change of the system time out of the result.
long long MillisecondsOf(void (*step)(uint32_t), uint32_t ms) {
  const auto start = Clock::now();
  step(ms);
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A state without a command of its own counts as success: the result is 1 even for values far
// outside the known states, such as -1 and 1000.
TEST_F(ProbeFixture, OtherStatesSendNothing) {
  ASSERT_EQ(FindProbe(), 1);
  for (int state : {static_cast<int>(ssInit), 0, 6, -1, 1000}) {
    EXPECT_EQ(SetScanState(state), 1) << state;
  }
  // The records were not cleared after FindProbe, so this also holds the search itself to sending
  // no vendor request, and the next check holds it to logging nothing.
  EXPECT_TRUE(probe->Requests().empty());
  EXPECT_TRUE(LogLines().empty());
}

// Both states park the probe with the same request and differ in the log line, which names the
// state that asked for it.
TEST_F(ProbeFixture, ResetAndFreezePark) {
  ASSERT_TRUE(LoadProbe());
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_EQ(probe->Mode(), ProbeMode::PreScan);
  // Drops the requests of the upload and the pre-scan start, so that the exact list below holds
  // just the two parks. The log lines are kept, which is why they are checked by last line and by
  // count instead of as a whole.
  probe->ClearRecords();
  EXPECT_EQ(SetScanState(ssFreeze), 1);
  EXPECT_FALSE(AcquisitionOn);
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  EXPECT_EQ(SetScanState(ssReset), 1);
  EXPECT_EQ(RequestCodes(*probe), (std::vector<uint8_t>{BM_CMD_SET_PARK_A, BM_CMD_SET_PARK_A}));
  EXPECT_EQ(LogLines().back(), "Reset: Set-Park");
  EXPECT_EQ(CountLine("Freeze: Set-Park"), 1);
}

// The log line is the same as for a park that worked. It records the attempt, and only the result
// 0 tells the caller that the probe refused.
TEST_F(ProbeFixture, FailedParkIsLoggedAndReported) {
  ASSERT_EQ(FindProbe(), 1);
  probe->FailVendorRequests(1, BM_CMD_SET_PARK_A);
  EXPECT_EQ(SetScanState(ssReset), 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Reset: Set-Park"});
}

TEST_F(ProbeFixture, PreScanRestartsReaderBeforeStarting) {
  ASSERT_TRUE(LoadProbe());
  // Starts the reader beforehand, so that the pre-scan meets one that is already running.
  SetReaderRunning(1);
  probe->ClearRecords();
  LogLines().clear();
  EXPECT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_TRUE(AcquisitionOn);
  EXPECT_EQ(ReaderRunning, 1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
  // Pre-scan sends its start request alone, with no park before it, unlike ssScan.
  EXPECT_EQ(RequestCodes(*probe), std::vector<uint8_t>{BM_CMD_START_PRESCAN_A});
  EXPECT_EQ(LogLines().back(), "ssPreScan");
  // A running thread does not prove that data flows; a frame in the slice queue shows that the
  // restarted reader delivers packets.
  EXPECT_EQ(TakeFrames(1).size(), 1u);
}

// FindProbe is not called here, so the control device was never opened. The line "ssPreScan" is
// logged all the same and must not be read as a sign of success.
TEST_F(ProbeFixture, PreScanWithoutProbeFailsButLogs) {
  EXPECT_EQ(SetScanState(ssPreScan), 0);
  EXPECT_EQ(ReaderRunning, 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"ssPreScan"});
}

TEST_F(ProbeFixture, ScanParksSetsRotationAndStarts) {
  ASSERT_TRUE(LoadProbe());
  probe->ClearRecords();
  LogLines().clear();
  // Has to be set before SetScanState, which puts the value into the rotation request.
  RotationPositions = 24;
  EXPECT_EQ(SetScanState(ssScan), 1);
  EXPECT_EQ(RequestCodes(*probe),
            (std::vector<uint8_t>{BM_CMD_SET_PARK_A, BM_CMD_SET_ROTATION_A, BM_CMD_START_SCAN_A}));
  // The last byte is RotationPositions: 24 is 0x18.
  EXPECT_EQ(RequestsWithCode(*probe, BM_CMD_SET_ROTATION_A)[0].Data, (std::vector<uint8_t>{0xF0, 0x09, 0x00, 0x18}));
  // Three requests but two lines: the rotation request leaves no line of its own when it succeeds.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ssScan: Set-Park", "ssScan"}));
  // 24 positions: one slot per slice, none a copy.
  const std::vector<SliceFrame> slices = TakeFrames(24);
  ASSERT_EQ(slices.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(slices[i].Header[sfSlot], i);
    EXPECT_EQ(slices[i].Header[sfCopy], 0);
    // Slot i holds plane i of 24, at depth 1 because that is LoadProbe's default.
    EXPECT_TRUE(probetest::FrameShowsPlane(slices[i], i, 24, 1)) << i;
  }
}

// The 24 slots are always filled, so with 6 positions each slice takes 24 / 6 = 4 neighbouring
// slots: the first is the original, the next three are marked as copies. Slot 5, for example, has
// 5 % 4 = 1, so it is a copy, and it shows plane 5 / 4 = 1.
TEST_F(ProbeFixture, ScanOfSixPositionsFillsFourSlotsPerSlice) {
  ASSERT_TRUE(LoadProbe(0));
  RotationPositions = 6;
  EXPECT_EQ(SetScanState(ssScan), 1);
  const std::vector<SliceFrame> slices = TakeFrames(24);
  ASSERT_EQ(slices.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(slices[i].Header[sfSlot], i);
    EXPECT_EQ(slices[i].Header[sfCopy], i % 4 == 0 ? 0 : 1);
    EXPECT_TRUE(probetest::FrameShowsPlane(slices[i], i / 4, 6, 0)) << i;
  }
}

TEST(PaceProbeCommand, WaitsItsTimeOnlyRightAfterAnotherPacedStep) {
  // A step that must sleep only its 10 ms is asked for far more, scaled with the other time-outs,
  // so that a busy machine's 10 ms cannot reach the time asked and a full wait always does.
  const auto long_ask = static_cast<uint32_t>(testsupport::ScaledLimit(std::chrono::seconds(1)).count());
  LastPaceTime = 0;  // as loaded: no paced step yet
  // The first paced step: 10 ms whatever is asked.
  const long long first = MillisecondsOf(PaceProbeCommand, long_ask);
  EXPECT_GE(first, 10);
  EXPECT_LT(first, long_ask);
  // Two in a row: 10 ms, then the full time asked. The third step begins about `second` after the
  // second began; asking 300 ms plus twice `second` keeps it within the time asked however long
  // the second took.
  const long long second = MillisecondsOf(PaceProbeCommand, 10);
  EXPECT_GE(second, 10);
  const uint32_t third_ask = 300 + 2 * static_cast<uint32_t>(second);
  const long long third = MillisecondsOf(PaceProbeCommand, third_ask);
  EXPECT_GE(third, third_ask);
  // After a quiet period longer than the time asked: 10 ms.
  LastPaceTime = timeGetTime() - long_ask - 10;  // the last paced step began that long ago
  const long long after_quiet = MillisecondsOf(PaceProbeCommand, long_ask);
  EXPECT_GE(after_quiet, 10);
  EXPECT_LT(after_quiet, long_ask);
}

TEST(PaceProbeCommand, RemembersTheTimeBeforeItsSleep) {
  const uint32_t before = timeGetTime();
  PaceProbeCommand(100);
  const uint32_t after = timeGetTime();
  // Taken on entry: not before the call, and at least the shortest sleep (10 ms) before it returned.
  EXPECT_GE(LastPaceTime, before);
  EXPECT_LE(LastPaceTime + 10, after);
}

// Key presses queue up in the probe and each status read takes one, in the order pressed: 1 for
// the start key, 2 for the enter key, then 0 when none is left. A status read therefore changes
// state, and a caller that drops its result loses a key.
TEST_F(ProbeFixture, StatusReadsFirmwareAndKeys) {
  ASSERT_EQ(FindProbe(), 1);
  probe->SetFirmwareVersion(3, 14, 2, 0x0207);
  probe->SetErrorCode(9);
  probe->PressStartKey();
  probe->PressEnterKey();
  ProbeStatus status;
  // The fill makes a field that the read leaves alone show up as 0xAA instead of passing by
  // chance; Unused, for one, must come back as 0.
  std::memset(&status, 0xAA, sizeof(status));
  ASSERT_EQ(GetProbeStatus(&status), 1);
  EXPECT_EQ(status.KeyEvent, 1);
  EXPECT_EQ(status.ErrorCode, 9);
  EXPECT_EQ(status.Unused, 0);
  EXPECT_EQ(status.Major, 3);
  EXPECT_EQ(status.Minor, 14);
  EXPECT_EQ(status.Third, 2);
  // The FPGA version is split over two bytes: 0x0207 is 2 * 256 + 7.
  EXPECT_EQ(status.FpgaHigh * 256 + status.FpgaLow, 0x0207);
  ASSERT_EQ(GetProbeStatus(&status), 1);
  EXPECT_EQ(status.KeyEvent, 2);
  ASSERT_EQ(GetProbeStatus(&status), 1);
  EXPECT_EQ(status.KeyEvent, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ProbeFixture, FailedStatusIsZeroedAndLogged) {
  ASSERT_EQ(FindProbe(), 1);
  probe->FailVendorRequests(1, BM_CMD_GET_STATUS_A);
  uint8_t status[8];
  std::memset(status, 0xAA, sizeof(status));
  EXPECT_EQ(GetProbeStatus(status), 0);
  // On failure the buffer is cleared, not left as it was, so a caller that ignores the result sees
  // no key event and no error code.
  EXPECT_EQ(std::vector<uint8_t>(status, status + 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"BM_CMD_GET_STATUS_A Failed"});
  EXPECT_FALSE(ControlDevice->IsOpen());
  // The device is closed by now, so this covers a null buffer on the failing path, where the
  // clearing of the buffer must be skipped.
  EXPECT_EQ(GetProbeStatus(nullptr), 0);
}

TEST(BuildMemoryFileTable, SevenBlocksOfEachDepth) {
  // The offsets are the running sum of the sizes, since the blocks lie back to back in the memory
  // set: 0, 64, 64 + 512 = 576, 576 + 128 = 704 and so on up to 5376. The probe addresses have
  // gaps and cannot be derived this way.
  struct Block {
    uint32_t size, address, offset;
  } blocks[7] = {{64, 0x0000, 0},     {512, 0x0A00, 64},  {128, 0x1000, 576}, {512, 0x1100, 704},
                 {4096, 0x2000, 1216}, {64, 0x6000, 5312}, {20, 0x9000, 5376}};
  for (int depth = 0; depth < 3; ++depth) {
    MemoryFileTable table;
    // Filled with a pattern so that the checks of entries 7 and 15 prove that the builder clears
    // the entries it does not use.
    std::memset(&table, 0x55, sizeof(table));
    EXPECT_TRUE(BuildMemoryFileTable(depth, &table));
    EXPECT_EQ(table.BitstreamSize, 235820u);
    EXPECT_EQ(table.Bitstream, FpgaBitstream);
    ASSERT_EQ(table.Count, 7);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(table.Entries[i].Size, blocks[i].size) << i;
      EXPECT_EQ(table.Entries[i].ProbeAddress, blocks[i].address) << i;
      EXPECT_EQ(table.Entries[i].Data, MemoryFileSets[depth] + blocks[i].offset) << i;
    }
    EXPECT_EQ(table.Entries[7].Size, 0u);  // cleared
    EXPECT_EQ(table.Entries[15].Data, nullptr);
  }
  MemoryFileTable table;
  // Depths run from 0 to 2. For any other the builder reports false, and it still writes the
  // table, leaving it with no entries to upload.
  EXPECT_FALSE(BuildMemoryFileTable(3, &table));
  EXPECT_EQ(table.Count, 0);
}

// The probe's decimation depends only on which set it received, so three different values show
// that each depth sends its own set. The device stays open between rounds, and each later set
// replaces the one before.
TEST_F(ProbeFixture, MemorySetOfEachDepthDecidesTheDecimation) {
  ASSERT_EQ(FindProbe(), 1);
  const int decimation[3] = {3, 5, 7};
  for (int depth = 0; depth < 3; ++depth) {
    EXPECT_TRUE(LoadProbe(depth)) << depth;
    EXPECT_EQ(probe->Decimation(), decimation[depth]) << depth;
  }
}

TEST_F(ProbeFixture, MemoryBlockHeadersCarryAddressAndSize) {
  ASSERT_EQ(FindProbe(), 1);
  MemoryFileTable table;
  BuildMemoryFileTable(1, &table);
  UploadMemoryFiles(&table);
  const auto headers = RequestsWithCode(*probe, BM_CMD_MEMORY_FILE_UPL_A);
  ASSERT_EQ(headers.size(), 7u);
  // Each header is the probe address followed by the block size, both 16 bits with the high byte
  // first. Entry 4 goes to 0x2000 with 4096 = 0x1000 bytes, giving 20 00 10 00; entry 6 has 20 =
  // 0x14 bytes.
  EXPECT_EQ(headers[0].Data, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x40}));
  EXPECT_EQ(headers[4].Data, (std::vector<uint8_t>{0x20, 0x00, 0x10, 0x00}));
  EXPECT_EQ(headers[6].Data, (std::vector<uint8_t>{0x90, 0x00, 0x00, 0x14}));
  // No bitstream was sent in this test: the probe recognises a complete memory set without one.
  EXPECT_EQ(probe->MemoryDepth(), 1);
}

TEST_F(ProbeFixture, FailedAnnouncementSkipsTheBlock) {
  ASSERT_EQ(FindProbe(), 1);
  MemoryFileTable table;
  BuildMemoryFileTable(1, &table);
  probe->FailVendorRequests(1, BM_CMD_MEMORY_FILE_UPL_A);
  UploadMemoryFiles(&table);
  // The failed request closed the device, so every later block fails too; no block was written.
  EXPECT_EQ(CountLine("Problem uploading Memory-File:0x0000"), 1);
  EXPECT_EQ(CountLine("Problem uploading Memory-File:0x9000"), 1);
  // One line per block: the loop runs through all seven, and a block whose announcement failed is
  // not reported a second time for its missing data.
  EXPECT_EQ(LogLines().size(), 7u);
  EXPECT_TRUE(probe->Uploads().empty());
}

TEST_F(ProbeFixture, FailedBlockWriteDoesNotStopTheOthers) {
  ASSERT_EQ(FindProbe(), 1);
  MemoryFileTable table;
  BuildMemoryFileTable(2, &table);
  // Times out the data of the first block only. Unlike a failed vendor request, this leaves the
  // control device open, so the announcement of the next block still gets through.
  probe->TimeOutWrites(1);
  UploadMemoryFiles(&table);
  EXPECT_EQ(LogLines()[0], "Problem uploading Memory-File:0x0000");
  EXPECT_EQ(LogLines()[1], "Uploaded Memory-File:0x0A00");
  EXPECT_EQ(LogLines()[6], "Uploaded Memory-File:0x9000");
  // Seven blocks less the one that timed out.
  EXPECT_EQ(probe->Uploads().size(), 6u);
  EXPECT_EQ(probe->MemoryDepth(), -1);  // the set is incomplete
}

TEST_F(ProbeFixture, BitstreamFailures) {
  ASSERT_EQ(FindProbe(), 1);
  MemoryFileTable table;
  BuildMemoryFileTable(1, &table);
  probe->TimeOutWrites(1);
  EXPECT_EQ(UploadBitstream(&table), 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"TQFW.BIN Upload FAILED.... (USING MEMORY-FILE)"});
  EXPECT_FALSE(probe->BitstreamLoaded());

  LogLines().clear();
  probe->FailVendorRequests(1, BM_CMD_BITSTREAM_UPL_A);
  EXPECT_EQ(UploadBitstream(&table), 0);
  // A refused announcement logs a line of its own before the general failure line; a timed-out
  // write, as above, gives only the general one.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"BM_CMD_BITSTREAM_UPL_A FAILED!",
                                                  "TQFW.BIN Upload FAILED.... (USING MEMORY-FILE)"}));

  LogLines().clear();
  // The refused request closed the control device, so it has to be found again before another
  // upload can succeed.
  ASSERT_EQ(FindProbe(), 1);
  EXPECT_EQ(UploadBitstream(&table), 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"TQFW.BIN Uploaded. (USING MEMORY-FILE)"});
  EXPECT_TRUE(probe->BitstreamLoaded());
}

TEST_F(ProbeFixture, ConnectWithoutProbeReturnsAtOnce) {
  probe->Unplug();
  const auto start = Clock::now();
  EXPECT_EQ(ConnectProbe(), 0);
  // Without a probe nothing waits; a connect that waited would wait its 2 s settling pause.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ProbeFixture, FailedUploadsReportTheProbeNotLoadedUntilAReloadSucceeds) {
  // Each way an upload can fail: the bitstream's write times out, a block's announcement stalls,
  // the upload configuration is refused.
  struct Case {
    const char* name;
    std::function<void(EmulatedProbe&)> fault;
    std::function<void(EmulatedProbe&)> heal;
  } cases[] = {
      {"bitstream time-out", [](EmulatedProbe& p) { p.TimeOutWrites(1); }, [](EmulatedProbe&) {}},
      {"stalled announcement", [](EmulatedProbe& p) { p.FailVendorRequests(1, BM_CMD_MEMORY_FILE_UPL_A); },
       [](EmulatedProbe&) {}},
      {"refused configuration", [](EmulatedProbe& p) { p.FailConfigurations(true); },
       [](EmulatedProbe& p) { p.FailConfigurations(false); }},
  };
  // ConnectProbe uploads the set that this global selects. Depth 2 is used so that the final check
  // cannot be met by a set of the usual depth 1.
  DepthSetting = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fault(*probe);
    EXPECT_EQ(ConnectProbe(), 0);
    // The time-out and the stall are used up by one occurrence. The refused configuration lasts
    // until it is switched off, so only that case has something to heal.
    c.heal(*probe);
    // What the probe poll does next: the status read fails, so it connects again, and the probe
    // is then loaded and answers.
    uint8_t status[8];
    // A failed ConnectProbe must leave the status read failing. If it succeeded here, the poll
    // would take a partly loaded probe for a ready one and never load it again.
    EXPECT_EQ(GetProbeStatus(status), 0);
    EXPECT_NE(ConnectProbe(), 0);
    EXPECT_EQ(GetProbeStatus(status), 1);
    EXPECT_TRUE(probe->BitstreamLoaded());
    EXPECT_EQ(probe->MemoryDepth(), 2);
  }
  EXPECT_GE(CountLine("TQFW.BIN Upload FAILED.... (USING MEMORY-FILE)"), 1);
  DepthSetting = 1;
}

int g_simulator_commands[8];
// Keeps counting past the eight stored commands, so too many commands show up in the count without
// a write beyond the array.
int g_simulator_count = 0;
void RecordSimulatorCommand(int command) {
  if (g_simulator_count < 8) g_simulator_commands[g_simulator_count] = command;
  ++g_simulator_count;
}

TEST_F(ProbeFixture, SimulatorModeSendsNothing) {
  SimulatorActive = 1;
  SimulatorCommandHook = RecordSimulatorCommand;
  g_simulator_count = 0;
  uint8_t status[8];
  std::memset(status, 0xAA, sizeof(status));
  EXPECT_EQ(GetProbeStatus(status), 1);
  EXPECT_EQ(status[0], 0xAA);  // untouched
  EXPECT_EQ(ConnectProbe(), 1);
  EXPECT_FALSE(ControlDevice->IsOpen());
  EXPECT_EQ(ProbeDeviceLists[0], nullptr);  // no search

  EXPECT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_TRUE(AcquisitionOn);
  EXPECT_EQ(SetScanState(ssFreeze), 1);
  EXPECT_FALSE(AcquisitionOn);
  EXPECT_EQ(SetScanState(ssScan), 1);
  EXPECT_TRUE(AcquisitionOn);
  EXPECT_EQ(SetScanState(ssReset), 1);
  EXPECT_EQ(SetScanState(ssInit), 1);
  ASSERT_EQ(g_simulator_count, 4);
  EXPECT_EQ(std::vector<int>(g_simulator_commands, g_simulator_commands + 4), (std::vector<int>{4, 3, 5, 3}));
  EXPECT_TRUE(probe->Requests().empty());
  EXPECT_TRUE(LogLines().empty());
  SimulatorCommandHook = nullptr;
  SimulatorActive = 0;
}

// Before the core application installs its simulator, the scan-state commands in simulator mode
// go nowhere: not to the probe, not to the log, and not to a simulator installed later.
TEST_F(ProbeFixture, SimulatorCommandsGoNowhereWithoutTheCoreApplication) {
  SimulatorActive = 1;
  SimulatorCommandHook = nullptr;
  // The count belongs to the process, not to the fixture, and may still hold the commands of an
  // earlier test.
  g_simulator_count = 0;
  EXPECT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_TRUE(AcquisitionOn);
  EXPECT_EQ(SetScanState(ssFreeze), 1);
  EXPECT_FALSE(AcquisitionOn);
  SimulatorCommandHook = RecordSimulatorCommand;
  // Exactly one recorded command, this 5, shows that the earlier pre-scan and freeze were dropped
  // and not held back for the hook.
  SimulatorCommand(5);
  ASSERT_EQ(g_simulator_count, 1);
  EXPECT_EQ(g_simulator_commands[0], 5);
  EXPECT_TRUE(probe->Requests().empty());
  EXPECT_TRUE(LogLines().empty());
  SimulatorCommandHook = nullptr;
  SimulatorActive = 0;
}

}  // namespace
