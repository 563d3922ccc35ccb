// The setup dialog's handlers, and the main window's handler that opens it and takes its result.
#include "core/patient_form.h"

#include <cstdlib>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/translate_forms.h"
#include "engine/files/settings_file.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "engine/text/lang_table.h"

// Moves the setup settings between the shared globals and one modal form that is built once and
// reused for each showing. The opener fills the patient, site and serial fields, FormShow loads
// the rest from the globals, and several change handlers write straight back while the dialog is
// open. Done records the language and ends with mrOk, on which the opener collects the text fields
// and writes the settings file. A language choice takes effect at once as a preview, so FormShow
// must store the current language here before Cancel can bring it back.
std::string LanguageAtShow;

namespace {

constexpr char kDefaultServiceCode[] = "5827";
// What the password box shows while no code has been typed: eight asterisks.
constexpr char kPasswordBlank[] = "00000000";

// Sets a check box without running its click handler.
void SetQuietly(TsCheckBox* box, bool checked) {
  // The handler is taken out for the duration of the change, since SetChecked would run it and it
  // would write settings from boxes that are only partly updated. The explicit nullptr matters
  // because a moved-from handler need not be empty.
  TNotifyEvent handler = std::move(box->OnClick);
  box->OnClick = nullptr;
  box->SetChecked(checked);
  box->OnClick = std::move(handler);
}

void WritePatientLabels() {
  // The labels belong to the main window, so nothing is written while that does not exist. With PC
  // serial "12" and probe serial "34" the last label reads ": 12/34"; with both empty it still
  // shows ": /".
  if (!DarkForm) return;
  DarkForm->sLabelThePatientName->SetCaption(": " + PatientName);
  DarkForm->sLabelTheDateOfBirth->SetCaption(": " + PatientBirthDate);
  DarkForm->sLabelTheHospitalID->SetCaption(": " + HospitalId);
  DarkForm->sLabelThePcAndProbe->SetCaption(": " + SerialNrPc + "/" + SerialNrProbe);
}

}  // namespace

// The date and time are fixed when this source file is compiled, so rebuilding other files alone
// leaves the text unchanged.
std::string CompileTimeText() { return std::string("Compiled: ") + __DATE__ + " " + __TIME__; }

std::string ServiceCode() {
  const char* code = std::getenv("BELMARIN_SERVICE_CODE");
  return code && *code ? std::string(code) : std::string(kDefaultServiceCode);
}


