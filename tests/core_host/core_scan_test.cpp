// Scans through the library's exports with the emulated probe and a patient phantom, as a host
// sees them: the live stream of the pre-scan, the slice, plane and result images in their order,
// the volume, and the window a clinician looks at, rendered in each state.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/phantom_select.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"
#include "tests/core_host/core_host.h"

namespace {

using corehost::CallbackRecord;
using corehost::CoreHost;
using namespace std::chrono_literals;

constexpr double kPhantomMl = 300.0;

// Colour-table size of every bitmap the host received, read through its handle.
std::vector<DWORD>& TableSizes() {
  static std::vector<DWORD> sizes;
  return sizes;
}

void BELMARIN_STDCALL Recording(int32_t index, int32_t positions, int32_t kind, int32_t bitmap,
                                int32_t status, int32_t volume, int32_t highest) {
  DIBSECTION ds{};
  TableSizes().push_back(GetObject(static_cast<HGDIOBJ>(bitmap), sizeof ds, &ds) == sizeof ds ? ds.dsBmih.biClrUsed : 0);
  CoreHost::RecordingCallback()(index, positions, kind, bitmap, status, volume, highest);
}

// A host with the library loaded against an emulated probe whose echoes come from `phantom`,
// started with the recording callback, the probe found and loaded.
class ScanHost : public ::testing::Test {
 protected:
  void Begin(const std::string& phantom, double frames_per_second) {
    Screen()->SetWorkAreaOverride(TRect{0, 0, 1280, 800});
    EmulatedProbeConfig config;
    std::string error;
    config.Echoes = MakePhantomFromText(phantom, &error);
    ASSERT_NE(config.Echoes, nullptr) << error;
    config.FramesPerSecond = frames_per_second;
    probe = std::make_shared<EmulatedProbe>(config);
    UseEmulatedProbe(probe);
    ASSERT_TRUE(host.Load()) << host.Error();
    ASSERT_EQ(core().StartCore(&Recording), crOk);
    ASSERT_TRUE(host.PumpUntil([&] { return core().IsProbeConnected() == crOk; }, 20s));
  }
  const corehost::CoreExports& core() const { return host.Core(); }

  void ClearRecords() {
    CoreHost::Records().clear();
    TableSizes().clear();
  }

  // Pre-scan until `live` live images have arrived, then the scan until its result.
  void PreScanAndScan(int live = 3) {
    ClearRecords();
    ASSERT_EQ(core().PreScan(), crOk);
    ASSERT_TRUE(host.PumpUntil([&] { return CoreHost::RecordsOfKind(ikLive).size() >= static_cast<size_t>(live); }));
    ClearRecords();
    ASSERT_EQ(core().Scan(), crOk);
    ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 20s));
  }

  CoreHost host;
  std::shared_ptr<EmulatedProbe> probe;
};

// (kind, index) of every record, in order.
std::vector<std::pair<int, int>> Sequence(const std::vector<CallbackRecord>& records) {
  std::vector<std::pair<int, int>> s;
  for (const CallbackRecord& r : records) s.push_back({r.kind, r.index});
  return s;
}

std::vector<std::pair<int, int>> ExpectedScanSequence(int positions) {
  std::vector<std::pair<int, int>> s;
  for (int slot = 0; slot < 24; ++slot) {
    s.push_back({ikSlice, slot + 1});
    if (slot == 0) s.push_back({ikHorizontal, 1});
    if (slot == 12) s.push_back({ikVertical, 12 / (24 / positions) + 1});
  }
  s.push_back({ikResult, 0});
  return s;
}

// Every image as the slice images are made: 8 bits with the 236-colour slice palette, 512 x 384
// (the result top view square).
void ExpectSliceBitmaps(const std::vector<CallbackRecord>& records) {
  ASSERT_EQ(TableSizes().size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const CallbackRecord& r = records[i];
    EXPECT_EQ(r.bits_per_pixel, 8) << i;
    EXPECT_EQ(TableSizes()[i], 236u) << i;
    if (r.kind == ikResult) {
      EXPECT_EQ(r.width, r.height);
      EXPECT_GT(r.width, 100);
    } else {
      EXPECT_EQ(r.width, 512) << i;
      EXPECT_EQ(r.height, 384) << i;
    }
  }
}

// Share of pixels of the image that are not background black.
double LitShare(const CallbackRecord& r) {
  if (r.pixels.empty()) return 0.0;
  const auto lit = std::count_if(r.pixels.begin(), r.pixels.end(), [](uint8_t v) { return v > 0 && v != 128; });
  return static_cast<double>(lit) / static_cast<double>(r.pixels.size());
}

// One scan at each number of rotation positions, each in its own process.
class ScanAtPositions : public ScanHost, public ::testing::WithParamInterface<int> {};

