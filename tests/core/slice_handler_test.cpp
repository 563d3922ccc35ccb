// The main window's slice handler in process, fed straight through ReceiveVector (no probe): the
// result status by the setup settings, the volume with phantom correction and at the threshold,
// and the clearing of slots and images when a notice arrives after a scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/core_application.h"
#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/slice_handling.h"
#include "engine/acquisition/acquisition.h"
#include "engine/conversion/ray_geometry.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/emulator/phantom_select.h"
#include "tests/support/held_timers.h"

namespace {

struct Call {
  int32_t index, positions, kind, status, volume, highest;
};
std::vector<Call> calls;

void BELMARIN_STDCALL Record(int32_t index, int32_t positions, int32_t kind, int32_t, int32_t status,
                             int32_t volume, int32_t highest) {
  calls.push_back({index, positions, kind, status, volume, highest});
}

SliceStore& Store(TDarkForm* f) { return f->Store; }

class SliceHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen()->SetWorkAreaOverride(TRect{0, 0, 1280, 800});
    InitCoreApplication();
    ASSERT_NE(DarkForm, nullptr);
    f = DarkForm;
    calls.clear();  // also when the whole program runs in one process
    CallbackSlot = &Record;
    RotationPositions = 24;
  }
  void TearDown() override { CloseCoreApplication(); }

  // Feeds one slice of `phantom` (scan plane `plane`, or a live frame for -1) and lets the 1 ms
  // timer take its notices.
  void Feed(const char* phantom, int plane) {
    std::shared_ptr<EchoSource>& echoes = sources[phantom];
    if (!echoes) echoes = MakePhantomFromText(phantom);
    ASSERT_NE(echoes, nullptr);
    uint8_t samples[EchoSamplesPerVector];
    for (int v = 0; v < EchoVectorsPerPlane; ++v) {
      echoes->FillVector({DepthSetting, std::max(plane, 0), 24, v}, samples);
      ReceiveVector(counter++, 0, static_cast<unsigned>(plane + 1), 0, static_cast<unsigned>(v), samples);
    }
    for (int i = 0; i < 30; ++i) f->TimerCheckMemMgrTimer(nullptr);
  }
  void FullScan(const char* phantom) {
    f->ChangeScanState(ssScan);
    SetAcquisition(true);
    for (int plane = 0; plane < 24; ++plane) Feed(phantom, plane);
  }
  std::vector<Call> Results() const {
    std::vector<Call> r;
    for (const Call& c : calls)
      if (c.kind == ikResult) r.push_back(c);
    return r;
  }

  // The probe poll would reset the window without a probe, and the slice timer takes the notices
  // only when Feed ticks it: this test drives both alone.
  testsupport::HeldTimers held_timers_;
  TDarkForm* f = nullptr;
  std::map<std::string, std::shared_ptr<EchoSource>> sources;
  uint8_t counter = 0;  // the probe's 8-bit packet counter
};

// An invalid scan by the two setup settings {residual calculation, manual measurement}, each
// case in its own process.
struct InvalidCase {
  const char* name;
  uint8_t residual, manual;
  int32_t status;
};
void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
class InvalidScan : public SliceHandlerTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidScan, IsInvalidOnlyWithResidualAndManualOff) {
  const InvalidCase r = GetParam();
  ResidualCalc = r.residual;
  ManualMeasurement = r.manual;
  HighestVolume = 77;
  ASSERT_NO_FATAL_FAILURE(FullScan("patient:none"));
  const std::vector<Call> results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, r.status);
  EXPECT_EQ(results[0].volume, 0);
  EXPECT_EQ(results[0].highest, 77) << "an invalid scan leaves the highest volume";
  EXPECT_EQ(MainScanState, ssFreeze);
  EXPECT_EQ(f->sLabelCurrVolume->Caption(), " 0 ml ");
  EXPECT_TRUE(f->sPanelROI->Visible());
}

