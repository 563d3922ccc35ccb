// TBM_AcceptCorrectionForm: the question whether to start a manual bladder correction, with Yes
// and No. Created hidden at start-up; only its captions change, with the language.
#pragma once

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

class TBM_AcceptCorrectionForm : public TForm {
 public:
  explicit TBM_AcceptCorrectionForm(TComponent* owner);
  ~TBM_AcceptCorrectionForm() override;
  const char* ClassName() const override { return "TBM_AcceptCorrectionForm"; }

  TsPanel* sPanelAcceptCorrection;
  TsPanel* sPanelSpacer;
  TsLabel* sLabelAcceptCorrection;
  TsButton* sButtonYes;
  TsButton* sButtonNo;
};

// The instance, created at start-up by the library's entry.
extern TBM_AcceptCorrectionForm* BM_AcceptCorrectionForm;
