// Priorities mapped onto nice values: the calling thread's own (Linux threads have their own nice
// value) and the whole process's.
#include "platform/os/priority.h"

#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

thread_local int t_thread_priority = THREAD_PRIORITY_NORMAL;
std::atomic<DWORD> g_priority_class{NORMAL_PRIORITY_CLASS};

int NiceForThreadPriority(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_NORMAL: return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: return 1000;
  }
}
}  // namespace

HANDLE GetCurrentThread() { return kCurrentThread; }
HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL SetThreadPriority(HANDLE thread, int priority) {
  const int nice_value = NiceForThreadPriority(priority);
  if (thread != kCurrentThread || nice_value == 1000) return FALSE;
  t_thread_priority = priority;
  // Raising needs CAP_SYS_NICE; an ordinary user is refused, which is accepted silently.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice_value);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  return thread == kCurrentThread ? t_thread_priority : THREAD_PRIORITY_NORMAL;
}

BOOL SetPriorityClass(HANDLE process, DWORD priority_class) {
  int nice_value;
  switch (priority_class) {
    case NORMAL_PRIORITY_CLASS: nice_value = 0; break;
    case HIGH_PRIORITY_CLASS: nice_value = -10; break;
    case REALTIME_PRIORITY_CLASS: nice_value = -20; break;
    default: return FALSE;
  }
  if (process != kCurrentProcess) return FALSE;
  g_priority_class.store(priority_class);
  // On Linux this changes the calling thread's nice value, which threads created afterwards
  // inherit; it is called at load, before the process starts its other threads.
  setpriority(PRIO_PROCESS, 0, nice_value);
  return TRUE;
}

DWORD GetPriorityClass(HANDLE process) {
  return process == kCurrentProcess ? g_priority_class.load() : 0;
}
