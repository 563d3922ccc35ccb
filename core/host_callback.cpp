// The one function that the library puts into CallbackSlot: the host's callback behind an
// exception handler, and the exported scan state that follows the images.
#include "core/core_state.h"
#include "platform/os/mm_time.h"

void BELMARIN_STDCALL InvokeHostCallback(int32_t index, int32_t positions, int32_t kind,
                                         int32_t bitmap, int32_t status, int32_t volume,
                                         int32_t highest) {
  if (CoreState.HostCallback) {
    try {
      CoreState.HostCallback(index, positions, kind, bitmap, status, volume, highest);
    } catch (...) {
      // The host's fault must not end the library's timer handling.
      Sleep(0);
    }
  }
  if (kind == ikResult)
    CoreState.CoreScanState = cssIdle;
  else if (index == 0)
    CoreState.CoreScanState = cssPreScan;
  else
    CoreState.CoreScanState = cssScan;
}
