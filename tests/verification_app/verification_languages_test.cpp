// The window's language: from "BV.INI" at start, changed and stored by the selector.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/verification_app/program_host.h"
#include "verification/texts.h"

namespace {

using verifytest::ProgramHost;

// CaptionsOf fills this by position, so the order here must match its list. The members are all
// strings, so a swapped pair would still compile and only show up as failed comparisons.
struct Captions {
  std::string title, question, yes, verify, exit, result, language, probe, status;
};

// Copies the captions as they are at the call; after a language change they must be taken again.
Captions CaptionsOf(TFormMain* f) {
  return {f->Panel8->Caption(),           f->LabelQuestion->Caption(),
          f->Button1->Caption(),          f->ButtonCalibrate->Caption(),
          f->ButtonExit->Caption(),       f->LabelResult->Caption(),
          f->Label1->Caption(),           f->LabelProbeAttached->Caption(),
          f->LabelCalibrate->Caption()};
}

// Holds only for a window not yet shown: once shown, a first tick without a probe sets the status
// to "Verification in Progress". EXPECT rather than ASSERT lets one run report each caption that
// differs.
void ExpectEnglish(TFormMain* f) {
  Captions c = CaptionsOf(f);
  EXPECT_EQ(c.title, "Belmarin Verification");
  EXPECT_EQ(c.question, "Have you followed the user instructions?");
  EXPECT_EQ(c.yes, "Yes");
  EXPECT_EQ(c.verify, "Verify");
  EXPECT_EQ(c.exit, "Exit");
  EXPECT_EQ(c.result, "Result:");
  EXPECT_EQ(c.language, "Language:");
  EXPECT_EQ(c.probe, "Probe not attached");
  EXPECT_EQ(c.status, "Verification Finished");
}

// Same precondition as ExpectEnglish: no probe seen and no tick yet.
void ExpectFrench(TFormMain* f) {
  Captions c = CaptionsOf(f);
  EXPECT_EQ(c.title, "V\u00e9rification Belmarin");
  EXPECT_EQ(c.question, "Avez-vous suivi les instructions?");
  EXPECT_EQ(c.yes, "Oui");
  EXPECT_EQ(c.verify, "V\u00e9rifier");
  EXPECT_EQ(c.exit, "Sortie");
  EXPECT_EQ(c.result, "R\u00e9sultat:");
  EXPECT_EQ(c.language, "La langue:");
  EXPECT_EQ(c.probe, "Sonde non attach\u00e9e");
  EXPECT_EQ(c.status, "V\u00e9rification termin\u00e9e");
}

TEST(VerificationLanguage, NoSettingsFileGivesEnglishAndWritesNone) {
  ProgramHost host("tank");
  ExpectEnglish(host.form);
  EXPECT_EQ(CurrentLanguage, "English");
  EXPECT_EQ(host.form->ComboBox1->ItemIndex(), 0);
  EXPECT_TRUE(host.form->Memo1->Visible());
  EXPECT_FALSE(host.form->Memo2->Visible());
  // The settings folder is made, the file is not.
  EXPECT_TRUE(std::filesystem::is_directory(host.documents.path() + "/Melvane/BelmarinVerification"));
  // Starting up only reads the setting; in these tests the file first appears when a language is
  // picked.
  EXPECT_FALSE(std::filesystem::exists(host.SettingsFile()));
}

TEST(VerificationLanguage, FrenchInTheFileGivesFrenchLabelsAndTheFrenchMemo) {
  ProgramHost host("tank", "French");
  ExpectFrench(host.form);
  EXPECT_EQ(host.form->ComboBox1->ItemIndex(), 1);
  EXPECT_FALSE(host.form->Memo1->Visible());
  EXPECT_TRUE(host.form->Memo2->Visible());
  // Strings counts from 0, so 12 is the thirteenth and last line of the memo.
  EXPECT_EQ(host.form->Memo2->Lines()->Strings(12), "3) Ins\u00e9rez la sonde dans le r\u00e9ceptacle.");
  // Shown only after the caption checks, because ticks may then change the probe text and the
  // status.
  host.form->Show();
  ASSERT_FALSE(host.Render("french").empty());
}

TEST(VerificationLanguage, SettingsFileSpellingDecidesLabelsMemoAndSelector) {
  const struct {
    const char* stored;
    bool french_labels;
    // Index in the selector: 0 English, 1 French, -1 no selection.
    int selected;
    bool french_memo;
  } rows[] = {
      {"french", true, 1, false},    // lookup and selector ignore case, the memo does not
      {"english", false, 0, false},
      {"Klingon", false, -1, false}, // no column: English texts, nothing selected
  };
  // The language is read while the host is built, so each row needs its own host, with its own
  // documents folder. The host is destroyed at the end of the pass, before the next one sets
  // FormMain and Application.
  for (const auto& r : rows) {
    ProgramHost host("tank", r.stored);
    // The stored spelling is kept as it is, even for a language without texts: "french" does not
    // become "French".
    EXPECT_EQ(CurrentLanguage, r.stored);
    if (r.french_labels) ExpectFrench(host.form);
    else ExpectEnglish(host.form);
    EXPECT_EQ(host.form->ComboBox1->ItemIndex(), r.selected) << r.stored;
    EXPECT_EQ(host.form->Memo2->Visible(), r.french_memo) << r.stored;
    EXPECT_EQ(host.form->Memo1->Visible(), !r.french_memo) << r.stored;
  }
}

TEST(VerificationLanguage, PickingALanguageWritesTheFileAndTurnsTheWindow) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  // Puts a verdict in place so that the later check for an empty caption proves that picking a
  // language clears it.
  f->LabelVerificationResult->SetCaption("PASSED!");
  f->ComboBox1->UserSelect(1);
  // The host began without a settings file, so this content comes from the selection alone.
  EXPECT_EQ(testsupport::ReadFile(host.SettingsFile()), "[SETTINGS]\nLANGUAGE=French\n");
  EXPECT_EQ(CurrentLanguage, "French");
  ExpectFrench(f);
  EXPECT_TRUE(f->Memo2->Visible());
  EXPECT_FALSE(f->Memo1->Visible());
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "");
  f->ComboBox1->UserSelect(0);
  // Comparing the whole file shows that the second choice replaces the first and adds no second
  // LANGUAGE line.
  EXPECT_EQ(testsupport::ReadFile(host.SettingsFile()), "[SETTINGS]\nLANGUAGE=English\n");
  ExpectEnglish(f);
  EXPECT_TRUE(f->Memo1->Visible());
}

