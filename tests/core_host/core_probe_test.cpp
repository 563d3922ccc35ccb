// The library with the emulated probe on the bus, driven through its exports and the probe's keys:
// the probe is found and loaded, the keys run an examination, the exported scan state follows the
// images, a depth change reloads the probe, and an unplug during a scan is survived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CallbackRecord;
using corehost::CoreExports;
using corehost::CoreHost;
using namespace std::chrono_literals;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Heading() { return CoreHost::ControlCaption("DarkForm", "sPanelHeading"); }

using corehost::CountOfKind;
using corehost::WindowShowsPreScan;
using corehost::WindowShowsReset;
using corehost::WindowShowsScan;

// Connected, as the exports see it, without the side effect of IsProbeConnected (which resets the
// exported state when it answers no probe). The heading is no sign: it keeps its last text for
// the first failing polls.
bool CoreConnected(const CoreExports& core) { return core.GetFirmwareVersion() != nullptr; }

// Idle is the only exported scan state in which the busy getters answer.
bool CoreIdle(const CoreExports& core) {
  int32_t n = 0;
  return core.GetRotationPositions(&n) == crOk;
}

// The kinds and indices of a complete scan with `positions` rotation positions, in order.
std::vector<std::pair<int32_t, int32_t>> ScanSequence(int positions) {
  std::vector<std::pair<int32_t, int32_t>> s;
  for (int slot = 0; slot < 24; ++slot) {
    s.push_back({ikSlice, slot + 1});
    if (slot == 0) s.push_back({ikHorizontal, 1});
    if (slot == 12) s.push_back({ikVertical, 12 / (24 / positions) + 1});
  }
  s.push_back({ikResult, 0});
  return s;
}

// The records from the first ikSlice on, as kinds and indices.
std::vector<std::pair<int32_t, int32_t>> ReceivedScan() {
  std::vector<std::pair<int32_t, int32_t>> s;
  bool in_scan = false;
  for (const CallbackRecord& r : CoreHost::Records()) {
    in_scan = in_scan || r.kind == ikSlice;
    if (in_scan) s.push_back({r.kind, r.index});
  }
  return s;
}

class CoreWithProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    probe = corehost::AttachEmulatedProbe();
    probe->SetFirmwareVersion(1, 2, 7, 0x0102);
    ASSERT_TRUE(host.Load()) << host.Error();
    // Finding the probe includes its 2 s settling pause and the uploads.
    ASSERT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/12sl"); }, 20s)) << Heading();
  }

  // Pumps until the whole scan has reached the host.
  bool PumpUntilResult() {
    return host.PumpUntil([] { return CountOfKind(ikResult) > 0; }, 60s);
  }

  std::shared_ptr<EmulatedProbe> probe;
  CoreHost host;
};

TEST_F(CoreWithProbe, FoundAndLoaded) {
  const CoreExports& core = host.Core();
  EXPECT_EQ(Heading(), "Belmarin KX - Ultrasound Bladder Scanner [4.5.3.1] - 16cm/12sl");
  EXPECT_TRUE(probe->BitstreamLoaded());
  EXPECT_EQ(probe->MemoryDepth(), 1);
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);

  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  EXPECT_EQ(core.IsProbeConnected(), crOk);
  EXPECT_STREQ(core.GetCoreVersion(), "4.5.3.1");
  // major.minor(third)/fpga of the probe's status.
  EXPECT_STREQ(core.GetFirmwareVersion(), "1.2(7)/258");
  EXPECT_STREQ(core.GetSerialNumber(), "0.0.0");
  EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelTheSysInfo"), ": 4.5.3.1/1.2(7)/258");

  int32_t value = -1;
  EXPECT_EQ(core.GetScanDepth(&value), crOk);
  EXPECT_EQ(value, 16);
  EXPECT_EQ(core.GetGender(&value), crOk);
  EXPECT_EQ(value, 0);  // female
  EXPECT_EQ(core.GetRotationPositions(&value), crOk);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(core.GetOverlayActive(&value), crOk);
  EXPECT_EQ(value, 0);  // cleared by the window's first show
  EXPECT_TRUE(CoreHost::Records().empty());
}

