// TBM_PowerOffForm: the exit question ("Do you want to exit Belmarin?" with YES and NO). Created
// hidden at start-up with the other forms; only its captions change, with the language.
#pragma once

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

class TBM_PowerOffForm : public TForm {
 public:
  explicit TBM_PowerOffForm(TComponent* owner);
  ~TBM_PowerOffForm() override;
  const char* ClassName() const override { return "TBM_PowerOffForm"; }

  TsPanel* sPanelPowerOff;
  TsLabel* sLabelPowerOff;
  TButton* ButtonYes;
  TButton* ButtonNo;
};

// The instance, created at start-up by the library's entry.
extern TBM_PowerOffForm* BM_PowerOffForm;