// Lines are compared exactly, including leading and trailing spaces: the tenth holds one space and
// is not empty.
TEST(VerificationLanguage, FrenchMemoCautionsAgainstHotWater) {
  const char* const lines[] = {
      "",
      "1) Rincer le reservoir abondamment avant d\u2019ajouter de l\u2019eau.",
      "",
      "2) Ins\u00e9rer avec precaution de l\u2019eau sterile ou de l\u2019eau pr\u00e9 bouillie ",
      "    dans le reservoir (350 ml).",
      "    Une fois l\u2019eau ajout\u00e9e, attendre au moins 5 minutes avant de continuer.",
      "",
      "    Il est important d\u2019attendre qu\u2019il n\u2019y ai plus de bulles d\u2019air dans l\u2019eau.",
      "    Pendant ce temps merci de ne pas ins\u00e9rer la sonde dnas le r\u00e9ceptacle. ",
      " ",
      "   Attention Ne pas utiliser de l\u2019eau chaude. ",  // as the English "Do not use hot water."
      "",
      "3) Ins\u00e9rez la sonde dans le r\u00e9ceptacle.",
  };
  ProgramHost host("tank", "French");
  TStrings* memo = host.form->Memo2->Lines();
  // ASSERT ends the test on a different count, so the loop cannot index past the end of the array.
  ASSERT_EQ(memo->Count(), static_cast<int>(std::size(lines)));
  for (int i = 0; i < memo->Count(); ++i) EXPECT_EQ(memo->Strings(i), lines[i]) << "line " << i + 1;
}

}  // namespace
