// The exports' checks: before StartCore (and after StopCore) every export but StartCore refuses as
// not started; without a probe all but StartCore, StopCore, ShowCore, UseDarkSkin and
// GetCoreVersion refuse as no probe; while a pre-scan or scan runs the five setters,
// GetRotationPositions and GetOverlayActive refuse as busy. A refused getter leaves its out value
// alone. Also what StopCore and UseDarkSkin do.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "platform/vcl/skins.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreExports;
using corehost::CoreHost;
using namespace std::chrono_literals;

// Differs from zero and from the arguments the setters below pass (1, 10 and 6), so a refused
// getter that clears or fills its out value is noticed.
constexpr int32_t kUntouched = -77;

// The result type has a fixed 32-bit base, so the fault result -1 is one of its values.
static_assert(std::is_same_v<std::underlying_type_t<TCoreResult>, int32_t>);

// One export called with a typical argument; `out` is the getter's out value.
struct ResultCall {
  const char* name;
  // One signature for all exports; the setters and actions ignore `out`, which therefore has to
  // come back unchanged for them too.
  std::function<TCoreResult(const CoreExports&, int32_t* out)> call;
};

// StartCore is left out because it is the export that must work before the start. The table is
// built on the first call and lives on, so pointers to its rows stay valid.
const std::vector<ResultCall>& ResultCalls() {
  static const std::vector<ResultCall> calls = {
      {"StopCore", [](const CoreExports& c, int32_t*) { return c.StopCore(); }},
      {"ShowCore", [](const CoreExports& c, int32_t*) { return c.ShowCore(1); }},
      {"UseDarkSkin", [](const CoreExports& c, int32_t*) { return c.UseDarkSkin(1); }},
      {"IsProbeConnected", [](const CoreExports& c, int32_t*) { return c.IsProbeConnected(); }},
      {"SetGender", [](const CoreExports& c, int32_t*) { return c.SetGender(1); }},
      {"GetGender", [](const CoreExports& c, int32_t* out) { return c.GetGender(out); }},
      {"SetScanDepth", [](const CoreExports& c, int32_t*) { return c.SetScanDepth(10); }},
      {"GetScanDepth", [](const CoreExports& c, int32_t* out) { return c.GetScanDepth(out); }},
      {"SetRotationPositions", [](const CoreExports& c, int32_t*) { return c.SetRotationPositions(6); }},
      {"GetRotationPositions", [](const CoreExports& c, int32_t* out) { return c.GetRotationPositions(out); }},
      {"SetPhantomCorrection", [](const CoreExports& c, int32_t*) { return c.SetPhantomCorrection(1); }},
      {"GetPhantomCorrection", [](const CoreExports& c, int32_t* out) { return c.GetPhantomCorrection(out); }},
      {"SetOverlayActive", [](const CoreExports& c, int32_t*) { return c.SetOverlayActive(1); }},
      {"GetOverlayActive", [](const CoreExports& c, int32_t* out) { return c.GetOverlayActive(out); }},
      {"PreScan", [](const CoreExports& c, int32_t*) { return c.PreScan(); }},
      {"Scan", [](const CoreExports& c, int32_t*) { return c.Scan(); }},
      {"Restart", [](const CoreExports& c, int32_t*) { return c.Restart(); }},
  };
  return calls;
}

// The text getters have no result code: they refuse by returning a null pointer, so they need a
// table of their own.
struct TextCall {
  const char* name;
  // Names a field of CoreExports rather than a function, since the function addresses are known
  // only after the library is loaded.
  const char* (*CoreExports::*getter)();
};

const TextCall kTextCalls[] = {
    {"GetSerialNumber", &CoreExports::GetSerialNumber},
    {"GetFirmwareVersion", &CoreExports::GetFirmwareVersion},
    {"GetCoreVersion", &CoreExports::GetCoreVersion},
};

class CoreExportsWithoutProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    corehost::UseEmptyBus();
    ASSERT_TRUE(host.Load()) << host.Error();
    // A probe poll that finds nothing has run.
    ASSERT_TRUE(host.PumpUntil([] {
      return CoreHost::ControlCaption("DarkForm", "sPanelHeading").find("No Scanner found") != std::string::npos;
    }));
  }

  // Needs a loaded library. `when` only marks the failure messages, as the same check runs before
  // the start and after the stop.
  void ExpectAllRefusedAsNotStarted(const char* when) {
    const CoreExports& core = host.Core();
    for (const ResultCall& c : ResultCalls()) {
      // Set afresh for each export, so a value written by one call cannot be blamed on the next.
      int32_t out = kUntouched;
      EXPECT_EQ(c.call(core, &out), crNotStarted) << c.name << " " << when;
      EXPECT_EQ(out, kUntouched) << c.name << " " << when;
    }
    for (const TextCall& t : kTextCalls)
      EXPECT_EQ((core.*t.getter)(), nullptr) << t.name << " " << when;
  }

  CoreHost host;
};