TBM_PatientForm::TBM_PatientForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_PatientForm> kBindings[] = {
      BindEvent("FormShow", &TBM_PatientForm::FormShow),
      BindEvent("FormClose", &TBM_PatientForm::FormClose),
      BindEvent("ButtonDoneClick", &TBM_PatientForm::ButtonDoneClick),
      BindEvent("ButtonCancelClick", &TBM_PatientForm::ButtonCancelClick),
      BindEvent("ComboBoxLanguageChange", &TBM_PatientForm::ComboBoxLanguageChange),
      BindEvent("ComboBoxRotationsChange", &TBM_PatientForm::ComboBoxRotationsChange),
      BindEvent("PasswordChange", &TBM_PatientForm::PasswordChange),
      BindEvent("sCheckBoxCalibrationModeClick", &TBM_PatientForm::sCheckBoxCalibrationModeClick),
      BindEvent("sCheckBoxResidualCalculationClick",
                &TBM_PatientForm::sCheckBoxResidualCalculationClick),
      BindEvent("sCheckBoxBladderCorrectionClick",
                &TBM_PatientForm::sCheckBoxBladderCorrectionClick),
      BindEvent("sCheckBoxJpegDicomClick", &TBM_PatientForm::sCheckBoxJpegDicomClick),
      BindEvent("sCheckBoxDisablePreScanTimeoutClick",
                &TBM_PatientForm::sCheckBoxDisablePreScanTimeoutClick),
      BindEvent("sCheckBoxEnableDataLoggingClick",
                &TBM_PatientForm::sCheckBoxEnableDataLoggingClick),
      BindField("LabeledEditPatientName", &TBM_PatientForm::LabeledEditPatientName),
      BindField("LabeledEditPatieneDateOfBirth", &TBM_PatientForm::LabeledEditPatieneDateOfBirth),
      BindField("LabeledEditHospitalID", &TBM_PatientForm::LabeledEditHospitalID),
      BindField("LabeledEditSerialPC", &TBM_PatientForm::LabeledEditSerialPC),
      BindField("LabeledEditSerialProbe", &TBM_PatientForm::LabeledEditSerialProbe),
      BindField("Label2", &TBM_PatientForm::Label2),
      BindField("ComboBoxRotations", &TBM_PatientForm::ComboBoxRotations),
      BindField("Label1", &TBM_PatientForm::Label1),
      BindField("ComboBoxLanguage", &TBM_PatientForm::ComboBoxLanguage),
      BindField("Password", &TBM_PatientForm::Password),
      BindField("sCheckBoxCalibrationMode", &TBM_PatientForm::sCheckBoxCalibrationMode),
      BindField("sCheckBoxResidualCalculation", &TBM_PatientForm::sCheckBoxResidualCalculation),
      BindField("sCheckBoxDisablePreScanTimeout",
                &TBM_PatientForm::sCheckBoxDisablePreScanTimeout),
      BindField("sCheckBoxEnableDataLogging", &TBM_PatientForm::sCheckBoxEnableDataLogging),
      BindField("sCheckBoxBladderCorrection", &TBM_PatientForm::sCheckBoxBladderCorrection),
      BindField("sCheckBoxBladderCorrectionSimple",
                &TBM_PatientForm::sCheckBoxBladderCorrectionSimple),
      BindField("sCheckBoxBladderCorrectionAdvanced",
                &TBM_PatientForm::sCheckBoxBladderCorrectionAdvanced),
      BindField("sLabel1", &TBM_PatientForm::sLabel1),
      BindField("sCheckBoxJpeg", &TBM_PatientForm::sCheckBoxJpeg),
      BindField("sCheckBoxDicom", &TBM_PatientForm::sCheckBoxDicom),
      BindField("ButtonDone", &TBM_PatientForm::ButtonDone),
      BindField("ButtonCancel", &TBM_PatientForm::ButtonCancel),
      BindField("LabelCompileTimeDate", &TBM_PatientForm::LabelCompileTimeDate),
      BindField("Panel3", &TBM_PatientForm::Panel3),
      BindField("TouchKeyboard1", &TBM_PatientForm::TouchKeyboard1),
  };
  // The control pointers are usable only after this call has built the layout and filled them
  // through the bindings, so the defaults below must follow it.
  LoadBoundLayout(this, "core/BM_PatientForm", kBindings);

  // Each default goes into both the box and its global, because SetQuietly keeps the click
  // handlers from copying it. Constructing the form therefore overwrites these settings: values
  // loaded from elsewhere must be stored after construction to survive.
  PhantomCorrection = 0;
  SetQuietly(sCheckBoxCalibrationMode, false);
  SetQuietly(sCheckBoxResidualCalculation, true);
  ResidualCalc = 1;
  SetQuietly(sCheckBoxBladderCorrection, true);
  ManualMeasurement = 1;
  SetQuietly(sCheckBoxBladderCorrectionSimple, true);
  SetQuietly(sCheckBoxBladderCorrectionAdvanced, false);
  AdvancedCorrection = 0;
  SetQuietly(sCheckBoxJpeg, true);
  ExportJpeg = 1;
  SetQuietly(sCheckBoxDicom, false);
  ExportDicom = 0;
  LabelCompileTimeDate->SetCaption(CompileTimeText());
  ChosenLanguage.clear();
}

TBM_PatientForm::~TBM_PatientForm() = default;

