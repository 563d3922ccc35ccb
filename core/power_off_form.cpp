// The exit question, built from its layout.
#include "core/power_off_form.h"

TBM_PowerOffForm::TBM_PowerOffForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_PowerOffForm> kBindings[] = {
      BindField("sPanelPowerOff", &TBM_PowerOffForm::sPanelPowerOff),
      BindField("sLabelPowerOff", &TBM_PowerOffForm::sLabelPowerOff),
      BindField("ButtonYes", &TBM_PowerOffForm::ButtonYes),
      BindField("ButtonNo", &TBM_PowerOffForm::ButtonNo),
  };
  LoadBoundLayout(this, "core/BM_PowerOffForm", kBindings);
}

TBM_PowerOffForm::~TBM_PowerOffForm() = default;
