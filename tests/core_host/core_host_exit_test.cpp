// A host that exits with the library still loaded, as a program linked against the library does:
// the process ends without a fault in the library's detach. Each host runs in a process of its
// own, started afresh for the test, which exits at the end of the host's run: only one host can
// end a process, and an earlier test's library would still be loaded in this one.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/emulator/emulated_probe.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

// The exit status of a host that found `what` wrong, after saying so.
int Fails(const char* what) {
  std::fprintf(stderr, "host: %s\n", what);
  return 2;
}

// Ends its own Qt application and leaves the library loaded.
int HostEndingItsApplication() {
  static int argc = 1;
  static char name[] = "host";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  corehost::UseEmptyBus();
  static CoreHost* host = new CoreHost;  // never unloaded: the library's detach runs at exit
  if (!host->Load()) return Fails(host->Error().c_str());
  if (host->Core().StartCore(nullptr) != crOk) return Fails("StartCore");
  if (host->Core().ShowCore(1) != crOk) return Fails("ShowCore");
  host->Pump(300ms);
  delete app;
  return 0;
}

// Leaves during a running pre-scan: the probe's reader thread is still delivering.
int HostInAPreScan() {
  static auto probe = corehost::AttachEmulatedProbe();
  static CoreHost* host = new CoreHost;
  if (!host->Load()) return Fails(host->Error().c_str());
  const corehost::CoreExports& core = host->Core();
  if (!host->PumpUntil([&] {
        core.StartCore(CoreHost::RecordingCallback());
        return core.GetFirmwareVersion() != nullptr;
      }, 20s))
    return Fails("the probe was not found");
  if (core.PreScan() != crOk) return Fails("PreScan");
  if (!host->PumpUntil([] { return !CoreHost::RecordsOfKind(ikLive).empty(); }))
    return Fails("no live image");
  return 0;
}

class CoreHostExit : public ::testing::Test {
 protected:
  // The child process is this program started again for the one test, not a copy of this
  // process with whatever an earlier test left loaded.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CoreHostExit, HostEndsItsApplicationAndExitsWithTheLibraryLoaded) {
  EXPECT_EXIT(std::exit(HostEndingItsApplication()), ::testing::ExitedWithCode(0), "");
}

TEST_F(CoreHostExit, HostExitsDuringAPreScan) {
  EXPECT_EXIT(std::exit(HostInAPreScan()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
