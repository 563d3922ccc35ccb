// The forms as the library's start-up leaves them, and their captions in every language.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/accept_correction_form.h"
#include "core/accept_new_save_path_form.h"
#include "core/accept_scan_form.h"
#include "core/core_state.h"
#include "core/correction_form.h"
#include "core/dark_form.h"
#include "core/patient_form.h"
#include "core/power_off_form.h"
#include "core/translate_forms.h"
#include "engine/text/lang_table.h"
#include "engine/text/wide_text.h"
#include "tests/dialogs/dialogs_support.h"
#include "tests/support/held_timers.h"

namespace {

// Checks the forms as StartCore leaves them and as they read after a change of language, which
// takes SelectLanguage first and then TranslateForms. CaptionTable, filled at start-up, names the
// controls that are translated; the tests count its records by form and compare what those
// controls show before and after. The derived fixture renders forms to PNG files and has
// MatchLabelGlyphs compare a label's pixels with its caption drawn anew. The form pointers are
// valid only between SetUp and TearDown.
class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override { dialogtest::StartCore(); }
  void TearDown() override { dialogtest::StopCore(); }
  // The probe poll would reset the main window without a probe while a dialog is open.
  testsupport::HeldTimers held_timers_;

  // The order is part of the check: it is the order in which the forms' captions were recorded,
  // and the expected counts per form follow it.
  static std::vector<TForm*> SevenForms() {
    return {DarkForm, BM_PatientForm, BM_PowerOffForm, BM_AcceptScanForm, BM_AcceptCorrectionForm,
            BM_CorrectionForm, BM_AcceptNewSavePathForm};
  }
  // What each recorded control shows now.
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const CaptionRecord& r : CaptionTable) {
      // A labeled edit is translated through the label attached to it, so that label's caption is
      // the one to compare.
      if (auto* e = dynamic_cast<TLabeledEdit*>(r.Control)) shown.push_back(e->EditLabel()->Caption());
      else shown.push_back(r.Control->Caption());
    }
    return shown;
  }
};

TEST_F(StartupFixture, SevenFormsExistTheDialogsHiddenWithTheirCaptionsRecorded) {
  for (TForm* f : SevenForms()) ASSERT_NE(f, nullptr);
  for (TForm* f : {static_cast<TForm*>(BM_PowerOffForm), static_cast<TForm*>(BM_AcceptScanForm),
                   static_cast<TForm*>(BM_AcceptCorrectionForm),
                   static_cast<TForm*>(BM_AcceptNewSavePathForm),
                   static_cast<TForm*>(BM_PatientForm), static_cast<TForm*>(BM_CorrectionForm)})
    EXPECT_FALSE(f->Visible()) << f->Name();
  EXPECT_EQ(FirstTranslation, 0);
  // The sum of the shares checked below: 38 + 21 + 3 + 6 + 3 + 4 + 3 = 78. A new translatable
  // control changes both this total and its form's share.
  EXPECT_EQ(CaptionCount, 78);
  EXPECT_EQ(CaptionTable.size(), static_cast<size_t>(CaptionCount));

  // Each form's share, in scan order.
  std::map<TForm*, int> per_form;
  std::vector<TForm*> order;
  for (const CaptionRecord& r : CaptionTable) {
    TForm* f = dynamic_cast<TForm*>(r.Control->Owner());
    ASSERT_NE(f, nullptr) << r.Control->Name();
    // The old count is 0 only at a form's first record, so each form enters `order` once, at the
    // place where its records begin.
    if (per_form[f]++ == 0) order.push_back(f);
  }
  EXPECT_EQ(order, SevenForms());
  const int expected[] = {38, 21, 3, 6, 3, 4, 3};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(per_form[order[i]], expected[i]) << order[i]->Name();
  // The whole table is printed only after a failure, to show which control was added or lost.
  if (::testing::Test::HasFailure())
    for (const CaptionRecord& r : CaptionTable)
      std::cout << r.Control->Owner()->Name() << " " << r.Control->Name() << " \"" << r.Caption << "\"\n";
}