// Runs at each show, so a skin switched between two showings is picked up; without a skin the
// system colours apply. The edits' captions are separate labels and need their own colour.
void TBM_PatientForm::FollowSkin() {
  const SkinScheme* s = TsSkinManager::Current();
  SetColor(s ? s->panel : clBtnFace);
  TColor text = s ? s->panel_text : clWindowText;
  for (TLabel* l : {Label1, Label2, LabelCompileTimeDate}) l->Font()->SetColor(text);
  for (TLabeledEdit* e : {LabeledEditPatientName, LabeledEditPatieneDateOfBirth,
                          LabeledEditHospitalID, LabeledEditSerialPC, LabeledEditSerialProbe,
                          Password})
    e->EditLabel()->Font()->SetColor(text);
}

void TBM_PatientForm::FormShow(TObject*) {
  // The form outlives each showing, so the result of the last one is cleared before a new answer
  // is awaited.
  SetModalResult(mrNone);
  FollowSkin();

  ComboBoxLanguage->Items()->Clear();
  // The list is rebuilt at each show, bounded by both its count and its slots. The loop below
  // selects the first entry equal to the current language, ignoring case; without a match it
  // selects nothing.
  Tag_LangList_a list = GetLanguageList();
  for (int i = 0; i < list.Count && i < LangListSlots; ++i) ComboBoxLanguage->Items()->Add(list.Names[i]);
  std::string language = GetLanguage();
  for (int i = 0; i < ComboBoxLanguage->Items()->Count(); ++i) {
    if (CompareText(ComboBoxLanguage->Items()->Strings(i), language) == 0) {
      ComboBoxLanguage->SetItemIndex(i);
      break;
    }
  }
  TranslateForms();
  sCheckBoxCalibrationMode->SetChecked(PhantomCorrection != 0);
  // Taken before the user can touch the language box, since ComboBoxLanguageChange replaces the
  // language in effect and Cancel needs the earlier one.
  LanguageAtShow = language;

  for (int i = 0; i < ComboBoxRotations->Items()->Count(); ++i) {
    // Compares only the leading number of an item, so "12" or "12 positions" both match a setting
    // of 12. Without a match the selection stays as it was.
    if (std::atoi(ComboBoxRotations->Items()->Strings(i).c_str()) == RotationPositions.load()) {
      ComboBoxRotations->SetItemIndex(i);
      break;
    }
  }
  Password->SetText(kPasswordBlank);
  sCheckBoxDisablePreScanTimeout->Hide();
  sCheckBoxEnableDataLogging->Hide();

  SetQuietly(sCheckBoxBladderCorrection, ManualMeasurement != 0);
  // Simple and Advanced are two views of one flag and both count only with manual measurement:
  // manual 1 and advanced 0 checks Simple, manual 0 checks neither and disables both.
  SetQuietly(sCheckBoxBladderCorrectionSimple, ManualMeasurement && !AdvancedCorrection);
  sCheckBoxBladderCorrectionSimple->SetEnabled(ManualMeasurement != 0);
  SetQuietly(sCheckBoxBladderCorrectionAdvanced, ManualMeasurement && AdvancedCorrection);
  sCheckBoxBladderCorrectionAdvanced->SetEnabled(ManualMeasurement != 0);
  SetQuietly(sCheckBoxResidualCalculation, ResidualCalc != 0);
  // The two formats exclude each other; if both are set, JPEG wins, so that the boxes start in a
  // state the click handler can keep.
  if (ExportJpeg && ExportDicom) ExportDicom = 0;
  SetQuietly(sCheckBoxJpeg, ExportJpeg != 0);
  SetQuietly(sCheckBoxDicom, ExportDicom != 0);

  if (LabeledEditPatientName->CanFocus()) LabeledEditPatientName->SetFocus();
}

