// The main window as the library's start-up builds it, in process and without a probe: its
// construction, the layout at a given work area, the gender and depth buttons, the volume label
// and the close request.
#include "core/dark_form.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>

#include "core/core_application.h"
#include "core/core_state.h"
#include "core/slice_handling.h"
#include "engine/drawing/slice_palette.h"
#include "engine/filter/slice_filter.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/os/mm_time.h"
#include "platform/os/win_messages.h"
#include "tests/support/held_timers.h"

namespace {

class DarkFormTest : public ::testing::Test {
 protected:
  void Start(int work_width, int work_height) {
    Screen()->SetWorkAreaOverride(TRect{0, 0, work_width, work_height});
    InitCoreApplication();
    ASSERT_NE(DarkForm, nullptr);
    f = DarkForm;
  }
  void TearDown() override { CloseCoreApplication(); }
  // The probe poll would reset the window without a probe in the middle of a layout; the battery
  // text would change a render. Both run only where a test calls them.
  testsupport::HeldTimers held_timers_;
  TDarkForm* f = nullptr;
};

int DesignHeightTag(const TControl* c) { return static_cast<int32_t>(c->Tag()) >> 16; }

TEST_F(DarkFormTest, ConstructionRecordsDesignSizesAndPreparesTheImages) {
  Start(1280, 800);
  EXPECT_EQ(DesignCtrlsHeight, 614);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(StartDirectory, cwd);
  EXPECT_EQ(SavePath, cwd);

  // Containers in order, each with its design size; the gender container from 1.5 x 54.
  const char* names[NumButtonContainers] = {
      "sPanelContainerGender", "sPanelContainerScanDepth", "sPanelContainerStart",
      "sPanelContainerClearAndNewPatient", "sPanelContainerSave", "sPanelContainerLoad",
      "sPanelContainerPrint", "sPanelContainerSetup", "sPanelContainerExit"};
  const int design_heights[NumButtonContainers] = {81, 84, 54, 54, 54, 54, 54, 54, 54};
  for (int i = 0; i < NumButtonContainers; ++i) {
    ASSERT_NE(ButtonContainers[i], nullptr);
    EXPECT_EQ(ButtonContainers[i]->Name(), names[i]);
    EXPECT_EQ(ButtonContainers[i]->Tag(), design_heights[i] * 65536 + 234) << names[i];
    EXPECT_EQ(ButtonContainers[i]->BorderStyle(), bsNone);
  }
  EXPECT_EQ(DesignHeightTag(f->sPanel7), 37);
  EXPECT_EQ(DesignHeightTag(f->sPanelScanDepth), 26);

  // Slice images: 8-bit with the slice palette; the top view square.
  PALETTEENTRY expected[SlicePaletteSize];
  GetSlicePaletteEntries(expected);
  for (TImage* image : {f->ImagePreScan, f->ImageHori, f->ImageVert, f->ImageROI}) {
    TBitmap* b = image->Picture()->Bitmap();
    EXPECT_EQ(b->PixelFormat(), pf8bit) << image->Name();
    ASSERT_GE(b->ColorTable().size(), static_cast<size_t>(SlicePaletteSize));
    for (int i = 0; i < SlicePaletteSize; ++i) {
      EXPECT_EQ(b->ColorTable()[i].peRed, expected[i].peRed) << image->Name() << " " << i;
      EXPECT_EQ(b->ColorTable()[i].peBlue, expected[i].peBlue) << image->Name() << " " << i;
    }
  }
  EXPECT_EQ(f->ImagePreScan->Picture()->Width(), 512);
  EXPECT_EQ(f->ImageVert->Picture()->Height(), 384);
  EXPECT_EQ(f->ImageROI->Picture()->Width(), f->ImageROI->Picture()->Height());
  EXPECT_GT(f->ImageROI->Picture()->Width(), 100);

  TImage* arrows[NumArrows] = {f->ImageR, f->ImageUR, f->ImageU, f->ImageLU, f->ImageL, f->ImageDL, f->ImageD, f->ImageRD};
  for (int i = 0; i < NumArrows; ++i) {
    EXPECT_EQ(ArrowImages[i], arrows[i]);
    EXPECT_EQ(arrows[i]->Width(), 15);
    EXPECT_EQ(arrows[i]->Height(), 15);
  }
  for (TImage* s : {f->ImageFemaleHoriz, f->ImageFemaleVert, f->ImageMaleHoriz, f->ImageMaleVert}) {
    EXPECT_EQ(s->Picture()->Width(), 32);
    EXPECT_EQ(s->Picture()->Bitmap()->PixelFormat(), pf1bit) << s->Name();
  }

  // The NLM filter chosen, its button marked.
  EXPECT_EQ(NlmStrength, 0.6f);
  EXPECT_EQ(NlmVariant, 2);
  EXPECT_EQ(DirectionalGainOn, 1);
  EXPECT_TRUE(f->sBitBtnSigProcNLM->Down());
  EXPECT_FALSE(f->sBitBtnSigProcNLM->Glyph()->Empty());
  EXPECT_FALSE(f->sBitBtnSigProcGauss->Down());
  EXPECT_TRUE(f->sBitBtnSigProcGauss->Glyph()->Empty());
  EXPECT_FALSE(f->sPanelVolumesHolder->Visible());
}

TEST_F(DarkFormTest, FirstShowPreparesEngineAndTimers) {
  Start(1280, 800);
  EXPECT_EQ(FirstShow, 0);
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(f->sPanelCtrls->Enabled());
  EXPECT_TRUE(f->TimerCheckMemMgr->Enabled());
  EXPECT_TRUE(f->TimerCheckForUsbDevice->Enabled());
  EXPECT_TRUE(f->TimerBatteryStatus->Enabled());
  EXPECT_EQ(CurrentTimerPeriod(), 1u);
  EXPECT_EQ(DepthSetting, 1);
  EXPECT_EQ(PixelSize, 0.04278646f);
  EXPECT_EQ(OverlayActive, 0);
  EXPECT_EQ(f->sPanelHeading->Caption().rfind("Belmarin KX - Ultrasound Bladder Scanner", 0), 0u);
  EXPECT_EQ(f->sLabelTheScanningStatus->Caption(), ": 0%");
  // The constructor's initial state has emptied the patient name and birth date.
  EXPECT_EQ(f->sLabelThePatientName->Caption(), ": ");
  EXPECT_EQ(f->sLabelTheHospitalID->Caption(), ": UNKNOWN");
  EXPECT_EQ(f->sLabelThePcAndProbe->Caption(), ": 0000/0000");
  EXPECT_EQ(f->sLabelTheDateOfBirth->Caption(), ": ");
  EXPECT_EQ(f->sLabelTheGenderPediatricObese->Caption(), ": FEMALE (16cm)");
  // The window takes the work area whatever size is asked for.
  EXPECT_EQ(f->Width(), 1280);
  EXPECT_EQ(f->Height(), 800);
}

TEST_F(DarkFormTest, TallWorkAreaScalesTheCommandColumn) {
  // The window 1040 high leaves sPanelCtrls 1018 high: scale 1.8422005.
  Start(1400, 1040);
  ASSERT_EQ(f->sPanelCtrls->Height(), 1018);
  f->FormResize(nullptr);
  const struct {
    TControl* c;
    int height;
  } rows[] = {
      {f->sPanelContainerGender, 149}, {f->sPanelContainerScanDepth, 154},
      {f->sPanelContainerStart, 99},   {f->sPanelContainerExit, 99},
      {f->sPanelGenderBottom, 11},     {f->sPanel7, 51},
      {f->sPanelScanDepth, 47},        {f->sPanelScanDepthTop, 14},
      {f->sPanelScanDepthBottom, 11},  {f->sPanelStartBottom, 11},
      {f->sPanelSaveBottom, 8},        // two controls only: left as designed
  };
  for (const auto& r : rows) EXPECT_EQ(r.c->Height(), r.height) << r.c->Name();
}

// The row of plane images, shown in the frozen state. The window fills the work area, so the
// row's width follows the work area's; each work area in its own process, as the library starts
// once per process.
struct ImageRowCase {
  int work_width;
  int hori, gap, vert;
};
void PrintTo(const ImageRowCase& c, std::ostream* os) { *os << c.work_width; }
class DarkFormImageRow : public DarkFormTest, public ::testing::WithParamInterface<ImageRowCase> {};

TEST_P(DarkFormImageRow, GapTakesTheDifferenceWhenTheHorizontalImageIsWider) {
  const ImageRowCase r = GetParam();
  Start(r.work_width, 800);
  f->ChangeScanState(ssFreeze);
  for (int pass = 0; pass < 2; ++pass) {  // a second layout keeps the row
    f->FormResize(nullptr);
    EXPECT_EQ(f->ImageHori->Width(), r.hori);
    EXPECT_EQ(f->PanelImgSpace->Width(), r.gap);
    EXPECT_EQ(f->ImageVert->Width(), r.vert);
  }
}

INSTANTIATE_TEST_SUITE_P(DarkFormTest, DarkFormImageRow,
                         ::testing::Values(ImageRowCase{1280, 496, 4, 498},   // vertical wider: gap 4
                                           ImageRowCase{1291, 504, 3, 502},   // horizontal wider by 3
                                           ImageRowCase{1292, 504, 2, 504}),  // horizontal wider by 2
                         [](const ::testing::TestParamInfo<ImageRowCase>& info) {
                           return std::to_string(info.param.work_width);
                         });

// The window at the work areas of common screens, each in its own process.
class DarkFormAtWorkArea : public DarkFormTest, public ::testing::WithParamInterface<TRect> {};

TEST_P(DarkFormAtWorkArea, CommandCaptionsFitTheirButtons) {
  const TRect wa = GetParam();
  Start(wa.Right, wa.Bottom);
  f->FormResize(nullptr);
  const int size = f->sPanelCtrls->Font()->Size();
  EXPECT_GT(size, MinCommandFontSize);
  TCanvas canvas;
  canvas.SetFont(f->sPanelCtrls->Font());
  for (TsPanel* container : ButtonContainers)
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (c->Caption().empty() || !dynamic_cast<TsBitBtn*>(c)) continue;
      EXPECT_LE(canvas.TextWidth(c->Caption()), c->Width()) << c->Name();
      EXPECT_LE(canvas.TextHeight(c->Caption()), c->Height()) << c->Name();
    }
}

