// The simulator end to end, as a person uses it: the phantom slice tool records a scan of a
// 300 ml bladder into raw slice files; in the host's shown window a double click on "SYSTEM"
// opens the simulator, whose file dialog takes the 24 files; "Start Simulator" replaces the probe
// (none on the bus, or one at rest), and the host's pre-scan and scan end in a result with the
// volume. While a probe streams, the double click does nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/emulator/emulated_probe.h"
#include "platform/vcl/forms.h"
#include "tests/core_host/core_host.h"
#include "tests/support/file_dialog_driver.h"
#include "tests/support/test_support.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

// A control of one of the library's top-level windows, found by names through the class library.
TControl* FindControl(const std::string& form, const std::string& control) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = dynamic_cast<TForm*>(TControl::FromWidget(w));
    if (f && CompareText(f->Name(), form) == 0)
      return dynamic_cast<TControl*>(f->FindComponent(control));
  }
  return nullptr;
}

// Queues a double click of the left button in the middle of the control, as the window system
// delivers one; the host's dispatch runs it.
void PostDoubleClick(TControl* control) {
  QWidget* w = control->Widget();
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(p);
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, global, Qt::LeftButton,
                                                 Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, global,
                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonDblClick, p, global,
                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, global,
                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Clicks the simulator's "Start Simulator" once it can be clicked (inside the simulator's modal
// loop, which the double click runs).
void StartSimulatorWhenLoaded() {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    TControl* start = FindControl("FormSimulator", "ButtonStartStopSim");
    if (!start || !start->Showing() || !start->Enabled() || testsupport::VisibleFileDialog()) return;
    timer->stop();
    timer->deleteLater();
    // The window as the user sees it now: its list of the loaded files.
    std::filesystem::create_directories(CORE_HOST_OUTPUT_DIR "/renders");
    CoreHost::RenderWindow("FormSimulator", CORE_HOST_OUTPUT_DIR "/renders/simulator_loaded.png");
    if (auto* button = qobject_cast<QAbstractButton*>(start->Widget())) button->click();
  });
  timer->start(1);
}

// Records a scan of a 300 ml bladder into 24 slice files in `dir`; `typed` gets their names as a
// user types them into the file dialog.
void RecordSlices(const testsupport::TempDir& dir, std::string& typed) {
  const std::string command = std::string(WRITE_PHANTOM_SLICES) + " patient:300ml 16 " + dir.path();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  typed.clear();
  for (int i = 1; i <= 24; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/SLICE_%02d.ZIDA", i);
    ASSERT_TRUE(std::filesystem::exists(dir.path() + name)) << name;
    typed += "\"" + dir.path() + name + "\" ";
  }
}

bool SimulatorStarted() {
  return CoreHost::ControlCaption("FormSimulator", "ButtonStartStopSim") == "Stop Simulator" &&
         !FindControl("FormSimulator", "ButtonStartStopSim")->Showing();
}

TEST(Simulator, ReplaysARecordedScanInPlaceOfTheProbe) {
  testsupport::TempDir dir;
  std::string typed;
  ASSERT_NO_FATAL_FAILURE(RecordSlices(dir, typed));

  corehost::UseEmptyBus();
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  const corehost::CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.ShowCore(1), crOk);
  ASSERT_EQ(core.IsProbeConnected(), crNoProbe);
  TControl* system = nullptr;
  ASSERT_TRUE(host.PumpUntil([&] {
    system = FindControl("DarkForm", "sLabelSysInfo");
    return system && system->Showing();
  }));

  testsupport::ChooseInNextFileDialog(typed);
  StartSimulatorWhenLoaded();
  PostDoubleClick(system);
  ASSERT_TRUE(host.PumpUntil(SimulatorStarted, 20s));

  // The simulator answers for the probe: the status poll finds it.
  ASSERT_TRUE(host.PumpUntil([&] { return core.IsProbeConnected() == crOk; }));
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 30s));
  const corehost::CallbackRecord result = CoreHost::RecordsOfKind(ikResult).front();
  std::printf("simulated scan: volume %d ml, status %d\n", result.volume, result.status);
  EXPECT_EQ(result.status, vsValid);
  EXPECT_GE(result.volume, 180);  // 0.6 x 300 ml
  EXPECT_LE(result.volume, 480);  // 1.6 x 300 ml
  EXPECT_EQ(CoreHost::RecordsOfKind(ikSlice).size(), 24u);
  EXPECT_TRUE(CoreHost::RenderWindow("DarkForm", CORE_HOST_OUTPUT_DIR "/renders/simulator_result.png"));

  EXPECT_EQ(core.StopCore(), crOk);
  host.Unload();
}

// A probe streams a live pre-scan of tissue without a bladder when the user double-clicks
// "SYSTEM", chooses the 24 files and starts the simulator. Two producers would then feed the
// slice queue; instead the double click does nothing while the probe streams, and once the
// examination is reset the simulator alone delivers its 24 slices and the files' volume.
TEST(Simulator, NeverRunsBesideAStreamingProbe) {
  testsupport::TempDir dir;
  std::string typed;
  ASSERT_NO_FATAL_FAILURE(RecordSlices(dir, typed));

  auto probe = corehost::AttachEmulatedProbe(100.0, "patient:none");
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();
  const corehost::CoreExports& core = host.Core();
  ASSERT_EQ(core.StartCore(CoreHost::RecordingCallback()), crOk);
  ASSERT_EQ(core.ShowCore(1), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return core.IsProbeConnected() == crOk; }, 20s));
  TControl* system = FindControl("DarkForm", "sLabelSysInfo");
  ASSERT_TRUE(system && system->Showing());
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));

  testsupport::ChooseInNextFileDialog(typed);
  StartSimulatorWhenLoaded();
  PostDoubleClick(system);
  host.Pump(500ms);  // a simulator that opens runs its whole modal loop in here
  const bool started_over_probe = SimulatorStarted();
  EXPECT_FALSE(started_over_probe) << "the simulator started beside the streaming probe";
  EXPECT_FALSE(CoreHost::WindowVisible("FormSimulator"));
  EXPECT_TRUE(corehost::WindowShowsPreScan());
  EXPECT_EQ(probe->Mode(), ProbeMode::PreScan);

  // Between examinations the same double click opens it; the files chosen above are loaded.
  ASSERT_EQ(core.Restart(), crOk);
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  if (!started_over_probe) {
    PostDoubleClick(system);
    ASSERT_TRUE(host.PumpUntil(SimulatorStarted, 20s));
  }
  ASSERT_TRUE(host.PumpUntil([&] { return core.IsProbeConnected() == crOk; }));
  const size_t before = CoreHost::Records().size();
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return CoreHost::Records().size() >= before + 3; }));
  ASSERT_EQ(core.Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 30s));
  size_t slices = 0;
  for (size_t i = before; i < CoreHost::Records().size(); ++i) slices += CoreHost::Records()[i].kind == ikSlice;
  EXPECT_EQ(slices, 24u);
  const corehost::CallbackRecord result = CoreHost::RecordsOfKind(ikResult).front();
  std::printf("simulated scan beside a resting probe: volume %d ml, status %d\n", result.volume, result.status);
  EXPECT_EQ(result.status, vsValid);
  EXPECT_GE(result.volume, 180);  // 0.6 x 300 ml
  EXPECT_LE(result.volume, 480);  // 1.6 x 300 ml
  EXPECT_EQ(probe->Mode(), ProbeMode::Parked);
  EXPECT_EQ(probe->ScansCompleted(), 0);

  EXPECT_EQ(core.StopCore(), crOk);
  host.Unload();
}

}  // namespace
