// TTimer: OnTimer every Interval milliseconds while Enabled, dispatched by whichever message loop
// of the thread runs (1 ms works). Ticks that fall due while the thread is busy are not queued up.
#pragma once

#include <memory>

#include "platform/vcl/classes.h"

namespace vclqt {
class TimerObject;
}

class BELMARIN_API TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  TNotifyEvent OnTimer;

  // One tick: runs OnTimer.
  void Timer();
  bool SetLayoutProperty(const std::string& name, const struct LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const struct LayoutHandler& handler) override;

 private:
  void Restart();
  unsigned interval_ = 1000;
  bool enabled_ = true;
  int timer_id_ = 0;
  std::unique_ptr<vclqt::TimerObject> object_;
};

// Decides whether a tick that fell due runs; Timer() itself always runs. Tests install one so that
// a timer they do not exercise never ticks on its own, however long their steps take, and call
// Timer() where they want a tick. Null, the default, runs every tick. User-interface thread only.
using TimerTickFilter = bool (*)(const TTimer& timer);
BELMARIN_API void SetTimerTickFilter(TimerTickFilter filter);
