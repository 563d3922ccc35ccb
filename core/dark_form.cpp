// TDarkForm: construction from the layout, the show handler, close and minimise, the slice filter
// choice, and the two small operations ShowProgress and FocusPanel.
#include "core/dark_form.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "core/core_state.h"
#include "core/gender_and_depth.h"
#include "core/slice_handling.h"
#include "core/translate_forms.h"
#include "engine/conversion/scan_conversion.h"
#include "engine/drawing/slice_palette.h"
#include "engine/filter/slice_filter.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "engine/text/lang_table.h"
#include "platform/os/mm_time.h"
#include "platform/os/win_messages.h"

// Visible outside the library. The destructor sets it back to null, and ShowProgress and
// FocusPanel do nothing while it is null.
__attribute__((visibility("default"))) TDarkForm* DarkForm = nullptr;

std::string StartDirectory;
std::string SavePath;
int32_t DesignCtrlsHeight = 0;
// Null until the constructor fills it; FormResize skips null entries, so it can run earlier.
TsPanel* ButtonContainers[NumButtonContainers] = {};
TImage* ArrowImages[NumArrows] = {};
uint8_t FirstShow = 1;

namespace {

// Both macros turn the member's name into the lookup string, so a member has to be spelled exactly
// like its component or handler in the layout.
#define F(name) BindField(#name, &TDarkForm::name)
#define E(name) BindEvent(#name, &TDarkForm::name)
// The component pointers have no initial values, so a new component needs a row here as well as a
// field in the class.
const FormBinding<TDarkForm> kDarkFormBindings[] = {
    E(FormShow), E(FormResize), E(FormCloseQuery), E(FormConstrainedResize),
    E(sButtonMinimizeClick), E(sBitBtnSigProcClick), E(OnClickScanHandler),
    E(TimerCheckMemMgrTimer), E(TimerCheckForUsbDeviceTimer), E(TimerBatteryStatusTimer),
    E(sBitBtnGenderAndScanDepthClick), E(sBitBtnSetupClick), E(sLabelBatteryStatusDblClick),
    F(sPanelHeading), F(sButtonMinimize), F(sPanelHeadingSpacer), F(sPanel2), F(sPanelCtrls),
    F(sPanelContainerGender), F(sBitBtnGenderFemale), F(sPanelGenderGap), F(sBitBtnGenderMale),
    F(sPanelGenderBottom), F(sPanel7), F(sBitBtnHysterectomy),
    F(sPanelContainerScanDepth), F(sPanelScanDepthTop), F(sPanelScanDepth),
    F(sPanelScanDepthBottom), F(sBitBtnScanDepth10), F(sPanelScanDepthGap1), F(sBitBtnScanDepth16),
    F(sPanelScanDepthGap2), F(sBitBtnScanDepth23),
    F(sPanelContainerStart), F(sBitBtnStart), F(sBitBtnScan), F(sPanelStartBottom),
    F(sPanelContainerClearAndNewPatient), F(sBitBtnClearAndRestart), F(sPanelClearBottom),
    F(sPanelContainerSave), F(sBitBtnSave), F(sPanelSaveBottom),
    F(sPanelContainerLoad), F(sBitBtnLoad), F(sPanelLoadBottom),
    F(sPanelContainerPrint), F(sBitBtnPrint), F(sPanelPrintBottom),
    F(sPanelContainerSetup), F(sBitBtnSetup), F(sPanelSetupBottom),
    F(sPanelContainerExit), F(sBitBtnExit), F(sPanelExitBottom),
    F(sPanel0), F(sPanel1), F(sPanel22),
    F(sPanel14), F(sLabelPatientName), F(sLabelThePatientName),
    F(sPanelGenderDots), F(sLabelGender), F(sLabelTheGenderPediatricObese),
    F(sPanelDateOfBirthDots), F(sLabelDateOfBirth), F(sLabelTheDateOfBirth),
    F(sPanel20), F(sLabelFacility), F(sLabelTheHospitalID),
    F(sPanel21), F(sLabelPcAndProbe), F(sLabelThePcAndProbe),
    F(sPanelScanningDots), F(sLabelScanning), F(sLabelTheScanningStatus),
    F(sPanelBatteryDots), F(sLabelBatteryStatus), F(sLabelTheBatteryStatus),
    F(sPanelSystemDots), F(sLabelSysInfo), F(sLabelTheSysInfo),
    F(sPanelVolumesHolder), F(sBitBtnRestartResidual), F(sPanelPreVoid),
    F(sPanelPostVoidResidualLine), F(sPanelPostVoidResidual), F(sPanelPostVoid),
    F(sPanelImgsGap), F(sPanel12),
    F(ImageFemaleHoriz), F(ImageFemaleVert), F(ImageMaleHoriz), F(ImageMaleVert),
    F(ImageR), F(ImageUR), F(ImageU), F(ImageLU), F(ImageL), F(ImageDL), F(ImageD), F(ImageRD),
    F(sBitBtnGlyphOk), F(sPanelImgs), F(ImagePreScan), F(PanelScanImgs), F(ImageHori),
    F(PanelImgSpace), F(ImageVert), F(sLabelCurrVolume), F(sPanelROI), F(ImageROI),
    F(sBitBtnSigProcNLM), F(sBitBtnSigProcGauss), F(sPanelTimeNLM),
    F(sSkinManager1), F(sSkinProvider1),
    F(TimerCheckMemMgr), F(TimerCheckForUsbDevice), F(TimerBatteryStatus),
};
#undef F
#undef E

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  // Fails, for instance, when the current directory has been removed; the caller then gets an
  // empty string.
  if (!getcwd(buffer.data(), buffer.size())) return "";
  return buffer.data();
}