TEST_F(DarkFormTest, GenderAndHysterectomyButtons) {
  Start(1280, 800);
  struct Step {
    TsBitBtn* TDarkForm::*button;
    const char* text;
    bool hyst_visible;
  };
  const Step steps[] = {
      {&TDarkForm::sBitBtnHysterectomy, ": FEMALE - Hyst (16cm)", true},
      {&TDarkForm::sBitBtnGenderMale, ": MALE (16cm)", false},     // male clears the mark
      {&TDarkForm::sBitBtnGenderFemale, ": FEMALE (16cm)", true},  // and it stays cleared
      {&TDarkForm::sBitBtnHysterectomy, ": FEMALE - Hyst (16cm)", true},
      {&TDarkForm::sBitBtnHysterectomy, ": FEMALE (16cm)", true},   // a second click toggles back
  };
  for (const Step& s : steps) {
    HighestVolume = 40;
    f->sBitBtnGenderAndScanDepthClick(f->*s.button);
    EXPECT_EQ(f->sLabelTheGenderPediatricObese->Caption(), s.text);
    EXPECT_EQ(f->sBitBtnHysterectomy->Visible(), s.hyst_visible) << s.text;
    EXPECT_EQ(f->sBitBtnGenderFemale->Glyph()->Empty(), !f->sBitBtnGenderFemale->Down()) << s.text;
    EXPECT_EQ(f->sBitBtnGenderMale->Glyph()->Empty(), !f->sBitBtnGenderMale->Down()) << s.text;
    EXPECT_EQ(HighestVolume, 0) << "every click resets the volumes";
    EXPECT_EQ(MainScanState, ssReset);
  }
}

