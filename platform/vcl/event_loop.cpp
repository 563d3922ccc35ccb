// The process's Qt application, the stack of message loops and the message hook.
#include "platform/vcl/event_loop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimerEvent>

#include <cstdlib>
#include <vector>

#include "platform/os/mm_time.h"
#include "platform/os/win_messages.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/vcl_private.h"

namespace vclqt {

namespace {

std::vector<TApplication*>& Loops() {
  static std::vector<TApplication*> loops;
  return loops;
}

// Every event passes notify once, before Qt propagates it, which is where the message hook of the
// module whose loop runs sees it. An exception that escapes a handler is shown by the application
// whose loop runs, and the loop goes on, as each window procedure of the platform does.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      if (HookMessage(receiver, event)) return true;
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      Show(e);
    } catch (...) {
      Show(Exception(""));
    }
    return true;
  }

 private:
  static void Show(const std::exception& e) {
    TApplication* app = CurrentLoop();
    if (!app) app = TApplication::First();
    if (app) app->ShowException(e);
  }
};

}  // namespace

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // Without any display (a server, a build's test discovery) the windows go offscreen instead of
  // ending the process when the window system cannot be reached.
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "belmarin";
  static char* argv[] = {name, nullptr};
  new Application(argc, argv);  // lives as long as the process
  QApplication::setQuitOnLastWindowClosed(false);
}

void ReleaseAllForms() {
  if (!QCoreApplication::instance()) return;
  // Every module's forms go now, while Qt is whole; a module's application object stays for its
  // own unload, with nothing left in it that reaches Qt.
  for (bool found = true; found;) {
    found = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* cw = dynamic_cast<ControlWidget*>(w);
      if (auto* form = cw ? dynamic_cast<TForm*>(TControl::FromWidget(cw)) : nullptr) {
        delete form;
        found = true;
        break;  // the list changed
      }
    }
  }
}

QEvent::Type MessageEvent::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

TApplication* CurrentLoop() { return Loops().empty() ? nullptr : Loops().back(); }

LoopScope::LoopScope(TApplication* app) { Loops().push_back(app); }

LoopScope::~LoopScope() {
  if (!Loops().empty()) Loops().pop_back();
}

bool HookMessage(QObject* receiver, QEvent* event) {
  TApplication* app = CurrentLoop();
  if (!app || !app->OnMessage) return false;
  TMsg msg;
  QEvent::Type type = event->type();
  if (type == MessageEvent::Type()) {
    auto* me = static_cast<MessageEvent*>(event);
    msg.hwnd = me->hwnd;
    msg.message = me->msg;
    msg.wParam = me->wparam;
    msg.lParam = me->lparam;
  } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* ke = static_cast<QKeyEvent*>(event);
    WORD vk = VirtualKeyFromQt(ke->key());
    if (vk == 0) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    TControl* c = widget ? TControl::FromWidget(widget) : nullptr;
    while (c && !dynamic_cast<TWinControl*>(c)) c = c->Parent();
    msg.hwnd = c ? static_cast<TWinControl*>(c)->Handle() : 0;
    msg.message = type == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = vk;
    msg.lParam = 1 | (static_cast<LPARAM>(ke->nativeScanCode() & 0xFF) << 16);
    if (type == QEvent::KeyRelease) msg.lParam |= LPARAM(0xC0000000u);
  } else if (type == QEvent::Timer) {
    auto* timer = dynamic_cast<TimerObject*>(receiver);
    if (!timer) return false;
    msg.hwnd = timer->window;
    msg.message = WM_TIMER;
    msg.wParam = static_cast<WPARAM>(static_cast<QTimerEvent*>(event)->timerId());
  } else {
    return false;
  }
  msg.time = timeGetTime();
  return app->RunMessageHook(msg);
}

}  // namespace vclqt
