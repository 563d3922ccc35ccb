// The probe link on the emulated probe: search, vendor requests, uploads, reader start and stop.
#include <gtest/gtest.h>

#include "platform/usbkit/probe_interface_table.h"
#include "tests/engine/probe_test_fixture.h"

namespace {

using probetest::ProbeFixture;

// A probe with default identifiers that the search can find only under entry `index` of the
// interface table, 0 or 1.
EmulatedProbeConfig UnderInterface(int index) {
  EmulatedProbeConfig config;
  config.InterfaceId = ProbeInterfaceTable[index].InterfaceId;
  return config;
}

// Only SetUp is replaced; the inherited TearDown still runs after each test. Tests that call it
// themselves between rounds rely on it being harmless the second time: the USB objects are already
// gone and the device lists are null.
class ProbeSearch : public ProbeFixture {
  void SetUp() override {}  // each test attaches its own probes
};

TEST_F(ProbeSearch, TriesBothIdentifiersInOrder) {
  struct Case {
    const char* what;
    bool under_first;
    bool under_second;
    // USBKIT_OK lets the open go through; any other code is what the open fails with.
    DWORD first_open_failure;
    bool first_descriptor_fails;
    int found;
    // The expected ProbeInterfaceIndex, with -1 when no probe is chosen.
    int index;
  } cases[] = {
      {"under the first identifier", true, false, USBKIT_OK, false, 1, 0},
      {"under the second identifier only", false, true, USBKIT_OK, false, 1, 1},
      {"under both: the first wins", true, true, USBKIT_OK, false, 1, 0},
      {"first cannot be opened: search ends", true, true, USBKIT_ERR_ACCESS_DENIED, false, 0, -1},
      {"first has no readable descriptor: the second", true, true, USBKIT_OK, true, 1, 1},
      {"only an unreadable descriptor", true, false, USBKIT_OK, true, 0, -1},
      {"no device at all", false, false, USBKIT_OK, false, 0, -1},
  };
  for (const Case& c : cases) {
    auto bus = std::make_shared<EmulatorUsbBackend>();
    std::shared_ptr<EmulatedProbe> first, second;
    if (c.under_first) {
      first = std::make_shared<EmulatedProbe>(UnderInterface(0));
      first->FailOpen(c.first_open_failure);
      first->FailDescriptorReads(c.first_descriptor_fails);
      bus->Attach(first);
    }
    if (c.under_second) {
      second = std::make_shared<EmulatedProbe>(UnderInterface(1));
      bus->Attach(second);
    }
    InstallUsbBackend(bus);
    CreateUsbObjects();
    // The two faults of the first probe differ in effect. When it cannot be opened, the search
    // ends with 0 although a good probe waits under the second identifier; when its descriptor
    // cannot be read, the search moves on and ends at index 1.
    EXPECT_EQ(FindProbe(), c.found) << c.what;
    EXPECT_EQ(ProbeInterfaceIndex, c.index) << c.what;
    EXPECT_EQ(ControlDevice->IsOpen(), c.found == 1) << c.what;
    if (c.found && c.index >= 0) {
      EmulatedProbe& chosen = c.index == 0 ? *first : *second;
      // A successful search leaves the probe in its normal configuration. The configuration number
      // is kept in the field EndpointAddress.
      EXPECT_EQ(chosen.Configuration(), NormalConfiguration.EndpointAddress) << c.what;
    }
    if (first) {
      EXPECT_EQ(first->OpenHandles(), c.index == 0 ? 1 : 0) << c.what;  // closed when passed over
    }
    // FindProbe does not search while the control device is open, so the next case would otherwise
    // report this case's probe.
    ControlDevice->Close();
  }
}

// FindProbe returns 1 here because a device was opened, not because it is a usable probe. Code
// that needs the pipes has to look at ProbeInterfaceIndex, which stays -1 both for foreign
// identifiers and for a refused configuration.
TEST_F(ProbeSearch, UnconfiguredDeviceIsFoundButTakesNoReaderOrUpload) {
  struct Case {
    const char* what;
    uint16_t vendor, product;
    bool configuration_refused;
  } cases[] = {
      {"another device", 0x1234, 0x5678, false},
      {"the probe, refusing its configuration", ProbeIdentifier, 0x5678, true},
  };
  for (const Case& c : cases) {
    EmulatedProbeConfig config;
    config.VendorId = c.vendor;
    config.ProductId = c.product;
    Attach(config);
    probe->FailConfigurations(c.configuration_refused);
    ASSERT_EQ(FindProbe(), 1) << c.what;
    EXPECT_TRUE(ControlDevice->IsOpen()) << c.what;
    EXPECT_EQ(ProbeInterfaceIndex, -1) << c.what;
    EXPECT_EQ(probe->Configuration(), 0) << c.what;
    // Requests reach it; the reader and uploads refuse.
    uint8_t status[8];
    EXPECT_EQ(SendVendorRequest(ProbeToHost, 0, status, 8), 1) << c.what;
    EXPECT_EQ(StartReader(), 0) << c.what;
    EXPECT_EQ(UploadBulk(status, sizeof(status), 100), 0) << c.what;
    EXPECT_TRUE(probe->Uploads().empty()) << c.what;
    // Releases the device and the lists, so that Attach starts the next case with nothing left
    // open.
    TearDown();
  }
}

// One matching identifier is enough. Index 0 instead of -1 shows that the device was accepted and
// configured, whereas vendor 0x1234 with product 0x5678 in the test above is not.
TEST_F(ProbeSearch, ProductIdentifierAloneMarksTheProbe) {
  EmulatedProbeConfig config;
  config.VendorId = 0x1234;
  config.ProductId = ProbeIdentifier;
  Attach(config);
  ASSERT_EQ(FindProbe(), 1);
  EXPECT_EQ(ProbeInterfaceIndex, 0);
}

TEST_F(ProbeFixture, FindProbeWhenOpenDoesNotSearch) {
  ASSERT_EQ(FindProbe(), 1);
  const HDEVINFO first_list = ProbeDeviceLists[0];
  probe->Unplug();  // a search now would find nothing
  EXPECT_EQ(FindProbe(), 1);
  // The same list handle means that no new search replaced it. FindProbe therefore does not notice
  // an unplugged probe; the control device has to be closed first, as a failed request does.
  EXPECT_EQ(ProbeDeviceLists[0], first_list);
}

// Undoes the CreateUsbObjects of SetUp, so that FindProbe has to create both objects itself.
TEST_F(ProbeFixture, FindProbeCreatesMissingObjects) {
  DestroyUsbObjects();
  ASSERT_EQ(ControlDevice, nullptr);
  EXPECT_EQ(FindProbe(), 1);
  EXPECT_NE(ControlDevice, nullptr);
  EXPECT_NE(PipeReader, nullptr);
}

TEST_F(ProbeFixture, VendorRequestSetupPackets) {
  ASSERT_EQ(FindProbe(), 1);
  uint8_t header[4] = {0x90, 0x00, 0x00, 0x14};
  uint8_t status[8];
  // The length 25 is deliberately wrong: without data it must not reach the setup packet, as the
  // check for 0 below confirms.
  EXPECT_EQ(SendVendorRequest(HostToProbe, 1, nullptr, 25), 1);  // null data: zero length
  EXPECT_EQ(SendVendorRequest(HostToProbe, 5, header, 4), 1);
  EXPECT_EQ(SendVendorRequest(7, 0, status, 8), 1);  // any direction but 1 reads from the probe
  const std::vector<ProbeRequestRecord> requests = probe->Requests();
  ASSERT_EQ(requests.size(), 3u);
  // 0x40 is a vendor request to the device. In a USB setup packet bit 7 gives the direction, so
  // the same request reading from the device is 0x40 + 0x80 = 0xC0.
  EXPECT_EQ(requests[0].RequestType, 0x40);
  EXPECT_EQ(requests[0].Length, 0);
  EXPECT_EQ(requests[1].Data, std::vector<uint8_t>(header, header + 4));
  EXPECT_EQ(requests[1].Value, 0);
  EXPECT_EQ(requests[1].Index, 0);
  EXPECT_EQ(requests[2].RequestType, 0xC0);
  EXPECT_EQ(requests[2].Length, 8);
}

// Closing the device on failure is what makes recovery work: FindProbe searches only while the
// device is closed, so an open but dead handle would never be replaced.
TEST_F(ProbeFixture, FailedVendorRequestClosesTheControlDevice) {
  ASSERT_EQ(FindProbe(), 1);
  probe->FailVendorRequests(1);
  EXPECT_EQ(SendVendorRequest(HostToProbe, 1, nullptr, 0), 0);
  EXPECT_FALSE(ControlDevice->IsOpen());
  // The next request fails without reaching the probe.
  const size_t seen = probe->Requests().size();
  EXPECT_EQ(SendVendorRequest(HostToProbe, 1, nullptr, 0), 0);
  EXPECT_EQ(probe->Requests().size(), seen);
  // A search opens it again.
  EXPECT_EQ(FindProbe(), 1);
  EXPECT_EQ(SendVendorRequest(HostToProbe, 1, nullptr, 0), 1);
}

// Both calls must return 0 when the control device and the reader do not exist, as before the
// first search or after DestroyUsbObjects.
TEST_F(ProbeFixture, VendorRequestWithoutObjectsFails) {
  DestroyUsbObjects();
  EXPECT_EQ(SendVendorRequest(HostToProbe, 1, nullptr, 0), 0);
  EXPECT_EQ(UploadBulk("x", 1, 10), 0);
  EXPECT_TRUE(probe->Requests().empty());
}

// An upload runs under a configuration of its own and then returns the probe to the normal one.
// The reader is started again afterwards only if it had been started before.
TEST_F(ProbeFixture, UploadWithReaderNeverStartedLeavesItStopped) {
  ASSERT_EQ(FindProbe(), 1);
  const uint8_t block[64] = {};
  EXPECT_EQ(UploadBulk(block, sizeof(block), 1000), 1);
  EXPECT_EQ(ReaderRunning, 0);
  EXPECT_FALSE(PipeReader->ThreadRunning());
  EXPECT_EQ(probe->Configuration(), NormalConfiguration.EndpointAddress);
  ASSERT_EQ(probe->Uploads().size(), 1u);
  EXPECT_EQ(probe->Uploads()[0].Size, 64u);
}

TEST_F(ProbeFixture, UploadRestartsARunningReader) {
  ASSERT_EQ(FindProbe(), 1);
  SetReaderRunning(1);
  ASSERT_EQ(ReaderRunning, 1);
  const uint8_t block[20] = {};
  EXPECT_EQ(UploadBulk(block, sizeof(block), 1000), 1);
  EXPECT_EQ(ReaderRunning, 1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
  // 128 is the size of the reader's buffer pool, so all its reads are queued again. The reader's
  // thread does this on its own time, hence the wait.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->PendingReads() == 128; }));
}

TEST_F(ProbeFixture, WriteTimeOutLeavesUploadConfigurationAndRestartsReader) {
  ASSERT_EQ(FindProbe(), 1);
  SetReaderRunning(1);
  probe->TimeOutWrites(1);
  const uint8_t block[20] = {};
  EXPECT_EQ(UploadBulk(block, sizeof(block), 1000), 0);
  // After a failed write the probe is not switched back to the normal configuration; a successful
  // upload does switch it back.
  EXPECT_EQ(probe->Configuration(), UploadConfiguration.EndpointAddress);
  // The reader cannot run under the upload configuration, but it was started again all the same.
  EXPECT_EQ(ReaderRunning, 1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
  EXPECT_EQ(probe->OpenHandles(), 2);  // control device and reader; the writer is gone
}

TEST_F(ProbeFixture, StartReaderNeedsTheConfiguredProbe) {
  EXPECT_EQ(StartReader(), 0);  // not found yet
  ASSERT_EQ(FindProbe(), 1);
  EXPECT_EQ(StartReader(), 1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
  // StartReader itself installs the callback, so packets reach the acquisition without any further
  // call.
  EXPECT_EQ(PipeReader->DataCallback, &OnPipeData);
  EXPECT_EQ(PipeReader->BufferPool().Count(), 128u);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->PendingReads() == 128; }));
  EXPECT_EQ(probe->OpenHandles(), 2);
}

TEST_F(ProbeFixture, StopReaderEndsThreadAndReleasesEverything) {
  // Stopping without a running reader counts as success.
  EXPECT_EQ(StopReader(), 1);  // nothing to stop
  ASSERT_EQ(FindProbe(), 1);
  SetReaderRunning(1);
  ASSERT_EQ(ReaderRunning, 1);
  SetReaderRunning(0);
  // ReaderRunning therefore cannot tell whether the reader runs; ThreadRunning can.
  EXPECT_EQ(ReaderRunning, 1);  // a stop always stores 1
  EXPECT_FALSE(PipeReader->ThreadRunning());
  EXPECT_FALSE(PipeReader->IsOpen());
  EXPECT_FALSE(PipeReader->IsBound());
  EXPECT_EQ(PipeReader->BufferPool().Count(), 0u);
  EXPECT_EQ(probe->PendingReads(), 0);
  // Only the control device's handle is left, so vendor requests still work after a stop.
  EXPECT_EQ(probe->OpenHandles(), 1);
  // And it starts again on a new thread.
  SetReaderRunning(1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
}

TEST_F(ProbeFixture, ReaderEndsAtTheFourthConsecutiveError) {
  ASSERT_TRUE(LoadProbe());
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  // Three errors in a row are tolerated, and a good packet clears the count.
  for (int round = 0; round < 2; ++round) {
    probe->FailTransfers(3);
    const uint64_t sent = probe->PacketsSent();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->PacketsSent() > sent + 2; })) << round;
    EXPECT_TRUE(PipeReader->ThreadRunning()) << round;
  }
  probe->FailTransfers(4);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !PipeReader->ThreadRunning(); }));
  // Its outstanding reads were collected, and nothing restarts it.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->PendingReads() == 0; }));
  // Every buffer is back in the pool, so none is still owned by a read when the pool is released.
  EXPECT_EQ(PipeReader->BufferPool().FreeCount(), 128u);
  // The ended reader still holds its handle, pool and binding; the next start releases them and
  // runs a new thread.
  EXPECT_TRUE(PipeReader->IsOpen());
  ASSERT_EQ(SetScanState(ssPreScan), 1);
  EXPECT_TRUE(PipeReader->ThreadRunning());
  EXPECT_EQ(TakeFrames(1).size(), 1u);
}

// Has to be done with the reader still running: its thread must end and its handle close before
// the objects go, leaving the probe with no open handle.
TEST_F(ProbeFixture, DestroyUsbObjectsReleasesTheDevice) {
  ASSERT_EQ(FindProbe(), 1);
  SetReaderRunning(1);
  DestroyUsbObjects();
  EXPECT_EQ(ControlDevice, nullptr);
  EXPECT_EQ(PipeReader, nullptr);
  EXPECT_EQ(probe->OpenHandles(), 0);
  EXPECT_EQ(probe->Configuration(), 0);  // reset
  DestroyUsbObjects();                   // nothing left: does nothing
  EXPECT_EQ(ControlDevice, nullptr);
}

}  // namespace
