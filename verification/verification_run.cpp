// Yes, Verify and the verdict: the verification run with its countdown and waits, and the
// escalating failure messages.
#include "platform/os/mm_time.h"
#include "platform/vcl/message_dialogs.h"
#include "verification/core_exports.h"
#include "verification/form_utils.h"
#include "verification/main_form.h"
#include "verification/phantom_analysis.h"
#include "verification/texts.h"

namespace {

struct FailureMessage {
  TMsgDlgType type;
  const char* text;
};

// First and second failure, English and French.
const FailureMessage kEnglishFailures[2] = {
    {mtInformation,
     "Please remove the Probe. Dry and clean the probe tip with paper. Ensure you have filled water "
     "0.5inch/1.5cm from top. Wait 10 minutes to let the water settle. Place the probe on the "
     "Verification Test Tool and try again."},
    {mtConfirmation,
     "Please remove the Probe. Dry and clean the probe tip with paper. Wait 10 minutes to eliminate "
     "air bubbles. Place the probe on the Verification Test Tool and try again. "},
};
const FailureMessage kFrenchFailures[2] = {
    {mtInformation,
     "Merci d\u2019enlever la sonde . Nettoyer et s\u00e9cher la sonde avec du papier. Assurez vous "
     "d\u2019avoir rempli de l\u2019eau jusqu\u2019\u00e0 1.5 cm du haut du recipient. Attendre 10 "
     "miuntes que l\u2019eau se stabilize et placer la sonde dans l\u2019outil de verification et "
     "r\u00e9essayer."},
    {mtInformation,
     "Merci d\u2019enlever la sonde . Nettoyer et s\u00e9cher la sonde avec du papier.  Attendre 10 "
     "minutes pour l\u2019\u00e9limination des bulles d\u2019air. Placer et tenir la sonde droite "
     "dans l\u2019outil de verification pendant toute la dur\u00e9e du scan."},
};

bool ProbePresent() { return IsProbeConnected() == crOk; }

}  // namespace

void TFormMain::Button1Click(TObject*) {
  LabelVerificationResult->SetCaption("");
  SetChildrenEnabled(Userguide, false);
  SetChildrenEnabled(VerificationPanel, true);
  SetChildrenEnabled(ResultPanel, false);
}

void TFormMain::ButtonCalibrateClick(TObject*) {
  AnalysisDone = 0;
  VerificationPassed = 0;
  // No second run and no exit while this one runs; the language selector stays usable.
  SetButtonsEnabled(nullptr, true);
  ShowRunStatus("Verification in progress, please wait...");
  ProgressBarCalibrateProgress->SetState(pbsPaused);

  Restart();
  Delay(1000);
  PreScan();
  if (!CountDown()) {
    SetButtonsEnabled(nullptr, false);
    return;
  }
  ProgressBarCalibrateProgress->Repaint();
  Delay(200);
  ProgressBarCalibrateProgress->SetState(pbsNormal);

  ClearFrameStore();
  Delay(500);
  Scan();
  const ScanWaitEnd waited = WaitForScan();
  if (waited == ScanWaitEnd::ProbeRemoved) {
    SetButtonsEnabled(nullptr, false);
    return;
  }
  if (waited == ScanWaitEnd::TimedOut) {
    // The scan stopped halfway and stands in the library: back to rest, and the run fails.
    Restart();
    VerificationPassed = 0;
  } else {
    ProgressBarCalibrateProgress->SetPosition(ProgressBarCalibrateProgress->Max());
    ProgressBarCalibrateProgress->Repaint();
  }
  ShowRunStatus("Verification Finished");
  // The last frame and the result image, with the analysis, normally arrive in this second.
  if (waited == ScanWaitEnd::Complete) Delay(1000);

  SetButtonsEnabled(nullptr, false);
  SetChildrenEnabled(Panel3, true);
  ShowVerdict();
}

// The pre-scan runs while the bar counts down from its maximum to its minimum, about 2.5 s.
// False when the probe went.
bool TFormMain::CountDown() {
  for (int p = ProgressBarCalibrateProgress->Max(); p >= ProgressBarCalibrateProgress->Min(); --p) {
    ProgressBarCalibrateProgress->SetPosition(p);
    for (int i = 0; i < 10; ++i) Delay(10);
    if (!ProbePresent()) return false;
  }
  return true;
}

// Waits for frame 23 (or the analysis); removing the probe ends the wait, and so does a scan that
// brings no new frame for ScanWaitLimitMs. The limit counts from the latest frame, so a machine
// that delivers every frame, however slowly, never reaches it.
TFormMain::ScanWaitEnd TFormMain::WaitForScan() {
  DWORD last_frame_time = timeGetTime();
  int last_frame = ProgressBarCalibrateProgress->Position();
  while (ProgressBarCalibrateProgress->Position() < ProgressBarCalibrateProgress->Max() - 1) {
    Delay(5);
    if (!ProbePresent()) return ScanWaitEnd::ProbeRemoved;
    if (AnalysisDone) break;
    const DWORD now = timeGetTime();
    if (ProgressBarCalibrateProgress->Position() != last_frame) {
      last_frame = ProgressBarCalibrateProgress->Position();
      last_frame_time = now;
    } else if (now - last_frame_time >= ScanWaitLimitMs) {
      return ScanWaitEnd::TimedOut;
    }
  }
  return ScanWaitEnd::Complete;
}

void TFormMain::ShowVerdict() {
  // Read once: an analysis arriving while a dialog is open changes no verdict already taken.
  const bool passed = VerificationPassed != 0;
  if (passed) {
    LabelVerificationResult->SetCaption(tr("PASSED!"));
    LabelVerificationResult->Font()->SetColor(RGB(0, 128, 0));
  } else {
    ShowFailure();
  }
  SetChildrenEnabled(Userguide, true);
  SetChildrenEnabled(VerificationPanel, false);
  SetChildrenEnabled(ResultPanel, true);
  if (!passed) ++FailureCount;
}

void TFormMain::ShowFailure() {
  if (FailureCount >= 2) {
    LabelVerificationResult->SetCaption(tr("Please CALIBRATE the probe"));
    LabelVerificationResult->Font()->SetColor(RGB(255, 0, 0));
    return;
  }
  // Only the exact "English" gives the English text.
  const FailureMessage& m =
      (CurrentLanguage == "English" ? kEnglishFailures : kFrenchFailures)[FailureCount];
  MessageDlg(m.text, m.type, mbYes, 0);
}
