// The manual correction question, built from its layout.
#include "core/accept_correction_form.h"

TBM_AcceptCorrectionForm::TBM_AcceptCorrectionForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_AcceptCorrectionForm> kBindings[] = {
      BindField("sPanelAcceptCorrection", &TBM_AcceptCorrectionForm::sPanelAcceptCorrection),
      BindField("sPanelSpacer", &TBM_AcceptCorrectionForm::sPanelSpacer),
      BindField("sLabelAcceptCorrection", &TBM_AcceptCorrectionForm::sLabelAcceptCorrection),
      BindField("sButtonYes", &TBM_AcceptCorrectionForm::sButtonYes),
      BindField("sButtonNo", &TBM_AcceptCorrectionForm::sButtonNo),
  };
  LoadBoundLayout(this, "core/BM_AcceptCorrectionForm", kBindings);
}

TBM_AcceptCorrectionForm::~TBM_AcceptCorrectionForm() = default;
