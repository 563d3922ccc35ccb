// Construction of the start-up dialogs that do not have their full form yet.
#include "core/startup_form_stubs.h"

// Each constructor hands its owner to TForm and then loads the layout named after its class
// without the leading T; the path is a plain string, so a renamed layout must be changed here too,
// as the compiler will not notice a mismatch.
TBM_PowerOffForm::TBM_PowerOffForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_PowerOffForm");
}

TFormSimulator::TFormSimulator(TComponent* owner) : TForm(owner) {
  LoadLayout("core/FormSimulator");
}

TBM_PatientForm::TBM_PatientForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_PatientForm");
}

TBM_AcceptScanForm::TBM_AcceptScanForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_AcceptScanForm");
}

TBM_CorrectionForm::TBM_CorrectionForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_CorrectionForm");
}

TBM_AcceptCorrectionForm::TBM_AcceptCorrectionForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_AcceptCorrectionForm");
}

TBM_AcceptNewSavePathForm::TBM_AcceptNewSavePathForm(TComponent* owner) : TForm(owner) {
  LoadLayout("core/BM_AcceptNewSavePathForm");
}
