// A host that ends its own Qt application and exits with the library still loaded, as a program
// linked against the library does: the process ends without a fault in the library's detach.
#include <gtest/gtest.h>

#include <QApplication>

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

}  // namespace
