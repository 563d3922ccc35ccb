// GetSystemPowerStatus over /sys/class/power_supply/<supply>/{type,online,capacity,status}.
#include "platform/os/power_status.h"

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>

namespace {
// Builds a power status by scanning each supply folder under this root once, then deriving the
// result from the flags and sums gathered. The scan reads small text attributes, and an unreadable
// one becomes an empty string that matches no type or state and fails ParseInt. The output is
// written only after the scan, so a FALSE return leaves the caller's structure unchanged.
std::string g_root = "/sys/class/power_supply";

// First line of a small sysfs attribute file, or an empty text when it cannot be read.
std::string ReadAttribute(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

bool ParseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  *value = static_cast<int>(parsed);
  return true;
}
}  // namespace

void SetPowerSupplyRoot(const std::string& folder) { g_root = folder; }

BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) {
  if (status == nullptr) return FALSE;
  DIR* dir = opendir(g_root.c_str());
  if (dir == nullptr) return FALSE;

  bool any_mains = false, mains_online = false, any_battery = false, charging = false, discharging = false;
  int capacity_sum = 0, capacity_count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string supply = g_root + "/" + entry->d_name;
    const std::string type = ReadAttribute(supply + "/type");
    int value = 0;
    if (type == "Mains" || type == "USB") {
      any_mains = true;
      // One online supply is enough; others that are offline do not reset the flag.
      if (ParseInt(ReadAttribute(supply + "/online"), &value) && value == 1) mains_online = true;
    } else if (type == "Battery") {
      const std::string present = ReadAttribute(supply + "/present");
      // An empty battery bay counts as no battery, so it affects neither the average nor the
      // flags.
      if (present == "0") continue;
      any_battery = true;
      if (ParseInt(ReadAttribute(supply + "/capacity"), &value)) {
        // Clamped so that an odd reading cannot push the average outside 0..100.
        capacity_sum += value < 0 ? 0 : (value > 100 ? 100 : value);
        ++capacity_count;
      }
      const std::string state = ReadAttribute(supply + "/status");
      if (state == "Charging") charging = true;
      if (state == "Discharging") discharging = true;
    }
  }
  closedir(dir);

  std::memset(status, 0, sizeof(*status));
  if (any_mains) {
    status->ACLineStatus = mains_online ? 1 : 0;
  } else if (any_battery) {
    // With no mains entry to ask, a discharging battery implies offline; any other state leaves
    // the line unknown.
    status->ACLineStatus = discharging ? 0 : 255;
  } else {
    status->ACLineStatus = 1;
  }
  if (capacity_count > 0) {
    const int percent = capacity_sum / capacity_count;
    status->BatteryLifePercent = static_cast<BYTE>(percent);
    // One level bit at most, plus 8 while charging: 30 % and charging gives 2 | 8 = 10, while 33
    // to 66 % sets no level bit.
    status->BatteryFlag = static_cast<BYTE>((percent > 66 ? 1 : (percent < 5 ? 4 : (percent < 33 ? 2 : 0))) |
                                            (charging ? 8 : 0));
  } else {
    status->BatteryLifePercent = 255;
    // 255 marks a battery whose capacity could not be read, 128 no battery at all.
    status->BatteryFlag = any_battery ? 255 : 128;
  }
  status->BatteryLifeTime = 0xFFFFFFFFu;
  status->BatteryFullLifeTime = 0xFFFFFFFFu;
  return TRUE;
}