TEST_F(CoreExportsWithoutProbe, EveryExportButStartCoreRefusesWhenNotStarted) {
  ExpectAllRefusedAsNotStarted("before StartCore");
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
  ASSERT_EQ(core.StopCore(), crOk);
  // StopCore is in the table as well, so this also checks that a second StopCore returns
  // crNotStarted.
  ExpectAllRefusedAsNotStarted("after StopCore");
  // Started again, the exports answer again.
  EXPECT_EQ(core.StartCore(nullptr), crOk);
  EXPECT_STREQ(core.GetCoreVersion(), "4.5.3.1");
}

// ShowCore and UseDarkSkin are checked through the table; StartCore, GetCoreVersion and StopCore
// are called directly around it.
TEST_F(CoreExportsWithoutProbe, OnlyTheFiveLifeCycleExportsWorkWithoutAProbe) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
  // A second start is refused with its own code and leaves the core started, as the calls below
  // rely on it.
  EXPECT_EQ(core.StartCore(nullptr), crAlreadyStarted);

  // Expected result of each export started, without a probe (StopCore last, below).
  const std::vector<std::pair<std::string, TCoreResult>> expected = {
      {"ShowCore", crOk},               // life cycle
      {"UseDarkSkin", crOk},            // life cycle
      {"IsProbeConnected", crNoProbe},
      {"SetGender", crNoProbe},
      {"GetGender", crNoProbe},
      {"SetScanDepth", crNoProbe},
      {"GetScanDepth", crNoProbe},
      {"SetRotationPositions", crNoProbe},
      {"GetRotationPositions", crNoProbe},
      {"SetPhantomCorrection", crNoProbe},
      {"GetPhantomCorrection", crNoProbe},
      {"SetOverlayActive", crNoProbe},
      {"GetOverlayActive", crNoProbe},
      {"PreScan", crNoProbe},
      {"Scan", crNoProbe},
      {"Restart", crNoProbe},
  };
  for (const auto& [name, result] : expected) {
    // Looked up by name, so the order of the two tables need not match; a name without a row fails
    // the assertion below instead of being skipped.
    const ResultCall* call = nullptr;
    for (const ResultCall& c : ResultCalls())
      if (name == c.name) call = &c;
    ASSERT_NE(call, nullptr) << name;
    int32_t out = kUntouched;
    EXPECT_EQ(call->call(core, &out), result) << name;
    EXPECT_EQ(out, kUntouched) << name;
  }
  EXPECT_TRUE(CoreHost::WindowVisible("DarkForm"));  // ShowCore(1) above
  EXPECT_EQ(core.ShowCore(0), crOk);
  EXPECT_FALSE(CoreHost::WindowVisible("DarkForm"));

  EXPECT_EQ(core.GetSerialNumber(), nullptr);
  EXPECT_EQ(core.GetFirmwareVersion(), nullptr);
  EXPECT_STREQ(core.GetCoreVersion(), "4.5.3.1");
  // Comes last, since after it the other exports would answer crNotStarted instead of crNoProbe.
  EXPECT_EQ(core.StopCore(), crOk);
}

const ResultCall& CallNamed(const std::string& name) {
  for (const ResultCall& c : ResultCalls())
    if (name == c.name) return c;
  throw std::invalid_argument("no export " + name);
}

class CoreExportsWithProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    probe = corehost::AttachEmulatedProbe(100.0, "patient:300ml");
    ASSERT_TRUE(host.Load()) << host.Error();
    ASSERT_EQ(core().StartCore(CoreHost::RecordingCallback()), crOk);
    ASSERT_TRUE(host.PumpUntil([&] { return core().IsProbeConnected() == crOk; }, 20s));
  }
  const CoreExports& core() const { return host.Core(); }

  std::shared_ptr<EmulatedProbe> probe;
  CoreHost host;
};

