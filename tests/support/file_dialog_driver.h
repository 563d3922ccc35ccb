// Acting as the user of a file dialog that the code under test opens modally: a timer of the
// test waits for the dialog to appear (it fires inside the dialog's own message loop), then types
// into its name box and presses its buttons. Header only; the test links Qt Widgets (through the
// platform library or directly).
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/timeout_scale.h"

namespace testsupport {

// The file dialog shown now, or null.
inline QFileDialog* VisibleFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Runs `act` once on the next file dialog that becomes visible within `limit_ms` (stretched by
// the tests' timeout scale). Returns at once; the work happens in the message loop that runs the
// dialog.
inline void OnNextFileDialog(std::function<void(QFileDialog*)> act, int limit_ms = 60000) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  const qint64 limit = ScaledLimit(std::chrono::milliseconds(limit_ms)).count();
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), limit] {
    QFileDialog* dialog = VisibleFileDialog();
    if (!dialog && clock->elapsed() < limit) return;
    timer->stop();
    timer->deleteLater();
    if (dialog) act(dialog);
  });
  timer->start();
}

// Types `text` into the dialog's name box, as a user does ("a.ZIDA" or "\"a\" \"b\"").
inline void TypeFileName(QFileDialog* dialog, const std::string& text) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!edit) return;
  // The user types into the box that has the focus (the dialog then leaves the box alone when its
  // list selection follows the typed names).
  dialog->activateWindow();
  edit->setFocus();
  for (int i = 0; i < 1000 && !edit->hasFocus(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
    edit->setFocus();
  }
  edit->setText(QString::fromStdString(text));
}

// Presses the dialog's Open or Cancel button.
inline void PressFileDialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
  auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
  if (box && box->button(which)) {
    box->button(which)->click();
  } else if (which == QDialogButtonBox::Open) {
    QMetaObject::invokeMethod(dialog, "accept");  // no such button: end it, the test will tell
  } else {
    dialog->reject();
  }
}

// The next file dialog: type `text` and press Open.
inline void ChooseInNextFileDialog(const std::string& text) {
  OnNextFileDialog([text](QFileDialog* d) {
    TypeFileName(d, text);
    PressFileDialogButton(d, QDialogButtonBox::Open);
  });
}

// The next file dialog: press Cancel.
inline void CancelNextFileDialog() {
  OnNextFileDialog([](QFileDialog* d) { PressFileDialogButton(d, QDialogButtonBox::Cancel); });
}

}  // namespace testsupport
