// Probe commands: the seven vendor requests, the probe mode of each scan state, the status read,
// and the connection with its bitstream and memory-block uploads. User-interface thread; every
// function blocks for its requests, uploads and pauses.
#pragma once

#include <cstdint>

#include "engine/scan_state.h"

// Vendor request codes.
enum ProbeCommandCode : uint8_t {
  BM_CMD_GET_STATUS_A = 0,       // IN, 8 bytes: the ProbeStatus
  BM_CMD_SET_PARK_A = 1,         // OUT, no data
  BM_CMD_START_PRESCAN_A = 2,    // OUT, no data
  BM_CMD_START_SCAN_A = 3,       // OUT, no data
  BM_CMD_BITSTREAM_UPL_A = 4,    // OUT, no data: the bitstream follows on bulk OUT
  BM_CMD_MEMORY_FILE_UPL_A = 5,  // OUT, 4 bytes: address high, low, size high, low
  BM_CMD_SET_ROTATION_A = 6,     // OUT, 4 bytes: 0xF0, 0x09, 0x00, rotation count
};

// The probe's 8-byte status.
struct ProbeStatus {
  uint8_t KeyEvent;    // 0 none, 1 start key, 2 enter key
  uint8_t ErrorCode;   // 0 none
  uint8_t Unused;
  uint8_t Third;       // third version number
  uint8_t Major;       // firmware major version
  uint8_t Minor;       // firmware minor version
  uint8_t FpgaHigh;    // FPGA version, big-endian
  uint8_t FpgaLow;
};
static_assert(sizeof(ProbeStatus) == 8);

struct MemoryFileEntry {
  uint32_t Size;
  uint32_t ProbeAddress;
  const uint8_t* Data;
};

// The upload plan of one connection.
struct MemoryFileTable {
  uint32_t BitstreamSize;
  const uint8_t* Bitstream;
  int32_t Count;  // entries used (7)
  MemoryFileEntry Entries[16];
};

// Millisecond time at which PaceProbeCommand was last entered; 0 at start.
extern uint32_t LastPaceTime;

// Puts the probe into the mode of `state` (ssReset 2, ssFreeze 3, ssPreScan 4, ssScan 5): 1 or 0,
// the result of the sequence's final request; 1 for any other state and in simulator mode.
int SetScanState(int state);

// Reads the ProbeStatus into the 8 bytes at `status`: 1 read, 0 failed. In simulator mode 1
// without a request, the buffer untouched.
int GetProbeStatus(void* status);

// Finds the probe, parks it and loads the bitstream and the memory blocks of DepthSetting.
// Non-zero when the probe was found and loaded; 0 when not found, or when the bitstream or a memory
// block failed to upload (the control device is then closed, so that the next status poll fails
// and the probe is loaded again). 1 in simulator mode.
// Blocks at least 2.1 s when the probe is found.
int ConnectProbe();

// Fills `table` with the bitstream and the seven memory blocks of `depth` (0, 1, 2). A depth
// outside 0..2 leaves the table with no memory blocks and gives false.
bool BuildMemoryFileTable(int depth, MemoryFileTable* table);

// Announces and writes the bitstream of `table`: 1 when it was written.
int UploadBitstream(const MemoryFileTable* table);

// Announces and writes each memory block of `table`; a failed block does not stop the others.
// 1 when every block was written.
int UploadMemoryFiles(const MemoryFileTable* table);

// Paces successive probe commands: sleeps `ms` when the previous paced step began at most `ms`
// ago, else 10 ms.
void PaceProbeCommand(uint32_t ms);

// The simulator-mode branch of SetScanState.
void SimulateScanState(int state);

