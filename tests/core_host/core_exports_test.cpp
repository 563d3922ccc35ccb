// The exports' first two checks: before StartCore (and after StopCore) every export but StartCore
// refuses as not started; without a probe all but StartCore, StopCore, ShowCore, UseDarkSkin and
// GetCoreVersion refuse as no probe. A refused getter leaves its out value alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreExports;
using corehost::CoreHost;
using namespace std::chrono_literals;

constexpr int32_t kUntouched = -77;

// One export called with a typical argument; `out` is the getter's out value.
struct ResultCall {
  const char* name;
  std::function<TCoreResult(const CoreExports&, int32_t* out)> call;
};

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

struct TextCall {
  const char* name;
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

  void ExpectAllRefusedAsNotStarted(const char* when) {
    const CoreExports& core = host.Core();
    for (const ResultCall& c : ResultCalls()) {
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
  ExpectAllRefusedAsNotStarted("after StopCore");
  // Started again, the exports answer again.
  EXPECT_EQ(core.StartCore(nullptr), crOk);
  EXPECT_STREQ(core.GetCoreVersion(), "4.5.3.1");
}

TEST_F(CoreExportsWithoutProbe, OnlyTheFiveLifeCycleExportsWorkWithoutAProbe) {
  const CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(nullptr), crOk);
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
  EXPECT_EQ(core.StopCore(), crOk);
}

}  // namespace
