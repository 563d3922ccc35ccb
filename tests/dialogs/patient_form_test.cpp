// The setup dialog driven through its controls, as the main window opens it: what it opens with,
// the service code, Done and the settings file, Cancel, and the boxes that act at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/patient_form.h"
#include "core/power_off_form.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "engine/text/lang_table.h"
#include "engine/text/wide_text.h"
#include "platform/vcl/ini_file.h"
#include "tests/dialogs/dialogs_support.h"
#include "tests/support/held_timers.h"
#include "tests/support/test_support.h"

namespace {

// Drives the setup dialog as a user does, with clicks on its controls and on its touch keyboard,
// while the modal loop of the dialog is running. Each test hands Open a function that acts on the
// form and ends it with Done or Cancel; afterwards it checks the global settings, the main
// window's labels and the settings file. Some controls change their global at the click and others
// only at Done, and the tests pin down which is which. Every test gets its own temporary folder,
// entered before the core starts, so Settings reads what that test alone has written.
class SetupFixture : public ::testing::Test {
 protected:
  // The order counts: the working folder and the environment must be settled before StartCore
  // runs. The main window has to be on screen afterwards, because Open works by clicking one of
  // its labels.
  void SetUp() override {
    // The settings file goes to the folder the process started in, kept by the main window.
    ASSERT_EQ(chdir(docs_.path().c_str()), 0);
    // A code inherited from the environment, or left by the test that sets this variable, would
    // replace the built-in one that the other tests type.
    unsetenv("BELMARIN_SERVICE_CODE");
    dialogtest::StartCore();
    DarkForm->Show();
    Application->ProcessMessages();
  }
  // Runs before the members are destroyed, so the timers are still held and the temporary folder
  // still exists while the forms are closed.
  void TearDown() override { dialogtest::StopCore(); }
  // The probe poll would reset the main window without a probe while a dialog is open.
  testsupport::HeldTimers held_timers_;

  // Clicks the main window's patient line; `act` runs inside the dialog's modal loop and ends it
  // with Done or Cancel. False when the dialog did not open.
  bool Open(const std::function<void(TBM_PatientForm&)>& act) {
    bool opened = false;
    // Queued before the click, because ClickWidget returns only after a dialog that opens has
    // closed again. The function holds references to this call's locals, so it must have run
    // before Open returns.
    dialogtest::InModalLoop([&] {
      TBM_PatientForm* f = BM_PatientForm;
      // When the click was refused the form is still hidden; `act` is skipped, since its clicks
      // would go to a dialog nobody sees.
      opened = f->Visible();
      if (!opened) return;
      act(*f);
      // A function that forgets to end the dialog, or a failed assertion that leaves it early,
      // would keep the modal loop running and hang the test. Closing the form here turns that into
      // an ordinary failure.
      if (f->Visible() && f->ModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog was left open";
        f->Close();
      }
    });
    dialogtest::ClickWidget(DarkForm->sLabelThePatientName);
    Application->ProcessMessages();  // the timer runs here when no modal loop took it
    return opened;
  }

  // A click on a check box's indicator.
  static void ClickBox(TsCheckBox* box) {
    QTest::mouseClick(box->Widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, box->Height() / 2));
  }

