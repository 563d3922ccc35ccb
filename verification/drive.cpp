// The driven run: a watcher timer reports what the window shows and answers the failure messages,
// while the run itself goes through the window's buttons.
#include "verification/drive.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/os/mm_time.h"
#include "platform/vcl/message_dialogs.h"
#include "verification/form_utils.h"
#include "verification/main_form.h"
#include "verification/texts.h"

namespace {

// Runs the verification as a user would, with two actors on one thread: DriveVerification clicks
// the buttons and waits, while a Watcher on a 20 ms timer reports changes and answers failure
// messages. The timer is needed because a run and its dialogs block inside the click, where only
// nested message handling still gets through. They meet in dialog_text, which Look fills and the
// driver clears before each run, so that a message can be told from a run that ended without one.
const char* StateName(TProgressBarState s) {
  switch (s) {
    case pbsNormal: return "green";
    case pbsError: return "red";
    case pbsPaused: return "yellow";
  }
  return "?";
}

// "out.png" becomes "out-message.png", and a name without a dot gets the suffix at its end. An
// empty path stays empty, which turns saving of the dialog off.
std::string DialogPngPath(const std::string& png) {
  if (png.empty()) return "";
  size_t dot = png.rfind('.');
  return dot == std::string::npos ? png + "-message" : png.substr(0, dot) + "-message" + png.substr(dot);
}

// Prints the window's changes as they happen and presses Yes on every failure message.
class Watcher {
 public:
  Watcher(TFormMain* form, std::string dialog_png)
      : form_(form), dialog_png_(std::move(dialog_png)), start_(timeGetTime()),
        timer_(new TTimer(Application)) {
    timer_->SetInterval(20);
    timer_->OnTimer = [this](TObject*) { Look(); };
    timer_->SetEnabled(true);
  }
  // The timer's handler captures this object, so the timer has to go with it rather than live on
  // under Application.
  ~Watcher() { delete timer_; }

  void Say(const std::string& what) {
    std::printf("[%6.1f s] %s\n", (timeGetTime() - start_) / 1000.0, what.c_str());
    std::fflush(stdout);
  }
  // Each value is compared with the one last reported, so an unchanged window prints nothing.
  void Look() {
    std::string probe = form_->LabelProbeAttached->Caption() + " (" +
                        StateName(form_->ProgressBarProbeAttached->State()) + ")";
    if (probe != probe_) Say("probe indicator: " + (probe_ = probe));
    if (form_->LabelCalibrate->Caption() != status_)
      Say("status: " + (status_ = form_->LabelCalibrate->Caption()));
    TProgressBar* bar = form_->ProgressBarCalibrateProgress;
    if (bar->Position() != position_) {
      position_ = bar->Position();
      // The bar counts down while the pre-scan runs (yellow) and up with the scan's frames.
      if (bar->State() == pbsPaused) {
        // Thins out the countdown: position 18 is printed, 17 is not.
        if (position_ % 6 == 0) Say("countdown " + std::to_string(position_));
      } else if (position_ > 0) {
        Say("scan: frame " + std::to_string(position_) + " of " + std::to_string(bar->Max()));
      }
    }
    if (TForm* dialog = ActiveMessageDialog()) {
      if (dialog != answered_) {
        // Marked before the click, so a later tick that still finds this dialog open does not
        // press Yes twice.
        answered_ = dialog;
        dialog_text = MessageDialogText(dialog);
        Say("message \"" + dialog->Caption() + "\": " + dialog_text);
        if (!dialog_png_.empty() && RenderFormToPng(dialog, dialog_png_))
          Say("message saved to " + dialog_png_);
        Say("press Yes on the message");
        dialog->Find<TButton>("Yes")->Click();
      }
    } else {
      // Gone: the next message may be built where this one was, and must be answered too.
      answered_ = nullptr;
    }
  }
  std::string dialog_text;

 private:
  TFormMain* form_;
  std::string dialog_png_;
  DWORD start_;
  TTimer* timer_;
  std::string probe_, status_;
  // Lies outside the bar's range, so the first look takes over the bar's actual position.
  int position_ = -1;
  TForm* answered_ = nullptr;
};

// Tests the condition before the clock, so one that already holds succeeds even with a limit of 0.
// The unsigned difference stays right when the millisecond clock wraps.
bool WaitFor(const std::function<bool()>& condition, DWORD limit_ms) {
  const DWORD start = timeGetTime();
  while (!condition()) {
    if (timeGetTime() - start >= limit_ms) return false;
    Delay(5);
  }
  return true;
}

// Presses `button` as a person would, once it is enabled. False, with a message, when it was not
// enabled within `limit_ms`.
bool PressWhenEnabled(Watcher& watcher, TButton* button, DWORD limit_ms) {
  if (!WaitFor([&] { return button->EnabledInParents(); }, limit_ms)) {
    watcher.Say("\"" + button->Caption() + "\" did not become enabled within " +
                std::to_string(limit_ms / 1000) + " s; giving up");
    return false;
  }
  watcher.Say("press \"" + button->Caption() + "\"");
  button->Click();
  return true;
}

}  // namespace

int DriveVerification(TFormMain* form, const DriveOptions& options) {
  Watcher watcher(form, DialogPngPath(options.PngPath));
  watcher.Say("window shown; waiting for the probe");
  form->Show();
  auto ready = [&] {
    return form->LabelProbeAttached->Caption() == tr("Probe Attached") &&
           form->Button1->EnabledInParents();
  };
  if (!WaitFor(ready, static_cast<DWORD>(options.ProbeWaitMs))) {
    watcher.Say("no probe attached; giving up");
    form->Close();
    return 2;
  }

  int status = 1;
  for (int run = 1; run <= options.Runs; ++run) {
    watcher.dialog_text.clear();
    if (options.Runs > 1) watcher.Say("run " + std::to_string(run) + " of " + std::to_string(options.Runs));
    // After an aborted run Yes stays disabled until the probe is back.
    const DWORD limit = static_cast<DWORD>(options.ProbeWaitMs);
    if (!PressWhenEnabled(watcher, form->Button1, limit) ||
        !PressWhenEnabled(watcher, form->ButtonCalibrate, limit)) {
      status = 2;
      break;
    }
    watcher.Look();
    const std::string verdict = form->LabelVerificationResult->Caption();
    if (!verdict.empty() && verdict == tr("PASSED!")) {
      watcher.Say("verdict: " + verdict);
      status = 0;
    } else if (!verdict.empty()) {
      watcher.Say("verdict: failed: " + verdict);
      status = 1;
    } else if (!watcher.dialog_text.empty()) {
      watcher.Say("verdict: failed (message shown)");
      status = 1;
    } else {
      watcher.Say("verdict: none, the run was aborted");
      status = 1;
    }
  }
  if (!options.PngPath.empty()) {
    if (RenderFormToPng(form, options.PngPath)) watcher.Say("window saved to " + options.PngPath);
    else watcher.Say("could not save the window to " + options.PngPath);
  }
  form->Close();
  return status;
}
