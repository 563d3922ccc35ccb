// The default save folder question, built from its layout.
#include "core/accept_new_save_path_form.h"

TBM_AcceptNewSavePathForm::TBM_AcceptNewSavePathForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_AcceptNewSavePathForm> kBindings[] = {
      BindField("sPanelAcceptNewSavePath", &TBM_AcceptNewSavePathForm::sPanelAcceptNewSavePath),
      BindField("sPanelSpacer", &TBM_AcceptNewSavePathForm::sPanelSpacer),
      BindField("sLabelAcceptNewSavePath", &TBM_AcceptNewSavePathForm::sLabelAcceptNewSavePath),
      BindField("sButtonYes", &TBM_AcceptNewSavePathForm::sButtonYes),
      BindField("sButtonNo", &TBM_AcceptNewSavePathForm::sButtonNo),
  };
  LoadBoundLayout(this, "core/BM_AcceptNewSavePathForm", kBindings);
}

TBM_AcceptNewSavePathForm::~TBM_AcceptNewSavePathForm() = default;
