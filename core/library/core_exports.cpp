// The library's 21 exported functions. Each runs its checks in order, the first that fails deciding
// the result, and then acts through the main window's click handlers exactly as its buttons would.
// Loading thread only; an export returns once the handler it calls has finished.
#include <cstdio>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/library/export_guard.h"
#include "core/scan_state_machine.h"
#include "engine/scan_state.h"

namespace {

char FirmwareVersionBuffer[100];
char CoreVersionBuffer[100];

// The state tested here is moved both by the exports and by InvokeHostCallback, which returns it
// to cssIdle when a callback of kind ikResult comes.
bool Busy() { return CoreState.CoreScanState != cssIdle; }

// The main window; a library whose start-up failed before creating it refuses as a fault.
TDarkForm* Window() {
  // The callers in this file use this inside a Guarded lambda, because the exception must not
  // travel out through an exported C function.
  if (!DarkForm) throw Exception("The main window of the library was not created");
  return DarkForm;
}

// Copies `text` with its terminating zero into `buffer`, cut to the buffer's size.
char* CopyText(char (&buffer)[100], const char* text) {
  // snprintf reserves one place for the terminating zero, so a text of 120 characters is cut to
  // its first 99.
  std::snprintf(buffer, sizeof buffer, "%s", text);
  return buffer;
}

// The checks of the setters: not started, no probe, busy.
TCoreResult SetterChecks() {
  // The order decides which code the host sees: if the probe is gone while the state is still
  // cssScan, the answer is crNoProbe, not crBusy.
  if (!CoreState.Started) return crNotStarted;
  if (!ProbeConnected) return crNoProbe;
  if (Busy()) return crBusy;
  return crOk;
}

// The checks of the getters that answer during a scan: not started, no probe.
TCoreResult GetterChecks() {
  if (!CoreState.Started) return crNotStarted;
  if (!ProbeConnected) return crNoProbe;
  return crOk;
}

}  // namespace

