// The escalating failure messages over one window's life: fail, pass, fail gives the second
// message, because a pass does not reset the count; the third failure asks for calibration in red,
// and Yes clears that verdict. In English and in French, each with its own texts and kinds.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "platform/emulator/phantom_select.h"
#include "tests/verification_app/program_host.h"

namespace {

using verifytest::ProgramHost;

// The test tank, seen by a healthy probe or by one that does not rotate, switched between runs.
class SwitchableTank : public EchoSource {
 public:
  void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) override {
    (faulty ? stuck_ : healthy_)->FillVector(request, samples);
  }
  std::atomic<bool> faulty{false};

 private:
  std::shared_ptr<EchoSource> healthy_ = MakePhantomFromText("tank");
  std::shared_ptr<EchoSource> stuck_ = MakePhantomFromText("tank:stuck");
};

struct Escalation {
  const char* language;
  const char* first;  // start of the first message
  const char* second;
  TMsgDlgType second_kind;
  const char* passed;
  const char* calibrate;
};

const Escalation kEscalations[] = {
    {"English", "Please remove the Probe. Dry and clean the probe tip with paper. Ensure you have",
     "Please remove the Probe. Dry and clean the probe tip with paper. Wait 10 minutes to eliminate "
     "air bubbles. Place the probe on the Verification Test Tool and try again. ",
     mtConfirmation, "PASSED!", "Please CALIBRATE the probe"},
    {"French", "Merci d\u2019enlever la sonde . Nettoyer et s\u00e9cher la sonde avec du papier.",
     "Merci d\u2019enlever la sonde . Nettoyer et s\u00e9cher la sonde avec du papier.  Attendre 10 "
     "minutes pour l\u2019\u00e9limination des bulles d\u2019air. Placer et tenir la sonde droite "
     "dans l\u2019outil de verification pendant toute la dur\u00e9e du scan.",
     mtInformation, "R\u00e9ussi", "Merci de caliber la sonde"},
};

void PrintTo(const Escalation& e, std::ostream* os) { *os << e.language; }

class FailurePassFailure : public ::testing::TestWithParam<Escalation> {};

TEST_P(FailurePassFailure, PassDoesNotResetTheCountAndYesClearsTheCalibrateVerdict) {
  const Escalation& e = GetParam();
  auto tank = std::make_shared<SwitchableTank>();
  ProgramHost host(tank, e.language);
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());

  tank->faulty = true;
  ASSERT_TRUE(host.RunVerification());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind(e.first, 0), 0u) << host.messages[0];
  EXPECT_EQ(host.message_types[0], mtInformation);

  tank->faulty = false;
  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(f->LabelVerificationResult->Caption(), e.passed);
  EXPECT_EQ(host.messages.size(), 1u);

  tank->faulty = true;
  ASSERT_TRUE(host.RunVerification());
  ASSERT_EQ(host.messages.size(), 2u) << "the pass in between reset the count";
  EXPECT_EQ(host.messages[1], e.second);
  EXPECT_EQ(host.message_types[1], e.second_kind);
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "");

  ASSERT_TRUE(host.RunVerification());
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(f->LabelVerificationResult->Caption(), e.calibrate);
  EXPECT_EQ(f->LabelVerificationResult->Font()->Color(), RGB(255, 0, 0));

  ASSERT_TRUE(f->Button1->EnabledInParents());
  f->Button1->Click();
  EXPECT_EQ(f->LabelVerificationResult->Caption(), "");
  EXPECT_TRUE(f->ButtonCalibrate->EnabledInParents());
  EXPECT_FALSE(f->LabelVerificationResult->EnabledInParents());
}

INSTANTIATE_TEST_SUITE_P(Languages, FailurePassFailure, ::testing::ValuesIn(kEscalations),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
