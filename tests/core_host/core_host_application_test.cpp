// A host that has its own Qt application before it loads the library: the library takes that
// application for its windows and timers instead of making one.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

TEST(CoreHostApplication, LibraryUsesTheHostsQtApplication) {
  static int argc = 1;
  static char name[] = "host";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  corehost::UseEmptyBus();
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  EXPECT_EQ(QCoreApplication::instance(), &app);
  // The library's probe poll runs in the host's dispatch.
  EXPECT_TRUE(host.PumpUntil([] {
    return CoreHost::ControlCaption("DarkForm", "sPanelHeading").find("No Scanner found") !=
           std::string::npos;
  }));
  EXPECT_EQ(host.Core().StartCore(nullptr), crOk);
  EXPECT_EQ(host.Core().ShowCore(1), crOk);
  EXPECT_TRUE(CoreHost::WindowVisible("DarkForm"));
  host.Unload();
  host.Pump(50ms);
}

}  // namespace