// A second start is refused before anything is stored, so the first callback stays in force. A
// null callback is accepted: InvokeHostCallback then skips the host but still updates
// CoreScanState.
CORE_EXPORT TCoreResult BELMARIN_STDCALL StartCore(CoreCallback callback) {
  return Guarded([&] {
    if (CoreState.Started) return crAlreadyStarted;
    CoreState.Started = 1;
    CoreState.CoreScanState = cssIdle;
    CallbackSlot = InvokeHostCallback;
    CoreState.HostCallback = callback;
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL StopCore(void) {
  return Guarded([] {
    if (!CoreState.Started) return crNotStarted;
    // Started and the scan state are cleared before Window can throw, so the library counts as
    // stopped even when there is no main window.
    CoreState.Started = 0;
    CoreState.CoreScanState = cssIdle;
    TDarkForm* form = Window();
    form->OnClickScanHandler(form->sBitBtnClearAndRestart);
    if (form->Visible()) form->SetVisible(false);
    return crOk;
  });
}

// Needs neither a probe nor an idle state, so the host can show or hide the window during a scan.
CORE_EXPORT TCoreResult BELMARIN_STDCALL ShowCore(int32_t show) {
  return Guarded([&] {
    if (!CoreState.Started) return crNotStarted;
    Window()->SetVisible(show != 0);
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL UseDarkSkin(int32_t dark) {
  return Guarded([&] {
    if (!CoreState.Started) return crNotStarted;
    Window()->sSkinManager1->SetActive(dark != 0);
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL IsProbeConnected(void) {
  return Guarded([] {
    if (!CoreState.Started) return crNotStarted;
    if (ProbeConnected) return crOk;
    // A lost probe also ends the busy state. Otherwise a scan cut off by unplugging would leave
    // PreScan answering crPreScanActive after the probe returns.
    CoreState.CoreScanState = cssIdle;
    return crNoProbe;
  });
}

// A string result has no room for an error code, so null stands for both refusals, not started and
// no probe. The same holds for GetFirmwareVersion.
CORE_EXPORT const char* BELMARIN_STDCALL GetSerialNumber(void) {
  return Guarded([]() -> const char* {
    if (!CoreState.Started || !ProbeConnected) return nullptr;
    return "0.0.0";
  });
}

CORE_EXPORT const char* BELMARIN_STDCALL GetFirmwareVersion(void) {
  return Guarded([]() -> const char* {
    if (!CoreState.Started || !ProbeConnected) return nullptr;
    // The copy gives the host a pointer that stays valid when FirmwareText changes. The next call
    // overwrites the same buffer, so a host that needs the old text must copy it.
    return CopyText(FirmwareVersionBuffer, FirmwareText.c_str());
  });
}

CORE_EXPORT const char* BELMARIN_STDCALL GetCoreVersion(void) {
  return Guarded([]() -> const char* {
    if (!CoreState.Started) return nullptr;
    return CopyText(CoreVersionBuffer, CoreVersionText);
  });
}

// Clicks only when the opposite button is down. Asking for the gender already set therefore
// returns crOk without the scan restart and volume reset that the handler performs for a non-null
// sender.
CORE_EXPORT TCoreResult BELMARIN_STDCALL SetGender(int32_t male) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    TDarkForm* form = Window();
    if (male != 0) {
      if (form->sBitBtnGenderFemale->Down())
        form->sBitBtnGenderAndScanDepthClick(form->sBitBtnGenderMale);
    } else if (form->sBitBtnGenderMale->Down()) {
      form->sBitBtnGenderAndScanDepthClick(form->sBitBtnGenderFemale);
    }
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL GetGender(int32_t* male) {
  return Guarded([&] {
    if (TCoreResult r = GetterChecks(); r != crOk) return r;
    *male = Window()->sBitBtnGenderMale->Down() ? 1 : 0;
    return crOk;
  });
}

// A value other than 10 or 23 selects 16 cm; 12, for example, is accepted and gives 16 rather than
// an error.
CORE_EXPORT TCoreResult BELMARIN_STDCALL SetScanDepth(int32_t cm) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    TDarkForm* form = Window();
    // Also for the depth already chosen: the probe is loaded again.
    TsBitBtn* button = cm == 10   ? form->sBitBtnScanDepth10
                       : cm == 23 ? form->sBitBtnScanDepth23
                                  : form->sBitBtnScanDepth16;
    form->sBitBtnGenderAndScanDepthClick(button);
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL GetScanDepth(int32_t* cm) {
  return Guarded([&] {
    if (TCoreResult r = GetterChecks(); r != crOk) return r;
    TDarkForm* form = Window();
    // 16 is the answer when no depth button is down, matching the fallback in SetScanDepth.
    int32_t depth = 16;
    if (form->sBitBtnScanDepth10->Down()) depth = 10;
    if (form->sBitBtnScanDepth16->Down()) depth = 16;
    if (form->sBitBtnScanDepth23->Down()) depth = 23;
    *cm = depth;
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL SetRotationPositions(int32_t n) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    StoreRotationPositions(n);
    return crOk;
  });
}

// Uses the setters' checks, so unlike GetScanDepth it answers crBusy during a pre-scan or scan,
// and *n is then left untouched.
CORE_EXPORT TCoreResult BELMARIN_STDCALL GetRotationPositions(int32_t* n) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    *n = CurrentRotationPositions();
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL SetPhantomCorrection(int32_t on) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    // Any nonzero value switches the correction on; after a call with -1 the getter reports 1. No
    // click handler runs, so the scan is not restarted.
    PhantomCorrection = on != 0;
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL GetPhantomCorrection(int32_t* on) {
  return Guarded([&] {
    if (TCoreResult r = GetterChecks(); r != crOk) return r;
    *on = PhantomCorrection ? 1 : 0;
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL SetOverlayActive(int32_t on) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    OverlayActive = on != 0;
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL GetOverlayActive(int32_t* on) {
  return Guarded([&] {
    if (TCoreResult r = SetterChecks(); r != crOk) return r;
    *on = OverlayActive ? 1 : 0;
    return crOk;
  });
}

// Starts from cssIdle only; during a pre-scan and during a scan alike the answer is
// crPreScanActive.
CORE_EXPORT TCoreResult BELMARIN_STDCALL PreScan(void) {
  return Guarded([] {
    if (TCoreResult r = GetterChecks(); r != crOk) return r;
    if (CoreState.CoreScanState != cssIdle) return crPreScanActive;
    // Set before the handler runs, because InvokeHostCallback also writes this state; setting it
    // afterwards could overwrite what an image callback had stored meanwhile.
    CoreState.CoreScanState = cssPreScan;
    TDarkForm* form = Window();
    form->OnClickScanHandler(form->sBitBtnStart);
    return crOk;
  });
}

CORE_EXPORT TCoreResult BELMARIN_STDCALL Scan(void) {
  return Guarded([] {
    if (TCoreResult r = GetterChecks(); r != crOk) return r;
    if (CoreState.CoreScanState == cssIdle) return crNoPreScan;
    if (CoreState.CoreScanState == cssScan) return crScanActive;
    // The probe's keys move the window on before any image tells the host: the start key may have
    // begun the scan already (its first slice not yet here), which a click would stop again, or
    // the enter key may have ended the pre-scan.
    if (MainScanState == ssScan) {
      CoreState.CoreScanState = cssScan;
      return crOk;
    }
    if (MainScanState != ssPreScan) return crNoPreScan;
    CoreState.CoreScanState = cssScan;
    TDarkForm* form = Window();
    form->OnClickScanHandler(form->sBitBtnScan);
    return crOk;
  });
}

// There is no busy check, so this is the host's way out of a running pre-scan or scan.
CORE_EXPORT TCoreResult BELMARIN_STDCALL Restart(void) {
  return Guarded([] {
    if (!CoreState.Started) return crNotStarted;
    // Done before the probe check, so the state returns to idle even when the call ends with
    // crNoProbe.
    CoreState.CoreScanState = cssIdle;
    if (!ProbeConnected) return crNoProbe;
    TDarkForm* form = Window();
    form->OnClickScanHandler(form->sBitBtnClearAndRestart);
    return crOk;
  });
}
