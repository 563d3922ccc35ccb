// Caption translation of the core library's forms. The first call records the English caption of
// every translatable control of seven forms; every later call sets each recorded control's
// caption to the translation of its English text in the language in effect, so the language can
// be switched any number of times. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TControl;
class TForm;

// One recorded caption: the control and its English caption (for a labelled edit box, that of its
// edit label).
struct CaptionRecord {
  TControl* Control = nullptr;
  std::string Caption;
};

// The recorded captions, in scan order. It grows with the forms, so every countable caption is
// kept however many the forms carry.
extern std::vector<CaptionRecord> CaptionTable;
// Number of recorded captions that later calls apply (78 with the forms as designed).
extern int32_t CaptionCount;
// 1 until the first call has recorded.
extern uint8_t FirstTranslation;

// Forgets the recorded captions, so that the next call records anew; for forms that are being
// released together with the controls the record points at.
void ForgetRecordedCaptions();

// False for an empty text and for a placeholder written in angle brackets ("<facility>").
bool IsTranslatableText(const std::string& text);

// Records (first call) or translates (later calls) the captions of the main window, the setup
// dialog, the four start-up dialogs and the correction dialog; then invalidates the main window
// (later calls) and lays it out again. The simulator is not translated.
void TranslateForms();

// The work of TranslateForms over `forms`, scanned in the given order (null entries passed over):
// records on the first call, translates on later ones. Returns true when this call recorded.
bool TranslateFormList(const std::vector<TForm*>& forms);
