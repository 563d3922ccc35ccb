// TFormMain: construction from its layout, show and close, the language selector and captions.
#include "verification/main_form.h"

#include "platform/os/mm_time.h"
#include "platform/vcl/sys_utils.h"
#include "verification/certificate.h"
#include "verification/core_exports.h"
#include "verification/core_image.h"
#include "verification/form_utils.h"
#include "verification/phantom_analysis.h"
#include "verification/settings.h"
#include "verification/texts.h"

// Builds the window from its layout, ties the core library's life to showing and closing it, and
// keeps the captions in the chosen language. The constructor binds the layout first, because the
// rest of it works through the bound control pointers. FormShow starts the core before it lets the
// timer tick, and FormClose undoes the two in reverse. Captions that change with state go through
// ShowProbeText and ShowRunStatus, which remember the English key so that SetLanguage can
// translate it again.
TFormMain* FormMain = nullptr;
uint8_t ProbeState = 0;
int32_t PreviousProbeState = -1;
int32_t FailureCount = 0;

namespace {

// The names are plain strings matched against the layout, so the compiler cannot catch a mismatch:
// a control or handler renamed there must be renamed here too.
const FormBinding<TFormMain> kFormMainBindings[] = {
    BindEvent("FormShow", &TFormMain::FormShow),
    BindEvent("FormClose", &TFormMain::FormClose),
    BindEvent("TimerUpdateTimeAndDateTimer", &TFormMain::TimerUpdateTimeAndDateTimer),
    BindEvent("Button1Click", &TFormMain::Button1Click),
    BindEvent("ButtonCalibrateClick", &TFormMain::ButtonCalibrateClick),
    BindEvent("ButtonExitClick", &TFormMain::ButtonExitClick),
    BindEvent("ComboBox1Change", &TFormMain::ComboBox1Change),
    BindEvent("LabelSoftwareVersionMouseDown", &TFormMain::LabelSoftwareVersionMouseDown),
    BindField("Panel1", &TFormMain::Panel1),
    BindField("Panel8", &TFormMain::Panel8),
    BindField("Panel2", &TFormMain::Panel2),
    BindField("LabelSoftwareVersion", &TFormMain::LabelSoftwareVersion),
    BindField("LabelFirmwareVersion", &TFormMain::LabelFirmwareVersion),
    BindField("Panel3", &TFormMain::Panel3),
    BindField("Userguide", &TFormMain::Userguide),
    BindField("LabelUserGuide", &TFormMain::LabelUserGuide),
    BindField("Memo1", &TFormMain::Memo1),
    BindField("Memo2", &TFormMain::Memo2),
    BindField("Image3", &TFormMain::Image3),
    BindField("LabelQuestion", &TFormMain::LabelQuestion),
    BindField("Button1", &TFormMain::Button1),
    BindField("VerificationPanel", &TFormMain::VerificationPanel),
    BindField("LabelCalibrate", &TFormMain::LabelCalibrate),
    BindField("ProgressBarCalibrateProgress", &TFormMain::ProgressBarCalibrateProgress),
    BindField("ButtonCalibrate", &TFormMain::ButtonCalibrate),
    BindField("ResultPanel", &TFormMain::ResultPanel),
    BindField("LabelResult", &TFormMain::LabelResult),
    BindField("LabelVerificationResult", &TFormMain::LabelVerificationResult),
    BindField("Panel4", &TFormMain::Panel4),
    BindField("PanelOverview", &TFormMain::PanelOverview),
    BindField("LabelProbeAttached", &TFormMain::LabelProbeAttached),
    BindField("ProgressBarProbeAttached", &TFormMain::ProgressBarProbeAttached),
    BindField("Panel5", &TFormMain::Panel5),
    BindField("Label1", &TFormMain::Label1),
    BindField("ComboBox1", &TFormMain::ComboBox1),
    BindField("ButtonExit", &TFormMain::ButtonExit),
    BindField("TimerUpdateTimeAndDate", &TFormMain::TimerUpdateTimeAndDate),
};

}  // namespace

