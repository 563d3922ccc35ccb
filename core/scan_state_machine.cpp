// The main window's scan state machine: the state setter, the click handler that every command
// goes through, the per-state layout of images and buttons, and the key hook. The command buttons
// sit on a disabled panel: their Enabled and Visible properties only show the state.
#include "core/scan_state_machine.h"

#include <initializer_list>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/startup_form_stubs.h"
#include "engine/drawing/slice_palette.h"
#include "engine/link/probe_commands.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/os/win_messages.h"

void StoreRotationPositions(int32_t n) {
  RotationPositions = n <= 6 ? 6 : n >= 24 ? 24 : 12;
}

int32_t CurrentRotationPositions() { return RotationPositions; }

void TDarkForm::ChangeScanState(int state) {
  MainScanState = state;
  UpdateScanPanels();
  UpdateScanButtons();
  // Also for an unchanged state: the engine repeats its probe command.
  SetScanState(MainScanState);
}

void TDarkForm::OnClickScanHandler(TObject* Sender) {
  if (Sender == sBitBtnStart || Sender == sBitBtnScan) {
    switch (MainScanState) {
      case ssReset:
      case ssFreeze: ChangeScanState(ssPreScan); break;
      case ssPreScan: ChangeScanState(ssScan); break;
      case ssScan: ChangeScanState(ssFreeze); break;
      default: break;  // ssInit: the probe is not ready
    }
    if (sBitBtnStart->Visible()) sBitBtnStart->Repaint();
    if (sBitBtnScan->Visible()) sBitBtnScan->Repaint();
  } else if (Sender == sBitBtnClearAndRestart || Sender == sBitBtnRestartResidual) {
    if (Sender == sBitBtnClearAndRestart) {
      // Clear / New Patient.
      PhantomCorrection = 0;
      sBitBtnHysterectomy->SetDown(false);
      sBitBtnHysterectomy->SetGlyph(nullptr);
      sBitBtnGenderAndScanDepthClick(nullptr);
      ResetVolumes(true);
    }
    ChangeScanState(ssReset);
  }
  FocusPanel(sPanelImgs);
}

namespace {

void ClearImages(TDarkForm* form) {
  for (TImage* image : {form->ImagePreScan, form->ImageROI, form->ImageHori, form->ImageVert})
    ClearImage(image);
}

}  // namespace

void TDarkForm::UpdateScanPanels() {
  switch (MainScanState) {
    case ssInit: {
      // Both image arrangements are laid out once, the plane images first, so that each has its
      // size before it is first shown. Pending messages run in between.
      ClearImages(this);
      ImagePreScan->Hide();
      PanelScanImgs->Show();
      ::Application->ProcessMessages();
      FormResize(nullptr);
      PanelScanImgs->Hide();
      ImagePreScan->Show();
      ::Application->ProcessMessages();
      FormResize(nullptr);
      PanelScanImgs->Hide();
      sLabelCurrVolume->Hide();
      sPanelROI->Hide();
      break;
    }
    case ssReset:
    case ssPreScan:
      ClearImages(this);
      ImagePreScan->Show();
      PanelScanImgs->Hide();
      sLabelCurrVolume->Hide();
      sPanelROI->Hide();
      break;
    case ssFreeze:
      ImagePreScan->Hide();
      PanelScanImgs->Show();
      sLabelCurrVolume->Show();
      sPanelROI->Show();
      break;
    case ssScan:
      ClearImages(this);
      ImagePreScan->Hide();
      PanelScanImgs->Show();
      PanelScanImgs->Repaint();
      sLabelCurrVolume->Hide();
      sPanelROI->Hide();
      break;
    default:
      break;
  }
}

void TDarkForm::UpdateScanButtons() {
  const bool probe = ProbeConnected != 0;
  const int state = MainScanState;
  if (state == ssInit) {
    ClearImages(this);
    ShowProgress(0);
    SetCurrentVolume(0);
    ResetVolumes(true);
    sBitBtnRestartResidual->Hide();
    sPanelVolumesHolder->Hide();
    sBitBtnSigProcGauss->SetEnabled(false);
    sBitBtnSigProcNLM->SetEnabled(false);
    // Each start button is laid out once to fill its container; Scan is then hidden again.
    sBitBtnScan->SetAlign(alClient);
    sBitBtnScan->Show();
    sBitBtnScan->Hide();
    sBitBtnStart->SetAlign(alClient);
    sBitBtnStart->Show();
    sBitBtnExit->SetEnabled(true);
    return;
  }
  if (state != ssReset && state != ssFreeze && state != ssPreScan && state != ssScan) return;

  const bool ready = state == ssReset || state == ssFreeze;  // between examinations
  const bool live = state == ssPreScan;
  const bool scanning = state == ssScan;

  sBitBtnStart->SetEnabled(!scanning && probe);
  sBitBtnStart->SetVisible(!live);
  sBitBtnScan->SetEnabled(!scanning && probe);
  sBitBtnScan->SetVisible(live);
  sBitBtnClearAndRestart->SetEnabled(state == ssFreeze ? probe : !scanning);
  sBitBtnGenderFemale->SetEnabled(ready && probe);
  sBitBtnGenderMale->SetEnabled(ready && probe);
  if (ready) sBitBtnHysterectomy->SetVisible(sBitBtnGenderFemale->Down());
  sBitBtnHysterectomy->SetEnabled(ready && sBitBtnGenderFemale->Enabled());
  for (TControl* depth : std::initializer_list<TControl*>{sPanelScanDepth, sBitBtnScanDepth10,
                                                          sBitBtnScanDepth16, sBitBtnScanDepth23})
    depth->SetEnabled(ready && probe);
  sBitBtnSave->SetEnabled(ready && (ExportJpeg || ExportDicom));
  for (TControl* button : std::initializer_list<TControl*>{sBitBtnLoad, sBitBtnPrint, sBitBtnSetup})
    button->SetEnabled(ready);
  sBitBtnSigProcGauss->SetEnabled(ready && probe);
  sBitBtnSigProcNLM->SetEnabled(ready && probe);
  if (state == ssReset) {
    sBitBtnRestartResidual->Hide();
    sPanelVolumesHolder->Hide();
  }
  sBitBtnExit->SetEnabled(true);
  if (state != ssFreeze) {
    ShowProgress(0);
    SetCurrentVolume(0);
  }
}

void TDarkForm::AppMessage(TMsg& Msg, bool& Handled) {
  if (Msg.message != WM_KEYDOWN) return;
  // The setup dialog takes its own keys.
  if (BM_PatientForm && BM_PatientForm->Visible()) return;
  Handled = true;
  const WPARAM key = Msg.wParam;
  switch (MainScanState) {
    case ssReset:
    case ssFreeze:
    case ssPreScan:
      if (key == VK_RETURN)
        OnClickScanHandler(sBitBtnClearAndRestart);
      else if (key == VK_SPACE)
        OnClickScanHandler(sBitBtnStart);
      break;
    case ssScan:
      if (key == VK_RETURN) OnClickScanHandler(sBitBtnClearAndRestart);
      break;
    default:
      break;  // ssInit: no key acts
  }
}
