// The simulator's dialog driven as a user drives it (its file dialog through its widgets, its
// buttons clicked), and its data timer observed where the engine files the slices it feeds.
#include "core/form_simulator.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/link/simulator_command.h"
#include "engine/scan_settings.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"
#include "tests/support/file_dialog_driver.h"
#include "tests/support/test_support.h"

namespace {

// A raw slice file whose every sample is `value`.
std::string SliceContent(uint8_t value) { return std::string(MaxNumVectors * NumSamples, char(value)); }

class FormSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Initialize();
    app_.CreateForm(form_);
  }
  void TearDown() override { delete form_; }

  // The user chooses `typed` in the loader's file dialog ("LoadDataFiles" pressed).
  void LoadTyped(const std::string& typed) {
    testsupport::ChooseInNextFileDialog(typed);
    Press(form_->ButtonLoadDataFiles);
  }
  // Every file of `names` in the test folder, as the dialog's name box takes several.
  std::string Quoted(const std::vector<std::string>& names) {
    std::string typed;
    for (const std::string& n : names) typed += "\"" + dir_.File(n) + "\" ";
    return typed;
  }
  static void Press(TButton* button) {
    auto* widget = qobject_cast<QAbstractButton*>(button->Widget());
    ASSERT_TRUE(widget);
    widget->click();
  }
  std::vector<std::string> MemoLines() { return form_->MemoFileList->Lines()->Items(); }

  TApplication app_;
  TFormSimulator* form_ = nullptr;
  testsupport::TempDir dir_;
};

TEST(TwoDigitSliceName, OnlySingleDigitSliceNames) {
  const struct {
    const char* name;
    const char* renamed;
  } rows[] = {
      {"SLICE_3.ZIDA", "SLICE_03.ZIDA"},
      {"slice_3.zida", "SLICE_03.ZIDA"},  // any letter case
      {"Slice_0.Zida", "SLICE_00.ZIDA"},
      {"SLICE_9.ZIDA", "SLICE_09.ZIDA"},
      {"SLICE_12.ZIDA", ""},               // two digits already
      {"SLICE_03.ZIDA", ""},
      {"SLICE_3.ZIDA.bak", ""},
      {"XSLICE_3.ZIDA", ""},
      {"SLICE_3", ""},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(TwoDigitSliceName(r.name), r.renamed) << r.name;
}

TEST_F(FormSimulatorTest, FewerFilesRepeatInSortedOrderAndMoreAreCutAt24) {
  const struct {
    int files;
    std::vector<int> first_lines;  // file numbers of the first memo lines
  } rows[] = {
      {3, {1, 2, 3, 1, 2, 3, 1}},  // three files fill 24 slices cyclically
      {1, {1, 1, 1}},
      {30, {1, 2, 3, 4}},          // only the first 24 in sorted order
  };
  for (const auto& r : rows) {
    std::vector<std::string> names;
    // Chosen in reverse order and mixed letter case: the load sorts without regard to case.
    for (int i = r.files; i >= 1; --i) {
      char name[32];
      std::snprintf(name, sizeof name, i % 2 ? "slice_%02d.zida" : "SLICE_%02d.ZIDA", i);
      names.push_back(name);
      dir_.Write(name, SliceContent(static_cast<uint8_t>(i)));
    }
    LoadTyped(Quoted(names));
    ASSERT_EQ(SimulatorSliceCount, 24) << r.files;
    std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 24u) << r.files;
    for (size_t k = 0; k < r.first_lines.size(); ++k) {
      const int n = r.first_lines[k];
      char name[32];
      std::snprintf(name, sizeof name, n % 2 ? "slice_%02d.zida" : "SLICE_%02d.ZIDA", n);
      EXPECT_EQ(lines[k], dir_.File(name)) << r.files << " line " << k;
      EXPECT_EQ(SimulatorSlices[k].Samples[127][511], n) << r.files << " slice " << k;
    }
    EXPECT_EQ(lines[23], lines[23 % std::min(r.files, 24)]) << r.files;
    EXPECT_TRUE(form_->ButtonStartStopSim->Enabled());
    for (const std::string& n : names) std::filesystem::remove(dir_.File(n));
  }
}

