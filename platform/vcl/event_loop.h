// Inside the class library only: the process's Qt application, the posted-message event and the
// stack of message loops that decides which module's message hook sees a message.
//
// The controls need the application to exist and the forms run loops on it; both include this
// file, and neither needs the other's internals for it. User-interface thread only.
#pragma once

#include <QEvent>

#include "platform/vcl/vcl_types.h"

class QObject;
class TApplication;

namespace vclqt {

// A message posted to a window, delivered through Qt's queue of posted events.
class MessageEvent : public QEvent {
 public:
  MessageEvent(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
      : QEvent(Type()), hwnd(hwnd), msg(msg), wparam(w), lparam(l) {}
  static QEvent::Type Type();
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// The message loops running now, innermost last; the innermost one's module sees the messages.
TApplication* CurrentLoop();

// One loop of `app` for the lifetime of the object (ProcessMessages, modal loops, ...).
class LoopScope {
 public:
  explicit LoopScope(TApplication* app);
  ~LoopScope();
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
};

// The module's message hook for one event that a loop takes: true when the hook handled it.
bool HookMessage(QObject* receiver, QEvent* event);

}  // namespace vclqt
