// Probe polling, probe keys and battery: the texts the two timers write, as plain functions, and
// the polling state kept across reconnections. The timer handlers are part of TDarkForm.
#pragma once

#include <cstdint>
#include <string>

struct ProbeStatus;

// Failing status polls since load (never reset), and the full stops shown after "No Scanner
// found" (0 to 11); both kept across reconnections.
extern int32_t NoProbeTicks;
extern int32_t NoProbeDots;
// The main window's size at the previous probe tick.
extern int32_t LastFormWidth;
extern int32_t LastFormHeight;

// The heading without a probe: title [version] - "No Scanner found" and `dots` full stops,
// translated into the language in effect.
std::string NoProbeHeading(int dots);
// The heading with a probe: title [version] - depth and rotation positions, "16cm/12sl".
std::string ProbeHeading(int depth_setting, int rotation_positions);
// The firmware text of a status: major.minor(third)/fpga, "%d.%d(%d)/%d" of bytes 4, 5, 3 and
// 6 x 256 + 7.
std::string FirmwareTextOf(const ProbeStatus& status);
// The battery label's value: ": " and the percentage clamped to 0..100, three wide, with "(AC)" on
// mains or "(DC)".
std::string BatteryText(int percent, bool on_mains);
// Writes BatteryText into the main window's battery label.
void SetBatteryText(int percent, bool on_mains);
