// The exports of BelmarinCore32 that the verification program imports: the commands and setters
// of the scan, the probe and version queries, and the image callback.
#pragma once

#if __has_include("core/library/belmarin_core32.h")
#include "core/library/belmarin_core32.h"
#else
#include <cstdint>

#include "platform/os/platform_api.h"

extern "C" {

typedef int32_t TCoreResult;
enum : int32_t {
  crOk = 0,
  crAlreadyStarted = 1,
  crNotStarted = 2,
  crNoProbe = 3,
  crBusy = 4,
  crPreScanActive = 5,
  crNoPreScan = 6,
  crScanActive = 7,
};

typedef int32_t TCoreImageKind;
enum : int32_t { ikLive = 0, ikHorizontal = 1, ikVertical = 2, ikResult = 3, ikSlice = 4 };

// index, rotation positions, image kind, bitmap handle, volume status, volume, highest volume
typedef void(WINAPI* CoreCallback)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

TCoreResult WINAPI StartCore(CoreCallback callback);
TCoreResult WINAPI StopCore();
TCoreResult WINAPI UseDarkSkin(int32_t dark);
TCoreResult WINAPI IsProbeConnected();
const char* WINAPI GetFirmwareVersion();
TCoreResult WINAPI SetRotationPositions(int32_t n);
TCoreResult WINAPI SetPhantomCorrection(int32_t on);
TCoreResult WINAPI SetScanDepth(int32_t cm);
TCoreResult WINAPI SetOverlayActive(int32_t on);
TCoreResult WINAPI Restart();
TCoreResult WINAPI PreScan();
TCoreResult WINAPI Scan();

}  // extern "C"
#endif
