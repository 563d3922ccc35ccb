// The caption record and translation over forms of every kind of captioned control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/translate_forms.h"
#include "engine/text/lang_table.h"
#include "engine/text/wide_text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

namespace {

TEST(IsTranslatableText, EmptyAndBracketedTextsAreNot) {
  const struct {
    const char* text;
    bool translatable;
  } rows[] = {
      {"", false},
      {"<facility>", false},
      {"<>", false},
      {"<", true},           // a single "<" is no placeholder
      {">", true},
      {"<open", true},
      {"close>", true},
      {" <x>", true},        // the brackets must be the first and last characters
      {"Done", true},
      {".........................", true},
  };
  for (const auto& r : rows) EXPECT_EQ(IsTranslatableText(r.text), r.translatable) << '"' << r.text << '"';
}

// One control of each captioned kind, and the cases the record passes over.
const char* kFormA = R"(
  FormA: TForm {
    Caption = "Done"
    Plain: TButton { Caption = "YES" }
    SkinButton: TsButton { Caption = "Cancel" }
    BitButton: TsBitBtn { Caption = "Discard" }
    Check: TCheckBox { Caption = "Phantom" }
    SkinLabel: TsLabel { Caption = "GENDER" }
    Edit: TLabeledEdit { EditLabel.Caption = "Facility" }
    Label: TLabel { Caption = "NLM++" }
    SkinCheck: TsCheckBox { Caption = "Simple" }
    Heading: TsPanel { Caption = "sPanel3" }
    Hidden: TsPanel { Caption = "Exit" ShowCaption = false }
    Empty: TsPanel { Caption = "" }
    PlainPanel: TPanel { Caption = "Save" }
    Value: TsLabel { Caption = "Scanning" Tag = -1 }
    Placeholder: TsLabel { Caption = "<facility>" }
    Blank: TsBitBtn { Caption = "" }
    Memo: TMemo { }
  })";

const char* kFormB = R"(
  FormB: TForm {
    No: TButton { Caption = "NO" }
  })";

class TranslateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLangTable();
    a_ = new TForm(&app_);
    a_->LoadLayoutText(kFormA);
    b_ = new TForm(&app_);
    b_->LoadLayoutText(kFormB);
  }
  void TearDown() override {
    ForgetRecordedCaptions();  // the record points at the forms released here
    delete a_;
    delete b_;
    FreeLangTable();
  }
  // The caption as the user sees it: a labelled edit box shows its edit label's.
  static std::string Shown(TControl* c) {
    if (auto* e = dynamic_cast<TLabeledEdit*>(c)) return e->EditLabel()->Caption();
    return c->Caption();
  }
  static std::string CaptionOf(TForm* f, const char* name) { return Shown(f->Find<TControl>(name)); }
  static std::string Tr(const char* key) { return TextFromWide(TranslateText(key)); }

  TApplication app_;
  TForm* a_ = nullptr;
  TForm* b_ = nullptr;
};

TEST_F(TranslateFixture, FirstCallRecordsInScanOrderAndChangesNothing) {
  SelectLanguage("German");
  EXPECT_TRUE(TranslateFormList({a_, nullptr, b_}));
  EXPECT_EQ(FirstTranslation, 0);
  std::vector<std::string> recorded;
  for (int i = 0; i < CaptionCount; ++i) recorded.push_back(CaptionTable[i].Caption);
  // Not recorded: the form itself, a hidden or empty skinned panel caption, a plain panel, a
  // negative tag, a placeholder, an empty caption, a memo.
  std::vector<std::string> expected = {"YES",    "Cancel", "Discard", "Phantom", "GENDER", "Facility",
                                       "NLM++",  "Simple", "sPanel3", "NO"};
  EXPECT_EQ(recorded, expected);
  EXPECT_EQ(CaptionTable[5].Control, a_->FindComponent("Edit"));  // the edit box, not its label
  EXPECT_EQ(CaptionOf(a_, "Plain"), "YES");                        // nothing translated yet
}

TEST_F(TranslateFixture, EveryLaterCallTranslatesFromTheRecordedEnglish) {
  TranslateFormList({a_, b_});
  SelectLanguage("English");
  TranslateFormList({a_, b_});
  // Keys match without regard to case and come back in the table's spelling.
  const struct {
    TForm* form;
    const char* control;
    const char* english;
  } rows[] = {
      {a_, "Plain", "Yes"},       {a_, "SkinLabel", "Gender"}, {a_, "Edit", "Facility"},
      {a_, "Label", "NLM++"},     // no key: stays itself
      {a_, "Heading", "sPanel3"}, {b_, "No", "No"},
  };
  for (const auto& r : rows) EXPECT_EQ(CaptionOf(r.form, r.control), r.english) << r.control;

  // The code's own texts on controls that are not applied stay as the code set them.
  a_->Find<TsLabel>("Value")->SetCaption(": 12%");
  a_->Find<TsLabel>("Placeholder")->SetCaption(": UNKNOWN");
  a_->Find<TsPanel>("Heading")->SetCaption("No Scanner found ...");

  for (const std::string& language : GetLanguageList().Names) {
    if (language.empty()) continue;
    SelectLanguage(language);
    TranslateFormList({a_, b_});
    EXPECT_EQ(CaptionOf(a_, "SkinCheck"), Tr("Simple")) << language;
    EXPECT_EQ(CaptionOf(b_, "No"), Tr("No")) << language;
    EXPECT_EQ(CaptionOf(a_, "Label"), "NLM++") << language;
    EXPECT_EQ(CaptionOf(a_, "Heading"), "sPanel3") << language;  // its recorded caption back
  }
  SelectLanguage("English");
  TranslateFormList({a_, b_});
  for (const auto& r : rows) EXPECT_EQ(CaptionOf(r.form, r.control), r.english) << r.control;
  EXPECT_EQ(CaptionOf(a_, "Value"), ": 12%");
  EXPECT_EQ(CaptionOf(a_, "Placeholder"), ": UNKNOWN");
  EXPECT_EQ(CaptionOf(a_, "Blank"), "");
}

TEST_F(TranslateFixture, TwoCallsInOneLanguageGiveTheCaptionsOfOne) {
  TranslateFormList({a_, b_});
  SelectLanguage("French");
  TranslateFormList({a_, b_});
  std::vector<std::string> once;
  for (const CaptionRecord& r : CaptionTable) once.push_back(Shown(r.Control));
  TranslateFormList({a_, b_});
  for (size_t i = 0; i < CaptionTable.size(); ++i)
    EXPECT_EQ(Shown(CaptionTable[i].Control), once[i]) << CaptionTable[i].Control->Name();
  EXPECT_EQ(CaptionOf(a_, "Plain"), Tr("Yes"));
  EXPECT_NE(CaptionOf(a_, "Plain"), "Yes");
}

TEST_F(TranslateFixture, ARecordHoldsEveryCaptionOfLargeForms) {
  // Far more countable captions than the forms as designed carry: none is lost.
  std::string text = "Big: TForm {\n";
  for (int i = 0; i < 450; ++i) text += "  B" + std::to_string(i) + ": TButton { Caption = \"Save\" }\n";
  text += "}";
  TForm* big = new TForm(&app_);
  big->LoadLayoutText(text);
  TranslateFormList({a_, big});
  EXPECT_EQ(CaptionCount, 9 + 450);
  SelectLanguage("Spanish");
  TranslateFormList({a_, big});
  EXPECT_EQ(big->Find<TButton>("B0")->Caption(), Tr("Save"));
  EXPECT_EQ(big->Find<TButton>("B449")->Caption(), Tr("Save"));
  delete big;
}

}  // namespace
