// Test helper: the process's Qt application for tests that draw or open windows (offscreen under
// ctest). Header only, for every test folder.
#pragma once

#include <QApplication>

namespace testsupport {

inline QApplication& QtApp() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace testsupport