// An 8-bit bitmap of w x h with the slice palette, cleared.
void PrepareSliceBitmap(TImage* image, int w, int h) {
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->SetPixelFormat(pf8bit);
  bitmap->SetSize(w, h);
  // A device-independent bitmap keeps its 8-bit palette indexes whatever the display's own pixel
  // format is.
  bitmap->SetHandleType(bmDIB);
  bitmap->SetPalette(GetSlicePalette());
  ClearImage(image);
}

// Packs both sizes into one Tag: height 60 and width 200 give 60 x 65536 + 200 = 3932360, and
// FormResize gets the 60 back by shifting right 16 bits. This holds for widths up to 65535 and
// heights up to 32767.
int32_t DesignSizeTag(const TControl* c) { return c->Height() * 65536 + c->Width(); }

}  // namespace

TDarkForm::TDarkForm(TComponent* owner) : TForm(owner) {
  LoadBoundLayout(this, "core/DarkForm", kDarkFormBindings);

  StartDirectory = CurrentDirectory();
  SavePath = CurrentDirectory();

  // The detector keeps working on Store, which is declared before it in the class and is therefore
  // destroyed after it.
  Detector = std::make_unique<TBladderDetector>(&Store);

  // The handler captures this window, so it may be called only while the window exists.
  if (TApplication* app = Application())
    app->OnMessage = [this](TMsg& msg, bool& handled) { AppMessage(msg, handled); };

  // Has to come before the tags are written, so that the enlarged height counts as the design
  // height; a start container of 45 gives 67, the fraction being dropped.
  sPanelContainerGender->SetHeight(static_cast<int>(sPanelContainerStart->Height() * 1.5));
  // The reference for FormResize, which divides the current height by 0.9 of this one: with 600
  // here, a height of 540 gives scale 1.
  DesignCtrlsHeight = sPanelCtrls->Height();

  TsPanel* const containers[NumButtonContainers] = {
      sPanelContainerGender, sPanelContainerScanDepth, sPanelContainerStart,
      sPanelContainerClearAndNewPatient, sPanelContainerSave, sPanelContainerLoad,
      sPanelContainerPrint, sPanelContainerSetup, sPanelContainerExit};
  for (int i = 0; i < NumButtonContainers; ++i) {
    TsPanel* c = containers[i];
    ButtonContainers[i] = c;
    c->SetBorderStyle(bsNone);
    // Every resize scales from these recorded sizes and not from the current ones, so rounding
    // does not add up over repeated resizes. Only the containers and their direct children are
    // tagged.
    c->SetTag(DesignSizeTag(c));
    for (int k = 0; k < c->ControlCount(); ++k) c->Controls(k)->SetTag(DesignSizeTag(c->Controls(k)));
  }

  ChangeScanState(ssInit);

  sPanelROI->SetWidth(128);
  sPanelROI->SetHeight(128);
  // The bitmap takes the image's size at this moment. FormResize later changes the panel's bounds
  // but leaves the bitmap as it is.
  PrepareSliceBitmap(ImageROI, ImageROI->Width(), ImageROI->Height());
  for (TImage* image : {ImagePreScan, ImageHori, ImageVert})
    PrepareSliceBitmap(image, SliceImageWidth, SliceImageHeight);

  TImage* const arrows[NumArrows] = {ImageR, ImageUR, ImageU, ImageLU, ImageL, ImageDL, ImageD, ImageRD};
  for (int i = 0; i < NumArrows; ++i) {
    ArrowImages[i] = arrows[i];
    // Takes the size of its picture (15 x 15).
    arrows[i]->SetAutoSize(true);
    // Switching automatic sizing off again keeps the size just taken, so a later change of picture
    // does not alter it.
    arrows[i]->SetAutoSize(false);
  }

  ImagePreScan->SetVisible(true);
  ImagePreScan->SetAlign(alClient);
  PanelScanImgs->SetVisible(false);
  PanelScanImgs->SetAlign(alClient);
  PanelScanImgs->SetBevelOuter(bvNone);
  sBitBtnRestartResidual->SetVisible(false);
  sPanelVolumesHolder->SetVisible(false);
  for (TsPanel* p : {sPanelPreVoid, sPanelPostVoid, sPanelPostVoidResidualLine, sPanelPostVoidResidual}) {
    p->SetVisible(true);
    p->SetShowCaption(false);
    p->SetTag(0);
  }

  // Calling the click handler sets the filter values and the button marks together, so they agree
  // from the start.
  sBitBtnSigProcClick(sBitBtnSigProcNLM);
}

