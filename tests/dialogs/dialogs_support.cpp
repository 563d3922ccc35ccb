// Helpers of the dialog tests.
#include "tests/dialogs/dialogs_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "core/core_application.h"
#include "core/core_state.h"
#include "engine/link/probe_link.h"
#include "engine/text/lang_table.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"

namespace dialogtest {

void StartCore() {
  // The language setting is the library's and lives as long as the process; the start-up applies
  // it, so a test that chose another must not hand it to the next test's start-up.
  LanguageSetting = "English";
  InstallUsbBackend(std::make_shared<EmulatorUsbBackend>());
  InitLangTable();
  CreateUsbObjects();
  InitCoreApplication();
}

void StopCore() {
  CloseCoreApplication();
  DestroyUsbObjects();
  FreeLangTable();
}

std::string RenderPath(const std::string& name) {
  std::filesystem::create_directories("renders");
  return "renders/" + name;
}

void InModalLoop(std::function<void()> act) {
  // A zero timer fires as soon as messages are processed, so without a modal loop the next plain
  // message run takes it.
  QTimer::singleShot(0, [act = std::move(act)] { act(); });
}

void ClickWidget(TControl* control) {
  QWidget* w = control->Widget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

}  // namespace dialogtest
