// The library's entry routine, run by the loader: the shared library's constructor is the process
// attach, its destructor the process detach.
//
// Both run inside the loader's call (dlopen, dlclose or process start and exit) and hold its lock,
// so nothing here may wait for another thread that could itself need the loader: the library is
// linked with immediate binding (-z now), so that no thread resolves a symbol lazily while the
// lock is held.
#include <exception>

#include "core/core_application.h"
#include "core/core_state.h"
#include "engine/link/probe_link.h"
#include "engine/text/lang_table.h"
#include "platform/os/mm_time.h"

// The C++ runtime's registration of an exit handler for one module, and this module's handle.
extern "C" int __cxa_atexit(void (*handler)(void*), void* argument, void* module);
extern "C" void* __dso_handle;

namespace {

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Called for every attach and detach reason; 1 for each of them.
int WINAPI DllEntryPoint(void* module, DWORD reason, void* reserved) {
  (void)module;
  (void)reserved;
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      if (CoreState.RefCount == 0) {
        CreateUsbObjects();
        InitCoreApplication();
        CoreState.Started = 0;
        CoreState.CoreScanState = cssIdle;
        CoreState.HostCallback = nullptr;
      }
      ++CoreState.RefCount;
      break;
    case DLL_PROCESS_DETACH:
      if (--CoreState.RefCount == 0) {
        Sleep(0);
        DestroyUsbObjects();
        // The device lists of the last probe search go with the module.
        for (HDEVINFO& list : ProbeDeviceLists) {
          CUsbIo::DestroyDeviceList(list);
          list = nullptr;
        }
      }
      break;
    case DLL_THREAD_ATTACH:
    case DLL_THREAD_DETACH:
      break;
  }
  return 1;
}

// Set by an exit handler of the library's own: the process is ending with the library loaded.
// Handlers registered with atexit by a shared library run at its dlclose, after its destructor,
// or, when the process exits with the library still loaded, before the loader calls the
// destructor; by then the static objects of every module (the class library's among them) are
// destroyed, so the destructor leaves the forms and the USB objects to the end of the process.
bool ProcessExiting = false;

void MarkProcessExiting(void*) { ProcessExiting = true; }

// Nothing may leave the loader's call by an exception: it would end the host process.
void RunGuarded(void (*step)()) {
  try {
    step();
  } catch (...) {
    ShowCoreException(std::current_exception());
  }
}

__attribute__((constructor)) void LibraryAttach() {
  // Registered for this module, as atexit does in a shared library; the thread sanitizer's atexit
  // would keep it for the end of the process, after a dlclose has unmapped it.
  __cxa_atexit(MarkProcessExiting, nullptr, &__dso_handle);
  RunGuarded([] {
    InitLangTable();
    DllEntryPoint(nullptr, DLL_PROCESS_ATTACH, nullptr);
  });
}

__attribute__((destructor)) void LibraryDetach() {
  if (ProcessExiting) return;
  RunGuarded([] {
    DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
    // The class library releases the module's forms and application object at unload.
    CloseCoreApplication();
    FreeLangTable();
  });
}

}  // namespace
