// Test helper: acts on a modal window (a dialog, the report preview) once it has opened, from
// inside the modal loop that the code under test runs. Header only, for every test folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "tests/support/timeout_scale.h"

namespace testsupport {

// The visible top-level window of kind T that is modal now (the newest one), or null.
template <typename T>
T* OpenModal() {
  if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->isModal()) return t;
  return nullptr;
}

// Once `find` answers a window, runs `act` on it (once). When none appears within `limit_ms`
// (stretched by the tests' timeout scale), the
// test fails and every open dialog is rejected, so that the test does not hang in the modal loop
// it is about to enter. Call before the code that opens the window.
template <typename T>
void WhenFound(std::function<T*()> find, std::function<void(T*)> act, int limit_ms = 10000) {
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, find, act, limit_ms] {
    if (T* w = find()) {
      timer->stop();
      timer->deleteLater();
      act(w);
      return;
    }
    if (clock->elapsed() > ScaledLimit(std::chrono::milliseconds(limit_ms)).count()) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal window of the expected kind opened";
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
  });
  timer->start(5);
}

// Once a modal window of kind T (a Qt kind with its meta-object) is open, runs `act` on it.
template <typename T>
void WhenModal(std::function<void(T*)> act, int limit_ms = 10000) {
  WhenFound<T>([] { return OpenModal<T>(); }, std::move(act), limit_ms);
}

}  // namespace testsupport