TEST_F(DarkFormTest, DepthButtonsSetDepthAndMarkOnlyTheChosenOne) {
  Start(1280, 800);
  const struct {
    TsBitBtn* TDarkForm::*button;
    int depth;
    float pixel;
    const char* text;
  } rows[] = {
      {&TDarkForm::sBitBtnScanDepth10, 0, 0.025677083f, ": FEMALE (10cm)"},
      {&TDarkForm::sBitBtnScanDepth23, 2, 0.059895832f, ": FEMALE (23cm)"},
      {&TDarkForm::sBitBtnScanDepth23, 2, 0.059895832f, ": FEMALE (23cm)"},  // the same again
      {&TDarkForm::sBitBtnScanDepth16, 1, 0.04278646f, ": FEMALE (16cm)"},
  };
  for (const auto& r : rows) {
    PixelSize = 0;
    f->sBitBtnGenderAndScanDepthClick(f->*r.button);
    EXPECT_EQ(DepthSetting, r.depth);
    EXPECT_EQ(PixelSize, r.pixel) << "the depth is applied again, also for the depth in effect";
    EXPECT_EQ(f->sLabelTheGenderPediatricObese->Caption(), r.text);
    for (TsBitBtn* b : {f->sBitBtnScanDepth10, f->sBitBtnScanDepth16, f->sBitBtnScanDepth23}) {
      EXPECT_EQ(b->Down(), b == f->*r.button) << b->Name();
      EXPECT_EQ(b->Glyph()->Empty(), b != f->*r.button) << b->Name();
    }
  }
}

