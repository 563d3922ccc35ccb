// The main window's state machine in process, without a probe on the bus: the key hook's table
// over all states, Clear / New Patient in every state, and the button states with and without a
// probe.
#include "core/scan_state_machine.h"

#include <gtest/gtest.h>

#include "core/core_application.h"
#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/patient_form.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/os/win_messages.h"
#include "platform/emulator/emulator_backend.h"
#include "tests/support/held_timers.h"

namespace {

class ScanStateMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallUsbBackend(std::make_shared<EmulatorUsbBackend>());  // a bus without a probe
    InitCoreApplication();
    ASSERT_NE(DarkForm, nullptr);
    f = DarkForm;
  }
  void TearDown() override { CloseCoreApplication(); }

  // The key hook with a key-down (or another message) for `key`; returns Handled.
  bool Key(WORD key, UINT message = WM_KEYDOWN) {
    TMsg msg;
    msg.hwnd = f->Handle();
    msg.message = message;
    msg.wParam = key;
    bool handled = false;
    f->AppMessage(msg, handled);
    return handled;
  }

  // The probe poll would reset the window without a probe; these tests drive every state alone.
  testsupport::HeldTimers held_timers_;
  TDarkForm* f = nullptr;
};

const char* StateName(int s) {
  static const char* const names[] = {"?", "ssInit", "ssReset", "ssFreeze", "ssPreScan", "ssScan"};
  return s >= 1 && s <= 5 ? names[s] : "?";
}

TEST_F(ScanStateMachine, KeyHookActsByState) {
  ProbeConnected = 1;
  const struct {
    int state;
    WORD key;
    int after;
  } cases[] = {
      {ssInit, VK_SPACE, ssInit},       // nothing acts before the probe is ready
      {ssInit, VK_RETURN, ssInit},
      {ssReset, VK_SPACE, ssPreScan},   // start key: Start
      {ssReset, VK_RETURN, ssReset},    // enter key: Clear / New Patient
      {ssFreeze, VK_SPACE, ssPreScan},
      {ssFreeze, VK_RETURN, ssReset},
      {ssPreScan, VK_SPACE, ssScan},
      {ssPreScan, VK_RETURN, ssReset},
      {ssScan, VK_SPACE, ssScan},       // no start during a scan
      {ssScan, VK_RETURN, ssReset},     // the enter key aborts it
      {ssReset, 'A', ssReset},          // other keys are swallowed
  };
  for (const auto& c : cases) {
    f->ChangeScanState(c.state);
    EXPECT_TRUE(Key(c.key)) << StateName(c.state) << " key " << c.key;
    EXPECT_EQ(MainScanState, c.after) << StateName(c.state) << " key " << c.key;
  }
}

TEST_F(ScanStateMachine, KeysAreLeftToTheSetupDialogAndKeyUpsToTheWindow) {
  ProbeConnected = 1;
  f->ChangeScanState(ssReset);
  EXPECT_FALSE(Key(VK_SPACE, WM_KEYUP));
  EXPECT_EQ(MainScanState, ssReset);
  BM_PatientForm->Show();
  EXPECT_FALSE(Key(VK_SPACE));
  EXPECT_FALSE(Key(VK_RETURN));
  EXPECT_EQ(MainScanState, ssReset);
  BM_PatientForm->Hide();
  EXPECT_TRUE(Key(VK_SPACE));
  EXPECT_EQ(MainScanState, ssPreScan);
}

TEST_F(ScanStateMachine, StartAndScanFollowTheCycle) {
  ProbeConnected = 1;
  f->ChangeScanState(ssInit);
  f->OnClickScanHandler(f->sBitBtnStart);
  EXPECT_EQ(MainScanState, ssInit);
  f->ChangeScanState(ssReset);
  const int cycle[] = {ssPreScan, ssScan, ssFreeze, ssPreScan};
  for (int expected : cycle) {
    f->OnClickScanHandler(f->sBitBtnScan);  // Scan acts as Start does
    EXPECT_EQ(MainScanState, expected);
  }
  f->OnClickScanHandler(f->sBitBtnGlyphOk);  // changes nothing
  EXPECT_EQ(MainScanState, ssPreScan);
  f->OnClickScanHandler(f->sBitBtnRestartResidual);
  EXPECT_EQ(MainScanState, ssReset);
}

