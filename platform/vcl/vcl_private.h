// Inside the class library only: the Qt widgets behind the controls, their event filter and the
// timer object behind TTimer.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "platform/vcl/controls.h"

namespace vclqt {

// Widget of the custom-drawn kinds: paints through TControl::Paint.
class ControlWidget : public QWidget {
 public:
  explicit ControlWidget(TControl* control, QWidget* parent = nullptr);
  void Detach() { control_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // Mouse events stop at the control they hit, as on the platform.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TControl* control_;
};

// Mouse events and posted messages of every control widget.
class ControlEvents : public QObject {
 public:
  static ControlEvents* Instance();
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The timer object behind a TTimer; its ticks reach TTimer::Timer.
class TimerObject : public QObject {
 public:
  explicit TimerObject(class TTimer* timer) : timer_(timer) {}
  class TTimer* Timer() const { return timer_; }
  HWND window = 0;  // the timer's window handle, named in WM_TIMER messages

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  class TTimer* timer_;
};

TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

}  // namespace vclqt
