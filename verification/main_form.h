// TFormMain, the verification program's single window: the tank instructions, the probe
// indicator, the verification run and its verdict, and the language selector.
//
// Its handlers live in files by responsibility: construction, show, close and the language in
// main_form.cpp; the timer tick with the probe indicator in probe_indicator.cpp; Yes, Verify and
// the verdict in verification_run.cpp. Everything runs on the user-interface thread; timer ticks
// and the library's callbacks run nested inside the run's waits and inside open dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"

class TFormMain : public TForm {
 public:
  explicit TFormMain(TComponent* owner);
  const char* ClassName() const override { return "TFormMain"; }

  // Handlers named by the layout.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TimerUpdateTimeAndDateTimer(TObject* Sender);
  void Button1Click(TObject* Sender);
  void ButtonCalibrateClick(TObject* Sender);
  void ButtonExitClick(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void LabelSoftwareVersionMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y);
  // Sets the translatable captions in the language in effect.
  void SetLanguage();

  void SetChildrenEnabled(TControl* parent, bool enabled);
  void SetButtonsEnabled(TButton* button, bool flag);

  TPanel* Panel1;
  TPanel* Panel8;
  TPanel* Panel2;
  TLabel* LabelSoftwareVersion;
  TLabel* LabelFirmwareVersion;
  TPanel* Panel3;
  TPanel* Userguide;
  TLabel* LabelUserGuide;
  TMemo* Memo1;
  TMemo* Memo2;
  TImage* Image3;
  TLabel* LabelQuestion;
  TButton* Button1;
  TPanel* VerificationPanel;
  TLabel* LabelCalibrate;
  TProgressBar* ProgressBarCalibrateProgress;
  TButton* ButtonCalibrate;
  TPanel* ResultPanel;
  TLabel* LabelResult;
  TLabel* LabelVerificationResult;
  TPanel* Panel4;
  TPanel* PanelOverview;
  TLabel* LabelProbeAttached;
  TProgressBar* ProgressBarProbeAttached;
  TPanel* Panel5;
  TLabel* Label1;
  TComboBox* ComboBox1;
  TButton* ButtonExit;
  TTimer* TimerUpdateTimeAndDate;

 private:
  // The verification run's steps (verification_run.cpp).
  enum class ScanWaitEnd { Complete, ProbeRemoved, TimedOut };
  bool CountDown();
  ScanWaitEnd WaitForScan();
  void EndRunEnabled();
  void ShowVerdict();
  void ShowFailure();
  // The attach sequence of the probe indicator (probe_indicator.cpp).
  void ShowProbeAttaching();
  void ShowNoProbe();
  // ShowProbeText sets LabelProbeAttached, ShowRunStatus LabelCalibrate, to tr(`english`); each
  // keeps `english` (the state shown) for SetLanguage to show again in a new language.
  void ShowProbeText(const std::string& english);
  void ShowRunStatus(const std::string& english);

  std::string ProbeText = "Probe not attached";
  std::string RunStatus = "Verification Finished";
};

extern TFormMain* FormMain;

// Longest wait of a run for the scan's next frame. A scan delivers all 24 frames in about 3 s; one
// that stops halfway ends the wait this long after its last frame, and the run counts as failed.
constexpr uint32_t ScanWaitLimitMs = 30000;

// 1 while the library reports a probe; set by the timer tick.
extern uint8_t ProbeState;
// ProbeState at the end of the previous tick; -1 before the first, so that it counts as a change.
extern int32_t PreviousProbeState;
// Failed verdicts since the window was created; a pass leaves it, only a new window resets it.
extern int32_t FailureCount;
