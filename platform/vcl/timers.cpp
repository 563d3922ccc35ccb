// TTimer over a precise Qt timer of the user-interface thread.
#include "platform/vcl/timers.h"

#include <QTimerEvent>

#include <algorithm>
#include <cstdint>

#include "platform/vcl/handles.h"
#include "platform/vcl/layout_handler.h"
#include "platform/vcl/layout_value.h"
#include "platform/vcl/vcl_private.h"

namespace {
TimerTickFilter tick_filter = nullptr;
}  // namespace

void SetTimerTickFilter(TimerTickFilter filter) { tick_filter = filter; }

void vclqt::TimerObject::timerEvent(QTimerEvent*) {
  // A rejected tick is dropped, but the Qt timer keeps running, so the filter is asked again at
  // the next interval.
  if (tick_filter && !tick_filter(*timer_)) return;
  timer_->Timer();
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  vclqt::EnsureApplication();
  object_ = std::make_unique<vclqt::TimerObject>(this);
  static int window_tag;
  object_->window = AllocHandle(HandleKind::kTimerWindow, &window_tag);
  // With the defaults of enabled and 1000 ms, a new timer starts counting here, before OnTimer can
  // be assigned.
  Restart();
}

TTimer::~TTimer() {
  if (timer_id_) object_->killTimer(timer_id_);
  FreeHandle(object_->window);
}

void TTimer::SetInterval(unsigned ms) {
  // Setting the same interval again returns early, so the period under way is not restarted.
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Restart();
}

// Kills the running Qt timer, then starts another if the settings allow; timer_id_ 0 means none is
// running.
void TTimer::Restart() {
  if (timer_id_) {
    object_->killTimer(timer_id_);
    timer_id_ = 0;
  }
  // Interval 0 means stopped, whereas Qt would fire continuously. The cap keeps the cast from
  // going negative: 3000000000 becomes 2147483647.
  if (enabled_ && interval_ > 0)
    timer_id_ = object_->startTimer(static_cast<int>(std::min<unsigned>(interval_, INT32_MAX)),
                                    Qt::PreciseTimer);
}

void TTimer::Timer() {
  // Calling an empty std::function would throw.
  if (OnTimer) OnTimer(this);
}

bool TTimer::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Interval") SetInterval(static_cast<unsigned>(v.IntIn(0, INT32_MAX)));
  else if (name == "Enabled") SetEnabled(v.Bool());
  else return TComponent::SetLayoutProperty(name, v);
  return true;
}

bool TTimer::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name != "OnTimer") return false;
  h.AssignTo(OnTimer);
  return true;
}