void TBM_PatientForm::FormClose(TObject*, TCloseAction&) {
  // The Cancel button and the close box both end with Cancel.
  if (ModalResult() == mrCancel) ButtonCancelClick(nullptr);
  // Puts the service part away after every close, whatever the result, so the code must be typed
  // again at the next showing. This must come after ButtonDoneClick, which reads the logging box
  // while it is still visible.
  Password->SetText(kPasswordBlank);
  sCheckBoxDisablePreScanTimeout->Hide();
  sCheckBoxDisablePreScanTimeout->SetChecked(false);
  sCheckBoxEnableDataLogging->Hide();
  sCheckBoxEnableDataLogging->SetChecked(false);
  LabelCompileTimeDate->Hide();
}

void TBM_PatientForm::ButtonDoneClick(TObject*) {
  // The logging box is loaded from DataLogging only once the code is entered, and FormClose
  // unchecks it. Reading it while hidden would switch logging off at an ordinary Done.
  if (sCheckBoxEnableDataLogging->Visible()) DataLogging = sCheckBoxEnableDataLogging->Checked();
  PhantomCorrection = sCheckBoxCalibrationMode->Checked();
  ChosenLanguage = ComboBoxLanguage->Text();
  SetModalResult(mrOk);
}

void TBM_PatientForm::ButtonCancelClick(TObject*) {
  // The language has to be selected first, because TranslateForms takes the captions from the
  // language in effect. FormClose calls this handler again after a cancel, so it must stay
  // harmless when repeated.
  SelectLanguage(LanguageAtShow);
  TranslateForms();
  SetModalResult(mrCancel);
}

void TBM_PatientForm::ComboBoxLanguageChange(TObject*) {
  SelectLanguage(ComboBoxLanguage->Text());
  TranslateForms();
}

void TBM_PatientForm::ComboBoxRotationsChange(TObject*) {
  RotationPositions = std::atoi(ComboBoxRotations->Text().c_str());
}

void TBM_PatientForm::PasswordChange(TObject*) {
  // Runs at each change of the text and acts only on a full match. Further typing does not hide
  // the service controls again; FormClose does that.
  if (Password->Text() != ServiceCode()) return;
  sCheckBoxDisablePreScanTimeout->Show();
  sCheckBoxEnableDataLogging->Show();
  LabelCompileTimeDate->Show();
  sCheckBoxEnableDataLogging->SetChecked(DataLogging != 0);
}

void TBM_PatientForm::sCheckBoxCalibrationModeClick(TObject*) {
  sCheckBoxCalibrationMode->BringToFront();
  PhantomCorrection = sCheckBoxCalibrationMode->Checked();
}

void TBM_PatientForm::sCheckBoxResidualCalculationClick(TObject*) {
  sCheckBoxResidualCalculation->BringToFront();
  ResidualCalc = sCheckBoxResidualCalculation->Checked();
}

void TBM_PatientForm::sCheckBoxBladderCorrectionClick(TObject* Sender) {
  if (auto* box = dynamic_cast<TControl*>(Sender)) box->BringToFront();
  TsCheckBox* manual = sCheckBoxBladderCorrection;
  TsCheckBox* simple = sCheckBoxBladderCorrectionSimple;
  TsCheckBox* advanced = sCheckBoxBladderCorrectionAdvanced;
  simple->SetEnabled(manual->Checked());
  advanced->SetEnabled(manual->Checked());
  // Switching manual measurement on with neither kind chosen falls back to Simple; switching it
  // off clears both kinds, which also sets AdvancedCorrection to 0 below.
  if (manual->Checked() && !simple->Checked() && !advanced->Checked()) SetQuietly(simple, true);
  if (!manual->Checked()) {
    SetQuietly(simple, false);
    SetQuietly(advanced, false);
  }
  // Simple and Advanced act as a pair of radio buttons: a click on the checked one keeps it.
  if (Sender == simple) {
    SetQuietly(simple, true);
    SetQuietly(advanced, false);
  } else if (Sender == advanced) {
    // A click on an already checked Advanced arrives here with the box unchecked and Simple just
    // checked by the fallback above; these two lines restore Advanced alone.
    SetQuietly(simple, false);
    SetQuietly(advanced, true);
  }
  // Stored last, once the boxes have settled, so the globals never take an intermediate
  // combination.
  ManualMeasurement = manual->Checked();
  AdvancedCorrection = advanced->Checked();
}