TEST_F(FormSimulatorTest, SingleDigitSliceFilesAreRenamedInTheirFolder) {
  const struct {
    const char* chosen;
    const char* present;    // another file there before, or null
    const char* listed;     // the name the memo lists
    std::vector<const char*> on_disk;
    uint8_t read;           // the sample value loaded
  } rows[] = {
      {"SLICE_3.ZIDA", nullptr, "SLICE_03.ZIDA", {"SLICE_03.ZIDA"}, 3},
      {"slice_3.zida", nullptr, "SLICE_03.ZIDA", {"SLICE_03.ZIDA"}, 3},
      {"SLICE_12.ZIDA", nullptr, "SLICE_12.ZIDA", {"SLICE_12.ZIDA"}, 3},  // left as it is
      // A file of the new name is never replaced: the rename fails, the list names the file that
      // is there, and the chosen one keeps its name.
      {"SLICE_3.ZIDA", "SLICE_03.ZIDA", "SLICE_03.ZIDA", {"SLICE_03.ZIDA", "SLICE_3.ZIDA"}, 9},
  };
  for (const auto& r : rows) {
    testsupport::TempDir folder;
    folder.Write(r.chosen, SliceContent(3));
    if (r.present) folder.Write(r.present, SliceContent(9));
    LoadTyped("\"" + folder.File(r.chosen) + "\"");
    ASSERT_EQ(MemoLines().size(), 24u) << r.chosen;
    EXPECT_EQ(MemoLines()[0], folder.File(r.listed)) << r.chosen;
    EXPECT_EQ(SimulatorSlices[0].Samples[0][0], r.read) << r.chosen;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::vector<std::string>(r.on_disk.begin(), r.on_disk.end())) << r.chosen;
  }
}

TEST_F(FormSimulatorTest, NoReadableFileLeavesNothingToStart) {
  dir_.Write("SLICE_01.ZIDA", SliceContent(1));
  LoadTyped(Quoted({"SLICE_01.ZIDA"}));
  ASSERT_TRUE(form_->ButtonStartStopSim->Enabled());
  std::filesystem::create_directory(dir_.File("folder.ZIDA"));
  // Missing files (one renamed to a missing name) and a folder: nothing can be read.
  LoadTyped(Quoted({"gone.ZIDA", "SLICE_4.ZIDA", "folder.ZIDA"}));
  EXPECT_EQ(SimulatorSliceCount, 0);
  EXPECT_TRUE(MemoLines().empty());
  EXPECT_FALSE(form_->ButtonStartStopSim->Enabled());
}

TEST_F(FormSimulatorTest, OpeningItStopsTheSimulatorEvenWhenCancelled) {
  dir_.Write("SLICE_01.ZIDA", SliceContent(7));
  // Opened, files chosen at once, started: the window closes.
  testsupport::ChooseInNextFileDialog(Quoted({"SLICE_01.ZIDA"}));
  bool started = false;
  auto start_when_loaded = new QTimer;
  QObject::connect(start_when_loaded, &QTimer::timeout, [&] {
    if (!form_->ButtonStartStopSim->Enabled() || !form_->Visible()) return;
    start_when_loaded->stop();
    started = true;
    Press(form_->ButtonStartStopSim);
  });
  start_when_loaded->start(1);
  form_->ShowModal();
  delete start_when_loaded;
  ASSERT_TRUE(started);
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(SimulatorActive, 1);
  EXPECT_TRUE(form_->TimerDataGenerator->Enabled());
  EXPECT_EQ(form_->ButtonStartStopSim->Caption(), "Stop Simulator");

  // Opened again and the file dialog cancelled: stopped, the slices kept.
  testsupport::CancelNextFileDialog();
  auto close_when_stopped = new QTimer;
  QObject::connect(close_when_stopped, &QTimer::timeout, [&] {
    if (SimulatorActive || testsupport::VisibleFileDialog() || SimulatorLoadBusy) return;
    close_when_stopped->stop();
    form_->Close();
  });
  close_when_stopped->start(1);
  form_->ShowModal();
  delete close_when_stopped;
  EXPECT_EQ(SimulatorActive, 0);
  EXPECT_FALSE(form_->TimerDataGenerator->Enabled());
  EXPECT_EQ(form_->ButtonStartStopSim->Caption(), "Start Simulator");
  EXPECT_EQ(SimulatorSliceCount, 24);
  EXPECT_EQ(SimulatorSlices[0].Samples[0][0], 7);
  EXPECT_TRUE(form_->ButtonStartStopSim->Enabled());
}

TEST_F(FormSimulatorTest, EngineCommandsSwitchTheDataTimer) {
  const struct {
    int command;
    bool timer_before, timer_after;
  } rows[] = {
      {smStop, true, false},
      {smPreScan, false, true},
      {smScan, false, true},
      {7, true, true},    // other values change nothing but the mode
      {7, false, false},
  };
  for (const auto& r : rows) {
    form_->TimerDataGenerator->SetEnabled(r.timer_before);
    SimulatorCommand(r.command);  // the engine's call
    EXPECT_EQ(SimulatorMode, r.command);
    EXPECT_EQ(form_->TimerDataGenerator->Enabled(), r.timer_after) << r.command;
  }
}

