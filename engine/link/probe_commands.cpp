// Probe commands, scan modes and the FPGA uploads.
#include "engine/link/probe_commands.h"

#include <cstdio>
#include <cstring>

#include "engine/acquisition/acquisition.h"
#include "engine/engine_log.h"
#include "engine/link/probe_data.h"
#include "engine/link/probe_link.h"
#include "engine/scan_settings.h"
#include "engine/link/simulator_command.h"
#include "platform/os/mm_time.h"

// Drives the probe through its modes and loads its FPGA data, turning each step into vendor
// requests and bulk uploads. SetScanState either parks the probe or restarts the reader and starts
// streaming; ConnectProbe finds the probe, parks it, waits and then uploads. Commands are spaced
// through the shared LastPaceTime, and acquisition is off while modes change. With the simulator
// active, mode changes, status reads and connecting send the probe nothing.
uint32_t LastPaceTime = 0;

namespace {

constexpr uint32_t BitstreamTimeoutMs = 3000;
constexpr uint32_t MemoryBlockTimeoutMs = 1000;
constexpr DWORD ConnectSettleMs = 2000;  // the probe needs this after parking before it takes uploads

// Size, probe address and offset in the set of each memory block.
struct MemoryBlockPlan {
  uint32_t Size;
  uint32_t ProbeAddress;
  uint32_t Offset;
};
// The offsets run on without gaps, each being the one before plus its size: 64 + 512 = 576, up to
// 5376 + 20 = 5396, the length of a whole set. A changed size shifts every later offset.
constexpr MemoryBlockPlan MemoryBlockPlans[7] = {
    {64, 0x0000, 0},      {512, 0x0A00, 64},   {128, 0x1000, 576}, {512, 0x1100, 704},
    {4096, 0x2000, 1216}, {64, 0x6000, 5312},  {20, 0x9000, 5376},
};

void Log(const char* text) { LogText(text); }

int SendCommand(uint8_t code) { return SendVendorRequest(HostToProbe, code, nullptr, 0); }

int Park(const char* log_text) {
  SetAcquisition(false);
  PaceProbeCommand(100);
  const int result = SendCommand(BM_CMD_SET_PARK_A);
  Log(log_text);
  return result;
}

// Restarts the reader so that the new mode starts on a fresh reader thread, then switches
// acquisition on right before the start request, so that no vector of the previous mode counts.
int StartStreaming(uint8_t start_code, const char* log_text) {
  SetReaderRunning(0);
  PaceProbeCommand(10);
  SetReaderRunning(1);
  // Follows soon after the 10 ms step, so the pause is normally the full 300 ms, which gives the
  // new reader thread time to run before data flows.
  PaceProbeCommand(300);
  SetAcquisition(true);
  const int result = SendCommand(start_code);
  Log(log_text);
  return result;
}

}  // namespace

void PaceProbeCommand(uint32_t ms) {
  const uint32_t now = timeGetTime();
  // With ms = 100 and the last step at 1000, entry at 1060 sleeps 100 ms and entry at 1150 sleeps
  // 10.
  if (LastPaceTime != 0 && now <= static_cast<uint32_t>(LastPaceTime + ms)) {
    Sleep(ms);
  } else {
    Sleep(10);
  }
  // Holds the entry time, not the time after the sleep, so the pause itself counts towards the gap
  // the next call measures.
  LastPaceTime = now;
}

void SimulateScanState(int state) {
  switch (state) {
    case ssReset:
    case ssFreeze:
      SetAcquisition(false);
      SimulatorCommand(3);
      break;
    case ssPreScan:
      SetAcquisition(true);
      SimulatorCommand(4);
      Sleep(200);
      break;
    case ssScan:
      SetAcquisition(true);
      SimulatorCommand(5);
      Sleep(200);
      break;
    default:
      break;
  }
}

int SetScanState(int state) {
  if (SimulatorActive) {
    SimulateScanState(state);
    return 1;
  }
  switch (state) {
    case ssReset:
      return Park("Reset: Set-Park");
    case ssFreeze:
      return Park("Freeze: Set-Park");
    case ssPreScan:
      SetAcquisition(false);
      return StartStreaming(BM_CMD_START_PRESCAN_A, "ssPreScan");
    case ssScan: {
      SetAcquisition(false);
      // The results of this request and of the rotation are dropped: a failed request closes the
      // control device, so the final start request then returns 0 as well.
      SendCommand(BM_CMD_SET_PARK_A);
      Log("ssScan: Set-Park");
      PaceProbeCommand(100);
      uint8_t rotation[4] = {0xF0, 0x09, 0x00, static_cast<uint8_t>(RotationPositions.load())};
      SendVendorRequest(HostToProbe, BM_CMD_SET_ROTATION_A, rotation, sizeof(rotation));
      return StartStreaming(BM_CMD_START_SCAN_A, "ssScan");
    }
    default:
      return 1;
  }
}