// Every export while the exported state is a pre-scan and then a scan. Nothing is dispatched in
// between, so the state stays as the commands left it.
TEST_F(CoreExportsWithProbe, SettersAndTwoGettersRefuseWhileAPreScanOrScanRuns) {
  const struct {
    const char* name;
    TCoreResult result;  // in a pre-scan and in a scan
  } rows[] = {
      {"ShowCore", crOk},
      {"UseDarkSkin", crOk},
      {"IsProbeConnected", crOk},
      {"SetGender", crBusy},
      {"GetGender", crOk},  // answers
      {"SetScanDepth", crBusy},
      {"GetScanDepth", crOk},  // answers
      {"SetRotationPositions", crBusy},
      {"GetRotationPositions", crBusy},
      {"SetPhantomCorrection", crBusy},
      {"GetPhantomCorrection", crOk},  // answers
      {"SetOverlayActive", crBusy},
      {"GetOverlayActive", crBusy},
      {"PreScan", crPreScanActive},
  };
  for (const char* phase : {"pre-scan", "scan"}) {
    SCOPED_TRACE(phase);
    if (std::string(phase) == "pre-scan")
      ASSERT_EQ(core().PreScan(), crOk);
    else
      ASSERT_EQ(core().Scan(), crOk);
    for (const auto& row : rows) {
      int32_t out = kUntouched;
      EXPECT_EQ(CallNamed(row.name).call(core(), &out), row.result) << row.name;
      if (row.result != crOk) {
        EXPECT_EQ(out, kUntouched) << row.name;
      }
    }
    int32_t out = kUntouched;
    EXPECT_EQ(core().GetGender(&out), crOk);
    EXPECT_EQ(out, 0) << "female: the refused SetGender(1) changed nothing";
    EXPECT_EQ(core().GetScanDepth(&out), crOk);
    EXPECT_EQ(out, 16) << "the refused SetScanDepth(10) changed nothing";
    EXPECT_EQ(core().GetPhantomCorrection(&out), crOk);
    EXPECT_EQ(out, 0) << "the refused SetPhantomCorrection(1) changed nothing";
    EXPECT_EQ(core().StartCore(nullptr), crAlreadyStarted);
    EXPECT_STREQ(core().GetSerialNumber(), "0.0.0");
    EXPECT_NE(core().GetFirmwareVersion(), nullptr);
    EXPECT_STREQ(core().GetCoreVersion(), "4.5.3.1");
  }
  EXPECT_EQ(core().Scan(), crScanActive);
  EXPECT_EQ(core().Restart(), crOk);
  int32_t out = kUntouched;
  EXPECT_EQ(core().GetRotationPositions(&out), crOk);
  EXPECT_EQ(out, 12) << "the refused SetRotationPositions(6) changed nothing";
  EXPECT_EQ(core().GetOverlayActive(&out), crOk);
  EXPECT_EQ(out, 0) << "the refused SetOverlayActive(1) changed nothing";
}

// StopCore during a pre-scan after a scan: Clear / New Patient (phantom correction off, the
// highest volume gone, the window reset and the probe at rest), and the window hidden.
TEST_F(CoreExportsWithProbe, StopCoreClearsForANewPatientAndHidesTheWindow) {
  ASSERT_EQ(core().ShowCore(1), crOk);
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return corehost::CountOfKind(ikLive) >= 1; }));
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return corehost::CountOfKind(ikResult) > 0; }, 20s));
  ASSERT_GT(CoreHost::RecordsOfKind(ikResult).back().highest, 0);
  ASSERT_EQ(core().SetPhantomCorrection(1), crOk);
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil(corehost::WindowShowsPreScan));
  ASSERT_TRUE(CoreHost::WindowVisible("DarkForm"));

  ASSERT_EQ(core().StopCore(), crOk);
  EXPECT_FALSE(CoreHost::WindowVisible("DarkForm"));
  EXPECT_TRUE(corehost::WindowShowsReset());
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);

  ASSERT_EQ(core().StartCore(CoreHost::RecordingCallback()), crOk);
  int32_t on = kUntouched;
  EXPECT_EQ(core().GetPhantomCorrection(&on), crOk);
  EXPECT_EQ(on, 0);
  const size_t live = corehost::CountOfKind(ikLive);
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return corehost::CountOfKind(ikLive) > live; }));
  EXPECT_EQ(CoreHost::RecordsOfKind(ikLive).back().highest, 0);
}

TEST_F(CoreExportsWithProbe, UseDarkSkinSwitchesTheSkin) {
  for (int dark : {0, 1, 0}) {
    ASSERT_EQ(core().UseDarkSkin(dark), crOk);
    EXPECT_EQ(TsSkinManager::Current() != nullptr, dark != 0) << dark;
  }
}

}  // namespace
