// The fault tests' fixture.
#include "tests/reliability/fault_host.h"

#include "tests/support/timeout_scale.h"

#include <chrono>
#include <utility>
#include <vector>

namespace reliability {

using corehost::CallbackRecord;
using corehost::CoreHost;

// Drives a loaded core and its emulated probe through scans and faults, and judges the outcome by
// the window heading, the exports' return codes and the recorded callbacks. Begin comes first,
// because it creates the probe and starts the core that the other methods use. After a fault the
// usual path is ExpectNoProbeState, ReplugAndWait and ExpectValidScan. The callback records are
// one list shared by all fixtures, so the helpers either clear it or compare counts with an
// earlier reading. Waiting is done by pumping the host with a time limit.
std::string Heading() { return CoreHost::ControlCaption("DarkForm", "sPanelHeading"); }

// Accepts "16cm/24sl" but not "10cm/24sl", so waiting on it after a change to another depth would
// time out.
bool HeadingShowsProbe() {
  const std::string h = Heading();
  return h.find("16cm/") != std::string::npos && h.size() >= 2 && h.compare(h.size() - 2, 2, "sl") == 0;
}

bool HeadingShowsNoProbe() { return Heading().find("No Scanner found") != std::string::npos; }


void FaultHost::Begin(const std::function<void(EmulatedProbe&)>& before_load, bool wait_for_probe) {
  probe = corehost::AttachEmulatedProbe(100.0, "patient:" + std::to_string(PhantomMl) + "ml");
  if (before_load) before_load(*probe);
  ASSERT_TRUE(host.Load()) << host.Error();
  ASSERT_EQ(core().StartCore(CoreHost::RecordingCallback()), crOk);
  if (!wait_for_probe) return;
  // Finding the probe includes its 2 s settling pause and the uploads.
  ASSERT_TRUE(host.PumpUntil(HeadingShowsProbe, 20s)) << Heading();
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
}

// Also false while no probe is present, since the getter then answers crNoProbe.
bool FaultHost::CoreIdle() const {
  int32_t n = 0;
  return core().GetRotationPositions(&n) == crOk;
}

void FaultHost::StartPreScan() {
  // Counting from here keeps live images of an earlier pre-scan from satisfying the wait; two new
  // ones must arrive.
  const size_t live = CountOfKind(ikLive);
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikLive) >= live + 2; }));
  EXPECT_TRUE(WindowShowsPreScan());
}

void FaultHost::StartScan(int slices) {
  const size_t before = CountOfKind(ikSlice);
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return CountOfKind(ikSlice) >= before + slices; }));
}

void FaultHost::RenderWindow(const std::string& name) {
  host.Pump(100ms);
  const std::string path = std::string(CORE_HOST_OUTPUT_DIR) + "/" + name + ".png";
  EXPECT_TRUE(CoreHost::RenderWindow("DarkForm", path)) << path;
}

bool FaultHost::PumpUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + testsupport::ScaledLimit(limit);
  while (std::chrono::steady_clock::now() < end) {
    const size_t received = CoreHost::Records().size();
    host.Pump(quiet);
    if (CoreHost::Records().size() == received) return true;
  }
  return false;
}

void FaultHost::ExpectNoProbeState() {
  ASSERT_TRUE(host.PumpUntil(HeadingShowsNoProbe, 5s)) << Heading();
  EXPECT_TRUE(host.PumpUntil(WindowShowsReset, 1s));
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  const corehost::CoreExports& c = core();
  EXPECT_EQ(c.PreScan(), crNoProbe);
  EXPECT_EQ(c.Scan(), crNoProbe);
  EXPECT_EQ(c.SetGender(1), crNoProbe);
  EXPECT_EQ(c.SetScanDepth(10), crNoProbe);
  int32_t value = -1;
  EXPECT_EQ(c.GetScanDepth(&value), crNoProbe);
  EXPECT_EQ(c.GetRotationPositions(&value), crNoProbe);
  EXPECT_EQ(value, -1);  // written only with crOk
  EXPECT_EQ(c.GetFirmwareVersion(), nullptr);
  EXPECT_EQ(c.GetSerialNumber(), nullptr);
  EXPECT_STREQ(c.GetCoreVersion(), "4.5.3.1");
  EXPECT_EQ(c.ShowCore(1), crOk);
  // No image reaches the host without a probe.
  const size_t received = CoreHost::Records().size();
  host.Pump(300ms);
  EXPECT_EQ(CoreHost::Records().size(), received);
  // Holds only if no scan has finished since the records were last cleared, so this check does not
  // fit directly after ExpectScanFromPreScan.
  EXPECT_EQ(CountOfKind(ikResult), 0u);
}

void FaultHost::ReplugAndWait() {
  probe->Replug();
  ASSERT_TRUE(host.PumpUntil(HeadingShowsProbe, 20s)) << Heading();
  EXPECT_TRUE(WindowShowsReset());
  EXPECT_TRUE(probe->BitstreamLoaded());
  // Index 1 is the 16 cm depth, which HeadingShowsProbe expects too; a core left at another depth
  // does not pass here.
  EXPECT_EQ(probe->MemoryDepth(), 1);
  EXPECT_EQ(core().IsProbeConnected(), crOk);
  EXPECT_STREQ(core().GetFirmwareVersion(), "2.7(1)/259");
}

void FaultHost::ExpectValidScan() {
  ASSERT_EQ(core().Restart(), crOk);
  ASSERT_TRUE(CoreIdle());
  ASSERT_EQ(core().IsProbeConnected(), crOk);
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
  ASSERT_NO_FATAL_FAILURE(StartPreScan());
  ExpectScanFromPreScan();
}

void FaultHost::ExpectScanFromPreScan() {
  // Drops the pre-scan's images, so that the list compared below starts with this scan.
  CoreHost::Records().clear();
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CountOfKind(ikResult) > 0; }, 60s));
  // The whole scan in order: 24 slices, the two plane images, the result.
  std::vector<std::pair<int32_t, int32_t>> expected, received;
  // Slot 12 of 24 lies a quarter turn from slot 0, at 7.5 degrees a slot. Each plane image follows
  // the slice of its own slot, which makes 27 entries with the result.
  for (int slot = 0; slot < 24; ++slot) {
    expected.push_back({ikSlice, slot + 1});
    if (slot == 0) expected.push_back({ikHorizontal, 1});
    if (slot == 12) expected.push_back({ikVertical, 13});
  }
  expected.push_back({ikResult, 0});
  for (const CallbackRecord& r : CoreHost::Records()) {
    // Live images queued before the scan began may still come first.
    if (r.kind != ikLive || !received.empty()) received.push_back({r.kind, r.index});
  }
  EXPECT_EQ(received, expected);
  const CallbackRecord result = CoreHost::RecordsOfKind(ikResult).back();
  EXPECT_EQ(result.status, vsValid);
  // For the 300 ml phantom this accepts 180 to 480 ml: the check is for a plausible measurement,
  // not an exact one.
  EXPECT_GE(result.volume, PhantomMl * 6 / 10);
  EXPECT_LE(result.volume, PhantomMl * 16 / 10);
  EXPECT_TRUE(CoreIdle());
  EXPECT_TRUE(host.PumpUntil([] { return CoreHost::ControlVisible("DarkForm", "sPanelROI"); }, 1s));
}

}  // namespace reliability
