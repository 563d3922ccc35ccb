// TBM_AcceptScanForm: the scan acceptance question ("Accept Current Scan?"), five buttons in one
// row, the three accept buttons stacked at the left. Created hidden at start-up; only its captions
// change, with the language.
#pragma once

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

class TBM_AcceptScanForm : public TForm {
 public:
  explicit TBM_AcceptScanForm(TComponent* owner);
  ~TBM_AcceptScanForm() override;
  const char* ClassName() const override { return "TBM_AcceptScanForm"; }

  TsPanel* sPanelAcceptScan;
  TsLabel* sLabelAcceptScan;
  TsButton* sButtonAcceptPreVoid;
  TsButton* sButtonAcceptPostVoid;
  TsButton* sButtonAccept;
  TsButton* sButtonManualMeasurement;
  TsButton* sButtonDiscard;
};

// The instance, created at start-up by the library's entry.
extern TBM_AcceptScanForm* BM_AcceptScanForm;