TEST_P(ScanAtPositions, DeliversEverySlotThePlanesAndTheVolume) {
  const int positions = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin("patient:300ml", 100.0));
  ASSERT_EQ(core().SetRotationPositions(positions), crOk);
  ClearRecords();
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));
  // Pre-scan: a stream of live images; the exported state is busy.
  int32_t n = 0;
  EXPECT_EQ(core().GetRotationPositions(&n), crBusy);
  for (const CallbackRecord& r : CoreHost::Records()) {
    EXPECT_EQ(r.kind, ikLive);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.positions, positions);
    EXPECT_EQ(r.status, vsImage);
    EXPECT_EQ(r.highest, 0);
  }
  ExpectSliceBitmaps(CoreHost::Records());
  EXPECT_GT(LitShare(CoreHost::Records().back()), 0.2) << "a live image shows the echoes";

  ClearRecords();
  ASSERT_EQ(core().Scan(), crOk);
  EXPECT_EQ(core().Scan(), crScanActive);
  ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 20s));
  // Nothing follows the result.
  host.Pump(200ms);
  const std::vector<CallbackRecord> records = CoreHost::Records();
  EXPECT_EQ(Sequence(records), ExpectedScanSequence(positions));
  ExpectSliceBitmaps(records);
  for (const CallbackRecord& r : records) {
    EXPECT_EQ(r.positions, positions);
    if (r.kind == ikResult) continue;
    EXPECT_EQ(r.status, vsImage);
    EXPECT_EQ(r.volume, 0);
    EXPECT_EQ(r.highest, 0);
    if (r.kind == ikSlice) {
      EXPECT_GT(LitShare(r), 0.2) << r.index;
    }
  }
  const CallbackRecord& result = records.back();
  EXPECT_EQ(result.status, vsValid);
  EXPECT_GE(result.volume, 0.6 * kPhantomMl);
  EXPECT_LE(result.volume, 1.6 * kPhantomMl);
  EXPECT_EQ(result.highest, result.volume);
  std::printf("  %2d positions: %d ml\n", positions, result.volume);
  // After the result the exported state is idle again: setters answer.
  EXPECT_EQ(core().GetRotationPositions(&n), crOk);
  EXPECT_EQ(n, positions);
}

INSTANTIATE_TEST_SUITE_P(ScanHost, ScanAtPositions, ::testing::Values(6, 12, 24));

TEST_F(ScanHost, HighestVolumeCarriesOverUntilRestart) {
  ASSERT_NO_FATAL_FAILURE(Begin("patient:300ml", 100.0));
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
  ASSERT_NO_FATAL_FAILURE(PreScanAndScan());
  const int first = CoreHost::Records().back().volume;
  ASSERT_GT(first, 0);
  ASSERT_NO_FATAL_FAILURE(PreScanAndScan());
  for (const CallbackRecord& r : CoreHost::Records()) {
    if (r.kind != ikResult) {
      EXPECT_EQ(r.highest, first) << r.kind << " " << r.index;
    }
  }
  const CallbackRecord second = CoreHost::Records().back();
  EXPECT_EQ(second.highest, std::max(first, second.volume));
  // Restart clears it: the next images carry 0.
  ASSERT_EQ(core().Restart(), crOk);
  ClearRecords();
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 2; }));
  for (const CallbackRecord& r : CoreHost::Records()) EXPECT_EQ(r.highest, 0);
}

TEST_F(ScanHost, EmptyBladderGivesNoVolume) {
  ASSERT_NO_FATAL_FAILURE(Begin("patient:none", 100.0));
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
  ASSERT_NO_FATAL_FAILURE(PreScanAndScan());
  EXPECT_EQ(Sequence(CoreHost::Records()), ExpectedScanSequence(24));
  const CallbackRecord& result = CoreHost::Records().back();
  // With the initial settings (residual calculation and manual measurement on) a scan without a
  // detection is reported as a reading of 0 ml.
  EXPECT_EQ(result.status, vsBelowThreshold);
  EXPECT_EQ(result.volume, 0);
  EXPECT_EQ(result.highest, 0);
  int32_t n = 0;
  EXPECT_EQ(core().GetRotationPositions(&n), crOk);
}

// Pixels of the 31 x 31 square at (10, 10) of an image: outside the scan sector, so background
// (128) unless the gender silhouette was stamped there.
struct CornerCount {
  int background = 0;
  int white = 0;
};
CornerCount Corner(const CallbackRecord& r) {
  CornerCount c;
  for (int y = 10; y < 41; ++y)
    for (int x = 10; x < 41; ++x) {
      const uint8_t v = r.pixels[static_cast<size_t>(y) * r.width + x];
      if (v == 128) ++c.background;
      if (v == 127 || v == 129) ++c.white;
    }
  return c;
}

