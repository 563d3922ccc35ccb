// The scan acceptance question, built from its layout.
#include "core/accept_scan_form.h"

TBM_AcceptScanForm::TBM_AcceptScanForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_AcceptScanForm> kBindings[] = {
      BindField("sPanelAcceptScan", &TBM_AcceptScanForm::sPanelAcceptScan),
      BindField("sLabelAcceptScan", &TBM_AcceptScanForm::sLabelAcceptScan),
      BindField("sButtonAcceptPreVoid", &TBM_AcceptScanForm::sButtonAcceptPreVoid),
      BindField("sButtonAcceptPostVoid", &TBM_AcceptScanForm::sButtonAcceptPostVoid),
      BindField("sButtonAccept", &TBM_AcceptScanForm::sButtonAccept),
      BindField("sButtonManualMeasurement", &TBM_AcceptScanForm::sButtonManualMeasurement),
      BindField("sButtonDiscard", &TBM_AcceptScanForm::sButtonDiscard),
  };
  LoadBoundLayout(this, "core/BM_AcceptScanForm", kBindings);
}

TBM_AcceptScanForm::~TBM_AcceptScanForm() = default;
