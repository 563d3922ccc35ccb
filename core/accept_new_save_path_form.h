// TBM_AcceptNewSavePathForm: the question whether a newly chosen save folder becomes the default,
// with Yes and No. Created hidden at start-up; only its captions change, with the language.
#pragma once

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

class TBM_AcceptNewSavePathForm : public TForm {
 public:
  explicit TBM_AcceptNewSavePathForm(TComponent* owner);
  ~TBM_AcceptNewSavePathForm() override;
  const char* ClassName() const override { return "TBM_AcceptNewSavePathForm"; }

  TsPanel* sPanelAcceptNewSavePath;
  TsPanel* sPanelSpacer;
  TsLabel* sLabelAcceptNewSavePath;
  TsButton* sButtonYes;
  TsButton* sButtonNo;
};

// The instance, created at start-up by the library's entry.
extern TBM_AcceptNewSavePathForm* BM_AcceptNewSavePathForm;
