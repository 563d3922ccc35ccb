// The library's application object and its forms: creation on the first attach, release at
// unload. The seven start-up dialogs' instance variables are defined here (DarkForm with its
// window); the shared library exports all eight.
#include "core/core_application.h"

#include <cstdio>

#include "core/accept_correction_form.h"
#include "core/accept_new_save_path_form.h"
#include "core/accept_scan_form.h"
#include "core/core_state.h"
#include "core/correction_form.h"
#include "core/dark_form.h"
#include "core/form_simulator.h"
#include "core/patient_form.h"
#include "core/power_off_form.h"
#include "core/translate_forms.h"
#include "platform/os/priority.h"
#include "platform/vcl/forms.h"

// Default visibility, so that the shared library can export them under their data names.
#define CORE_FORM_INSTANCE __attribute__((visibility("default")))

CORE_FORM_INSTANCE TBM_PowerOffForm* BM_PowerOffForm = nullptr;
CORE_FORM_INSTANCE TFormSimulator* FormSimulator = nullptr;
CORE_FORM_INSTANCE TBM_PatientForm* BM_PatientForm = nullptr;
CORE_FORM_INSTANCE TBM_AcceptScanForm* BM_AcceptScanForm = nullptr;
CORE_FORM_INSTANCE TBM_CorrectionForm* BM_CorrectionForm = nullptr;
CORE_FORM_INSTANCE TBM_AcceptCorrectionForm* BM_AcceptCorrectionForm = nullptr;
CORE_FORM_INSTANCE TBM_AcceptNewSavePathForm* BM_AcceptNewSavePathForm = nullptr;

void ShowCoreException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    if (Application)
      Application->ShowException(e);
    else
      std::fprintf(stderr, "BelmarinCore32: %s\n", e.what());
  } catch (...) {
    const Exception empty("");
    if (Application)
      Application->ShowException(empty);
    else
      std::fprintf(stderr, "BelmarinCore32: exception\n");
  }
}

void InitCoreApplication() {
  try {
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);

    // The library's own application object; the host may have one of its own, or none, in which
    // case this one also creates the process's Qt application.
    Application = new TApplication(nullptr);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);

    Application->CreateForm(DarkForm);
    Application->CreateForm(BM_PowerOffForm);
    Application->CreateForm(FormSimulator);
    Application->CreateForm(BM_PatientForm);
    Application->CreateForm(BM_AcceptScanForm);
    Application->CreateForm(BM_CorrectionForm);
    Application->CreateForm(BM_AcceptCorrectionForm);
    Application->CreateForm(BM_AcceptNewSavePathForm);

    // One show off-screen runs the show handler's one-time part: engine set-up and timers.
    DarkForm->SetLeft(10000);
    DarkForm->SetWindowState(wsMinimized);
    DarkForm->SetVisible(true);
    DarkForm->SetWindowState(wsNormal);
    DarkForm->SetVisible(false);
    DarkForm->SetLeft(10);
  } catch (...) {
    ShowCoreException(std::current_exception());
  }
}

void CloseCoreApplication() {
  // What the first show and the first translation recorded belongs to the forms released here: a
  // later start-up in this process records anew instead of reaching for the old controls.
  ForgetRecordedCaptions();
  FirstShow = 1;
  delete Application;  // releases the forms it owns
  Application = nullptr;
  DarkForm = nullptr;
  BM_PowerOffForm = nullptr;
  FormSimulator = nullptr;
  BM_PatientForm = nullptr;
  BM_AcceptScanForm = nullptr;
  BM_CorrectionForm = nullptr;
  BM_AcceptCorrectionForm = nullptr;
  BM_AcceptNewSavePathForm = nullptr;
}
