// Load-time values of the core application's shared state.
#include "core/core_state.h"

#include "engine/scan_state.h"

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
std::string PatientName = "UNKNOWN";
std::string PatientBirthDate;
std::string HospitalId = "UNKNOWN";
std::string SerialNrPc = "0000";
std::string SerialNrProbe = "0000";
std::string LanguageSetting = "English";

std::string FirmwareText = "0.0.0/0";

constinit TCoreState CoreState = {0, 0, cssIdle, nullptr};
constinit CoreCallback CallbackSlot = nullptr;
constinit TApplication* Application = nullptr;
