// Load-time values of the core application's shared state.
#include "core/core_state.h"

#include "engine/scan_state.h"
#include "platform/os/mm_time.h"

constinit int32_t MainScanState = ssInit;
constinit uint8_t ProbeConnected = 0;

constinit int32_t CurrentVolume = 0;
constinit int32_t HighestVolume = 0;
constinit uint8_t VolumeValid = 0;

constinit uint8_t PhantomCorrection = 0;
// The main window's first show clears it before any host can read it.
constinit uint8_t OverlayActive = 1;

constinit uint8_t ResidualCalc = 1;
constinit uint8_t ManualMeasurement = 1;
constinit uint8_t AdvancedCorrection = 0;
constinit uint8_t ExportJpeg = 1;
constinit uint8_t ExportDicom = 0;
constinit uint8_t DataLogging = 0;
constinit std::string PatientName = "UNKNOWN";
constinit std::string PatientBirthDate;
constinit std::string HospitalId = "UNKNOWN";
constinit std::string SerialNrPc = "0000";
constinit std::string SerialNrProbe = "0000";
constinit std::string LanguageSetting = "English";

constinit std::string FirmwareText = "0.0.0/0";

constinit TCoreState CoreState = {0, 0, cssIdle, nullptr};
constinit CoreCallback CallbackSlot = nullptr;
constinit TApplication* Application = nullptr;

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