TEST_F(StartupFixture, EveryLanguageAndBackGivesTheFirstEnglishCaptions) {
  std::vector<std::string> english = Shown();
  EXPECT_EQ(BM_PowerOffForm->ButtonYes->Caption(), "Yes");  // "YES" in the table's spelling
  const std::string bladder = "Manual Bladder Correction?";  // no key of the table
  for (const std::string& language : GetLanguageList().Names) {
    if (language.empty()) continue;
    SelectLanguage(language);
    TranslateForms();
    EXPECT_EQ(BM_AcceptCorrectionForm->sLabelAcceptCorrection->Caption(), bladder) << language;
    EXPECT_EQ(BM_PatientForm->ButtonDone->Caption(), TextFromWide(TranslateText("Done"))) << language;
    if (language == "German") {
      EXPECT_EQ(BM_PowerOffForm->ButtonYes->Caption(), "Ja");
      EXPECT_EQ(BM_PowerOffForm->ButtonNo->Caption(), "Nein");
      EXPECT_EQ(BM_PowerOffForm->sLabelPowerOff->Caption(),
                TextFromWide(TranslateText("Do you want to exit Belmarin?")));
    }
    // English is itself in the list, and there the captions must equal the first ones.
    if (language != "English") {
      EXPECT_NE(Shown(), english) << language;
    }
  }
  SelectLanguage("English");
  TranslateForms();
  // Going through all the languages must leave no trace: a caption taken from the table's own
  // English would, for instance, turn "Yes" into "YES".
  EXPECT_EQ(Shown(), english);

  // Every call lays the main window out again, which rewrites the volume label.
  DarkForm->sLabelCurrVolume->SetCaption("stale");
  TranslateForms();
  EXPECT_EQ(DarkForm->sLabelCurrVolume->Caption(), " 0 ml ");
}

}  // namespace

namespace {

class StartupRenderFixture : public StartupFixture {
 protected:
  // Renders the form shown, then hides it again; the PNG's path.
  static std::string Render(TForm* form, const std::string& name) {
    // The main window is already visible and has to stay so; only a dialog shown for the picture
    // is hidden again.
    bool was_visible = form->Visible();
    form->Show();
    // Lets the pending layout and paint messages run before the picture is taken.
    Application->ProcessMessages();
    std::string path = dialogtest::RenderPath(name);
    EXPECT_TRUE(RenderFormToPng(form, path)) << name;
    if (!was_visible) form->Hide();
    return path;
  }
};

TEST_F(StartupRenderFixture, TheStartupDialogsShowTheirTexts) {
  const struct {
    TForm* form;
    TCustomLabel* label;
    const char* png;
  } rows[] = {
      {BM_PowerOffForm, BM_PowerOffForm->sLabelPowerOff, "power_off_dialog.png"},
      {BM_AcceptScanForm, BM_AcceptScanForm->sLabelAcceptScan, "accept_scan_dialog.png"},
      {BM_AcceptCorrectionForm, BM_AcceptCorrectionForm->sLabelAcceptCorrection,
       "accept_correction_dialog.png"},
      {BM_AcceptNewSavePathForm, BM_AcceptNewSavePathForm->sLabelAcceptNewSavePath,
       "accept_new_save_path_dialog.png"},
  };
  for (const auto& r : rows) {
    std::string path = Render(r.form, r.png);
    dialogtest::GlyphMatch m = dialogtest::MatchLabelGlyphs(r.form, r.label, path);
    EXPECT_GT(m.real, 0.9) << r.png;
    // If the font lacked the glyphs, the redrawn caption would show boxes too and `real` would
    // still be high. Only the low match with boxes rules that out.
    EXPECT_LT(m.boxes, 0.5) << r.png;
  }
}

TEST_F(StartupRenderFixture, JapaneseAndChineseCaptionsShowTheirGlyphs) {
  const struct {
    const char* language;
    const char* tag;
  } languages[] = {{"Japanese", "ja"}, {"Chinese (Traditional)", "zh_tw"}};
  for (const auto& l : languages) {
    // Nothing switches back to English at the end; the next StartCore does that.
    SelectLanguage(l.language);
    TranslateForms();
    const struct {
      TForm* form;
      TCustomLabel* label;
      std::string png;
    } rows[] = {
        {DarkForm, DarkForm->sLabelScanning, std::string("main_window_") + l.tag + ".png"},
        {BM_PatientForm, BM_PatientForm->Label2, std::string("setup_dialog_") + l.tag + ".png"},
        {BM_PatientForm, BM_PatientForm->LabeledEditPatientName->EditLabel(),
         std::string("setup_dialog_") + l.tag + ".png"},
    };
    for (const auto& r : rows) {
      ASSERT_NE(r.label->Caption(), "") << r.png;
      // In UTF-8 the first byte of a non-ASCII character has its top bit set. A caption left in
      // English would pass the glyph check, so it is caught here.
      EXPECT_GT(r.label->Caption()[0] & 0x80, 0) << r.label->Caption();  // not Latin
      std::string path = Render(r.form, r.png);
      dialogtest::GlyphMatch m = dialogtest::MatchLabelGlyphs(r.form, r.label, path);
      EXPECT_GT(m.real, 0.9) << r.png << " " << r.label->Caption();
      EXPECT_LT(m.boxes, 0.5) << r.png << " " << r.label->Caption();
    }
  }
}

}  // namespace
