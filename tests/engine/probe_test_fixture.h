// Shared fixture of the probe tests: one emulated probe on the emulator backend, the engine's USB
// objects, and a record of the probe log lines. Header only, so that it links into nothing else.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/engine_log.h"
#include "engine/link/probe_commands.h"
#include "engine/link/probe_link.h"
#include "engine/link/simulator_command.h"
#include "engine/acquisition/slice_queue.h"
#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/emulator_backend.h"
#include "tests/engine/engine_load_state.h"
#include "tests/support/test_support.h"

namespace probetest {

inline std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void RecordLogLine(const char* text) { LogLines().push_back(text); }

inline int CountLine(const std::string& line) {
  int n = 0;
  for (const std::string& l : LogLines()) n += l == line ? 1 : 0;
  return n;
}

// The probe's requests with code `code`.
inline std::vector<ProbeRequestRecord> RequestsWithCode(EmulatedProbe& probe, uint8_t code) {
  std::vector<ProbeRequestRecord> found;
  for (const ProbeRequestRecord& r : probe.Requests()) {
    if (r.Request == code) found.push_back(r);
  }
  return found;
}

inline std::vector<uint8_t> RequestCodes(EmulatedProbe& probe) {
  std::vector<uint8_t> codes;
  for (const ProbeRequestRecord& r : probe.Requests()) codes.push_back(r.Request);
  return codes;
}

class ProbeFixture : public ::testing::Test {
 protected:
  // Fast stream, so that a scan of 24 slices takes well under a second.
  static EmulatedProbeConfig FastConfig() {
    EmulatedProbeConfig config;
    config.FramesPerSecond = 100;
    return config;
  }

  void SetUp() override { Attach(FastConfig()); }

  void Attach(const EmulatedProbeConfig& config) {
    probe = std::make_shared<EmulatedProbe>(config);
    backend = UseEmulatedProbe(probe);
    LogLines().clear();
    LogTextListener = RecordLogLine;
    // The engine as loaded: acquisition off with an empty notice ring, an empty log ring, no
    // simulator, and no reader started (a stop stores 1 here too, and an upload that finds 1 starts
    // the reader again).
    enginetest::ResetAcquisition();
    enginetest::ClearLogRing();
    SimulatorActive = 0;
    SimulatorCommandHook = nullptr;
    ReaderRunning = 0;
    CreateUsbObjects();
  }

  void TearDown() override {
    SetAcquisition(false);
    DestroyUsbObjects();
    for (HDEVINFO& list : ProbeDeviceLists) {
      CUsbIo::DestroyDeviceList(list);
      list = nullptr;
    }
    LogTextListener = nullptr;
    InstallUsbBackend(nullptr);
  }

  // What ConnectProbe does, without its 2 s settling pause: find, then upload the memory set of
  // `depth`. True when the probe holds a bitstream and that set afterwards.
  bool LoadProbe(int depth = 1) {
    if (!FindProbe()) return false;
    MemoryFileTable table;
    BuildMemoryFileTable(depth, &table);
    UploadBitstream(&table);
    UploadMemoryFiles(&table);
    return probe->BitstreamLoaded() && probe->MemoryDepth() == depth;
  }

  // Takes slice notices until `count` have come or `limit` has passed; copies each slot's frame.
  std::vector<SliceFrame> TakeFrames(int count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    std::vector<SliceFrame> frames;
    auto frame = std::make_unique<SliceFrame>();
    testsupport::WaitUntil(
        [&] {
          SliceNotice notice{};
          while (static_cast<int>(frames.size()) < count && PollSliceQueue(&notice)) {
            if (CopySliceFrame(static_cast<unsigned>(notice.Slot), frame.get())) frames.push_back(*frame);
          }
          return static_cast<int>(frames.size()) >= count;
        },
        limit);
    return frames;
  }

  std::shared_ptr<EmulatedProbe> probe;
  std::shared_ptr<EmulatorUsbBackend> backend;
};

// True when every sample of `frame` is the pattern echo of `plane` of `planes` at `depth`.
inline bool FrameShowsPlane(const SliceFrame& frame, int plane, int planes, int depth) {
  for (int v = 0; v < MaxNumVectors; ++v) {
    const EchoRequest request{depth, plane, planes, v};
    for (int s = 0; s < NumSamples; ++s) {
      if (frame.Samples[v][s] != PatternEchoSource::SampleAt(request, s)) return false;
    }
  }
  return true;
}

}  // namespace probetest
