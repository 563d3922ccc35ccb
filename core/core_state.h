// The core application's shared state: the main window's scan state, the probe flag, the volumes,
// the core's scan and setup settings, the heading and version texts, and the library's own state
// behind the exports (CoreState, CallbackSlot). The engine's scan settings (RotationPositions,
// DepthSetting, PixelSize, ...) are in engine/scan_settings.h.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/belmarin_core32.h"

class TApplication;

// ---- Main window

// The main window's current ScanState (ssInit ... ssScan). Written only by ChangeScanState.
extern int32_t MainScanState;
// 1 while the probe answers its status poll; set only by the probe poll.
extern uint8_t ProbeConnected;

// ---- Volumes (ml)

extern int32_t CurrentVolume;  // the last finished scan's volume
extern int32_t HighestVolume;  // the highest CurrentVolume since the last ResetVolumes
extern uint8_t VolumeValid;    // the last finished scan has a volume to report

// ---- Scan settings of the core application

extern uint8_t PhantomCorrection;  // 0 or 1; passed to the radius conversion as PhantomFactor
extern uint8_t OverlayActive;      // gender silhouette in the live and plane images; 1 at load

// ---- Setup settings (edited by the setup dialog)

extern uint8_t ResidualCalc;        // 1
extern uint8_t ManualMeasurement;   // 1
extern uint8_t AdvancedCorrection;  // 0
extern uint8_t ExportJpeg;          // 1
extern uint8_t ExportDicom;         // 0
extern uint8_t DataLogging;         // 0
extern std::string PatientName;       // "UNKNOWN"
extern std::string PatientBirthDate;  // empty
extern std::string HospitalId;        // "UNKNOWN"
extern std::string SerialNrPc;        // "0000"
extern std::string SerialNrProbe;     // "0000"
extern std::string LanguageSetting;   // "English"

// ---- Texts of the heading and the version getters

// English; translated at every use.
inline constexpr char TitleText[] = "Belmarin KX - Ultrasound Bladder Scanner";
inline constexpr char CoreVersionText[] = "4.5.3.1";
// The firmware text of the last good status poll, at most 18 characters; "0.0.0/0" at load.
extern std::string FirmwareText;

// ---- The library behind the exports

struct TCoreState {
  int32_t RefCount;       // process attaches not yet matched by a detach
  int32_t Started;        // 1 between StartCore and StopCore
  int32_t CoreScanState;  // a TCoreScanState
  CoreCallback HostCallback;  // the callback passed to StartCore, or null
};
extern TCoreState CoreState;

// Through this slot, and only through it, images reach the host: null until the first StartCore,
// then InvokeHostCallback for good.
extern CoreCallback CallbackSlot;

// Moves CoreScanState after the image (cssIdle for ikResult, cssPreScan for index 0, cssScan
// otherwise), then calls the host's callback, when there is one, with the same arguments; an
// exception it throws is caught and ignored. A state that the host sets from inside its callback
// stands. Runs inside the library's timers.
void BELMARIN_STDCALL InvokeHostCallback(int32_t index, int32_t positions, int32_t kind,
                                         int32_t bitmap, int32_t status, int32_t volume,
                                         int32_t highest);

// The library's own application object (one per module, apart from the host's); it owns the
// library's forms. Null until the library's entry has created it.
extern TApplication* Application;