void TBM_PatientForm::sCheckBoxJpegDicomClick(TObject* Sender) {
  sCheckBoxDicom->BringToFront();
  // Exactly one format: the box not clicked takes the opposite state.
  if (Sender == sCheckBoxDicom)
    SetQuietly(sCheckBoxJpeg, !sCheckBoxDicom->Checked());
  else
    SetQuietly(sCheckBoxDicom, !sCheckBoxJpeg->Checked());
  // Both flags are read after the partner box has flipped. Clicking a checked JPEG box therefore
  // unchecks it and selects DICOM, giving ExportDicom 1 and ExportJpeg 0.
  ExportDicom = sCheckBoxDicom->Checked();
  ExportJpeg = sCheckBoxJpeg->Checked();
}

void TBM_PatientForm::sCheckBoxDisablePreScanTimeoutClick(TObject*) {
  sCheckBoxDisablePreScanTimeout->BringToFront();
}

void TBM_PatientForm::sCheckBoxEnableDataLoggingClick(TObject*) {
  sCheckBoxEnableDataLogging->BringToFront();
}

// ---- The main window's opener

void TDarkForm::sBitBtnSetupClick(TObject*) {
  // Setup stays closed during live preview and scanning, so the number of positions and the
  // corrections cannot change under a running examination.
  if (MainScanState == ssPreScan || MainScanState == ssScan) return;
  TBM_PatientForm* f = BM_PatientForm;
  if (!f) return;
  // Copied before the dialog opens, because its check box changes ResidualCalc at once and the
  // comparison after Done needs the earlier value.
  uint8_t residual = ResidualCalc;
  std::string name = PatientName;
  std::string birth = PatientBirthDate;
  // The opener fills these fields because FormShow does not touch them; otherwise they would show
  // the text left from the last showing.
  f->LabeledEditPatientName->SetText(PatientName);
  f->LabeledEditPatieneDateOfBirth->SetText(PatientBirthDate);
  f->LabeledEditHospitalID->SetText(HospitalId);
  f->LabeledEditSerialProbe->SetText(SerialNrProbe);
  f->LabeledEditSerialPC->SetText(SerialNrPc);

  TModalResult result = f->ShowModal();
  if (result == mrOk) {
    // The stored name is what CleanFileName returns and may differ from the typed text; the other
    // fields are taken as typed.
    PatientName = CleanFileName(f->LabeledEditPatientName->Text());
    PatientBirthDate = f->LabeledEditPatieneDateOfBirth->Text();
    HospitalId = f->LabeledEditHospitalID->Text();
    SerialNrProbe = f->LabeledEditSerialProbe->Text();
    SerialNrPc = f->LabeledEditSerialPC->Text();
    LanguageSetting = f->ChosenLanguage;
    // The patient identifier in the file is always "UNKNOWN".
    WriteSettings(StartDirectory, "UNKNOWN", HospitalId, SerialNrPc, SerialNrProbe,
                  LanguageSetting, SavePath, RotationPositions.load(), DataLogging,
                  ManualMeasurement, AdvancedCorrection, ResidualCalc, ExportJpeg, ExportDicom);
    WritePatientLabels();
    sBitBtnSave->SetEnabled(ExportJpeg || ExportDicom);
    // Changing residual calculation takes the same path as the clear button, which resets the
    // volumes and returns to ssReset, so results from the two modes do not mix.
    if (ResidualCalc != residual) OnClickScanHandler(sBitBtnClearAndRestart);
  } else if (result == mrCancel) {
    PatientName = name;
    PatientBirthDate = birth;
    WritePatientLabels();
  }
  FocusPanel(sPanelImgs);
}