TEST_F(CoreWithProbe, RotationPositionsRoundToSixTwelveOrTwentyFour) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
  const struct {
    int32_t given;
    int32_t stored;
  } cases[] = {
      {0, 6}, {6, 6},                    // up to 6
      {7, 12}, {8, 12}, {20, 12}, {23, 12},  // between
      {24, 24}, {100, 24},                 // from 24
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core.SetRotationPositions(c.given), crOk) << c.given;
    int32_t n = 0;
    EXPECT_EQ(core.GetRotationPositions(&n), crOk) << c.given;
    EXPECT_EQ(n, c.stored) << c.given;
  }
  // The heading follows at the next poll.
  EXPECT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/24sl"); }));
}

TEST_F(CoreWithProbe, ProbeKeysRunAnExaminationBeforeAndAfterStartCore) {
  const CoreExports& core = host.Core();
  // Before StartCore the keys work on the window, but no image reaches any host.
  probe->PressStartKey();
  ASSERT_TRUE(host.PumpUntil(WindowShowsPreScan));
  EXPECT_EQ(probe->Mode(), ProbeMode::PreScan);
  probe->PressEnterKey();
  ASSERT_TRUE(host.PumpUntil(WindowShowsReset));
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  EXPECT_TRUE(CoreHost::Records().empty());

  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  probe->PressStartKey();  // pre-scan
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 2; }));
  EXPECT_FALSE(CoreIdle(core));  // cssPreScan
  probe->PressStartKey();  // scan
  ASSERT_TRUE(PumpUntilResult());
  EXPECT_EQ(ReceivedScan(), ScanSequence(12));
  EXPECT_TRUE(CoreIdle(core));
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);  // frozen

  // From the frozen result the start key begins a new pre-scan; the enter key clears it.
  probe->PressStartKey();
  ASSERT_TRUE(host.PumpUntil(WindowShowsPreScan));
  probe->PressEnterKey();
  ASSERT_TRUE(host.PumpUntil(WindowShowsReset));
  const size_t live = CountOfKind(ikLive);
  host.Pump(300ms);
  EXPECT_EQ(CountOfKind(ikLive), live);  // frames still queued in the reset state reach no host
}

TEST_F(CoreWithProbe, StartKeyDoesNothingDuringAScanEnterKeyAbortsIt) {
  const CoreExports& core = host.Core();
  probe->SetFramesPerSecond(10);  // a scan of 2.4 s
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikSlice) >= 2; }));
  probe->PressStartKey();
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikSlice) >= 5; }));
  EXPECT_TRUE(WindowShowsScan());
  probe->PressEnterKey();
  ASSERT_TRUE(host.PumpUntil(WindowShowsReset));
  host.Pump(300ms);
  EXPECT_EQ(CountOfKind(ikResult), 0u);
  // The keys leave the exported state alone: the host still sees its scan until it restarts.
  EXPECT_EQ(core.Scan(), crScanActive);
  EXPECT_EQ(core.Restart(), crOk);
  EXPECT_TRUE(CoreIdle(core));
}

// PreScan and Scan act on the window as the probe's keys left it. The probe holds its vectors
// from before the key until after the export, so that no image in between moves the exported
// state: the host calls while the window is a step ahead of the images it has seen.
TEST_F(CoreWithProbe, ScanCommandsFollowTheWindowThatAProbeKeyMoved) {
  const struct {
    const char* name;
    bool host_pre_scan;           // the host's PreScan first, with a live image seen
    bool start_key;               // the key then pressed: start, or enter
    bool (*window)();             // where the key takes the window
    TCoreResult (*CoreExports::*call)();
    TCoreResult result;
    bool scan_follows;            // a whole scan reaches the host; else nothing does
  } rows[] = {
      // The start key began the scan before its first slice came: Scan lets it run.
      {"Scan in a scan begun by the key", true, true, WindowShowsScan, &CoreExports::Scan, crOk, true},
      // The start key began a pre-scan that no live image has shown yet: PreScan starts the scan.
      {"PreScan in a pre-scan begun by the key", false, true, WindowShowsPreScan, &CoreExports::PreScan, crOk, true},
      // The enter key ended the host's pre-scan: Scan has no pre-scan to start from.
      {"Scan after the key reset", true, false, WindowShowsReset, &CoreExports::Scan, crNoPreScan, false},
  };
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CoreHost::Records().clear();
    ASSERT_EQ(core.Restart(), crOk);
    if (row.host_pre_scan) {
      ASSERT_EQ(core.PreScan(), crOk);
      ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
    }
    probe->HoldVectors(true);
    if (row.start_key)
      probe->PressStartKey();
    else
      probe->PressEnterKey();
    ASSERT_TRUE(host.PumpUntil(row.window));
    const size_t seen = CoreHost::Records().size();
    EXPECT_EQ((core.*row.call)(), row.result);
    probe->HoldVectors(false);
    if (row.scan_follows) {
      ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikResult) > 0; }, 20s));
      EXPECT_EQ(ReceivedScan(), ScanSequence(12));
      EXPECT_TRUE(CoreIdle(core));
    } else {
      host.Pump(300ms);
      EXPECT_EQ(CoreHost::Records().size(), seen);
      EXPECT_TRUE(WindowShowsReset());
    }
    EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  }
}

