// Multimedia timer services: the millisecond clock and the timer resolution, plus Sleep.
#pragma once

#include "platform/os/platform_api.h"
#include "platform/os/win_types.h"

// Milliseconds of CLOCK_MONOTONIC, modulo 2^32. Any thread; never blocks.
BELMARIN_API DWORD timeGetTime();

// Requests a timer resolution of `period` ms. Linux timers are already fine-grained, so this only
// records the request; returns 0 (TIMERR_NOERROR) for 1..1000, 97 (TIMERR_NOCANDO) otherwise.
BELMARIN_API UINT timeBeginPeriod(UINT period);
BELMARIN_API UINT timeEndPeriod(UINT period);

// The resolution last requested by timeBeginPeriod and not yet ended; 0 when none is in effect.
BELMARIN_API UINT CurrentTimerPeriod();

// Suspends the calling thread for at least `milliseconds`; 0 yields.
BELMARIN_API void Sleep(DWORD milliseconds);

constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT TIMERR_NOCANDO = 97;
