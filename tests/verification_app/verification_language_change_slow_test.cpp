// A language change keeps the probe text and the run's status true: both show the state they
// showed, in the new language, whether the probe is attached or not and whether no run has been
// made yet, a run is in progress or it has finished.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/verification_app/program_host.h"

namespace {

using verifytest::ProgramHost;

struct StatusTexts {
  const char* language;
  int item;  // in the selector
  const char* attached;
  const char* not_attached;
  const char* in_progress;
  const char* finished;
};

const StatusTexts kEnglish = {"English", 0, "Probe Attached", "Probe not attached",
                              "Verification in progress, please wait...", "Verification Finished"};
const StatusTexts kFrench = {"French", 1, "Sonde attach\u00e9e", "Sonde non attach\u00e9e",
                             "V\u00e9rification en cours , merci de patienter\u2026",
                             "V\u00e9rification termin\u00e9e"};

struct Direction {
  const StatusTexts* from;
  const StatusTexts* to;
};

void PrintTo(const Direction& d, std::ostream* os) {
  *os << d.from->language << " to " << d.to->language;
}

class LanguageChange : public ::testing::TestWithParam<Direction> {};

TEST_P(LanguageChange, ProbeTextAndRunStatusKeepTheirState) {
  const StatusTexts& from = *GetParam().from;
  const StatusTexts& to = *GetParam().to;
  ProgramHost host("tank", from.language);
  TFormMain* f = host.form;

  // Before the window is shown: no probe seen, the status's initial text.
  f->ComboBox1->UserSelect(to.item);
  EXPECT_EQ(f->LabelProbeAttached->Caption(), to.not_attached);
  EXPECT_EQ(f->LabelCalibrate->Caption(), to.finished);

  // Attached, before any run. The status keeps its initial text, or the text of a first tick
  // that saw no probe yet, which has no translation.
  ASSERT_TRUE(host.ShowAndAttach());
  const std::string status = f->LabelCalibrate->Caption();
  ASSERT_TRUE(status == to.finished || status == "Verification in Progress") << status;
  f->ComboBox1->UserSelect(from.item);
  EXPECT_EQ(f->LabelProbeAttached->Caption(), from.attached);
  EXPECT_EQ(f->LabelCalibrate->Caption(), status == to.finished ? from.finished : status);

  // During the scan, as the selector stays usable.
  std::string probe_during, status_during;
  host.on_tick = [&] {
    TProgressBar* bar = f->ProgressBarCalibrateProgress;
    if (status_during.empty() && bar->State() == pbsNormal && bar->Position() >= 3 &&
        !f->ButtonExit->Enabled()) {
      f->ComboBox1->UserSelect(to.item);
      probe_during = f->LabelProbeAttached->Caption();
      status_during = f->LabelCalibrate->Caption();
    }
  };
  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(probe_during, to.attached);
  EXPECT_EQ(status_during, to.in_progress);
  host.on_tick = nullptr;

  // Finished.
  f->ComboBox1->UserSelect(from.item);
  EXPECT_EQ(f->LabelProbeAttached->Caption(), from.attached);
  EXPECT_EQ(f->LabelCalibrate->Caption(), from.finished);

  // No probe.
  host.probe->Unplug();
  ASSERT_TRUE(host.WaitFor([&] { return ProbeState == 0 && PreviousProbeState == 0; }));
  f->ComboBox1->UserSelect(to.item);
  EXPECT_EQ(f->LabelProbeAttached->Caption(), to.not_attached);
  EXPECT_EQ(f->LabelCalibrate->Caption(), "Verification in Progress");
}

INSTANTIATE_TEST_SUITE_P(Directions, LanguageChange,
                         ::testing::Values(Direction{&kEnglish, &kFrench},
                                           Direction{&kFrench, &kEnglish}),
                         [](const auto& info) {
                           return std::string(info.param.from->language) + "To" +
                                  info.param.to->language;
                         });

}  // namespace
