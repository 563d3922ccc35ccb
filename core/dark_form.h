// TDarkForm, the core library's examination window: the live and slice images on the left, the
// patient and system texts below them, the command buttons on the right. Its components come from
// the layout "core/DarkForm"; the window is laid out to fill the desktop work area.
//
// The window's operations live in one file per responsibility: set-up, show and layout
// (dark_form.cpp, dark_form_layout.cpp), gender and depth (gender_and_depth.cpp), slice handling
// (slice_handling.cpp), scan state machine (scan_state_machine.cpp) and probe polling
// (probe_polling.cpp). Everything runs on the user-interface thread that loaded the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/drawing/slice_drawing.h"
#include "engine/detection/bladder_detector.h"
#include "engine/detection/slice_store.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"

class TDarkForm : public TForm {
 public:
  explicit TDarkForm(TComponent* owner);
  ~TDarkForm() override;
  const char* ClassName() const override { return "TDarkForm"; }

  // Message map: WM_SIZING goes to WMSizing, every other message to the form's own dispatch.
  void Dispatch(TMessage& message) override;

  // ---- Set-up, show and layout
  void FormShow(TObject* Sender);
  // Lays the window out; other operations call it with a null sender to refresh the layout and
  // the volume label. Pumps messages when it maximises the window.
  void FormResize(TObject* Sender);
  // Proposed window rectangle (left, top, right, bottom) of a WM_SIZING message.
  void WMSizing(TMessage& message);
  void FormConstrainedResize(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth,
                             int& MaxHeight);
  // A close request hides the window and never closes it.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void sButtonMinimizeClick(TObject* Sender);
  // Chooses the slice filter setting (NLM after the directional gain).
  void sBitBtnSigProcClick(TObject* Sender);

  // ---- Gender, scan depth and overlay
  // Click handler of the gender, hysterectomy and depth buttons; a null sender only refreshes the
  // marks and the gender and depth text.
  void sBitBtnGenderAndScanDepthClick(TObject* Sender);
  // Stamps the gender silhouette into the image's bitmap while the overlay is on.
  void DrawGenderOverlay(TImage* image, bool female, bool vertical);

  // ---- Slice handling and images for the host
  // 1 ms timer: takes at most one slice notice and hands it to WMSliceReady.
  void TimerCheckMemMgrTimer(TObject* Sender);
  void WMSliceReady(int32_t WParam, int32_t LParam);
  // Hands the non-null images to the host, in the order live, slice, horizontal, vertical, result.
  void SendImagesToHost(int slot, TBitmap* live, TBitmap* horizontal, TBitmap* vertical,
                        TBitmap* result, TBitmap* slice);
  // Current and highest volume back to 0; with `clear_patient` also the patient name and birth
  // date. Lays the window out.
  void ResetVolumes(bool clear_patient);
  void SetCurrentVolume(int v);

  // ---- Setup dialog and simulator (their dialogs open from here)
  void sBitBtnSetupClick(TObject* Sender);
  void sLabelBatteryStatusDblClick(TObject* Sender);

  // ---- Scan state machine, probe polling and keys
  void ChangeScanState(int state);
  void OnClickScanHandler(TObject* Sender);
  void UpdateScanPanels();
  void UpdateScanButtons();
  void AppMessage(TMsg& Msg, bool& Handled);
  void TimerCheckForUsbDeviceTimer(TObject* Sender);
  void TimerBatteryStatusTimer(TObject* Sender);

  // ---- Members
  // The detection memory, embedded in the window, and its detector (created by the constructor on
  // that store, living as long as the window).
  SliceStore Store;
  std::unique_ptr<TBladderDetector> Detector;

