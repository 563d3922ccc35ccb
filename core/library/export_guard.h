// The exception guard of the C boundary: no exception leaves an exported function. A fault inside
// is shown by the library's exception display and gives the fault result.
#pragma once

#include <exception>
#include <type_traits>

#include "core/core_application.h"
#include "core/belmarin_core32.h"

#define CORE_EXPORT extern "C" __attribute__((visibility("default")))

// The result of an export that a fault ended: -1 for a TCoreResult, null for a text.
template <typename R>
R FaultResult() {
  if constexpr (std::is_pointer_v<R>)
    return nullptr;
  else
    return static_cast<R>(-1);
}

// Runs `body` and returns its result; a fault gives FaultResult.
template <typename F>
auto Guarded(F body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    ShowCoreException(std::current_exception());
    return FaultResult<decltype(body())>();
  }
}
