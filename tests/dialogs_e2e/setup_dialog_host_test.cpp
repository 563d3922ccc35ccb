// The library's dialogs in a host process: after the library is loaded the dialogs exist hidden;
// the setup dialog, opened by a click on the main window's patient line, switches every window's
// language, Cancel takes it back and Done keeps it and writes the settings file. It opens with the
// number of scans in effect, and Cancel restores the patient as it was when it opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/ini_file.h"
#include "platform/vcl/std_controls.h"
#include "tests/core_host/core_host.h"
#include "tests/dialogs/glyph_match.h"
#include "tests/support/test_support.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

// A window of the library, found as a user meets it: among the top-level windows.
TForm* Window(const std::string& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = dynamic_cast<TForm*>(TControl::FromWidget(w));
    if (f && CompareText(f->Name(), name) == 0) return f;
  }
  return nullptr;
}

template <typename T>
T* Control(const std::string& form, const std::string& name) {
  TForm* f = Window(form);
  return f ? dynamic_cast<T*>(f->FindComponent(name)) : nullptr;
}

void Click(TControl* c) {
  ASSERT_NE(c, nullptr);
  QTest::mouseClick(c->Widget(), Qt::LeftButton, Qt::NoModifier, c->Widget()->rect().center());
}

class SetupDialogHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings file goes to the folder the process started in, which the library keeps when
    // its main window is made.
    ASSERT_EQ(chdir(docs_.path().c_str()), 0);
    corehost::UseEmptyBus();
    ASSERT_TRUE(host_.Load()) << host_.Error();
    ASSERT_EQ(host_.Core().StartCore(nullptr), crOk);
    ASSERT_EQ(host_.Core().ShowCore(1), crOk);
    // The window as a user first meets it: a probe poll has found nothing.
    ASSERT_TRUE(host_.PumpUntil([] {
      return CoreHost::ControlCaption("DarkForm", "sPanelHeading").find("No Scanner found") != std::string::npos;
    }));
  }
  void TearDown() override {
    host_.Core().StopCore();
    host_.Unload();
  }

  // Clicks the patient line of the main window; `act` runs while the setup dialog is open and
  // ends it. False when the dialog did not open.
  bool OpenSetup(const std::function<void(TForm&)>& act) {
    // The look runs in the dialog's own message loop when the click opened it, else in the
    // dispatch after the click; either way before this returns.
    bool looked = false, opened = false;
    QTimer::singleShot(0, [&] {
      looked = true;
      TForm* f = Window("BM_PatientForm");
      opened = f && f->Visible();
      if (!opened) return;
      act(*f);
      if (f->Visible() && f->ModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog was left open";
        f->Close();
      }
    });
    Click(Control<TControl>("DarkForm", "sLabelThePatientName"));
    EXPECT_TRUE(host_.PumpUntil([&] { return looked; }));
    return opened;
  }

  // Loads the library again, now with the emulated probe on the bus, found and loaded.
  void ReloadWithProbe() {
    host_.Core().StopCore();
    host_.Unload();
    corehost::AttachEmulatedProbe();
    ASSERT_TRUE(host_.Load()) << host_.Error();
    const corehost::CoreExports& core = host_.Core();
    ASSERT_EQ(core.StartCore(nullptr), crOk);
    ASSERT_EQ(core.ShowCore(1), crOk);
    ASSERT_TRUE(host_.PumpUntil([&] { return core.IsProbeConnected() == crOk; }, 20000ms));
  }

  static void ChooseLanguage(TForm& setup, const std::string& language) {
    auto* box = dynamic_cast<TComboBox*>(setup.FindComponent("ComboBoxLanguage"));
    ASSERT_NE(box, nullptr);
    int i = box->Items()->IndexOf(language);
    ASSERT_GE(i, 0) << language;
    box->UserSelect(i);
  }

  static void ExpectGlyphs(const std::string& form, const std::string& label, const std::string& png) {
    TForm* f = Window(form);
    auto* l = Control<TCustomLabel>(form, label);
    ASSERT_TRUE(f && l) << form << "." << label;
    std::filesystem::create_directories("renders");
    std::string path = "renders/" + png;
    ASSERT_TRUE(RenderFormToPng(f, path));
    dialogtest::GlyphMatch m = dialogtest::MatchLabelGlyphs(f, l, path);
    EXPECT_GT(m.real, 0.9) << png << " " << l->Caption();
    EXPECT_LT(m.boxes, 0.5) << png << " " << l->Caption();
  }

  testsupport::TempDir docs_;
  CoreHost host_;
};

TEST_F(SetupDialogHost, TheDialogsExistHiddenAfterTheLibraryStarts) {
  for (const char* name : {"BM_PowerOffForm", "BM_PatientForm", "BM_AcceptScanForm",
                           "BM_CorrectionForm", "BM_AcceptCorrectionForm",
                           "BM_AcceptNewSavePathForm"}) {
    TForm* f = Window(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->Visible()) << name;
  }
  EXPECT_EQ(CoreHost::ControlCaption("BM_PowerOffForm", "ButtonYes"), "Yes");
  EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelGender"), "Gender");
}