TEST_F(ScanHost, OverlayMarksLiveAndPlaneImagesOnly) {
  ASSERT_NO_FATAL_FAILURE(Begin("patient:300ml", 100.0));
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
  ASSERT_NO_FATAL_FAILURE(PreScanAndScan());
  for (const CallbackRecord& r : CoreHost::Records()) {
    if (r.kind != ikResult) {
      EXPECT_EQ(Corner(r).background, 31 * 31) << r.kind << " " << r.index;
    }
  }

  ASSERT_EQ(core().SetOverlayActive(1), crOk);
  ClearRecords();
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));
  std::vector<CallbackRecord> marked = CoreHost::Records();
  const size_t live = marked.size();
  ClearRecords();
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 20s));
  for (const CallbackRecord& r : CoreHost::Records()) {
    if (r.kind == ikHorizontal || r.kind == ikVertical) marked.push_back(r);
    if (r.kind == ikSlice) {
      EXPECT_EQ(Corner(r).background, 31 * 31) << "slice " << r.index << " carries no silhouette";
    }
  }
  ASSERT_EQ(marked.size(), live + 2);  // and the two plane images
  for (const CallbackRecord& r : marked) {
    const CornerCount c = Corner(r);
    EXPECT_EQ(c.background, 0) << r.kind << ": the silhouette's black ground covers the corner";
    EXPECT_GT(c.white, 30) << r.kind << ": its white outline";
  }
}

// Writes a render of the main window under the build tree and reads it back.
QImage Render(const std::string& name) {
  const std::string path = std::string(CORE_HOST_OUTPUT_DIR) + "/dark_form_" + name + ".png";
  EXPECT_TRUE(CoreHost::RenderWindow("DarkForm", path)) << path;
  return QImage(QString::fromStdString(path));
}

// Share of pixels in `r` of the picture brighter than the dark skin and the black background.
double BrightShare(const QImage& image, const QRect& r) {
  int bright = 0, all = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      ++all;
      if (qGray(image.pixel(x, y)) > 80) ++bright;
    }
  return all ? static_cast<double>(bright) / all : 0.0;
}

TEST_F(ScanHost, WindowInEachStateAt1280x800) {
  // A slower probe keeps the scan running long enough to see it.
  ASSERT_NO_FATAL_FAILURE(Begin("patient:300ml", 25.0));
  ASSERT_EQ(core().SetRotationPositions(24), crOk);
  ASSERT_EQ(core().ShowCore(1), crOk);
  // The heading follows the rotation positions at the next probe poll.
  const auto heading = [] { return CoreHost::ControlCaption("DarkForm", "sPanelHeading"); };
  EXPECT_TRUE(host.PumpUntil([&] { return heading().find("16cm/24sl") != std::string::npos; })) << heading();
  // The image area: left of the 250-pixel command column, above the 162-pixel text block.
  const QRect images(24, 40, 1280 - 250 - 48, 800 - 22 - 162 - 24 - 40);

  const QImage reset = Render("reset");
  ASSERT_EQ(reset.width(), 1280);
  ASSERT_EQ(reset.height(), 800);
  EXPECT_LT(BrightShare(reset, images), 0.02) << "no image before the pre-scan";

  ClearRecords();
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));
  const QImage live = Render("prescan");
  EXPECT_GT(BrightShare(live, images), 0.15) << "the live image shows";

  ClearRecords();
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikSlice).size() >= 14; }));
  const QImage scanning = Render("scanning");
  EXPECT_GT(BrightShare(scanning, images), 0.15) << "the plane images show during the scan";

  ASSERT_TRUE(host.PumpUntil([] { return !CoreHost::RecordsOfKind(ikResult).empty(); }, 20s));
  const int volume = CoreHost::RecordsOfKind(ikResult).back().volume;
  const auto volume_label = [] { return CoreHost::ControlCaption("DarkForm", "sLabelCurrVolume"); };
  const auto status_label = [] { return CoreHost::ControlCaption("DarkForm", "sLabelTheScanningStatus"); };
  EXPECT_TRUE(host.PumpUntil([&] {
    return volume_label() == " " + std::to_string(volume) + " ml " && status_label() == ": 100%";
  })) << volume << " ml, labels '" << volume_label() << "' and '" << status_label() << "'";
  const QImage frozen = Render("frozen");
  EXPECT_GT(BrightShare(frozen, images), 0.15);

  // With the overlay a new pre-scan shows the silhouette in the live image's corner.
  ASSERT_EQ(core().SetOverlayActive(1), crOk);
  ClearRecords();
  ASSERT_EQ(core().PreScan(), crOk);
  ASSERT_TRUE(host.PumpUntil([] { return CoreHost::RecordsOfKind(ikLive).size() >= 3; }));
  const QImage overlay = Render("prescan_overlay");
  EXPECT_GT(BrightShare(overlay, images), 0.15);
}

}  // namespace