TDarkForm::~TDarkForm() {
  // The window goes with the library's application object, when the library is unloaded; the
  // bitmap that carried the images to the host goes with it.
  delete CallbackBitmap;
  // The variable is shared and outlives the window, so it must not keep the address of the deleted
  // bitmap.
  CallbackBitmap = nullptr;
  if (DarkForm == this) DarkForm = nullptr;
}

void TDarkForm::Dispatch(TMessage& message) {
  // WMSizing changes the proposed rectangle in place through LParam; the message then stops here
  // and does not reach the form's own dispatch.
  if (message.Msg == WM_SIZING) {
    WMSizing(message);
    return;
  }
  TForm::Dispatch(message);
}

void SelectNlmFilterSetting() {
  // Only shared settings change here and no control is touched, so the function works without a
  // window.
  NlmStrength = 0.6f;
  NlmVariant = 2;
  DirectionalGainOn = 1;
}

void TDarkForm::sBitBtnSigProcClick(TObject* Sender) {
  // The Gauss button has no filter behind it; it stays hidden, so only the NLM choice occurs.
  if (Sender == sBitBtnSigProcGauss) return;
  SelectNlmFilterSetting();
  // The chosen button is marked twice, by the glyph borrowed from sBitBtnGlyphOk and by its
  // pressed state; the other button loses both.
  sBitBtnSigProcGauss->SetGlyph(nullptr);
  sBitBtnSigProcGauss->SetDown(false);
  sBitBtnSigProcNLM->SetGlyph(sBitBtnGlyphOk->Glyph());
  sBitBtnSigProcNLM->SetDown(true);
  sBitBtnSigProcNLM->Repaint();
  sBitBtnSigProcGauss->Repaint();
}

void TDarkForm::FormShow(TObject*) {
  if (FirstShow) {
    // Cleared before the other steps, so that a show event raised during the set-up cannot start
    // it a second time.
    FirstShow = 0;
    TranslateForms();
    // FormResize maximises the window and pumps messages only in the normal state, so a resize
    // while minimised just does the layout.
    SetWindowState(wsMinimized);
    sPanelCtrls->SetEnabled(false);
    SetWidth(1024);
    SetHeight(768);
    // Asks for 1 ms timer resolution before TimerCheckMemMgr starts. That timer takes at most one
    // slice notice per tick, so coarser ticks would slow the handling of slices.
    timeBeginPeriod(1);
    TimerCheckMemMgr->SetEnabled(true);
    ChangeScanState(ssInit);
    SetScanGeometry(SectorAngle, 13, 128, 128);
    TimerCheckForUsbDevice->SetEnabled(true);
    // SelectDepthConfig takes no argument, so the setting has to be in place before the call.
    DepthSetting = 1;
    SelectDepthConfig();
    ShowProgress(0);
    // Runs the battery handler once directly, without waiting for the timer's first tick.
    TimerBatteryStatusTimer(nullptr);
    DataLogging = 0;
    OverlayActive = 0;
    // The forms are translated again because the first pass ran before this language was selected;
    // the heading follows for the same reason.
    SelectLanguage(LanguageSetting);
    TranslateForms();
    sPanelHeading->SetCaption(TranslateCaption(TitleText));
  }
  // From here on the steps run at every show, so changed patient and device texts appear when the
  // window is shown again. An empty birth date leaves just the colon.
  sLabelThePatientName->SetCaption(": " + PatientName);
  sLabelTheHospitalID->SetCaption(": " + HospitalId);
  sLabelThePcAndProbe->SetCaption(": " + SerialNrPc + "/" + SerialNrProbe);
  sLabelTheDateOfBirth->SetCaption(": " + PatientBirthDate);
  sLabelTheGenderPediatricObese->SetCaption(": " + TranslateCaption("MALE"));
  sLabelTheSysInfo->SetCaption(": ");
  // Has to follow the "MALE" caption above, since this refresh writes the gender and depth text
  // anew.
  sBitBtnGenderAndScanDepthClick(nullptr);
  BringToFront();
}

void TDarkForm::FormCloseQuery(TObject*, bool& CanClose) {
  // The window object, its store and its timers stay alive. The next show runs FormShow again,
  // where FirstShow keeps the set-up from repeating.
  CanClose = false;
  SetVisible(false);
}

void TDarkForm::sButtonMinimizeClick(TObject*) {
  if (TApplication* app = Application()) app->Minimize();
}

void ShowProgress(int n) {
  if (!DarkForm) return;
  char text[32];
  // The number is not limited to 0 to 100; 42 gives ": 42%", and even the longest int fits the 32
  // characters.
  std::snprintf(text, sizeof text, ": %i%%", n);
  DarkForm->sLabelTheScanningStatus->SetCaption(text);
}

void FocusPanel(TWinControl* panel) {
  if (!DarkForm || !DarkForm->Visible() || !panel) return;
  // SetFocus raises an exception for a control that is hidden or disabled, hence the tests first.
  if (panel->Visible() && panel->CanFocus()) panel->SetFocus();
}
