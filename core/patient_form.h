// TBM_PatientForm, the setup dialog: patient and site data, language, number of scan positions,
// phantom correction, residual calculation, manual measurement and its kind, report format, and,
// after the service code, two service boxes and the build date; an on-screen keyboard below.
//
// The main window opens it modally (TDarkForm::sBitBtnSetupClick, defined with it) and takes the
// result into the setup settings of core/core_state.h; Done writes the settings file. Some boxes
// change their setting at once, as the user clicks them; patient, facility, serial numbers, data
// logging and the stored language change only with Done. User-interface thread only.
#pragma once

#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/touch_keyboard.h"

class TBM_PatientForm : public TForm {
 public:
  explicit TBM_PatientForm(TComponent* owner);
  ~TBM_PatientForm() override;
  const char* ClassName() const override { return "TBM_PatientForm"; }

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ButtonDoneClick(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);
  void ComboBoxLanguageChange(TObject* Sender);
  void ComboBoxRotationsChange(TObject* Sender);
  void PasswordChange(TObject* Sender);
  void sCheckBoxCalibrationModeClick(TObject* Sender);
  void sCheckBoxResidualCalculationClick(TObject* Sender);
  // Shared by "Manual Measurement", "Simple" and "Advanced".
  void sCheckBoxBladderCorrectionClick(TObject* Sender);
  // Shared by "JPEG" and "DICOM": exactly one of them is chosen.
  void sCheckBoxJpegDicomClick(TObject* Sender);
  void sCheckBoxDisablePreScanTimeoutClick(TObject* Sender);
  void sCheckBoxEnableDataLoggingClick(TObject* Sender);

  // The language item selected when Done was pressed.
  std::string ChosenLanguage;

  TLabeledEdit* LabeledEditPatientName;
  TLabeledEdit* LabeledEditPatieneDateOfBirth;
  TLabeledEdit* LabeledEditHospitalID;
  TLabeledEdit* LabeledEditSerialPC;
  TLabeledEdit* LabeledEditSerialProbe;
  TLabel* Label2;
  TComboBox* ComboBoxRotations;
  TLabel* Label1;
  TComboBox* ComboBoxLanguage;
  TLabeledEdit* Password;
  TsCheckBox* sCheckBoxCalibrationMode;
  TsCheckBox* sCheckBoxResidualCalculation;
  TsCheckBox* sCheckBoxDisablePreScanTimeout;
  TsCheckBox* sCheckBoxEnableDataLogging;
  TsCheckBox* sCheckBoxBladderCorrection;
  TsCheckBox* sCheckBoxBladderCorrectionSimple;
  TsCheckBox* sCheckBoxBladderCorrectionAdvanced;
  TsLabel* sLabel1;
  TsCheckBox* sCheckBoxJpeg;
  TsCheckBox* sCheckBoxDicom;
  TButton* ButtonDone;
  TButton* ButtonCancel;
  TLabel* LabelCompileTimeDate;
  TPanel* Panel3;
  TTouchKeyboard* TouchKeyboard1;

 private:
  // The plain labels take the skin's text colour while a skin is active, as the skinned boxes
  // beside them do.
  void FollowSkin();
};

// The instance, created at start-up by the library's entry.
extern TBM_PatientForm* BM_PatientForm;

// The language in effect when the dialog was last shown; Cancel returns to it.
extern std::string LanguageAtShow;

// "Compiled: " and the build's date and time as the compiler writes them ("Jan  9 2015 15:24:14").
std::string CompileTimeText();

// The service code that shows the service boxes: the environment variable BELMARIN_SERVICE_CODE
// when it is set and not empty, else "5827". Read at every change of the password box.
std::string ServiceCode();
