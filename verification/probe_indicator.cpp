// The 100 ms timer tick: probe poll, library set-up on attachment, the probe indicator and the
// firmware line.
#include "platform/vcl/sys_utils.h"
#include "verification/core_exports.h"
#include "verification/form_utils.h"
#include "verification/main_form.h"
#include "verification/phantom_analysis.h"

// Polls the probe on each tick and turns the answer into ProbeState, 0 for absent and 1 for
// attached, from which the panels, the labels and the verdict flags follow. A newly found probe is
// configured once, on the step from 0 to 1. While no probe answers, the absent display is written
// again on every tick; the attach display runs only when ProbeState differs from
// PreviousProbeState, so a tick with a steady probe leaves the panels alone.
void TFormMain::TimerUpdateTimeAndDateTimer(TObject*) {
  ShortDateFormat = "YYYY-MM-DD";
  ShortTimeFormat = "HH:MM:SS";
  // Off for the rest of the tick: the attach sequence waits, and ticks must not nest.
  TimerUpdateTimeAndDate->SetEnabled(false);

  if (IsProbeConnected() != crOk) {
    ProbeState = 0;
    LabelSoftwareVersion->SetTag(0);
  } else if (ProbeState == 0) {
    ProbeState = 1;
    // SetScanDepth reconfigures the probe, which holds this tick for about two seconds.
    SetRotationPositions(24);
    SetPhantomCorrection(1);
    SetScanDepth(10);
    SetOverlayActive(0);
    LabelSoftwareVersion->SetTag(0);
  }

  if (ProbeState == 0) {
    ShowNoProbe();
  } else if (ProbeState != PreviousProbeState) {
    ShowProbeAttaching();
  }

  if (ProbeState != PreviousProbeState) {
    SetChildrenEnabled(Panel3, ProbeState != 0);
    SetChildrenEnabled(PanelOverview, false);
    // On attachment the tag reads 0 while the sequence above waits, and becomes 1 here, once
    // set-up and display are through.
    LabelSoftwareVersion->SetTag(ProbeState);
  }
  // Saved after both comparisons above; done earlier, a new probe would never reach
  // ShowProbeAttaching.
  PreviousProbeState = ProbeState;

  TimerUpdateTimeAndDate->SetInterval(100);
  TimerUpdateTimeAndDate->SetEnabled(true);
  LabelFirmwareVersion->SetCaption(FormatFirmwareVersion(GetFirmwareVersion()));
}

void TFormMain::ShowNoProbe() {
  ProgressBarProbeAttached->SetState(pbsError);
  ProgressBarProbeAttached->Repaint();
  ShowProbeText("Probe not attached");
  SetChildrenEnabled(Userguide, false);
  SetChildrenEnabled(VerificationPanel, false);
  SetChildrenEnabled(ResultPanel, false);
  ShowRunStatus("Verification in Progress");
  ProgressBarCalibrateProgress->SetPosition(0);
  AnalysisDone = 0;
  VerificationPassed = 0;
}

void TFormMain::ShowProbeAttaching() {
  ShowProbeText("Probe Found");
  LabelProbeAttached->Repaint();
  Delay(500);
  ProgressBarProbeAttached->SetState(pbsPaused);
  ProgressBarProbeAttached->Repaint();
  Delay(500);
  ShowProbeText("Probe Attached");
  ProgressBarProbeAttached->SetState(pbsNormal);
  LabelProbeAttached->Repaint();
  ProgressBarProbeAttached->Repaint();
  if (::Application) ::Application->ProcessMessages();
  AnalysisDone = 0;
  VerificationPassed = 0;
  SetChildrenEnabled(Userguide, true);
  SetChildrenEnabled(VerificationPanel, false);
  SetChildrenEnabled(ResultPanel, false);
}