TFormMain::TFormMain(TComponent* owner) : TForm(owner) {
  // The control pointers have no initialisers, so nothing before this call may use them.
  LoadBoundLayout(this, "verification/FormMain", kFormMainBindings);

  SettingsFolder = GetSettingsFolder(true);
  // Must precede ComboBox1Change and SetLanguage below, which both depend on the language in
  // effect.
  CurrentLanguage = ReadLanguageSetting(SettingsFolder);
  // The memo follows the file's exact spelling; the lookup and the selector ignore letter case.
  Memo1->SetVisible(CurrentLanguage != "French");
  Memo2->SetVisible(CurrentLanguage == "French");
  // The null sender only moves the selector to the language just read; nothing is written back to
  // the settings, and the captions need the separate SetLanguage call.
  ComboBox1Change(nullptr);
  SetLanguage();

  // Delay sleeps 1 ms at a time; at the default Windows clock tick, up to about 15.6 ms, each
  // sleep could last far longer.
  timeBeginPeriod(1);  // kept for the life of the process
  TimerUpdateTimeAndDate->SetEnabled(false);
  // The certificate gesture needs Tag 1, so it stays off until a probe is seen.
  LabelSoftwareVersion->SetTag(0);
  // The form also owns components that are not windowed controls, such as its timer; the cast
  // yields null for them and they are skipped.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Components(i))) w->SetDoubleBuffered(true);
  SetChildrenEnabled(Panel3, true);
  ButtonExit->SetEnabled(true);
  ProgressBarCalibrateProgress->SetMin(0);
  // One step for each of the 24 slice images of a scan.
  ProgressBarCalibrateProgress->SetMax(24);
  ProgressBarProbeAttached->SetState(pbsError);
  VerificationPassed = 0;
  AnalysisDone = 0;
  // A new window knows no probe and no failed verdict yet, whatever an earlier window saw.
  ProbeState = 0;
  PreviousProbeState = -1;
  FailureCount = 0;
  LabelVerificationResult->SetCaption("");
}

void TFormMain::FormShow(TObject*) {
  StartCore(HandleCoreImage);
  UseDarkSkin(0);
  SetChildrenEnabled(VerificationPanel, false);
  SetChildrenEnabled(ResultPanel, false);
  TimerUpdateTimeAndDate->SetEnabled(true);
}

// The timer stops first, so that no tick can reach the core after StopCore.
void TFormMain::FormClose(TObject*, TCloseAction&) {
  TimerUpdateTimeAndDate->SetEnabled(false);
  StopCore();
}

void TFormMain::ButtonExitClick(TObject*) { Close(); }

void TFormMain::SetLanguage() {
  // The probe text and the run's status show the state they showed, now in this language.
  ShowProbeText(ProbeText);
  ShowRunStatus(RunStatus);
  LabelResult->SetCaption(tr("Result:"));
  ButtonExit->SetCaption(tr("Exit"));
  Button1->SetCaption(tr("Yes"));
  ButtonCalibrate->SetCaption(tr("Verify"));
  LabelUserGuide->SetCaption(tr("User Instructions"));
  LabelQuestion->SetCaption(tr("Have you followed the user instructions?"));
  Panel8->SetCaption(tr("Belmarin Verification"));
  Label1->SetCaption(tr("Language:"));
}

// `english` must be the untranslated key, or a later language change could not look it up.
// SetLanguage passes ProbeText itself, and that self-assignment leaves the string intact.
void TFormMain::ShowProbeText(const std::string& english) {
  ProbeText = english;
  LabelProbeAttached->SetCaption(tr(english));
}

void TFormMain::ShowRunStatus(const std::string& english) {
  RunStatus = english;
  LabelCalibrate->SetCaption(tr(english));
}

void TFormMain::ComboBox1Change(TObject* Sender) {
  if (Sender) {
    const std::string chosen = ComboBox1->Text();
    WriteLanguageSetting(SettingsFolder, chosen);
    CurrentLanguage = chosen;
    // Relies on the selector's order: item 1 must be French, while the constructor goes by name.
    // Reordering the items would show the wrong memo.
    Memo1->SetVisible(ComboBox1->ItemIndex() != 1);
    Memo2->SetVisible(ComboBox1->ItemIndex() == 1);
    SetLanguage();
  } else {
    // Stays -1 when no item matches, which leaves the selector without a choice. A match at item 1
    // sets 1 and ends the loop, so the first match wins.
    int found = -1;
    for (int i = 0; i < ComboBox1->Items()->Count() && found < 0; ++i)
      if (AnsiSameText(ComboBox1->Items()->Strings(i), CurrentLanguage)) found = i;
    ComboBox1->SetItemIndex(found);
  }
  // The verdict has no stored English key, so it is blanked rather than left in the previous
  // language.
  LabelVerificationResult->SetCaption("");
}

void TFormMain::LabelSoftwareVersionMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int,
                                              int) {
  HandleVersionLabelMouseDown(this, LabelSoftwareVersion, Button, Shift);
}

// The leading :: picks the free function; without it the name would find this two-parameter method
// and the call would not compile.
void TFormMain::SetChildrenEnabled(TControl* parent, bool enabled) {
  ::SetChildrenEnabled(this, parent, enabled);
}

void TFormMain::SetButtonsEnabled(TButton* button, bool flag) {
  ::SetButtonsEnabled(this, button, flag);
}