TEST_F(CoreWithProbe, ThrowingCallbackStillSeesTheWholeScan) {
  const CoreExports& core = host.Core();
  CoreHost::ThrowFromCallback(true);
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  EXPECT_EQ(core.PreScan(), crPreScanActive);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 2; }));
  ASSERT_EQ(core.Scan(), crOk);
  EXPECT_EQ(core.Scan(), crScanActive);
  ASSERT_TRUE(PumpUntilResult());
  EXPECT_EQ(ReceivedScan(), ScanSequence(12));
  EXPECT_TRUE(CoreIdle(core));
  EXPECT_EQ(core.Scan(), crNoPreScan);
}

TEST_F(CoreWithProbe, NullCallbackStillMovesTheExportedState) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_EQ(core.Scan(), crOk);  // cssPreScan was set by PreScan itself
  // Idle again once the result image has passed.
  EXPECT_TRUE(host.PumpUntil([&] { return CoreIdle(core); }, 60s));
  EXPECT_EQ(probe->ScansCompleted(), 1);
}

TEST_F(CoreWithProbe, SecondStartCoreKeepsTheFirstCallback) {
  const CoreExports& core = host.Core();
  static int other_calls = 0;
  const CoreCallback other = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    ++other_calls;
  };
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  EXPECT_EQ(core.StartCore(other), crAlreadyStarted);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  EXPECT_EQ(other_calls, 0);

  // After StopCore a new StartCore replaces it.
  ASSERT_EQ(core.StopCore(), crOk);
  ASSERT_EQ(core.StartCore(other), crOk);
  const size_t recorded = CoreHost::Records().size();
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return other_calls >= 1; }));
  EXPECT_EQ(CoreHost::Records().size(), recorded);
}

TEST_F(CoreWithProbe, SetScanDepthReloadsTheProbe) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
  probe->ClearRecords();
  ASSERT_EQ(core.SetScanDepth(23), crOk);  // returns after the reload
  EXPECT_EQ(probe->MemoryDepth(), 2);
  EXPECT_TRUE(probe->BitstreamLoaded());
  int32_t cm = 0;
  EXPECT_EQ(core.GetScanDepth(&cm), crOk);
  EXPECT_EQ(cm, 23);
  EXPECT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "23cm/12sl"); }));

  // Any other value selects 16 cm, and the depth already chosen reloads as well.
  ASSERT_EQ(core.SetScanDepth(12), crOk);
  EXPECT_EQ(probe->MemoryDepth(), 1);
  probe->ClearRecords();
  ASSERT_EQ(core.SetScanDepth(16), crOk);
  EXPECT_FALSE(probe->Uploads().empty());
  EXPECT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/12sl"); }));
}

TEST_F(CoreWithProbe, UnplugDuringAScanAndReplugWithoutRestartingTheHost) {
  const CoreExports& core = host.Core();
  probe->SetFramesPerSecond(10);  // a scan of 2.4 s, so that the unplug falls inside it
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikSlice) >= 3; }));

  probe->Unplug();
  // The first failing poll (200 ms ticks) drops the window to its reset state.
  ASSERT_TRUE(host.PumpUntil(WindowShowsReset, 1s));
  ASSERT_TRUE(host.PumpUntil([] { return Heading().find("No Scanner found") != std::string::npos; }));
  EXPECT_EQ(CountOfKind(ikResult), 0u);
  EXPECT_EQ(core.PreScan(), crNoProbe);
  EXPECT_EQ(core.GetFirmwareVersion(), nullptr);

  probe->SetFramesPerSecond(100);
  probe->Replug();
  ASSERT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/12sl"); }, 20s)) << Heading();
  EXPECT_TRUE(probe->BitstreamLoaded());
  // The exported state still holds the interrupted scan until the host restarts.
  EXPECT_EQ(core.Scan(), crScanActive);
  ASSERT_EQ(core.Restart(), crOk);

  CoreHost::Records().clear();
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(PumpUntilResult());
  EXPECT_EQ(ReceivedScan(), ScanSequence(12));
  EXPECT_TRUE(CoreIdle(core));
}

