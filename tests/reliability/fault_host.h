// The shared fixture of the end-to-end fault tests: a host that has loaded BelmarinCore32 with an
// emulated probe seeing a patient phantom, started it with the recording callback, and checks
// what a host and a user see after a fault: the window's layout, the exports' answers and a new
// scan with a valid volume.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/emulator/emulated_probe.h"
#include "tests/core_host/core_host.h"

namespace reliability {

using namespace std::chrono_literals;

// The bladder volume the phantom holds, in ml.
constexpr int PhantomMl = 300;

std::string Heading();
bool HeadingShowsProbe();    // the heading of a good poll: 16 cm and the rotation positions
bool HeadingShowsNoProbe();  // "No Scanner found" and its dots
using corehost::CountOfKind;
using corehost::WindowShowsPreScan;
using corehost::WindowShowsReset;
using corehost::WindowShowsScan;

class FaultHost : public ::testing::Test {
 protected:
  // Puts the probe on the bus, lets `before_load` arm its faults, loads the library and starts it.
  // With `wait_for_probe`, pumps until the probe is found and loaded; then sets 24 rotation
  // positions, so that a scan plane is a slot (ExpectValidScan sets them again).
  void Begin(const std::function<void(EmulatedProbe&)>& before_load = {}, bool wait_for_probe = true);
  const corehost::CoreExports& core() const { return host.Core(); }

  // Idle is the only exported scan state in which the busy getters answer.
  bool CoreIdle() const;

  // A pre-scan until live images arrive.
  void StartPreScan();
  // Scan from a running pre-scan until `slices` slice images have arrived.
  void StartScan(int slices = 1);

  // Renders the main window to <build>/tests/reliability/<name>.png.
  void RenderWindow(const std::string& name);
  // Pumps until no image has reached the host for `quiet`; false when images still came at `limit`
  // (stretched by the tests' timeout scale).
  bool PumpUntilQuiet(std::chrono::milliseconds quiet = 1s, std::chrono::milliseconds limit = 20s);

  // While the probe is away: the window has dropped to its reset layout, the heading says so, and
  // every export that needs a probe refuses while the others answer. The exported scan state is
  // left as it is.
  void ExpectNoProbeState();
  // Replugs (unless it is plugged) and pumps until the probe is found and loaded again.
  void ReplugAndWait();
  // Restart from whatever state, then a pre-scan and a scan: every image of the scan in order and
  // a valid volume of the phantom. Without restarting the host.
  void ExpectValidScan();
  // The same from a running pre-scan, without the Restart.
  void ExpectScanFromPreScan();

  std::shared_ptr<EmulatedProbe> probe;
  corehost::CoreHost host;
};

}  // namespace reliability
