// A host that calls an export from inside its callback, as the one thread it shares with the
// library allows: the change of state it makes there stands, the rest of that slot is not handed
// over once the window has left the state the slot began in, and a normal scan follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CallbackRecord;
using corehost::CoreExports;
using corehost::CoreHost;
using corehost::CountOfKind;
using namespace std::chrono_literals;

enum class Export { Restart, StopCore, PreScan };
enum class Window { Reset, PreScan, Scan, Frozen };
enum class Delivered { Nothing, Live, RestOfScan };

// The export the callback calls, the first time it sees the image {kind, index}.
struct Trigger {
  int32_t kind = -1;
  int32_t index = -1;
  Export call = Export::Restart;
  const CoreExports* core = nullptr;
  bool fired = false;
  TCoreResult result = crOk;
  size_t records = 0;  // records up to and including the one that fired
};
Trigger trigger;

void BELMARIN_STDCALL CallingCallback(int32_t index, int32_t positions, int32_t kind, int32_t bitmap,
                                      int32_t status, int32_t volume, int32_t highest) {
  CoreHost::RecordingCallback()(index, positions, kind, bitmap, status, volume, highest);
  if (trigger.fired || kind != trigger.kind || index != trigger.index) return;
  trigger.fired = true;
  trigger.records = CoreHost::Records().size();
  switch (trigger.call) {
    case Export::Restart: trigger.result = trigger.core->Restart(); break;
    case Export::StopCore: trigger.result = trigger.core->StopCore(); break;
    case Export::PreScan: trigger.result = trigger.core->PreScan(); break;
  }
}

// The kinds and indices of a scan with 12 rotation positions from slot `from` on, the result last.
std::vector<std::pair<int32_t, int32_t>> ScanFrom(int from) {
  std::vector<std::pair<int32_t, int32_t>> s;
  for (int slot = from; slot < 24; ++slot) {
    s.push_back({ikSlice, slot + 1});
    if (slot == 0) s.push_back({ikHorizontal, 1});
    if (slot == 12) s.push_back({ikVertical, 7});
  }
  s.push_back({ikResult, 0});
  return s;
}

std::vector<std::pair<int32_t, int32_t>> RecordsFrom(size_t first) {
  std::vector<std::pair<int32_t, int32_t>> s;
  const std::vector<CallbackRecord>& all = CoreHost::Records();
  for (size_t i = first; i < all.size(); ++i) s.push_back({all[i].kind, all[i].index});
  return s;
}

struct Row {
  const char* name;
  int32_t kind, index;  // the image inside whose callback the host calls
  Export call;
  TCoreResult result;  // of the call inside the callback
  Window window;       // once the slot has been handled
  int32_t state;       // CoreScanState as the next export sees it
  Delivered after;     // what reaches the host after the call
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const Row kRows[] = {
    // A live image: the host stops the pre-scan, or finds it running.
    {"LiveRestart", ikLive, 0, Export::Restart, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"LiveStopCore", ikLive, 0, Export::StopCore, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"LivePreScan", ikLive, 0, Export::PreScan, crPreScanActive, Window::PreScan, cssPreScan, Delivered::Live},
    // The first slice, which its slot follows with the horizontal plane image.
    {"SliceRestart", ikSlice, 1, Export::Restart, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"SliceStopCore", ikSlice, 1, Export::StopCore, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"SlicePreScan", ikSlice, 1, Export::PreScan, crPreScanActive, Window::Scan, cssScan, Delivered::RestOfScan},
    // The last slice, which its slot follows with the end of the scan and the result.
    {"LastSliceRestart", ikSlice, 24, Export::Restart, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"LastSliceStopCore", ikSlice, 24, Export::StopCore, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"LastSlicePreScan", ikSlice, 24, Export::PreScan, crPreScanActive, Window::Frozen, cssIdle, Delivered::RestOfScan},
    // The result: the scan is over, so PreScan goes straight back to aiming.
    {"ResultRestart", ikResult, 0, Export::Restart, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"ResultStopCore", ikResult, 0, Export::StopCore, crOk, Window::Reset, cssIdle, Delivered::Nothing},
    {"ResultPreScan", ikResult, 0, Export::PreScan, crOk, Window::PreScan, cssPreScan, Delivered::Live},
};

class ExportInsideCallback : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    probe = corehost::AttachEmulatedProbe();
    ASSERT_TRUE(host.Load()) << host.Error();
    trigger = Trigger{};
    trigger.core = &host.Core();
    ASSERT_EQ(core().StartCore(&CallingCallback), crOk);
    ASSERT_TRUE(host.PumpUntil([&] { return core().IsProbeConnected() == crOk; }, 20s));
    ASSERT_EQ(core().ShowCore(1), crOk);
  }
  const CoreExports& core() const { return host.Core(); }

  void ExpectWindow(Window window) {
    switch (window) {
      case Window::Reset:
        EXPECT_TRUE(corehost::WindowShowsReset());
        EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelTheScanningStatus"), ": 0%");
        EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
        break;
      case Window::PreScan:
        EXPECT_TRUE(corehost::WindowShowsPreScan());
        EXPECT_EQ(probe->Mode(), ProbeMode::PreScan);
        break;
      case Window::Scan:
        EXPECT_TRUE(corehost::WindowShowsScan());
        break;
      case Window::Frozen:
        EXPECT_TRUE(CoreHost::ControlVisible("DarkForm", "sPanelROI"));
        EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
        break;
    }
  }

  // The exported state through exports that change nothing when it is the expected one.
  void ExpectState(int32_t state) {
    int32_t n = 0;
    switch (state) {
      case cssIdle: EXPECT_EQ(core().GetRotationPositions(&n), crOk); break;
      case cssPreScan: EXPECT_EQ(core().GetRotationPositions(&n), crBusy); break;
      case cssScan: EXPECT_EQ(core().Scan(), crScanActive); break;
    }
  }

  CoreHost host;
  std::shared_ptr<EmulatedProbe> probe;
};

