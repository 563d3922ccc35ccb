// The texts of the probe poll and the battery timer: the firmware text of a status and the battery
// label, including a failing power status query.
#include "core/probe_polling.h"

#include <gtest/gtest.h>

#include "core/core_application.h"
#include "core/dark_form.h"
#include "engine/link/probe_commands.h"
#include "platform/os/power_status.h"
#include "platform/emulator/emulator_backend.h"
#include "tests/support/held_timers.h"
#include "tests/support/test_support.h"

namespace {

TEST(FirmwareTextOf, MajorMinorThirdAndFpgaVersion) {
  const struct {
    uint8_t third, major, minor, fpga_high, fpga_low;
    const char* text;
  } cases[] = {
      {7, 1, 2, 0x01, 0x02, "1.2(7)/258"},
      {0, 0, 0, 0, 0, "0.0(0)/0"},  // all zero: not the load-time "0.0.0/0"
      {255, 255, 255, 0xFF, 0xFF, "255.255(255)/65535"},  // unsigned, the longest text (18)
  };
  for (const auto& c : cases) {
    ProbeStatus s{};
    s.KeyEvent = 1;  // not part of the text
    s.Third = c.third;
    s.Major = c.major;
    s.Minor = c.minor;
    s.FpgaHigh = c.fpga_high;
    s.FpgaLow = c.fpga_low;
    EXPECT_EQ(FirmwareTextOf(s), c.text);
  }
}

TEST(BatteryText, ClampedPercentThreeWideWithTheSupply) {
  const struct {
    int percent;
    bool on_mains;
    const char* text;
  } cases[] = {
      {57, true, ":  57% (AC)"},
      {5, false, ":   5% (DC)"},
      {100, false, ": 100% (DC)"},
      {255, false, ": 100% (DC)"},  // the system's "unknown"
      {-1, true, ":   0% (AC)"},
  };
  for (const auto& c : cases) EXPECT_EQ(BatteryText(c.percent, c.on_mains), c.text) << c.percent;
}

TEST(BatteryTimer, LabelFollowsThePowerStatus) {
  const testsupport::HeldTimers held;  // the test ticks the battery timer itself
  InstallUsbBackend(std::make_shared<EmulatorUsbBackend>());
  InitCoreApplication();
  ASSERT_NE(DarkForm, nullptr);
  testsupport::TempDir root;
  root.Write("AC/type", "Mains\n");
  root.Write("AC/online", "0\n");
  root.Write("BAT0/type", "Battery\n");
  root.Write("BAT0/capacity", "42\n");
  SetPowerSupplyRoot(root.path());
  DarkForm->TimerBatteryStatusTimer(nullptr);
  EXPECT_EQ(DarkForm->sLabelTheBatteryStatus->Caption(), ":  42% (DC)");
  // A status that cannot be read shows 0 percent on mains.
  SetPowerSupplyRoot(root.File("missing"));
  DarkForm->TimerBatteryStatusTimer(nullptr);
  EXPECT_EQ(DarkForm->sLabelTheBatteryStatus->Caption(), ":   0% (AC)");
  SetPowerSupplyRoot("/sys/class/power_supply");
  CloseCoreApplication();
}

}  // namespace
