// The one function that the library puts into CallbackSlot: the exported scan state that follows
// the images, and the host's callback behind an exception handler.
#include "core/core_state.h"
#include "platform/os/mm_time.h"

void BELMARIN_STDCALL InvokeHostCallback(int32_t index, int32_t positions, int32_t kind,
                                         int32_t bitmap, int32_t status, int32_t volume,
                                         int32_t highest) {
  // The state follows the image before the host sees it, so that an export the host calls from
  // inside its callback (Restart, PreScan after the result, ...) changes it for good.
  if (kind == ikResult)
    CoreState.CoreScanState = cssIdle;
  else if (index == 0)
    CoreState.CoreScanState = cssPreScan;
  else
    CoreState.CoreScanState = cssScan;
  if (!CoreState.HostCallback) return;
  try {
    CoreState.HostCallback(index, positions, kind, bitmap, status, volume, highest);
  } catch (...) {
    // The host's fault must not end the library's timer handling.
    Sleep(0);
  }
}