  // ---- Components, in layout order
  TsPanel* sPanelHeading;
  TsButton* sButtonMinimize;
  TsPanel* sPanelHeadingSpacer;
  TsPanel* sPanel2;
  TsPanel* sPanelCtrls;
  TsPanel* sPanelContainerGender;
  TsBitBtn* sBitBtnGenderFemale;
  TsPanel* sPanelGenderGap;
  TsBitBtn* sBitBtnGenderMale;
  TsPanel* sPanelGenderBottom;
  TsPanel* sPanel7;
  TsBitBtn* sBitBtnHysterectomy;
  TsPanel* sPanelContainerScanDepth;
  TsPanel* sPanelScanDepthTop;
  TsPanel* sPanelScanDepth;
  TsPanel* sPanelScanDepthBottom;
  TsBitBtn* sBitBtnScanDepth10;
  TsPanel* sPanelScanDepthGap1;
  TsBitBtn* sBitBtnScanDepth16;
  TsPanel* sPanelScanDepthGap2;
  TsBitBtn* sBitBtnScanDepth23;
  TsPanel* sPanelContainerStart;
  TsBitBtn* sBitBtnStart;
  TsBitBtn* sBitBtnScan;
  TsPanel* sPanelStartBottom;
  TsPanel* sPanelContainerClearAndNewPatient;
  TsBitBtn* sBitBtnClearAndRestart;
  TsPanel* sPanelClearBottom;
  TsPanel* sPanelContainerSave;
  TsBitBtn* sBitBtnSave;
  TsPanel* sPanelSaveBottom;
  TsPanel* sPanelContainerLoad;
  TsBitBtn* sBitBtnLoad;
  TsPanel* sPanelLoadBottom;
  TsPanel* sPanelContainerPrint;
  TsBitBtn* sBitBtnPrint;
  TsPanel* sPanelPrintBottom;
  TsPanel* sPanelContainerSetup;
  TsBitBtn* sBitBtnSetup;
  TsPanel* sPanelSetupBottom;
  TsPanel* sPanelContainerExit;
  TsBitBtn* sBitBtnExit;
  TsPanel* sPanelExitBottom;
  TsPanel* sPanel0;
  TsPanel* sPanel1;
  TsPanel* sPanel22;
  TsPanel* sPanel14;
  TsLabel* sLabelPatientName;
  TsLabel* sLabelThePatientName;
  TsPanel* sPanelGenderDots;
  TsLabel* sLabelGender;
  TsLabel* sLabelTheGenderPediatricObese;
  TsPanel* sPanelDateOfBirthDots;
  TsLabel* sLabelDateOfBirth;
  TsLabel* sLabelTheDateOfBirth;
  TsPanel* sPanel20;
  TsLabel* sLabelFacility;
  TsLabel* sLabelTheHospitalID;
  TsPanel* sPanel21;
  TsLabel* sLabelPcAndProbe;
  TsLabel* sLabelThePcAndProbe;
  TsPanel* sPanelScanningDots;
  TsLabel* sLabelScanning;
  TsLabel* sLabelTheScanningStatus;
  TsPanel* sPanelBatteryDots;
  TsLabel* sLabelBatteryStatus;
  TsLabel* sLabelTheBatteryStatus;
  TsPanel* sPanelSystemDots;
  TsLabel* sLabelSysInfo;
  TsLabel* sLabelTheSysInfo;
  TsPanel* sPanelVolumesHolder;
  TsBitBtn* sBitBtnRestartResidual;
  TsPanel* sPanelPreVoid;
  TsPanel* sPanelPostVoidResidualLine;
  TsPanel* sPanelPostVoidResidual;
  TsPanel* sPanelPostVoid;
  TsPanel* sPanelImgsGap;
  TsPanel* sPanel12;
  TImage* ImageFemaleHoriz;
  TImage* ImageFemaleVert;
  TImage* ImageMaleHoriz;
  TImage* ImageMaleVert;
  TImage* ImageR;
  TImage* ImageUR;
  TImage* ImageU;
  TImage* ImageLU;
  TImage* ImageL;
  TImage* ImageDL;
  TImage* ImageD;
  TImage* ImageRD;
  TBitBtn* sBitBtnGlyphOk;
  TsPanel* sPanelImgs;
  TImage* ImagePreScan;
  TPanel* PanelScanImgs;
  TImage* ImageHori;
  TPanel* PanelImgSpace;
  TImage* ImageVert;
  TsLabel* sLabelCurrVolume;
  TsPanel* sPanelROI;
  TImage* ImageROI;
  TsBitBtn* sBitBtnSigProcNLM;
  TsBitBtn* sBitBtnSigProcGauss;
  TsPanel* sPanelTimeNLM;
  TsSkinManager* sSkinManager1;
  TsSkinProvider* sSkinProvider1;
  TTimer* TimerCheckMemMgr;
  TTimer* TimerCheckForUsbDevice;
  TTimer* TimerBatteryStatus;
};

// The window; set by the application's CreateForm before the constructor runs.
extern TDarkForm* DarkForm;

// ---- Unit state of the window's set-up
extern std::string StartDirectory;   // current directory of the process at construction
extern std::string SavePath;
extern int32_t DesignCtrlsHeight;    // height of sPanelCtrls when the constructor ran
constexpr int NumButtonContainers = 9;
extern TsPanel* ButtonContainers[NumButtonContainers];
extern TImage* ArrowImages[NumArrows];  // in ArrowIndex order; read by the top-view drawing
extern uint8_t FirstShow;

// Smallest font size the command panel's font fit goes down to.
constexpr int MinCommandFontSize = 6;

// The slice filter setting of the NLM button: NLM with h = 0.6 after the directional gain.
void SelectNlmFilterSetting();

// sLabelTheScanningStatus := ": <n>%".
void ShowProgress(int n);
// Keyboard focus to `panel` when DarkForm is visible and the panel can take it.
void FocusPanel(TWinControl* panel);
