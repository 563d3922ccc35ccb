// Thread and process priorities. Best effort: a refusal by the system (no rights to raise the
// priority, as for an ordinary user) is not an error, and the call still reports success.
#pragma once

#include "platform/os/platform_api.h"
#include "platform/os/win_types.h"

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x100;

// Pseudo handles that stand for the calling thread and process.
BELMARIN_API HANDLE GetCurrentThread();
BELMARIN_API HANDLE GetCurrentProcess();

// Sets the calling thread's priority (only the pseudo handle of the current thread is accepted).
// Returns FALSE for another handle or an unknown level; TRUE otherwise, even when the system refused.
BELMARIN_API BOOL SetThreadPriority(HANDLE thread, int priority);
// The level last set on the calling thread with SetThreadPriority (THREAD_PRIORITY_NORMAL if none).
BELMARIN_API int GetThreadPriority(HANDLE thread);

// Sets the process's priority class (pseudo handle of the current process only); same rules.
BELMARIN_API BOOL SetPriorityClass(HANDLE process, DWORD priority_class);
BELMARIN_API DWORD GetPriorityClass(HANDLE process);