// An unplug stops a pre-scan in the window at once, but the exported state keeps the pre-scan
// until the host asks IsProbeConnected or calls Restart, each of which answers no probe.
TEST_F(CoreWithProbe, UnplugDuringAPreScanKeepsTheExportedStateUntilTheHostAsks) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  for (const char* reset : {"IsProbeConnected", "Restart"}) {
    const size_t live = CountOfKind(ikLive);
    ASSERT_EQ(core.PreScan(), crOk) << reset;
    ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikLive) > live; })) << reset;
    probe->Unplug();
    ASSERT_TRUE(host.PumpUntil(WindowShowsReset, 1s)) << reset;
    ASSERT_TRUE(host.PumpUntil([&] { return !CoreConnected(core); })) << reset;
    probe->Replug();
    ASSERT_TRUE(host.PumpUntil([&] { return CoreConnected(core); }, 20s)) << reset;
    EXPECT_EQ(core.PreScan(), crPreScanActive) << reset;  // still cssPreScan
    probe->Unplug();
    ASSERT_TRUE(host.PumpUntil([&] { return !CoreConnected(core); })) << reset;
    const TCoreResult result = std::string(reset) == "Restart" ? core.Restart() : core.IsProbeConnected();
    EXPECT_EQ(result, crNoProbe) << reset;
    probe->Replug();
    ASSERT_TRUE(host.PumpUntil([&] { return CoreConnected(core); }, 20s)) << reset;
    EXPECT_TRUE(CoreIdle(core)) << reset;
  }
}

TEST_F(CoreWithProbe, UnloadDuringAPreScan) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.ShowCore(1), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 3; }));
  host.Unload();  // the reader stops and the windows go with the library
  const size_t received = CoreHost::Records().size();
  host.Pump(300ms);
  EXPECT_EQ(CoreHost::Records().size(), received);
  EXPECT_FALSE(CoreHost::WindowVisible("DarkForm"));
}

// SetGender presses the other gender's button only: the same gender keeps the frozen result, the
// other one resets the window and the volumes.
TEST(CoreProbeGender, OnlyAChangeOfGenderResetsTheExamination) {
  auto probe = corehost::AttachEmulatedProbe(100.0, "patient:300ml");
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  ASSERT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/12sl"); }, 20s)) << Heading();
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikLive) >= 1; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikResult) > 0; }, 60s));
  const CallbackRecord result = CoreHost::RecordsOfKind(ikResult).back();
  ASSERT_EQ(result.status, vsValid);
  ASSERT_GT(result.highest, 0);

  EXPECT_EQ(core.SetGender(0), crOk);  // female already
  host.Pump(300ms);
  EXPECT_TRUE(CoreHost::ControlVisible("DarkForm", "sPanelROI"));  // still frozen
  int32_t male = -1;
  EXPECT_EQ(core.GetGender(&male), crOk);
  EXPECT_EQ(male, 0);

  EXPECT_EQ(core.SetGender(1), crOk);
  EXPECT_TRUE(WindowShowsReset());
  EXPECT_EQ(core.GetGender(&male), crOk);
  EXPECT_EQ(male, 1);
  // The highest volume went with the reset: the next image carries 0.
  ASSERT_EQ(core.PreScan(), crOk);
  const size_t before = CountOfKind(ikLive);
  ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikLive) > before; }));
  EXPECT_EQ(CoreHost::RecordsOfKind(ikLive).back().highest, 0);
}

// The first good poll moves the window to its reset state before it takes the key of that same
// status: a start key pressed while the probe was still being found starts the pre-scan.
TEST(CoreProbeConnection, KeyOfTheFirstGoodPollActsInTheResetState) {
  auto probe = corehost::AttachEmulatedProbe();
  probe->PressStartKey();
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  ASSERT_TRUE(host.PumpUntil([] { return EndsWith(Heading(), "16cm/12sl"); }, 20s)) << Heading();
  EXPECT_TRUE(host.PumpUntil(WindowShowsPreScan)) << Heading();
  EXPECT_EQ(probe->Mode(), ProbeMode::PreScan);
}

}  // namespace