TEST_F(SetupDialogHost, TheLanguageBoxSwitchesEveryWindowAndCancelTakesItBack) {
  bool opened = OpenSetup([&](TForm& setup) {
    ChooseLanguage(setup, "Japanese");
    EXPECT_EQ(CoreHost::ControlCaption("BM_PatientForm", "ButtonDone"), "完了");
    EXPECT_EQ(CoreHost::ControlCaption("BM_PowerOffForm", "ButtonYes"), "はい");
    EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sBitBtnSetup"), "設定");
    ExpectGlyphs("DarkForm", "sLabelScanning", "host_main_window_ja.png");
    ExpectGlyphs("BM_PatientForm", "Label2", "host_setup_dialog_ja.png");

    ChooseLanguage(setup, "Chinese (Traditional)");
    EXPECT_EQ(CoreHost::ControlCaption("BM_PatientForm", "ButtonDone"), "完成");
    EXPECT_EQ(CoreHost::ControlCaption("BM_AcceptScanForm", "sButtonDiscard"),
              CoreHost::ControlCaption("BM_CorrectionForm", "sBitBtnDiscard"));
    ExpectGlyphs("DarkForm", "sLabelScanning", "host_main_window_zh_tw.png");
    ExpectGlyphs("BM_PatientForm", "Label2", "host_setup_dialog_zh_tw.png");
    Click(Control<TControl>("BM_PatientForm", "ButtonCancel"));
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(CoreHost::ControlCaption("BM_PatientForm", "ButtonDone"), "Done");
  EXPECT_EQ(CoreHost::ControlCaption("BM_PowerOffForm", "ButtonYes"), "Yes");
  EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sBitBtnSetup"), "Setup");
  EXPECT_FALSE(std::filesystem::exists(docs_.File("OSBM.INI")));  // only Done writes it
}

TEST_F(SetupDialogHost, DoneKeepsTheLanguageAndWritesTheSettingsFile) {
  ASSERT_TRUE(OpenSetup([&](TForm& setup) {
    ChooseLanguage(setup, "Swedish");
    Click(Control<TControl>("BM_PatientForm", "ButtonDone"));
  }));
  EXPECT_EQ(CoreHost::ControlCaption("BM_PowerOffForm", "ButtonYes"), "Ja");
  EXPECT_EQ(CoreHost::ControlCaption("BM_PatientForm", "ButtonDone"), "Klar");
  TIniFile ini(docs_.File("OSBM.INI"));
  EXPECT_EQ(ini.ReadString("SETTINGS", "LANGUAGE", ""), "Swedish");
  EXPECT_EQ(ini.ReadString("SETTINGS", "PATIENT_ID", ""), "UNKNOWN");

  // The next opening starts from the stored language.
  ASSERT_TRUE(OpenSetup([&](TForm& setup) {
    auto* box = dynamic_cast<TComboBox*>(setup.FindComponent("ComboBoxLanguage"));
    EXPECT_EQ(box->Text(), "Swedish");
    Click(Control<TControl>("BM_PatientForm", "ButtonCancel"));
  }));
  EXPECT_EQ(CoreHost::ControlCaption("BM_PatientForm", "ButtonDone"), "Klar");
}

TEST_F(SetupDialogHost, TheDialogStaysShutDuringAPreScan) {
  ASSERT_NO_FATAL_FAILURE(ReloadWithProbe());
  const corehost::CoreExports& core = host_.Core();
  ASSERT_EQ(core.PreScan(), crOk);
  ASSERT_TRUE(host_.PumpUntil(corehost::WindowShowsPreScan));
  EXPECT_FALSE(OpenSetup([](TForm& setup) { setup.Close(); }));
  ASSERT_EQ(core.Restart(), crOk);
  ASSERT_TRUE(host_.PumpUntil(corehost::WindowShowsReset));
  EXPECT_TRUE(OpenSetup([](TForm&) { Click(Control<TControl>("BM_PatientForm", "ButtonCancel")); }));
}

TEST_F(SetupDialogHost, OpensWithTheNumberOfScansTheHostSet) {
  ASSERT_NO_FATAL_FAILURE(ReloadWithProbe());
  for (int positions : {6, 24, 12}) {
    ASSERT_EQ(host_.Core().SetRotationPositions(positions), crOk);
    EXPECT_TRUE(OpenSetup([&](TForm& setup) {
      auto* box = dynamic_cast<TComboBox*>(setup.FindComponent("ComboBoxRotations"));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->Text(), std::to_string(positions));
      Click(Control<TControl>("BM_PatientForm", "ButtonCancel"));
    })) << positions;
  }
}

// The host's Restart while the dialog is open clears for a new patient; Cancel (its button or the
// close box) brings back the name and birth date the dialog opened with.
TEST_F(SetupDialogHost, CancelRestoresThePatientItOpenedWith) {
  ASSERT_NO_FATAL_FAILURE(ReloadWithProbe());
  ASSERT_TRUE(OpenSetup([&](TForm&) {
    Control<TLabeledEdit>("BM_PatientForm", "LabeledEditPatientName")->SetText("Doe");
    Control<TLabeledEdit>("BM_PatientForm", "LabeledEditPatieneDateOfBirth")->SetText("1960/02/03");
    Click(Control<TControl>("BM_PatientForm", "ButtonDone"));
  }));
  const struct {
    const char* how;
    std::function<void(TForm&)> close;
  } ways[] = {
      {"Cancel button", [](TForm&) { Click(Control<TControl>("BM_PatientForm", "ButtonCancel")); }},
      {"close box", [](TForm& setup) { setup.Close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(OpenSetup([&](TForm& setup) {
      EXPECT_EQ(host_.Core().Restart(), crOk);
      EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelThePatientName"), ": ");
      EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelTheDateOfBirth"), ": ");
      way.close(setup);
    }));
    EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelThePatientName"), ": Doe");
    EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelTheDateOfBirth"), ": 1960/02/03");
    // The dialog opens again with them.
    ASSERT_TRUE(OpenSetup([&](TForm&) {
      EXPECT_EQ(Control<TLabeledEdit>("BM_PatientForm", "LabeledEditPatientName")->Text(), "Doe");
      Click(Control<TControl>("BM_PatientForm", "ButtonCancel"));
    }));
  }
}

}  // namespace