int GetProbeStatus(void* status) {
  if (SimulatorActive) return 1;
  if (status == nullptr) return 0;
  // Cleared first so that a failed or short read does not leave old bytes, such as an earlier key
  // event, in the buffer.
  std::memset(status, 0, sizeof(ProbeStatus));
  const int result = SendVendorRequest(ProbeToHost, BM_CMD_GET_STATUS_A, status, sizeof(ProbeStatus));
  if (!result) Log("BM_CMD_GET_STATUS_A Failed");
  return result;
}

bool BuildMemoryFileTable(int depth, MemoryFileTable* table) {
  std::memset(table, 0, sizeof(*table));
  // Set before the depth check, so a table refused for its depth still carries the bitstream. The
  // pointers refer to the built-in arrays; no data is copied.
  table->BitstreamSize = FpgaBitstreamSize;
  table->Bitstream = FpgaBitstream;
  if (depth < 0 || depth > 2) return false;
  table->Count = 7;
  for (int i = 0; i < 7; ++i) {
    table->Entries[i] = {MemoryBlockPlans[i].Size, MemoryBlockPlans[i].ProbeAddress,
                         MemoryFileSets[depth] + MemoryBlockPlans[i].Offset};
  }
  return true;
}

int UploadBitstream(const MemoryFileTable* table) {
  if (!SendCommand(BM_CMD_BITSTREAM_UPL_A)) Log("BM_CMD_BITSTREAM_UPL_A FAILED!");
  Sleep(100);
  if (UploadBulk(table->Bitstream, table->BitstreamSize, BitstreamTimeoutMs)) {
    Log("TQFW.BIN Uploaded. (USING MEMORY-FILE)");
    return 1;
  }
  Log("TQFW.BIN Upload FAILED.... (USING MEMORY-FILE)");
  return 0;
}

int UploadMemoryFiles(const MemoryFileTable* table) {
  int all = 1;
  const int count = table->Count < 0 ? 0 : (table->Count > 16 ? 16 : table->Count);
  for (int i = 0; i < count; ++i) {
    const MemoryFileEntry& entry = table->Entries[i];
    // Both values go high byte first: address 0x0A00 with 512 bytes is sent as 0A 00 02 00.
    uint8_t header[4] = {static_cast<uint8_t>(entry.ProbeAddress >> 8), static_cast<uint8_t>(entry.ProbeAddress),
                         static_cast<uint8_t>(entry.Size >> 8), static_cast<uint8_t>(entry.Size)};
    int ok = SendVendorRequest(HostToProbe, BM_CMD_MEMORY_FILE_UPL_A, header, sizeof(header));
    if (ok) {
      Sleep(10);
      ok = UploadBulk(entry.Data, entry.Size, MemoryBlockTimeoutMs);
    }
    char line[64];
    std::snprintf(line, sizeof(line), ok ? "Uploaded Memory-File:0x%04X" : "Problem uploading Memory-File:0x%04X",
                  static_cast<unsigned>(entry.ProbeAddress));
    Log(line);
    if (!ok) all = 0;
  }
  return all;
}

int ConnectProbe() {
  if (SimulatorActive) return 1;
  if (!FindProbe()) return 0;
  SetScanState(ssReset);
  Log("Scanner Found!");
  Sleep(ConnectSettleMs);
  MemoryFileTable table;
  BuildMemoryFileTable(DepthSetting, &table);
  // Both uploads run before either result is tested, so the log shows the outcome of each.
  const int bitstream = UploadBitstream(&table);
  const int blocks = UploadMemoryFiles(&table);
  if (!bitstream || !blocks) {
    // A probe without its bitstream or a whole memory set streams nothing. Reporting it found
    // would leave it so for good: closing the device makes the next status poll fail, and the
    // poll then loads the probe again.
    ControlDevice->Close();
    return 0;
  }
  return FindProbe();
}
