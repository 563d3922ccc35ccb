// Echo vectors from the emulated probe through the reader, OnPipeData and ReceiveVector, with the
// probe's stream faults.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_log.h"
#include "tests/engine/probe_test_fixture.h"

namespace {

using probetest::FrameShowsPlane;

// Streams from a probe whose packet length each test picks. SetUp is empty because the probe can
// be attached only once that length is known; Stream does it and loads the probe.
class ProbeStream : public probetest::ProbeFixture {
 protected:
  void SetUp() override {}
  void Stream(uint32_t packet_length) {
    EmulatedProbeConfig config = FastConfig();
    config.PacketLength = packet_length;
    Attach(config);
    // A failed ASSERT leaves only this helper, not the test that called it; the test then fails at
    // its own checks.
    ASSERT_TRUE(LoadProbe());
  }
  static int LogRingLinesStartingWith(const char* prefix) {
    // Matches by prefix, since the rest of such a line varies.
    int n = 0;
    for (const auto& line : LogRing.Lines) n += std::strncmp(line, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(ProbeStream, ShortAndFullPacketsGiveTheSameFrames) {
  for (uint32_t length : {ProbeShortPacketSize, ProbePacketSize}) {
    Stream(length);
    ASSERT_EQ(SetScanState(ssPreScan), 1);
    const std::vector<SliceFrame> frames = TakeFrames(2);
    ASSERT_EQ(frames.size(), 2u) << length;
    EXPECT_TRUE(FrameShowsPlane(frames[1], 0, 12, 1)) << length;
    SetScanState(ssReset);
    // Each length gets a new probe, so the current one is released first; the fixture's own
    // TearDown follows after the last round.
    TearDown();
  }
}

TEST_F(ProbeStream, OddPacketReadsFromOffset64WithZeroTail) {
  Stream(ProbePacketSize);
  probe->SetPacketLength(300, 1);  // the first packet of the stream: vector 0 of the first frame
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  const std::vector<SliceFrame> frames = TakeFrames(1);
  ASSERT_EQ(frames.size(), 1u);
  const EchoRequest first{1, 0, 12, 0};
  for (int s = 0; s < 512; ++s) {
    // 300 - 64 = 236 samples come from the packet; samples 236 to 511 must be zero.
    const int expected = s < 300 - 64 ? PatternEchoSource::SampleAt(first, s) : 0;
    ASSERT_EQ(frames[0].Samples[0][s], expected) << s;
  }
}

TEST_F(ProbeStream, CounterFaultsAreLoggedAndStreamingGoesOn) {
  struct Case {
    const char* what;
    void (*inject)(EmulatedProbe&);
  } cases[] = {
      {"counter gap", [](EmulatedProbe& p) { p.SkipCounter(3); }},
      {"dropped vector", [](EmulatedProbe& p) { p.DropVectors(1); }},
      {"duplicated vector", [](EmulatedProbe& p) { p.DuplicateVectors(1); }},
  };
  for (const Case& c : cases) {
    Stream(ProbePacketSize);
    ASSERT_EQ(SetScanState(ssPreScan), 1);
    ASSERT_EQ(TakeFrames(1).size(), 1u) << c.what;
    // The reader thread writes the log ring; read it only while no reader runs.
    SetReaderRunning(0);
    const int before = LogRingLinesStartingWith("VectorCnt=");
    // The stream has to run again before the fault is injected, so that the fault falls into live
    // data.
    SetReaderRunning(1);
    c.inject(*probe);
    // Later frames are whole again.
    const std::vector<SliceFrame> frames = TakeFrames(3);
    ASSERT_EQ(frames.size(), 3u) << c.what;
    // Only the third frame is checked, because the fault may have spoiled an earlier one.
    EXPECT_TRUE(FrameShowsPlane(frames[2], 0, 12, 1)) << c.what;
    SetScanState(ssReset);
    SetReaderRunning(0);
    EXPECT_GT(LogRingLinesStartingWith("VectorCnt="), before) << c.what;
    TearDown();
  }
}

TEST_F(ProbeStream, FailedTransfersAreSkipped) {
  Stream(ProbePacketSize);
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  // Two errors in a row stay below the four that end the reader.
  probe->FailTransfers(2);
  const std::vector<SliceFrame> frames = TakeFrames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(FrameShowsPlane(frames[1], 0, 12, 1));
  EXPECT_TRUE(PipeReader->ThreadRunning());
}

}  // namespace
