// Caption record and translation of the core library's forms.
#include "core/translate_forms.h"

#include "core/accept_correction_form.h"
#include "core/accept_new_save_path_form.h"
#include "core/accept_scan_form.h"
#include "core/correction_form.h"
#include "core/dark_form.h"
#include "core/patient_form.h"
#include "core/power_off_form.h"
#include "engine/text/lang_table.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

std::vector<CaptionRecord> CaptionTable;
int32_t CaptionCount = 0;
uint8_t FirstTranslation = 1;

namespace {

// The kinds that carry a translatable caption, in the order they are tested. The skinned bit
// button, check box and label do not descend from the plain kinds, hence their own entries.
enum class CaptionKind { kNone, kButton, kSkinBitBtn, kCheckBox, kSkinLabel, kLabeledEdit, kLabel,
                         kSkinCheckBox, kSkinPanel };

CaptionKind KindOf(TControl* c) {
  if (dynamic_cast<TButton*>(c)) return CaptionKind::kButton;
  if (dynamic_cast<TsBitBtn*>(c)) return CaptionKind::kSkinBitBtn;
  if (dynamic_cast<TCheckBox*>(c)) return CaptionKind::kCheckBox;
  if (dynamic_cast<TsLabel*>(c)) return CaptionKind::kSkinLabel;
  if (dynamic_cast<TLabeledEdit*>(c)) return CaptionKind::kLabeledEdit;
  if (dynamic_cast<TLabel*>(c)) return CaptionKind::kLabel;
  if (dynamic_cast<TsCheckBox*>(c)) return CaptionKind::kSkinCheckBox;
  if (dynamic_cast<TsPanel*>(c)) return CaptionKind::kSkinPanel;
  return CaptionKind::kNone;
}

// The caption as the translation reads and writes it: a labelled edit box's is its edit label's.
std::string CaptionOf(TControl* c, CaptionKind kind) {
  if (kind == CaptionKind::kLabeledEdit) return static_cast<TLabeledEdit*>(c)->EditLabel()->Caption();
  return c->Caption();
}

void SetCaptionOf(TControl* c, CaptionKind kind, const std::string& text) {
  if (kind == CaptionKind::kLabeledEdit) static_cast<TLabeledEdit*>(c)->EditLabel()->SetCaption(text);
  else c->SetCaption(text);
}

void Record(TForm* form) {
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(form->Components(i));
    if (!control || control->Tag() < 0) continue;
    CaptionKind kind = KindOf(control);
    if (kind == CaptionKind::kNone) continue;
    if (kind == CaptionKind::kSkinPanel) {
      auto* panel = static_cast<TsPanel*>(control);
      if (!panel->ShowCaption() || panel->Caption().empty()) continue;
    }
    std::string caption = CaptionOf(control, kind);
    // Empty captions and placeholders are never applied, so they are not kept.
    if (IsTranslatableText(caption)) CaptionTable.push_back({control, caption});
  }
}

}  // namespace

void ForgetRecordedCaptions() {
  CaptionTable.clear();
  CaptionCount = 0;
  FirstTranslation = 1;
}

bool IsTranslatableText(const std::string& text) {
  if (text.empty()) return false;
  return !(text.front() == '<' && text.back() == '>');
}

bool TranslateFormList(const std::vector<TForm*>& forms) {
  if (FirstTranslation) {
    FirstTranslation = 0;
    CaptionTable.clear();
    for (TForm* form : forms)
      if (form) Record(form);
    CaptionCount = static_cast<int32_t>(CaptionTable.size());
    return true;
  }
  for (int32_t i = 0; i < CaptionCount; ++i) {
    const CaptionRecord& r = CaptionTable[static_cast<size_t>(i)];
    CaptionKind kind = KindOf(r.Control);
    if (kind == CaptionKind::kNone) continue;
    SetCaptionOf(r.Control, kind, TranslateCaption(r.Caption));
  }
  return false;
}

void TranslateForms() {
  bool recorded = TranslateFormList({DarkForm, BM_PatientForm, BM_PowerOffForm, BM_AcceptScanForm,
                                     BM_AcceptCorrectionForm, BM_CorrectionForm,
                                     BM_AcceptNewSavePathForm});
  if (!DarkForm) return;
  if (!recorded) DarkForm->Invalidate();
  DarkForm->FormResize(nullptr);
}
