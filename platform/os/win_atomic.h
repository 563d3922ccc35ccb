// Interlocked operations on 32-bit integers shared between threads without a lock.
#pragma once

#include "platform/os/win_types.h"

// Each returns the resulting value (Increment, Decrement) or the previous one (Exchange), with
// sequentially consistent ordering, as the platform's full-barrier operations do.
inline LONG InterlockedIncrement(volatile LONG* target) {
  return __atomic_add_fetch(const_cast<LONG*>(target), 1, __ATOMIC_SEQ_CST);
}

inline LONG InterlockedDecrement(volatile LONG* target) {
  return __atomic_sub_fetch(const_cast<LONG*>(target), 1, __ATOMIC_SEQ_CST);
}

inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(const_cast<LONG*>(target), value, __ATOMIC_SEQ_CST);
}
