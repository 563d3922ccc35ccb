// The program's window on an emulated probe, for the end-to-end tests.
#include "tests/verification_app/program_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/belmarin_core32.h"
#include "platform/emulator/phantom_select.h"
#include "platform/os/mm_time.h"
#include "platform/emulator/emulator_backend.h"
#include "tests/support/timeout_scale.h"
#include "verification/form_utils.h"

namespace verifytest {

namespace {
// The test process ends as the program does: every form goes before the exit begins.
class QtApplicationAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { vclqt::ReleaseAllForms(); }
};
// Registering from a static initialiser puts the environment in place before main runs the tests.
// Google Test takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kQtApplicationAtEnd =
    ::testing::AddGlobalTestEnvironment(new QtApplicationAtEnd);
}  // namespace

ProgramHost::ProgramHost(const std::string& scene, const std::string& language)
    : ProgramHost(MakePhantomFromText(scene), language) {}

ProgramHost::ProgramHost(std::shared_ptr<EchoSource> echoes, const std::string& language) {
  setenv("XDG_DOCUMENTS_DIR", documents.path().c_str(), 1);
  if (!language.empty())
    documents.Write("Melvane/BelmarinVerification/BV.INI", "[SETTINGS]\nLANGUAGE=" + language + "\n");
  EmulatedProbeConfig config;
  config.Echoes = std::move(echoes);
  probe = std::make_shared<EmulatedProbe>(config);
  UseEmulatedProbe(probe);

  app_ = std::make_unique<TApplication>();
  app_->Initialize();
  Application = app_.get();
  app_->CreateForm(FormMain);
  form = FormMain;
  watcher_ = std::make_unique<TTimer>(app_.get());
  watcher_->SetInterval(5);
  watcher_->OnTimer = [this](TObject*) { Watch(); };
  watcher_->SetEnabled(true);
}

ProgramHost::~ProgramHost() {
  watcher_.reset();
  on_tick = nullptr;
  // The library stays loaded for the whole process and keeps a probe it has found for as long as
  // that probe answers, even after the next host has put its own probe on the bus: the probe goes
  // as a user takes it away, and the library's poll has seen it gone before the next host begins.
  // The library answers that only while started.
  probe->Unplug();
  const bool started_here = StartCore(nullptr) == crOk;
  EXPECT_TRUE(WaitFor([] { return IsProbeConnected() == crNoProbe; })) << "the library still has the probe";
  if (started_here) StopCore();
  if (form->Visible()) form->Close();
  app_.reset();
  FormMain = nullptr;
  Application = nullptr;
}

// Appends a state only when it differs from the last one kept, so bar positions 24, 24, 23 leave
// two entries. WaitFor and RunVerification call this directly too, so on_tick can run outside the
// timer's beat.
void ProgramHost::Watch() {
  std::pair<std::string, TProgressBarState> shown{form->LabelProbeAttached->Caption(),
                                                  form->ProgressBarProbeAttached->State()};
  if (indicator.empty() || indicator.back() != shown) indicator.push_back(shown);
  TProgressBar* bar = form->ProgressBarCalibrateProgress;
  std::pair<int, TProgressBarState> at{bar->Position(), bar->State()};
  if (progress.empty() || progress.back() != at) progress.push_back(at);
  if (on_tick) on_tick();
  // on_tick has already run, so it can still see the open message. Text and kind are stored before
  // the click that answers it.
  if (TForm* dialog = ActiveMessageDialog()) {
    messages.push_back(MessageDialogText(dialog));
    message_types.push_back(MessageDialogType(dialog));
    dialog->Find<TButton>("Yes")->Click();
  }
}

bool ProgramHost::WaitFor(const std::function<bool()>& condition, int limit_ms) {
  const DWORD start = timeGetTime();
  while (!condition()) {
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32. The condition is tested before the clock, so one that already holds
    // succeeds even with a limit of 0.
    if (timeGetTime() - start >= static_cast<DWORD>(testsupport::ScaledLimit(std::chrono::milliseconds(limit_ms)).count()))
      return false;
    Delay(5);
  }
  // The state that met the condition is on record even when no watcher tick came after it.
  Watch();
  return true;
}

bool ProgramHost::ShowAndAttach() {
  form->Show();
  return WaitFor([&] {
    return form->ProgressBarProbeAttached->State() == pbsNormal && form->Button1->EnabledInParents();
  });
}

bool ProgramHost::RunVerification() {
  // Only the bar's record restarts with each run; `messages` and `message_types` keep growing over
  // the host's life, and tests count on that.
  progress.clear();
  // As a user: only what is enabled can be pressed.
  if (!form->Button1->EnabledInParents()) return false;
  form->Button1->Click();
  if (!form->ButtonCalibrate->EnabledInParents()) return false;
  form->ButtonCalibrate->Click();
  Watch();
  return true;
}

std::string ProgramHost::Render(const std::string& name) {
  std::filesystem::create_directories("renders");
  std::string path = "renders/verification_" + name + ".png";
  return RenderFormToPng(form, path) ? path : std::string();
}

std::string ProgramHost::SettingsFile() const {
  return documents.path() + "/Melvane/BelmarinVerification/BV.INI";
}

bool ProgramHost::ButtonsAllEnabled() const {
  return form->Button1->Enabled() && form->ButtonCalibrate->Enabled() && form->ButtonExit->Enabled();
}

// A failed ASSERT leaves this function but not the test that called it, which then carries on.
void ExpectLibrarySetUpForTheTank() {
  int32_t value = 0;
  ASSERT_EQ(GetRotationPositions(&value), crOk);
  EXPECT_EQ(value, 24);
  ASSERT_EQ(GetPhantomCorrection(&value), crOk);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(GetScanDepth(&value), crOk);
  EXPECT_EQ(value, 10);
  ASSERT_EQ(GetOverlayActive(&value), crOk);
  EXPECT_EQ(value, 0);
}

}  // namespace verifytest
