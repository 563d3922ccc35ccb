/* BelmarinCore32: the scan engine and the examination window as a shared library that a host
 * program loads and drives through 21 exported functions and one callback.
 *
 * The host loads the library on its user-interface thread, calls every export on that thread and
 * dispatches that thread's event loop (on Linux: Qt's event loop; QCoreApplication::exec or
 * processEvents in a loop of its own). The library's timers, windows and the callback all run
 * inside that dispatch. Loading starts the library: from then on it polls the probe, loads it and
 * reacts to its keys; StartCore arms the exports and sets the callback.
 *
 * Checks run in a fixed order and the first that fails decides the result: not started
 * (crNotStarted, text getters null; StartCore instead gives crAlreadyStarted when started), then no
 * probe (crNoProbe; StartCore, StopCore, ShowCore, UseDarkSkin and GetCoreVersion need none), then
 * busy (crBusy, setters and two getters while CoreScanState is not cssIdle). A getter writes its out
 * value only when it returns crOk; its pointer must be valid.
 *
 * A fault inside the library that ends an export early is shown by the library's exception display
 * and gives the result -1 (a value of TCoreResult outside its named values); a text getter then
 * gives null.
 */
#ifndef BELMARIN_CORE32_H
#define BELMARIN_CORE32_H

#include <stdint.h>

/* The calling convention of the exports and the callback: stdcall on the original platform, the
 * system's only C convention on Linux. */
#ifndef BELMARIN_STDCALL
#define BELMARIN_STDCALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result of every command and of every getter that does not return text: a 32-bit int, so that
 * the fault result -1 is a value of the type. C++ and C23 fix the enumeration's underlying type;
 * earlier C cannot, so there the type is int32_t and the enumeration names its values. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L)
#define BELMARIN_CORE_RESULT_BASE : int32_t
#else
#define BELMARIN_CORE_RESULT_BASE
#endif
enum TCoreResult BELMARIN_CORE_RESULT_BASE {
  crOk = 0,
  crAlreadyStarted = 1, /* StartCore while started */
  crNotStarted = 2,     /* any other export before StartCore or after StopCore */
  crNoProbe = 3,        /* no probe connected */
  crBusy = 4,           /* a setter (and two getters) while a pre-scan or scan runs */
  crPreScanActive = 5,  /* PreScan while a pre-scan or scan runs */
  crNoPreScan = 6,      /* Scan without a running pre-scan */
  crScanActive = 7      /* Scan while a scan runs */
};
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L)
typedef enum TCoreResult TCoreResult;
#else
typedef int32_t TCoreResult;
#endif
#undef BELMARIN_CORE_RESULT_BASE

/* The exported scan state; it follows the images that reach the host. */
typedef enum TCoreScanState {
  cssIdle = 0,
  cssPreScan = 1,
  cssScan = 2
} TCoreScanState;

/* Third callback argument, with the index (first argument) that goes with it. */
typedef enum TCoreImageKind {
  ikLive = 0,       /* one live pre-scan frame; index 0 */
  ikHorizontal = 1, /* plane image of slot 0; index 1 */
  ikVertical = 2,   /* plane image of slot 12; index 12 / (24 / positions) + 1: 4, 7 or 13 */
  ikResult = 3,     /* the result top view at the end of a scan; index 0 */
  ikSlice = 4       /* the image of one slice slot during a scan; index slot + 1, 1 to 24 */
} TCoreImageKind;

/* Fifth callback argument. Every kind but ikResult carries vsImage. */
typedef enum TCoreVolumeStatus {
  vsValid = 0,         /* ikResult: a volume at or above 5 ml */
  vsImage = 1,
  vsInvalid = 2,       /* ikResult: the scan has no volume to report */
  vsBelowThreshold = 3 /* ikResult: a volume below 5 ml */
} TCoreVolumeStatus;

/* The host's callback: index, rotation positions in effect (6, 12 or 24), image kind, bitmap
 * handle, volume status, volume in ml (ikResult; 0 for the other kinds), highest volume in ml since
 * the volumes were last reset. The bitmap (8-bit, slice palette; 512 x 384, the result top view
 * square) belongs to the library and is valid only until the callback returns. Called on the
 * loading thread from inside the library's timers; an exception it throws is caught and ignored. */
typedef void(BELMARIN_STDCALL* CoreCallback)(int32_t index, int32_t positions, int32_t kind,
                                             int32_t bitmap, int32_t status, int32_t volume,
                                             int32_t highest);

/* Arms the exports and stores the callback (null allowed). No probe needed. */
TCoreResult BELMARIN_STDCALL StartCore(CoreCallback callback);
/* Disarms the exports, clears the examination (Clear / New Patient) and hides the window. */
TCoreResult BELMARIN_STDCALL StopCore(void);
/* Shows (show != 0) or hides the window. */
TCoreResult BELMARIN_STDCALL ShowCore(int32_t show);
/* Switches the dark skin on (dark != 0) or off. */
TCoreResult BELMARIN_STDCALL UseDarkSkin(int32_t dark);
/* crOk with a probe; without one crNoProbe, and CoreScanState becomes cssIdle. */
TCoreResult BELMARIN_STDCALL IsProbeConnected(void);
/* "0.0.0". */
const char* BELMARIN_STDCALL GetSerialNumber(void);
/* The probe's firmware text, "major.minor(third)/fpga". Valid until the next call. */
const char* BELMARIN_STDCALL GetFirmwareVersion(void);
/* "4.5.3.1"; no probe needed. Valid until the next call. */
const char* BELMARIN_STDCALL GetCoreVersion(void);
/* male != 0 chooses male, 0 female; choosing the other gender resets the examination. */
TCoreResult BELMARIN_STDCALL SetGender(int32_t male);
TCoreResult BELMARIN_STDCALL GetGender(int32_t* male);
/* 10, 23, or 16 for any other value; reloads the probe (blocks over 2 s). */
TCoreResult BELMARIN_STDCALL SetScanDepth(int32_t cm);
TCoreResult BELMARIN_STDCALL GetScanDepth(int32_t* cm);
/* 6 for n <= 6, 24 for n >= 24, else 12. */
TCoreResult BELMARIN_STDCALL SetRotationPositions(int32_t n);
TCoreResult BELMARIN_STDCALL GetRotationPositions(int32_t* n);
TCoreResult BELMARIN_STDCALL SetPhantomCorrection(int32_t on);
TCoreResult BELMARIN_STDCALL GetPhantomCorrection(int32_t* on);
/* The gender silhouette in the live and plane images. */
TCoreResult BELMARIN_STDCALL SetOverlayActive(int32_t on);
TCoreResult BELMARIN_STDCALL GetOverlayActive(int32_t* on);
/* Starts the live pre-scan (as the window's Start). */
TCoreResult BELMARIN_STDCALL PreScan(void);
/* Starts the scan from a running pre-scan; crOk also when the probe's start key has begun it
 * already (that scan runs on), crNoPreScan when the window no longer runs the pre-scan. */
TCoreResult BELMARIN_STDCALL Scan(void);
/* Stops any pre-scan or scan and clears the examination. */
TCoreResult BELMARIN_STDCALL Restart(void);

#ifdef __cplusplus
}
#endif

#endif /* BELMARIN_CORE32_H */
