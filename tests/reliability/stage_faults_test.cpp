// Faults at every stage of an examination, end to end: the probe pulled during its search, its
// upload, the pre-scan and the scan; uploads that time out; failed transfers; a host callback
// that throws. Each case ends with the window in its reset layout, the exports answering as they
// do without and with a probe, and a new scan with a valid volume, all in the same host.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/reliability/fault_host.h"

namespace {

using corehost::CoreHost;
using reliability::CountOfKind;
using reliability::FaultHost;
using reliability::WindowShowsPreScan;
using reliability::WindowShowsReset;
using reliability::WindowShowsScan;
using namespace std::chrono_literals;
using Step = EmulatedProbe::SearchStep;

// --- The probe pulled while the library searches for it, at each step of the search.

struct SearchCase {
  const char* name;
  Step step;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class UnplugDuringSearch : public FaultHost, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(UnplugDuringSearch, IsNoProbeUntilTheReplug) {
  ASSERT_NO_FATAL_FAILURE(Begin([](EmulatedProbe& p) { p.UnplugAtSearch(GetParam().step); }, false));
  ASSERT_TRUE(host.PumpUntil([&] { return !probe->Plugged(); }, 5s));
  ASSERT_NO_FATAL_FAILURE(ExpectNoProbeState());
  EXPECT_EQ(core().IsProbeConnected(), crNoProbe);
  EXPECT_EQ(core().Restart(), crNoProbe);
  ASSERT_NO_FATAL_FAILURE(ReplugAndWait());
  ExpectValidScan();
}

INSTANTIATE_TEST_SUITE_P(Steps, UnplugDuringSearch,
                         ::testing::Values(SearchCase{"Open", Step::Open},
                                           SearchCase{"DeviceDescriptor", Step::DeviceDescriptor},
                                           SearchCase{"SerialNumber", Step::SerialNumber},
                                           SearchCase{"Configuration", Step::Configuration}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The probe pulled during its upload, after 0, 1 (the bitstream) and 7 of its 8 blocks.

class UnplugDuringUpload : public FaultHost, public ::testing::WithParamInterface<int> {};

TEST_P(UnplugDuringUpload, IsNoProbeUntilTheReplug) {
  const int blocks = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin([&](EmulatedProbe& p) { p.UnplugAfterUploads(blocks); }, false));
  ASSERT_TRUE(host.PumpUntil([&] { return !probe->Plugged(); }, 10s));
  EXPECT_EQ(probe->Uploads().size(), static_cast<size_t>(blocks));
  ASSERT_NO_FATAL_FAILURE(ExpectNoProbeState());
  ASSERT_NO_FATAL_FAILURE(ReplugAndWait());
  ExpectValidScan();
}

INSTANTIATE_TEST_SUITE_P(Blocks, UnplugDuringUpload, ::testing::Values(0, 1, 7),
                         [](const auto& info) { return "After" + std::to_string(info.param); });

// --- Uploads that time out: the probe is not reported until a later poll has loaded it whole.

struct TimeOutCase {
  const char* name;
  int count;  // writes that time out
  int after;  // blocks written first
};

void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << c.count << " after " << c.after; }

class UploadTimeOut : public FaultHost, public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(UploadTimeOut, ProbeWorksAFewPollsLater) {
  const TimeOutCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin([&](EmulatedProbe& p) { p.TimeOutWrites(c.count, c.after); }, false));
  ASSERT_TRUE(host.PumpUntil(reliability::HeadingShowsProbe, 30s)) << reliability::Heading();
  EXPECT_TRUE(probe->Plugged());
  EXPECT_EQ(core().IsProbeConnected(), crOk);
  EXPECT_TRUE(WindowShowsReset());
  ExpectValidScan();
}

INSTANTIATE_TEST_SUITE_P(Writes, UploadTimeOut,
                         ::testing::Values(TimeOutCase{"Bitstream", 1, 0}, TimeOutCase{"ThirdBlock", 1, 3},
                                           TimeOutCase{"LastBlock", 1, 7},
                                           TimeOutCase{"EveryWriteOfTwoLoads", 16, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The probe pulled during a live pre-scan, with a quiet or a throwing host callback, and a host
// that asks whether the probe is connected while it is away (which ends its pre-scan) or not.

struct PreScanCase {
  const char* name;
  bool throwing;
  bool asks;
};

void PrintTo(const PreScanCase& c, std::ostream* os) { *os << c.name; }

class UnplugDuringPreScan : public FaultHost, public ::testing::WithParamInterface<PreScanCase> {};

TEST_P(UnplugDuringPreScan, HostKeepsItsPreScanUntilItAsksOrRestarts) {
  const PreScanCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin());
  CoreHost::ThrowFromCallback(c.throwing);
  ASSERT_NO_FATAL_FAILURE(StartPreScan());
  probe->Unplug();
  ASSERT_NO_FATAL_FAILURE(ExpectNoProbeState());
  if (c.asks) {
    EXPECT_EQ(core().IsProbeConnected(), crNoProbe);
  }
  ASSERT_NO_FATAL_FAILURE(ReplugAndWait());
  if (c.asks) {
    // The question reset the exported state: a new pre-scan starts at once.
    ASSERT_NO_FATAL_FAILURE(StartPreScan());
    ExpectScanFromPreScan();
  } else {
    EXPECT_EQ(core().PreScan(), crPreScanActive);
    ExpectValidScan();
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, UnplugDuringPreScan,
                         ::testing::Values(PreScanCase{"Quiet", false, false}, PreScanCase{"Throwing", true, false},
                                           PreScanCase{"AsksIsProbeConnected", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The probe pulled in the middle of scan slot 0, 12 or 23.

struct ScanSlotCase {
  int slot;
  bool throwing;
};

void PrintTo(const ScanSlotCase& c, std::ostream* os) { *os << "slot " << c.slot << (c.throwing ? ", throwing" : ""); }

class UnplugDuringScan : public FaultHost, public ::testing::WithParamInterface<ScanSlotCase> {};

TEST_P(UnplugDuringScan, HostKeepsItsScanUntilRestart) {
  const ScanSlotCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin());
  CoreHost::ThrowFromCallback(c.throwing);
  probe->UnplugInScan(c.slot);
  ASSERT_NO_FATAL_FAILURE(StartPreScan());
  ASSERT_EQ(core().Scan(), crOk);
  ASSERT_TRUE(host.PumpUntil([&] { return !probe->Plugged(); }, 10s));
  ASSERT_NO_FATAL_FAILURE(ExpectNoProbeState());
  // Slices before the pulled one may reach the host; the pulled one and the result never do.
  EXPECT_LE(CountOfKind(ikSlice), static_cast<size_t>(c.slot));
  const std::string name = "unplug_in_slot_" + std::to_string(c.slot) + (c.throwing ? "_throwing" : "");
  RenderWindow(name + "_no_probe");
  ASSERT_NO_FATAL_FAILURE(ReplugAndWait());
  EXPECT_EQ(core().Scan(), crScanActive);
  ExpectValidScan();
  RenderWindow(name + "_replugged_scan");
}

INSTANTIATE_TEST_SUITE_P(Slots, UnplugDuringScan,
                         ::testing::Values(ScanSlotCase{0, false}, ScanSlotCase{12, false}, ScanSlotCase{23, false},
                                           ScanSlotCase{12, true}),
                         [](const auto& info) {
                           return "Slot" + std::to_string(info.param.slot) + (info.param.throwing ? "Throwing" : "");
                         });

// --- Failed transfers: up to three in a row are passed over; the fourth ends the reader, and
// nothing arrives until the next start.

class FailedTransfersInPreScan : public FaultHost, public ::testing::WithParamInterface<int> {};

TEST_P(FailedTransfersInPreScan, ScanStartsAfresh) {
  const int failures = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(StartPreScan());
  probe->FailTransfers(failures);
  if (failures < 4) {
    const size_t live = CountOfKind(ikLive);
    EXPECT_TRUE(host.PumpUntil([&] { return CountOfKind(ikLive) >= live + 3; })) << "the stream goes on";
  } else {
    ASSERT_TRUE(host.PumpUntil([&] { return probe->PendingReads() == 0; }, 5s)) << "the reader has ended";
    EXPECT_TRUE(PumpUntilQuiet()) << "no image until the next start";
  }
  // The window and the host still hold the pre-scan, and Scan starts a new reader.
  EXPECT_TRUE(WindowShowsPreScan());
  EXPECT_EQ(core().PreScan(), crPreScanActive);
  ExpectScanFromPreScan();
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedTransfersInPreScan, ::testing::Values(1, 3, 4, 10),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

class FailedTransfersInScan : public FaultHost, public ::testing::WithParamInterface<int> {};

TEST_P(FailedTransfersInScan, ScanCompletesOrRestartRecovers) {
  const int failures = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin());
  probe->FailTransfersInScan(failures, 12);
  ASSERT_NO_FATAL_FAILURE(StartPreScan());
  if (failures < 4) {
    // Nothing is lost: the scan completes whole.
    ExpectScanFromPreScan();
    return;
  }
  ASSERT_NO_FATAL_FAILURE(StartScan());
  ASSERT_TRUE(host.PumpUntil([&] { return probe->PendingReads() == 0; }, 5s)) << "the reader has ended";
  EXPECT_TRUE(PumpUntilQuiet()) << "the scan stands still";
  EXPECT_LE(CountOfKind(ikSlice), 12u);
  EXPECT_EQ(CountOfKind(ikResult), 0u);
  EXPECT_TRUE(WindowShowsScan());
  EXPECT_EQ(core().Scan(), crScanActive);
  ExpectValidScan();
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedTransfersInScan, ::testing::Values(1, 3, 4, 10),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

}  // namespace
