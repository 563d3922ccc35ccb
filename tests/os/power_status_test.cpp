/*
 * Builds small imitations of the system's power supply folder and checks what the status call
 * reports for them. Each table row becomes one directory per supply with one file per attribute,
 * and SetPowerSupplyRoot redirects the reader there before the call. That root stays in force
 * until it is set again, so each test sets its own first.
 */
#include "platform/os/power_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// An empty online, capacity or status means that the file is not created at all, as for a battery
// that has no online file.
struct Supply {
  std::string name, type, online, capacity, status;
};

// ac_line is 1 on mains and 0 on battery; percent is 255 when no battery is present.
struct PowerCase {
  const char* what;
  std::vector<Supply> supplies;
  int ac_line;
  int percent;
};

TEST(GetSystemPowerStatus, ReadsSuppliesOfFakeTree) {
  // Averages round down: 40 and 61 give 50.5, reported as 50. Without a mains entry, the
  // discharging battery alone decides that the line is off.
  const PowerCase cases[] = {
      {"desktop without supplies", {}, 1, 255},
      {"laptop on mains", {{"AC", "Mains", "1", "", ""}, {"BAT0", "Battery", "", "57", "Charging"}}, 1, 57},
      {"laptop on battery", {{"AC", "Mains", "0", "", ""}, {"BAT0", "Battery", "", "80", "Discharging"}}, 0, 80},
      {"two batteries averaged", {{"ADP1", "Mains", "1", "", ""},
                                  {"BAT0", "Battery", "", "40", "Full"},
                                  {"BAT1", "Battery", "", "61", "Full"}}, 1, 50},
      {"battery only, discharging", {{"BAT0", "Battery", "", "12", "Discharging"}}, 0, 12},
      {"capacity out of range clamps", {{"AC", "Mains", "1", "", ""}, {"BAT0", "Battery", "", "140", "Full"}}, 1, 100},
      {"USB-C supply counts as mains", {{"ucsi", "USB", "1", "", ""}}, 1, 255},
  };
  for (const PowerCase& c : cases) {
    testsupport::TempDir root;
    for (const Supply& s : c.supplies) {
      root.Write(s.name + "/type", s.type + "\n");
      if (!s.online.empty()) root.Write(s.name + "/online", s.online + "\n");
      if (!s.capacity.empty()) root.Write(s.name + "/capacity", s.capacity + "\n");
      if (!s.status.empty()) root.Write(s.name + "/status", s.status + "\n");
    }
    if (c.supplies.empty()) root.Write(".keep", "");
    SetPowerSupplyRoot(root.path());
    SYSTEM_POWER_STATUS status{};
    ASSERT_TRUE(GetSystemPowerStatus(&status)) << c.what;
    EXPECT_EQ(status.ACLineStatus, c.ac_line) << c.what;
    EXPECT_EQ(status.BatteryLifePercent, c.percent) << c.what;
  }
}

TEST(GetSystemPowerStatus, FailsWhenFolderIsMissing) {
  testsupport::TempDir root;
  // A missing folder is an error, unlike an existing folder without supplies, which reads as a
  // desktop on mains.
  SetPowerSupplyRoot(root.File("absent"));
  SYSTEM_POWER_STATUS status{};
  EXPECT_FALSE(GetSystemPowerStatus(&status));
  EXPECT_FALSE(GetSystemPowerStatus(nullptr));
}

}  // namespace
