// In-process tests of the windows hold back the due ticks of the timers they do not exercise, so
// that a poll or an animation never runs in the middle of a step because the step took long on a
// busy machine. Held timers stay enabled as the code set them; a test ticks one by calling its
// Timer() or its handler. Header-only: it needs the class library, which every window test links.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/vcl/timers.h"

namespace testsupport {

// Lets due ticks run only for the timers named here (by component name) while it lives; with no
// names, every timer is held. Install it before the windows are created: their start-up already
// starts timers and pumps messages.
class HeldTimers {
 public:
  explicit HeldTimers(std::initializer_list<const char*> running = {}) {
    Running().assign(running.begin(), running.end());
    SetTimerTickFilter(&Runs);
  }
  ~HeldTimers() {
    SetTimerTickFilter(nullptr);
    Running().clear();
  }
  HeldTimers(const HeldTimers&) = delete;
  HeldTimers& operator=(const HeldTimers&) = delete;

 private:
  static std::vector<std::string>& Running() {
    static std::vector<std::string> names;
    return names;
  }
  static bool Runs(const TTimer& timer) {
    for (const std::string& name : Running())
      if (timer.Name() == name) return true;
    return false;
  }
};

}  // namespace testsupport
