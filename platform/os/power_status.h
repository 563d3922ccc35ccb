// System power status read from the kernel's power-supply class folder.
#pragma once

#include <string>

#include "platform/os/platform_api.h"
#include "platform/os/win_types.h"

struct SYSTEM_POWER_STATUS {
  BYTE ACLineStatus;         // 0 offline, 1 online, 255 unknown
  BYTE BatteryFlag;          // 1 high, 2 low, 4 critical, 8 charging, 128 no battery, 255 unknown
  BYTE BatteryLifePercent;   // 0..100, 255 unknown
  BYTE SystemStatusFlag;
  DWORD BatteryLifeTime;     // seconds, 0xFFFFFFFF unknown
  DWORD BatteryFullLifeTime; // seconds, 0xFFFFFFFF unknown
};

// Fills `status` from the power-supply folder. Returns FALSE when the folder cannot be read.
// Mains (or USB) supplies decide ACLineStatus; the batteries' capacities are averaged. With no
// supply listed at all, as on a desktop without battery, the line counts as online and the
// percentage as unknown (255). Any thread; reads a few small files.
BELMARIN_API BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* status);

// Root folder read by GetSystemPowerStatus; "/sys/class/power_supply" unless changed (tests point
// it at a fake tree). Not thread-safe against concurrent queries.
BELMARIN_API void SetPowerSupplyRoot(const std::string& folder);