INSTANTIATE_TEST_SUITE_P(SliceHandlerTest, InvalidScan,
                         ::testing::Values(InvalidCase{"BothOff", 0, 0, vsInvalid},
                                           InvalidCase{"ResidualOn", 1, 0, vsBelowThreshold},  // a reading of 0
                                           InvalidCase{"ManualOn", 0, 1, vsBelowThreshold}),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

TEST_F(SliceHandlerTest, ValidScanShowsItsVolume) {
  ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
  const std::vector<Call> results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, vsValid);
  EXPECT_EQ(results[0].volume, CurrentVolume);
  EXPECT_EQ(HighestVolume, CurrentVolume);
  EXPECT_GE(CurrentVolume, 180);
  EXPECT_LE(CurrentVolume, 480);
  EXPECT_EQ(f->sLabelCurrVolume->Caption(), " " + std::to_string(CurrentVolume) + " ml ");
  EXPECT_EQ(f->sLabelTheScanningStatus->Caption(), ": 100%");
  EXPECT_EQ(ScanImagesPresent, 1);
  // The callback bitmap keeps the slice palette of the image it carried last.
  ASSERT_NE(CallbackBitmap, nullptr);
  EXPECT_EQ(CallbackBitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(CallbackBitmap->ColorTable().size(), f->ImageROI->Picture()->Bitmap()->ColorTable().size());
}

// With phantom correction on, the radii are converted once with the factor of the depth (0.45 at
// 16 cm), not twice without it, and the volume reported is the volume of the radii so converted.
// The last slot shows the conversion: the smoothing across the slots at the end of the scan comes
// before it, so its converted radii belong to its stored ones.
TEST_F(SliceHandlerTest, PhantomCorrectionReachesTheVolume) {
  ASSERT_EQ(DepthSetting, 1);
  ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
  const int32_t uncorrected = CurrentVolume;
  PhantomCorrection = 1;
  calls.clear();
  ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
  const std::vector<Call> results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, vsValid);
  const SliceResult& last = Store(f).Slots[23].Result;
  const float column = static_cast<float>(last.CentreColumn);
  const float row = static_cast<float>(last.CentreRow);
  int corrected_rays = 0;
  for (int k = 0; k < NumRays; ++k) {
    const float radius = last.Rays[k].SliceRadius;
    const float once = ConvertRayRadius(SectorAngle, 0.45f, column, row, k, radius);
    const float twice = ConvertRayRadius(SectorAngle, 1.0f, column, row, k,
                                         ConvertRayRadius(SectorAngle, 1.0f, column, row, k, radius));
    EXPECT_EQ(last.Rays[k].ConvertedSliceRadius, once) << "ray " << k;
    corrected_rays += once != twice;
  }
  EXPECT_GT(corrected_rays, NumRays / 2) << "the correction changes the radii";
  EXPECT_EQ(results[0].volume, static_cast<int32_t>(ScanVolume(&Store(f))));
  EXPECT_EQ(results[0].volume, CurrentVolume);
  EXPECT_NE(results[0].volume, uncorrected);
}

// The volume is truncated to whole ml before the threshold of 5 ml decides its status. The pixel
// size scales the volume of the same slots to the volume of each row.
TEST_F(SliceHandlerTest, VolumeIsTruncatedBeforeTheThreshold) {
  ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
  const float full = ScanVolume(&Store(f));
  ASSERT_GT(full, 100.0f);
  const float pixel = PixelSize;
  const struct {
    float ml;
    int32_t volume;
    int32_t status;
  } rows[] = {
      {4.9f, 4, vsBelowThreshold},  // below the threshold once truncated
      {5.0f, 5, vsValid},           // at the threshold
  };
  for (const auto& row : rows) {
    // The volume grows with the cube of the pixel size; the last steps are taken in ulps.
    PixelSize = pixel * std::cbrt(row.ml / full);
    while (ScanVolume(&Store(f)) < row.ml) PixelSize = std::nextafter(PixelSize, 1.0f);
    while (ScanVolume(&Store(f)) > row.ml + 1e-4f) PixelSize = std::nextafter(PixelSize, 0.0f);
    ASSERT_GE(ScanVolume(&Store(f)), row.ml - 1e-4f) << row.ml;
    calls.clear();
    ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
    const std::vector<Call> results = Results();
    ASSERT_EQ(results.size(), 1u) << row.ml;
    EXPECT_EQ(results[0].volume, row.volume) << row.ml;
    EXPECT_EQ(results[0].status, row.status) << row.ml;
    EXPECT_EQ(f->sLabelCurrVolume->Caption(), " " + std::to_string(row.volume) + " ml ") << row.ml;
  }
}

TEST_F(SliceHandlerTest, NoticeAfterAScanClearsTheSlots) {
  struct Case {
    int state;
    bool live_detected;  // the live frame is processed and sent
  };
  for (const Case c : {Case{ssReset, false}, Case{ssPreScan, true}}) {
    ASSERT_NO_FATAL_FAILURE(FullScan("patient:300ml"));
    ASSERT_EQ(Store(f).Slots[12].Result.Valid, 1);
    ASSERT_EQ(ScanImagesPresent, 1);
    f->ChangeScanState(c.state);
    SetAcquisition(true);
    calls.clear();
    ASSERT_NO_FATAL_FAILURE(Feed("patient:300ml", -1));
    EXPECT_EQ(ScanImagesPresent, 0) << c.state;
    EXPECT_EQ(Store(f).Slots[12].Result.Valid, 0) << c.state;
    EXPECT_EQ(Store(f).Slots[12].Image[200][256], 0) << c.state;
    EXPECT_EQ(calls.size(), c.live_detected ? 1u : 0u) << c.state;
    if (c.live_detected) {
      EXPECT_EQ(calls[0].kind, ikLive);
      EXPECT_EQ(Store(f).Slots[0].Result.Valid, 1) << "the live frame is detected in slot 0";
    }
  }
}

}  // namespace
