// The tests' waits are upper bounds for something to happen. In the sanitizer trees, with every
// core busy, the same work takes several times as long, so BELMARIN_TEST_TIMEOUT_SCALE (a whole
// number, default 1) stretches every bound; scripts/test sets it there. A wait that ends early ends
// as early as before.
#pragma once

#include <chrono>
#include <cstdlib>

namespace testsupport {

inline int TimeoutScale() {
  static const int scale = [] {
    const char* text = std::getenv("BELMARIN_TEST_TIMEOUT_SCALE");
    const int value = text ? std::atoi(text) : 1;
    return value >= 1 && value <= 100 ? value : 1;
  }();
  return scale;
}

inline std::chrono::milliseconds ScaledLimit(std::chrono::milliseconds limit) { return limit * TimeoutScale(); }

}  // namespace testsupport