TEST_F(DarkFormTest, VolumeLabelShowsTheValidVolumeOnly) {
  Start(1280, 800);
  const struct {
    uint8_t valid;
    int volume;
    const char* caption;
  } rows[] = {{0, 123, " 0 ml "}, {1, 123, " 123 ml "}, {1, 0, " 0 ml "}};
  for (const auto& r : rows) {
    VolumeValid = r.valid;
    CurrentVolume = r.volume;
    f->FormResize(nullptr);
    EXPECT_EQ(f->sLabelCurrVolume->Caption(), r.caption);
  }
  // Highest volume follows only upwards until the volumes are reset.
  f->SetCurrentVolume(80);
  f->SetCurrentVolume(30);
  EXPECT_EQ(CurrentVolume, 30);
  EXPECT_EQ(HighestVolume, 80);
  PatientName = "Jane";
  f->ResetVolumes(false);
  EXPECT_EQ(HighestVolume, 0);
  EXPECT_EQ(PatientName, "Jane");
  f->ResetVolumes(true);
  EXPECT_EQ(PatientName, "");
  EXPECT_EQ(f->sLabelThePatientName->Caption(), ": ");
}

TEST_F(DarkFormTest, CloseRequestHidesAndTheWindowShowsAgain) {
  Start(1280, 800);
  f->Show();
  ASSERT_TRUE(f->Visible());
  f->Close();
  EXPECT_FALSE(f->Visible());
  PatientName = "Second";
  f->Show();
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->sLabelThePatientName->Caption(), ": Second");
  EXPECT_EQ(f->Width(), 1280);
}

TEST_F(DarkFormTest, SizingMessageAdjustsTheProposedRectangle) {
  Start(1280, 800);
  TRect r{5, 0, 900, 900};
  EXPECT_EQ(SendMessage(f->Handle(), WM_SIZING, 0, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.Right, 1024);
  EXPECT_EQ(r.Bottom, 896);
}

}  // namespace

namespace {

TEST_P(DarkFormAtWorkArea, RendersToTheWorkArea) {
  const TRect wa = GetParam();
  Start(wa.Right, wa.Bottom);
  f->Show();
  const std::string path = "dark_form_" + std::to_string(wa.Right) + "x" + std::to_string(wa.Bottom) + ".png";
  ASSERT_TRUE(RenderFormToPng(f, path));
  TBitmap png;
  png.LoadFromFile(path);
  EXPECT_EQ(png.Width(), wa.Right);
  EXPECT_EQ(png.Height(), wa.Bottom);
  // The last command button ends inside the command panel's bevel. Its container's empty bottom
  // spacer may reach a few pixels into the bevel: the containers grow by the panel's height over
  // 0.9 of its design height, which fills about 98 % of the panel.
  const int exit_bottom = f->sPanelContainerExit->Top() + f->sBitBtnExit->Top() + f->sBitBtnExit->Height();
  EXPECT_LE(exit_bottom, f->sPanelCtrls->Height() - f->sPanelCtrls->BevelWidth());
}

INSTANTIATE_TEST_SUITE_P(DarkFormTest, DarkFormAtWorkArea,
                         ::testing::Values(TRect{0, 0, 1024, 768}, TRect{0, 0, 1280, 800},
                                           TRect{0, 0, 1920, 1040}),
                         [](const ::testing::TestParamInfo<TRect>& info) {
                           return std::to_string(info.param.Right) + "x" + std::to_string(info.param.Bottom);
                         });

}  // namespace
