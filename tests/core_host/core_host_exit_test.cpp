// A host that ends its own Qt application and exits with the library still loaded, as a program
// linked against the library does: the process ends without a fault in the library's detach.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/emulator/emulated_probe.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

TEST(CoreHostExit, HostEndsItsApplicationAndExitsWithTheLibraryLoaded) {
  static int argc = 1;
  static char name[] = "host";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  corehost::UseEmptyBus();
  static CoreHost* host = new CoreHost;  // never unloaded: the library's detach runs at exit
  ASSERT_TRUE(host->Load()) << host->Error();
  ASSERT_EQ(host->Core().StartCore(nullptr), crOk);
  ASSERT_EQ(host->Core().ShowCore(1), crOk);
  host->Pump(300ms);
  delete app;
}

// The same during a running pre-scan: the probe's reader thread is still delivering when the
// process ends.
TEST(CoreHostExit, HostExitsDuringAPreScan) {
  static auto probe = corehost::AttachEmulatedProbe();
  static CoreHost* host = new CoreHost;
  ASSERT_TRUE(host->Load()) << host->Error();
  const corehost::CoreExports& core = host->Core();
  ASSERT_TRUE(host->PumpUntil([&] {
    core.StartCore(CoreHost::RecordingCallback());
    return core.GetFirmwareVersion() != nullptr;
  }, 20s));
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host->PumpUntil([] { return !CoreHost::RecordsOfKind(ikLive).empty(); }));
}

}  // namespace