TEST_P(ExportInsideCallback, TheHostsChangeStandsAndANormalScanFollows) {
  const Row& row = GetParam();
  trigger.kind = row.kind;
  trigger.index = row.index;
  trigger.call = row.call;
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  if (row.kind != ikLive) {
    ASSERT_EQ(core().Scan(), crOk);
  }
  ASSERT_TRUE(host.PumpUntil([] { return trigger.fired; }, 20s));
  EXPECT_EQ(trigger.result, row.result);

  // The slot has been handled whole by now: the window and the exported state as the host left them.
  ExpectWindow(row.window);
  EXPECT_EQ(CoreHost::WindowVisible("DarkForm"), row.call != Export::StopCore);
  if (row.call == Export::StopCore) {
    int32_t n = 0;
    EXPECT_EQ(core().GetRotationPositions(&n), crNotStarted);
    ASSERT_EQ(core().StartCore(&CallingCallback), crOk);
  }
  ExpectState(row.state);

  switch (row.after) {
    case Delivered::Nothing:
      host.Pump(300ms);
      EXPECT_EQ(RecordsFrom(trigger.records), (std::vector<std::pair<int32_t, int32_t>>{}));
      EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
      break;
    case Delivered::Live:
      ASSERT_TRUE(host.PumpUntil([] { return CoreHost::Records().size() >= trigger.records + 2; }));
      for (const auto& [kind, index] : RecordsFrom(trigger.records)) EXPECT_EQ(kind, ikLive);
      break;
    case Delivered::RestOfScan: {
      ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikResult) > 0; }, 20s));
      // Everything after the slice that fired, up to the result.
      std::vector<std::pair<int32_t, int32_t>> rest = ScanFrom(row.index - 1);
      rest.erase(rest.begin());
      EXPECT_EQ(RecordsFrom(trigger.records), rest);
      ExpectWindow(Window::Frozen);
      ExpectState(cssIdle);
      break;
    }
  }

  // A normal scan after it: from a running pre-scan, or with a new one.
  if (row.state != cssPreScan) {
    const size_t live = CountOfKind(ikLive);
    ASSERT_EQ(core().PreScan(), crOk);
    ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikLive) > live; }));
  }
  ASSERT_EQ(core().Scan(), crOk);
  const size_t scan_start = CoreHost::Records().size();
  const size_t results = CountOfKind(ikResult);
  ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikResult) > results; }, 20s));
  std::vector<std::pair<int32_t, int32_t>> scan = RecordsFrom(scan_start);
  while (!scan.empty() && scan.front().first == ikLive) scan.erase(scan.begin());  // still queued
  EXPECT_EQ(scan, ScanFrom(0));
  ExpectWindow(Window::Frozen);
  ExpectState(cssIdle);
}

INSTANTIATE_TEST_SUITE_P(CoreHost, ExportInsideCallback, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