  // Focuses the box with a click and types `text` on the dialog's keyboard, Shift where needed.
  static void Type(TBM_PatientForm& f, TLabeledEdit* box, const std::string& text) {
    dialogtest::ClickWidget(box);
    TTouchKeyboard* k = f.TouchKeyboard1;
    // The assertion leaves only this lambda: a missing key is recorded as a failure and the typing
    // goes on with the next character.
    auto tap = [&](int key) {
      ASSERT_GE(key, 0);
      TRect r = k->KeyRect(key);
      QTest::mouseClick(k->Widget(), Qt::LeftButton, Qt::NoModifier,
                        QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    for (char c : text) {
      std::string s(1, c);
      if (c == ' ') {
        tap(k->FindKey("Space"));
        continue;
      }
      // A key that gives the character directly wins; only without one are the shifted texts
      // searched.
      int plain = k->FindKey(s);
      if (plain >= 0) {
        tap(plain);
        continue;
      }
      bool found = false;
      // Shift is tapped anew for each such character and never tapped off, so this relies on Shift
      // applying to the one key that follows. The search ends at the first match.
      for (int i = 0; i < k->KeyCount() && !found; ++i) {
        if (k->Keys(i).shift_text == s) {
          tap(k->FindKey("Shift"));
          tap(i);
          found = true;
        }
      }
      ASSERT_TRUE(found) << "no key for " << s;
    }
  }

  static void Clear(TBM_PatientForm& f, TLabeledEdit* box) {
    dialogtest::ClickWidget(box);
    TTouchKeyboard* k = f.TouchKeyboard1;
    // The click may leave the caret in the middle of the text, and Bksp removes only what stands
    // before it. Without End the loop below could run forever.
    k->PressKey(k->FindKey("End"));
    while (!box->Text().empty()) k->PressKey(k->FindKey("Bksp"));
  }

  static void ChooseLanguage(TBM_PatientForm& f, const std::string& name) {
    // Looked up by name, so the tests don't depend on the order of the list. UserSelect then acts
    // as the user's own choice, which changes the language at once.
    int i = f.ComboBoxLanguage->Items()->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    f.ComboBoxLanguage->UserSelect(i);
  }

  std::string Settings(const char* key) {
    TIniFile ini(docs_.File("OSBM.INI"));
    return ini.ReadString("SETTINGS", key, "<none>");
  }

  testsupport::TempDir docs_;
};

TEST_F(SetupFixture, OpensOnlyOutsidePreScanAndScan) {
  const struct {
    int state;
    bool opens;
  } rows[] = {{ssInit, true}, {ssReset, true}, {ssFreeze, true}, {ssPreScan, false}, {ssScan, false}};
  for (const auto& r : rows) {
    // The state is set directly, without any probe. For ssPreScan and ssScan no modal loop starts,
    // so the queued function runs in Open's ProcessMessages call, finds the form hidden and Open
    // returns false.
    MainScanState = r.state;
    bool opened = Open([](TBM_PatientForm& f) { f.ButtonCancel->Click(); });
    EXPECT_EQ(opened, r.opens) << "state " << r.state;
  }
}

TEST_F(SetupFixture, OpensWithTheSettingsInEffect) {
  bool opened = Open([&](TBM_PatientForm& f) {
    const struct {
      TsCheckBox* box;
      bool checked;
    } boxes[] = {
        {f.sCheckBoxBladderCorrection, true},   {f.sCheckBoxBladderCorrectionSimple, true},
        {f.sCheckBoxResidualCalculation, true}, {f.sCheckBoxJpeg, true},
        {f.sCheckBoxCalibrationMode, false},    {f.sCheckBoxBladderCorrectionAdvanced, false},
        {f.sCheckBoxDicom, false},
    };
    for (const auto& b : boxes) EXPECT_EQ(b.box->Checked(), b.checked) << b.box->Caption();
    EXPECT_EQ(f.ComboBoxRotations->Text(), "12");
    EXPECT_EQ(f.ComboBoxLanguage->Text(), "English");
    EXPECT_EQ(f.ComboBoxLanguage->Items()->Count(), 13);
    EXPECT_FALSE(f.sCheckBoxDisablePreScanTimeout->Visible());
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Visible());
    EXPECT_FALSE(f.LabelCompileTimeDate->Visible());
    EXPECT_EQ(f.Password->Text(), "00000000");
    EXPECT_EQ(f.LabeledEditPatientName->Text(), PatientName);
    EXPECT_EQ(f.LabeledEditHospitalID->Text(), "UNKNOWN");
    EXPECT_EQ(f.LabeledEditSerialPC->Text(), "0000");
    EXPECT_EQ(f.LabeledEditSerialProbe->Text(), "0000");
    // The patient box has the focus: the keyboard types into it at once.
    f.TouchKeyboard1->PressKey(f.TouchKeyboard1->FindKey("End"));
    // No box is clicked first, as Type would do, because that click would itself set the focus
    // being checked. End comes before it so that "x" lands behind the name wherever the caret
    // stood.
    f.TouchKeyboard1->PressKey(f.TouchKeyboard1->FindKey("x"));
    EXPECT_EQ(f.LabeledEditPatientName->Text(), PatientName + "x");

    std::string path = dialogtest::RenderPath("setup_dialog.png");
    EXPECT_TRUE(RenderFormToPng(&f, path));
    f.ButtonCancel->Click();
  });
  EXPECT_TRUE(opened);
}

TEST_F(SetupFixture, TheServiceCodeShowsTheServiceBoxesUntilTheDialogCloses) {
  // Starts from 0, so that the 1 expected after Done can only come from the click on the logging
  // box.
  DataLogging = 0;
  Open([&](TBM_PatientForm& f) {
    // The box opens with filler text; digits typed without clearing it would be added to that text
    // and never equal the code.
    Clear(f, f.Password);
    Type(f, f.Password, "582");
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Visible());
    // The last digit alone brings up the boxes: the text is compared at each change, not at Done.
    Type(f, f.Password, "7");
    EXPECT_TRUE(f.sCheckBoxDisablePreScanTimeout->Visible());
    EXPECT_TRUE(f.sCheckBoxEnableDataLogging->Visible());
    EXPECT_TRUE(f.LabelCompileTimeDate->Visible());
    // A day below 10 has a space in place of its first digit, as the compiler's __DATE__ writes
    // it; hence the space in the day's character class.
    EXPECT_TRUE(std::regex_match(f.LabelCompileTimeDate->Caption(),
                                 std::regex("Compiled: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} "
                                            "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << f.LabelCompileTimeDate->Caption();
    // Once shown they stay while the dialog is open.
    Type(f, f.Password, "1");
    EXPECT_TRUE(f.sCheckBoxEnableDataLogging->Visible());
    std::string path = dialogtest::RenderPath("setup_dialog_service.png");
    EXPECT_TRUE(RenderFormToPng(&f, path));
    ClickBox(f.sCheckBoxEnableDataLogging);
    f.ButtonDone->Click();
  });
  EXPECT_EQ(DataLogging, 1);
  Open([&](TBM_PatientForm& f) {
    EXPECT_EQ(f.Password->Text(), "00000000");
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Visible());
    // The box opens unchecked although DataLogging is 1, so it doesn't mirror the setting. Cancel
    // must therefore leave logging on, which the last check confirms.
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Checked());
    EXPECT_FALSE(f.LabelCompileTimeDate->Visible());
    f.ButtonCancel->Click();
  });
  EXPECT_EQ(DataLogging, 1);
}

TEST_F(SetupFixture, TheServiceCodeComesFromItsSetting) {
  // Set after the core has started and changed again before the second opening, so the code must
  // be read no earlier than the dialog's use and not be kept from the first time.
  setenv("BELMARIN_SERVICE_CODE", "4711", 1);
  Open([&](TBM_PatientForm& f) {
    // With the variable set, its value replaces the built-in code rather than adding a second one.
    f.Password->SetText("5827");
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Visible());
    f.Password->SetText("4711");
    EXPECT_TRUE(f.sCheckBoxEnableDataLogging->Visible());
    f.ButtonCancel->Click();
  });
  // An empty setting keeps the built-in code: an empty box must not open the service boxes.
  setenv("BELMARIN_SERVICE_CODE", "", 1);
  Open([&](TBM_PatientForm& f) {
    f.Password->SetText("");
    EXPECT_FALSE(f.sCheckBoxEnableDataLogging->Visible());
    f.Password->SetText("5827");
    EXPECT_TRUE(f.sCheckBoxEnableDataLogging->Visible());
    f.ButtonCancel->Click();
  });
}

