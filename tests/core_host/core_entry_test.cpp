// The library's life in a host process: loading starts it (its entry creates the Qt application
// when the host has none), the host's event dispatch runs the library's timers beside the host's
// own, and unloading leaves nothing of the library behind in the host's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

TEST(CoreEntry, LoadDispatchAndUnloadWithoutAHostApplication) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  corehost::UseEmptyBus();
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  ASSERT_NE(QCoreApplication::instance(), nullptr);  // made by the library's entry

  // The form instance pointers are data of the library, set by its entry.
  for (const char* name : {"_DarkForm", "_BM_PowerOffForm", "_FormSimulator", "_BM_PatientForm",
                           "_BM_AcceptScanForm", "_BM_CorrectionForm", "_BM_AcceptCorrectionForm",
                           "_BM_AcceptNewSavePathForm"}) {
    void* const* instance = static_cast<void* const*>(host.Symbol(name));
    ASSERT_NE(instance, nullptr) << name;
    EXPECT_NE(*instance, nullptr) << name;
  }

  // The host's own 1 ms timer and the library's timers share the dispatch.
  int host_ticks = 0;
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [&] { ++host_ticks; });
  timer->start();
  ASSERT_TRUE(host.PumpUntil([&] { return host_ticks >= 20; }));
  // The library's probe poll runs in that dispatch: without a probe it animates the heading.
  ASSERT_TRUE(host.PumpUntil(
      [] { return CoreHost::ControlCaption("DarkForm", "sPanelHeading").find("No Scanner found") !=
                  std::string::npos; }));

  const corehost::CoreExports& core = host.Core();
  EXPECT_EQ(core.StartCore(nullptr), crOk);
  EXPECT_STREQ(core.GetCoreVersion(), "4.5.3.1");
  EXPECT_EQ(core.StopCore(), crOk);

  host.Unload();
  // Nothing of the library is left in the event loop: its timers and windows went with it. Over
  // 600 ms every timer the library had (1 ms, 200 ms, 500 ms) would have come due; the host's own
  // timer still ticks.
  const int before = host_ticks;
  host.Pump(600ms);
  EXPECT_TRUE(host.PumpUntil([&] { return host_ticks > before; }));
  delete timer;
}

}  // namespace
