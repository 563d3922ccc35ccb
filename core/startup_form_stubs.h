// The seven dialogs that the library creates at start-up besides the main window, each as a form
// built from its layout "core/<instance name>" that holds only the form's own properties.
// Each class is replaced by its full dialog in a file of its own; remove it here when that lands.
#pragma once

#include "platform/vcl/forms.h"

class TBM_PowerOffForm : public TForm {
 public:
  explicit TBM_PowerOffForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_PowerOffForm"; }
};

class TFormSimulator : public TForm {
 public:
  explicit TFormSimulator(TComponent* owner);
  const char* ClassName() const override { return "TFormSimulator"; }
};

class TBM_PatientForm : public TForm {
 public:
  explicit TBM_PatientForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_PatientForm"; }
};

class TBM_AcceptScanForm : public TForm {
 public:
  explicit TBM_AcceptScanForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_AcceptScanForm"; }
};

class TBM_CorrectionForm : public TForm {
 public:
  explicit TBM_CorrectionForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_CorrectionForm"; }
};

class TBM_AcceptCorrectionForm : public TForm {
 public:
  explicit TBM_AcceptCorrectionForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_AcceptCorrectionForm"; }
};

class TBM_AcceptNewSavePathForm : public TForm {
 public:
  explicit TBM_AcceptNewSavePathForm(TComponent* owner);
  const char* ClassName() const override { return "TBM_AcceptNewSavePathForm"; }
};

// The instances, created in this order after DarkForm by the library's entry.
extern TBM_PowerOffForm* BM_PowerOffForm;
extern TFormSimulator* FormSimulator;
extern TBM_PatientForm* BM_PatientForm;
extern TBM_AcceptScanForm* BM_AcceptScanForm;
extern TBM_CorrectionForm* BM_CorrectionForm;
extern TBM_AcceptCorrectionForm* BM_AcceptCorrectionForm;
extern TBM_AcceptNewSavePathForm* BM_AcceptNewSavePathForm;