// The data timer, ticked by hand with slices whose every sample is their index + 1.
class DataTimerTest : public FormSimulatorTest {
 protected:
  void SetUp() override {
    FormSimulatorTest::SetUp();
    for (int i = 0; i < SimulatorSliceSlots; ++i)
      std::memset(SimulatorSlices[i].Samples, i + 1, sizeof SimulatorSlices[i].Samples);
    SimulatorSliceCount = SimulatorSliceSlots;
    SetAcquisition(true);
  }
  // Notices waiting in the queue, with the source slice (sample value - 1) of each slot's frame.
  std::vector<std::pair<int, int>> TakeFrames() {
    std::vector<std::pair<int, int>> frames;
    SliceNotice notice;
    static SliceFrame frame;
    while (PollSliceQueue(&notice)) {
      CopySliceFrame(static_cast<unsigned>(notice.Slot), &frame);
      frames.push_back({notice.Slot, frame.Samples[64][100] - 1});
    }
    return frames;
  }
  void Tick() { form_->TimerDataGeneratorTimer(nullptr); }
};

TEST_F(DataTimerTest, AScanSendsOneSlicePerPositionThenStops) {
  for (int positions : {24, 12, 6}) {
    RotationPositions = positions;
    SimulatorMode = smScan;
    SimulatorScanTick = 0;
    SimulatorPlayIndex = 5;  // a scan starts from the first slice whatever ran before
    form_->TimerDataGenerator->SetEnabled(true);
    std::vector<std::pair<int, int>> frames;
    for (int t = 0; t < 24; ++t) {
      ASSERT_TRUE(form_->TimerDataGenerator->Enabled()) << positions << " tick " << t;
      Tick();
      for (auto f : TakeFrames()) frames.push_back(f);
    }
    // Each of the first `positions` ticks fills 24 / positions slots from one slice; the ticks
    // after them start again with slice 0 and fill the same slots.
    const int copies = 24 / positions;
    ASSERT_EQ(frames.size(), 24u * copies) << positions;
    for (size_t k = 0; k < frames.size(); ++k) {
      const int tick = static_cast<int>(k) / copies;
      EXPECT_EQ(frames[k].first, (tick % positions) * copies + static_cast<int>(k) % copies)
          << positions << " frame " << k;
      EXPECT_EQ(frames[k].second, tick % positions) << positions << " frame " << k;
    }
    EXPECT_FALSE(form_->TimerDataGenerator->Enabled()) << positions;
    EXPECT_EQ(SimulatorScanTick, 0);
  }
}

TEST_F(DataTimerTest, PreScanCyclesThroughTheSlicesAsLiveFrames) {
  RotationPositions = 12;
  SimulatorMode = smPreScan;
  SimulatorScanTick = 7;
  SimulatorPlayIndex = 22;
  std::vector<int> sources;
  for (int t = 0; t < 4; ++t) {
    Tick();
    for (auto [slot, source] : TakeFrames()) {
      EXPECT_EQ(slot, 0);
      sources.push_back(source);
    }
  }
  EXPECT_EQ(sources, (std::vector<int>{22, 23, 0, 1}));
  EXPECT_EQ(SimulatorScanTick, 0);
  // The running counter wraps at 128, so it stands where it started after whole slices.
  EXPECT_EQ(SimulatorVectorCounter, 0);
}

TEST_F(DataTimerTest, StopSendsNothingAndNoSlicesDoNothing) {
  RotationPositions = 24;
  SimulatorMode = smStop;
  SimulatorScanTick = 5;
  SimulatorPlayIndex = 3;
  Tick();
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(SimulatorScanTick, 0);
  EXPECT_EQ(SimulatorPlayIndex, 3);

  SimulatorSliceCount = 0;
  SimulatorMode = smScan;
  SimulatorScanTick = 5;
  Tick();
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(SimulatorScanTick, 5);
  EXPECT_EQ(SimulatorPlayIndex, 3);
}

TEST_F(FormSimulatorTest, RendersWithItsFileList) {
  std::vector<std::string> names;
  for (int i = 1; i <= 3; ++i) {
    names.push_back("SLICE_0" + std::to_string(i) + ".ZIDA");
    dir_.Write(names.back(), SliceContent(1));
  }
  LoadTyped(Quoted(names));
  // Shown, it opens the file dialog at once; the user cancels it and keeps the slices.
  testsupport::CancelNextFileDialog();
  form_->Show();
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app_.ProcessMessages();
    return !SimulatorLoadBusy && !testsupport::VisibleFileDialog();
  }));
  std::filesystem::create_directories("renders");
  ASSERT_TRUE(RenderFormToPng(form_, "renders/simulator.png"));
  EXPECT_EQ(form_->ClientWidth(), 393);
  EXPECT_EQ(form_->ClientHeight(), 428);
}

}  // namespace