TEST_F(ScanStateMachine, ClearAndNewPatientInEveryState) {
  ProbeConnected = 1;
  for (int state : {ssInit, ssReset, ssFreeze, ssPreScan, ssScan}) {
    f->ChangeScanState(state);
    PhantomCorrection = 1;
    PatientName = "Doe";
    PatientBirthDate = "1970-01-01";
    HighestVolume = 250;
    f->sBitBtnHysterectomy->SetDown(true);
    f->OnClickScanHandler(f->sBitBtnClearAndRestart);
    EXPECT_EQ(MainScanState, ssReset) << StateName(state);
    EXPECT_EQ(PhantomCorrection, 0) << StateName(state);
    EXPECT_TRUE(PatientName.empty()) << StateName(state);
    EXPECT_TRUE(PatientBirthDate.empty()) << StateName(state);
    EXPECT_EQ(HighestVolume, 0) << StateName(state);
    EXPECT_FALSE(f->sBitBtnHysterectomy->Down()) << StateName(state);
    EXPECT_TRUE(f->sBitBtnHysterectomy->Glyph()->Empty()) << StateName(state);
    EXPECT_EQ(f->sLabelThePatientName->Caption(), ": ") << StateName(state);
  }
}

TEST_F(ScanStateMachine, ButtonsShowTheStateAndTheProbe) {
  // Enabled in reset without and with a probe, in pre-scan and in a scan (with a probe).
  struct Row {
    const char* control;
    bool reset_no_probe, reset_probe, prescan, scan;
  };
  const Row rows[] = {
      {"sBitBtnStart", false, true, true, false},
      {"sBitBtnScan", false, true, true, false},
      {"sBitBtnClearAndRestart", true, true, true, false},
      {"sBitBtnGenderFemale", false, true, false, false},
      {"sBitBtnGenderMale", false, true, false, false},
      {"sBitBtnHysterectomy", false, true, false, false},
      {"sPanelScanDepth", false, true, false, false},
      {"sBitBtnScanDepth10", false, true, false, false},
      {"sBitBtnScanDepth23", false, true, false, false},
      {"sBitBtnSave", true, true, false, false},  // JPEG export chosen
      {"sBitBtnLoad", true, true, false, false},
      {"sBitBtnSetup", true, true, false, false},
      {"sBitBtnSigProcNLM", false, true, false, false},
      {"sBitBtnExit", true, true, true, true},
  };
  auto enabled = [&](const char* name) { return f->Find<TControl>(name)->Enabled(); };
  ProbeConnected = 0;
  f->ChangeScanState(ssReset);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.control), r.reset_no_probe) << r.control;
  ProbeConnected = 1;
  f->ChangeScanState(ssReset);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.control), r.reset_probe) << r.control;
  f->ChangeScanState(ssPreScan);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.control), r.prescan) << r.control;
  f->ChangeScanState(ssScan);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.control), r.scan) << r.control;

  // Start and Scan share their place: Scan shows only during a pre-scan.
  for (int state : {ssReset, ssFreeze, ssPreScan, ssScan}) {
    f->ChangeScanState(state);
    EXPECT_EQ(f->sBitBtnStart->Visible(), state != ssPreScan) << StateName(state);
    EXPECT_EQ(f->sBitBtnScan->Visible(), state == ssPreScan) << StateName(state);
  }
}

// Entering a state again is no shortcut: it lays the state out anew. Only the frozen result keeps
// its images, progress and volume.
TEST_F(ScanStateMachine, EnteringTheSameStateAgainLaysItOutAnew) {
  ProbeConnected = 1;
  const struct {
    int state;
    bool cleared;
  } cases[] = {{ssReset, true}, {ssPreScan, true}, {ssScan, true}, {ssFreeze, false}};
  for (const auto& c : cases) {
    f->ChangeScanState(c.state);
    TBitmap* images[] = {f->ImagePreScan->Picture()->Bitmap(), f->ImageHori->Picture()->Bitmap(),
                         f->ImageVert->Picture()->Bitmap(), f->ImageROI->Picture()->Bitmap()};
    for (TBitmap* b : images) b->SetPixelValue(5, 5, b->ColorToPixelValue(clWhite));
    f->sLabelTheScanningStatus->SetCaption(": 50%");
    f->SetCurrentVolume(77);

    f->ChangeScanState(c.state);
    EXPECT_EQ(MainScanState, c.state);
    for (TBitmap* b : images)
      EXPECT_EQ(b->PixelColor(5, 5), c.cleared ? clBlack : clWhite) << StateName(c.state);
    EXPECT_EQ(f->sLabelTheScanningStatus->Caption(), c.cleared ? ": 0%" : ": 50%")
        << StateName(c.state);
    EXPECT_EQ(CurrentVolume, c.cleared ? 0 : 77) << StateName(c.state);
  }
}

TEST(RotationPositions, StoredAsSixTwelveOrTwentyFour) {
  const int32_t cases[][2] = {{-5, 6}, {0, 6}, {6, 6}, {7, 12}, {12, 12}, {23, 12}, {24, 24}, {1000, 24}};
  for (const auto& c : cases) {
    StoreRotationPositions(c[0]);
    EXPECT_EQ(CurrentRotationPositions(), c[1]) << c[0];
    EXPECT_EQ(RotationPositions.load(), c[1]) << c[0];
  }
}

}  // namespace
