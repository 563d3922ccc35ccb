// The verification program's window in the test process: BelmarinCore32 linked as the program
// links it, an emulated probe on the USB kit, a scratch documents folder, and a watcher timer that
// records what a user would see and answers the failure messages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/message_dialogs.h"
#include "platform/vcl/timers.h"
#include "tests/support/test_support.h"
#include "verification/main_form.h"

namespace verifytest {

class ProgramHost {
 public:
  // `scene` as BELMARIN_PHANTOM names it; `language` non-empty: "BV.INI" holds it beforehand.
  explicit ProgramHost(const std::string& scene = "tank", const std::string& language = "");
  // The same with the emulated probe seeing `echoes`.
  ProgramHost(std::shared_ptr<EchoSource> echoes, const std::string& language);
  // Unplugs the probe and waits until the library has seen it gone, then closes the window.
  ~ProgramHost();
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  // Shows the window and waits (at most 30 s) for "Probe Attached" with the instructions enabled.
  bool ShowAndAttach();
  // Dispatches messages until `condition` holds; false when `limit_ms` passed first.
  bool WaitFor(const std::function<bool()>& condition, int limit_ms = 30000);
  // Presses Yes, then Verify, each only when it is enabled; returns when the run has ended (verdict
  // or abort). False when a button was not enabled.
  bool RunVerification();
  // Renders the window to renders/verification_<name>.png under the test's build folder.
  std::string Render(const std::string& name);

  std::string SettingsFile() const;
  bool ButtonsAllEnabled() const;

  TFormMain* form = nullptr;
  std::shared_ptr<EmulatedProbe> probe;
  testsupport::TempDir documents;

  // What the watcher saw, every 5 ms: each new (probe text, bar state) of the indicator, each new
  // (position, state) of the run's bar, and the texts and kinds of the answered messages.
  std::vector<std::pair<std::string, TProgressBarState>> indicator;
  std::vector<std::pair<int, TProgressBarState>> progress;
  std::vector<std::string> messages;
  std::vector<TMsgDlgType> message_types;
  // Called on every watcher tick (to unplug the probe at a chosen moment, to render).
  std::function<void()> on_tick;

 private:
  void Watch();
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TTimer> watcher_;
};

// Checks through the library's exports that the attach sequence set it up for the tank: 24
// positions, phantom correction on, 10 cm, overlay off.
void ExpectLibrarySetUpForTheTank();

}  // namespace verifytest