TEST_F(SetupFixture, DoneStoresTheTextsAndWritesTheSettingsFile) {
  bool opened = Open([&](TBM_PatientForm& f) {
    Clear(f, f.LabeledEditPatientName);
    Type(f, f.LabeledEditPatientName, "Smith/John:42");
    // The box keeps the slash and the colon. Done stores the name with "_" for each of them, while
    // the birth date keeps its slashes.
    EXPECT_EQ(f.LabeledEditPatientName->Text(), "Smith/John:42");
    Type(f, f.LabeledEditPatieneDateOfBirth, "1970/01/02");
    Clear(f, f.LabeledEditHospitalID);
    Type(f, f.LabeledEditHospitalID, "Ward 7");
    Clear(f, f.LabeledEditSerialPC);
    Type(f, f.LabeledEditSerialPC, "pc9");
    Clear(f, f.LabeledEditSerialProbe);
    Type(f, f.LabeledEditSerialProbe, "P-2");
    // Index 2 is the entry for 24 positions; index 0, used in the Cancel test, is the one for 6.
    f.ComboBoxRotations->UserSelect(2);
    ChooseLanguage(f, "German");
    f.ButtonDone->Click();
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(PatientName, "Smith_John_42");
  EXPECT_EQ(PatientBirthDate, "1970/01/02");  // as typed
  EXPECT_EQ(HospitalId, "Ward 7");
  EXPECT_EQ(LanguageSetting, "German");
  EXPECT_EQ(RotationPositions.load(), 24);
  EXPECT_EQ(DarkForm->sLabelThePatientName->Caption(), ": Smith_John_42");
  EXPECT_EQ(DarkForm->sLabelTheDateOfBirth->Caption(), ": 1970/01/02");
  EXPECT_EQ(DarkForm->sLabelTheHospitalID->Caption(), ": Ward 7");
  EXPECT_EQ(DarkForm->sLabelThePcAndProbe->Caption(), ": pc9/P-2");

  // BLADDER_CORRECTION holds the kind of manual measurement: 1 here, with Simple checked, and 2
  // once Advanced is chosen.
  const struct {
    const char* key;
    std::string value;
  } rows[] = {
      {"PATIENT_ID", "UNKNOWN"},  // never the patient's identifier
      {"HOSPITAL_ID", "Ward 7"},  {"SERIALNR_PC", "pc9"},     {"SERIALNR_PROBE", "P-2"},
      {"LANGUAGE", "German"},     {"SAVE_PATH", SavePath},    {"ROTATION_POS", "24"},
      {"DATA_LOGGING", "0"},      {"BLADDER_CORRECTION", "1"}, {"RESIDUAL_CALC", "1"},
      {"EXPORT_JPEG", "1"},       {"EXPORT_DICOM", "0"},
  };
  for (const auto& r : rows) EXPECT_EQ(Settings(r.key), r.value) << r.key;
  // The language changed at once in every form and stays after Done.
  EXPECT_EQ(BM_PowerOffForm->ButtonYes->Caption(), "Ja");
}

TEST_F(SetupFixture, DoneWithResidualCalculationChangedStartsANewPatient) {
  Open([&](TBM_PatientForm& f) {
    Clear(f, f.LabeledEditPatientName);
    Type(f, f.LabeledEditPatientName, "new");
    Type(f, f.LabeledEditPatieneDateOfBirth, "2001");
    // Turns calibration mode on, so that the 0 found in PhantomCorrection after Done shows the new
    // patient resetting it.
    ClickBox(f.sCheckBoxCalibrationMode);
    ClickBox(f.sCheckBoxResidualCalculation);
    EXPECT_EQ(ResidualCalc, 0);  // at once
    f.ButtonDone->Click();
  });
  // The name and date typed in this same dialog are dropped as well: the reset wins over the texts
  // that Done would store.
  EXPECT_EQ(PatientName, "");
  EXPECT_EQ(PatientBirthDate, "");
  EXPECT_EQ(PhantomCorrection, 0);
  EXPECT_EQ(ResidualCalc, 0);
  EXPECT_EQ(Settings("RESIDUAL_CALC"), "0");

  // Done without a change of residual calculation keeps the patient.
  Open([&](TBM_PatientForm& f) {
    // The name was emptied above, so nothing needs clearing. ResidualCalc is still 0 here: what
    // counts is a change since this opening, not a difference from the start-up value 1.
    Type(f, f.LabeledEditPatientName, "kept");
    f.ButtonDone->Click();
  });
  EXPECT_EQ(PatientName, "kept");
}

TEST_F(SetupFixture, CancelKeepsWhatActsAtOnceAndRestoresTheLanguageEverywhere) {
  const struct {
    const char* how;
    std::function<void(TBM_PatientForm&)> close;
  } ways[] = {
      {"Cancel button", [](TBM_PatientForm& f) { f.ButtonCancel->Click(); }},
      {"close box", [](TBM_PatientForm& f) { f.Close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // The first way of closing leaves these settings changed. Without a reset the second round's
    // clicks would switch calibration and the report format back, and the checks would fail.
    RotationPositions = 12;
    PhantomCorrection = 0;
    ExportJpeg = 1;
    ExportDicom = 0;
    std::string patient = PatientName;
    std::string setup = DarkForm->sBitBtnSetup->Caption();
    Open([&](TBM_PatientForm& f) {
      f.ComboBoxRotations->UserSelect(0);
      ClickBox(f.sCheckBoxCalibrationMode);
      ClickBox(f.sCheckBoxJpeg);
      Type(f, f.LabeledEditPatientName, "zz");
      ChooseLanguage(f, "French");
      EXPECT_EQ(BM_PowerOffForm->ButtonYes->Caption(), "Oui");
      EXPECT_EQ(f.ButtonDone->Caption(), TextFromWide(TranslateText("Done")));
      EXPECT_NE(DarkForm->sBitBtnSetup->Caption(), setup);
      way.close(f);
    });
    // These four changed at the click and Cancel doesn't undo them: 12 positions became 6,
    // calibration went on, and JPEG gave way to DICOM. The typed "zz" is lost because only Done
    // stores texts, and the language is the one immediate change put back.
    EXPECT_EQ(RotationPositions.load(), 6);
    EXPECT_EQ(PhantomCorrection, 1);
    EXPECT_EQ(ExportDicom, 1);
    EXPECT_EQ(ExportJpeg, 0);
    EXPECT_EQ(PatientName, patient);
    EXPECT_EQ(GetLanguage(), "English");
    EXPECT_EQ(BM_PowerOffForm->ButtonYes->Caption(), "Yes");
    EXPECT_EQ(BM_PatientForm->ButtonDone->Caption(), "Done");
    EXPECT_EQ(DarkForm->sBitBtnSetup->Caption(), setup);
    EXPECT_EQ(DarkForm->sLabelThePatientName->Caption(), ": " + patient);
  }
}

TEST_F(SetupFixture, ManualMeasurementAndItsKindActAsOneGroup) {
  Open([&](TBM_PatientForm& f) {
    TsCheckBox* manual = f.sCheckBoxBladderCorrection;
    TsCheckBox* simple = f.sCheckBoxBladderCorrectionSimple;
    TsCheckBox* advanced = f.sCheckBoxBladderCorrectionAdvanced;
    // The rows run in order, each from the state the one before left. The dialog opens with manual
    // and Simple checked, so the first click switches everything off and the second restores
    // Simple, whichever kind was chosen before.
    const struct {
      TsCheckBox* click;
      bool manual, simple, advanced;  // checked afterwards
      bool kinds_enabled;
    } steps[] = {
        {manual, false, false, false, false},   // off: both kinds off and disabled
        {manual, true, true, false, true},      // on again: Simple
        {advanced, true, false, true, true},    // the kinds act as radio buttons
        {advanced, true, false, true, true},    // a click on the checked one keeps it
        {simple, true, true, false, true},
    };
    for (const auto& s : steps) {
      ClickBox(s.click);
      std::string step = s.click->Caption();
      EXPECT_EQ(manual->Checked(), s.manual) << step;
      EXPECT_EQ(simple->Checked(), s.simple) << step;
      EXPECT_EQ(advanced->Checked(), s.advanced) << step;
      EXPECT_EQ(simple->Enabled(), s.kinds_enabled) << step;
      EXPECT_EQ(advanced->Enabled(), s.kinds_enabled) << step;
      EXPECT_EQ(ManualMeasurement, s.manual) << step;
      EXPECT_EQ(AdvancedCorrection, s.advanced) << step;
    }
    // The steps ended on Simple, so this click changes AdvancedCorrection from 0 to 1 just before
    // Cancel.
    ClickBox(advanced);
    f.ButtonCancel->Click();
  });
  EXPECT_EQ(AdvancedCorrection, 1);  // at once: Cancel keeps it
  Open([&](TBM_PatientForm& f) {
    EXPECT_TRUE(f.sCheckBoxBladderCorrectionAdvanced->Checked());
    EXPECT_FALSE(f.sCheckBoxBladderCorrectionSimple->Checked());
    f.ButtonDone->Click();
  });
  EXPECT_EQ(Settings("BLADDER_CORRECTION"), "2");
}

TEST_F(SetupFixture, ExactlyOneReportFormatIsChosen) {
  Open([&](TBM_PatientForm& f) {
    ClickBox(f.sCheckBoxJpeg);  // the checked one: switches to the other
    EXPECT_FALSE(f.sCheckBoxJpeg->Checked());
    EXPECT_TRUE(f.sCheckBoxDicom->Checked());
    EXPECT_EQ(ExportJpeg, 0);
    EXPECT_EQ(ExportDicom, 1);
    ClickBox(f.sCheckBoxDicom);
    EXPECT_TRUE(f.sCheckBoxJpeg->Checked());
    EXPECT_FALSE(f.sCheckBoxDicom->Checked());
    // The third switch: JPEG to DICOM, back to JPEG, and to DICOM again, so Done closes with DICOM
    // chosen.
    ClickBox(f.sCheckBoxJpeg);
    f.ButtonDone->Click();
  });
  EXPECT_EQ(ExportDicom, 1);
  EXPECT_TRUE(DarkForm->sBitBtnSave->Enabled());
  // Both set by other means: the dialog opens with JPEG alone.
  ExportJpeg = 1;
  Open([&](TBM_PatientForm& f) {
    EXPECT_TRUE(f.sCheckBoxJpeg->Checked());
    EXPECT_FALSE(f.sCheckBoxDicom->Checked());
    f.ButtonCancel->Click();
  });
  // The second format was dropped without Done, and Cancel doesn't bring it back.
  EXPECT_EQ(ExportDicom, 0);
}

}  // namespace
