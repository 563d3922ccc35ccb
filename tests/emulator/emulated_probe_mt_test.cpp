// The emulated probe seen through the USB kit: requests, uploads and their checks, the stream and
// its faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/probe/probe_data_format.h"
#include "platform/usbkit/probe_interface_table.h"
#include "platform/usbkit/usbio_pipe.h"
#include "tests/support/test_support.h"

namespace {

// Hands out a reference into the kit's interface table, so the address taken from it for the
// device list, the control handle and the pipe stays good for the whole run.
const GUID& ProbeId() { return ProbeInterfaceTable[0].InterfaceId; }
// The two configurations differ only in their endpoint. 0x82 has the direction bit set and carries
// packets to the host; 0x02 takes uploads. Only one can be active at a time, so each upload below
// has to switch over and back.
const UsbConfiguration kNormal = {0x82, 0, 1, 0, 0, 512000};
const UsbConfiguration kUpload = {0x02, 0, 1, 0, 0, 512000};

// One emulated probe opened through the kit, with helpers for the firmware's protocol.
class ProbeBench : public ::testing::Test {
 protected:
  // Leaves a bare probe with no bitstream and no memory set. Tests that need a stream upload these
  // themselves or go through Load.
  void SetUp() override { Start(EmulatedProbeConfig()); }

  // Takes the configuration by value so that it can force the frame rate: whatever the caller set,
  // the probe runs at 1000 frames a second and the tests stay short. The probe has to be installed
  // as the backend before the device list is made, and the list has to exist before the control
  // handle and the pipe are opened from it.
  void Start(EmulatedProbeConfig config) {
    config.FramesPerSecond = 1000;
    probe = std::make_shared<EmulatedProbe>(config);
    UseEmulatedProbe(probe);
    list = CUsbIo::CreateDeviceList(&ProbeId());
    ASSERT_EQ(control.Open(0, list, &ProbeId()), USBKIT_OK);
    ASSERT_EQ(pipe.Bind(0, 0x82, list, &ProbeId()), USBKIT_OK);
  }

  // Undoes Start in reverse: reads are aborted before the pipe is unbound, and the list goes only
  // after both handles that were opened from it are closed. Load also calls this in mid-test, so
  // it must leave the members ready for another Start.
  void TearDown() override {
    pipe.AbortPipe();
    pipe.Unbind();
    pipe.Close();
    control.Close();
    CUsbIo::DestroyDeviceList(list);
    InstallUsbBackend(nullptr);
  }

  // Sends a vendor request to the device and returns the kit's status as it is, so that a test can
  // expect a stall as well as success. With no data it passes a null pointer and length 0.
  DWORD Request(uint8_t code, std::vector<uint8_t> data = {}) {
    const UsbVendorRequest request{RecipientDevice, RequestTypeVendor, code, 0, 0};
    DWORD length = static_cast<DWORD>(data.size());
    return control.VendorOutRequest(data.empty() ? nullptr : data.data(), &length, &request);
  }

  // Binds a new writer to the upload endpoint for this one transfer. A failed bind comes back as
  // USBKIT_ERR_IO, a status no test here expects, so it cannot be mistaken for a refusal or fault
  // that a test provokes.
  DWORD Write(const uint8_t* data, size_t size) {
    CUsbIoWriter writer;
    if (writer.Bind(0, 0x02, list, &ProbeId()) != USBKIT_OK) return USBKIT_ERR_IO;
    return writer.WriteSync(data, static_cast<DWORD>(size), 1000);
  }

  // Announces and writes the bitstream (optionally spoilt), under the upload configuration.
  void UploadBitstream(bool spoil = false, int extra_bytes = 0) {
    // The generator knows nothing of the extra bytes: they stay zero behind a complete bitstream,
    // so the length alone is wrong.
    std::vector<uint8_t> bitstream(probedata::BitstreamSize + extra_bytes);
    probedata::GenerateBitstream(bitstream.data());
    // Flips one bit and keeps the length, so only a check of the content can notice it.
    if (spoil) bitstream[1000] ^= 1;
    // The write is expected to succeed even for a spoilt bitstream. Whether the probe accepted the
    // content shows only afterwards, in BitstreamLoaded().
    ASSERT_EQ(Request(ProbeAnnounceBitstream), USBKIT_OK);
    ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
    ASSERT_EQ(Write(bitstream.data(), bitstream.size()), USBKIT_OK);
    ASSERT_EQ(control.SetConfiguration(&kNormal), USBKIT_OK);
  }

  // Announces one block and writes it under the upload configuration. The four header bytes are
  // address and size, high byte first: 512 bytes for 0x0A00 are announced as 0A 00 02 00. Both
  // values must fit in 16 bits, as higher bits are cut off. A block the probe finds invalid still
  // passes these asserts; the verdict is in Uploads().
  void UploadBlock(uint32_t address, const uint8_t* data, uint32_t size) {
    ASSERT_EQ(Request(ProbeAnnounceMemoryBlock, {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                                                  static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)}),
              USBKIT_OK);
    ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
    ASSERT_EQ(Write(data, size), USBKIT_OK);
    ASSERT_EQ(control.SetConfiguration(&kNormal), USBKIT_OK);
  }

  // Generates a whole set for one depth and sends it block by block. Offset says where a block
  // lies in the generated set, ProbeAddress where it goes in the probe; the two are unrelated
  // numbers.
  void UploadMemorySet(int depth) {
    std::vector<uint8_t> set(probedata::MemorySetSize);
    probedata::GenerateMemorySet(depth, set.data());
    for (const probedata::MemoryBlockLayout& block : probedata::MemoryBlocks) {
      UploadBlock(block.ProbeAddress, set.data() + block.Offset, block.Size);
    }
  }

  // Reads one packet; empty when none came in time. The buffer lives on the heap: on the stack it
  // could take the place of an earlier writer, whose lock the thread sanitizer would then take for
  // the buffer's and report an inverted lock order.
  std::vector<uint8_t> ReadPacket() {
    auto owned = std::make_unique<CUsbIoBuf>(576, nullptr);
    CUsbIoBuf& buffer = *owned;
    buffer.NumberOfBytesToTransfer = 576;
    pipe.SubmitRead(&buffer);
    // On a time-out the read is still queued with a pointer to this buffer, so it has to be
    // aborted and seen to complete before the return frees the memory.
    if (!testsupport::WaitUntil([&] { return !buffer.IsPending(); }, std::chrono::milliseconds(3000))) {
      pipe.AbortPipe();
      buffer.WaitForCompletion();
      return {};
    }
    // A failed transfer also gives an empty vector, which is how the fault tests below recognise
    // one.
    if (buffer.Status != USBKIT_OK) return {};
    // Copies the bytes that arrived, not the 576 asked for, so the size of a short packet can be
    // checked.
    return std::vector<uint8_t>(buffer.Buffer(), buffer.Buffer() + buffer.BytesTransferred);
  }

  // Shared with the installed backend: tests inject faults and read the probe's state here while
  // the kit talks to the same object.
  std::shared_ptr<EmulatedProbe> probe;
  HDEVINFO list = nullptr;
  CUsbIo control;
  // Stays bound to the IN endpoint from Start to TearDown, also while the configuration is
  // switched for uploads.
  CUsbIoPipe pipe;
};

// Adds the conditions for streaming one at a time. A start request is accepted on an empty probe
// but starts no stream; that takes a valid bitstream, a whole memory set and the normal
// configuration as well.
TEST_F(ProbeBench, StreamsOnlyWithBitstreamMemorySetAndNormalConfiguration) {
  ASSERT_EQ(control.SetConfiguration(&kNormal), USBKIT_OK);
  ASSERT_EQ(Request(ProbeStartPreScan), USBKIT_OK);
  EXPECT_FALSE(probe->Streaming());

  // Data on bulk OUT needs the upload configuration.
  const uint8_t byte = 0;
  EXPECT_EQ(Write(&byte, 1), static_cast<DWORD>(USBKIT_ERR_NOT_CONFIGURED));

  // One wrong bit, then one byte too many, then the right bitstream: each refused upload leaves
  // the probe ready to take the next.
  UploadBitstream(/*spoil=*/true);
  EXPECT_FALSE(probe->BitstreamLoaded());
  UploadBitstream(false, /*extra_bytes=*/1);
  EXPECT_FALSE(probe->BitstreamLoaded());
  UploadBitstream();
  EXPECT_TRUE(probe->BitstreamLoaded());
  EXPECT_FALSE(probe->Streaming());  // no memory set yet

  UploadMemorySet(2);
  EXPECT_EQ(probe->MemoryDepth(), 2);
  EXPECT_EQ(probe->Decimation(), 7);
  // The start is requested again now that everything is loaded.
  ASSERT_EQ(Request(ProbeStartPreScan), USBKIT_OK);
  EXPECT_TRUE(probe->Streaming());
  // The upload configuration only interrupts the stream. Back under the normal one, packets come
  // without another start request.
  ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
  EXPECT_FALSE(probe->Streaming());
  ASSERT_EQ(control.SetConfiguration(&kNormal), USBKIT_OK);
  EXPECT_FALSE(ReadPacket().empty());
}

// Each of these writes succeeds on the bus, so the test reads the probe's verdicts from its upload
// records, which stand in the order of the writes.
TEST_F(ProbeBench, MemoryBlocksAreCheckedAgainstTheirAddress) {
  std::vector<uint8_t> set0(probedata::MemorySetSize), set1(probedata::MemorySetSize);
  probedata::GenerateMemorySet(0, set0.data());
  probedata::GenerateMemorySet(1, set1.data());
  UploadBlock(0x0A00, set0.data() + 64, 512);   // right block
  // The same bytes as the line above, so the address alone makes this block invalid.
  UploadBlock(0x1100, set0.data() + 64, 512);   // a block of the right size at the wrong address
  UploadBlock(0x9000, set0.data() + 5376, 19);  // short
  UploadBlock(0x7777, set0.data(), 64);         // no block lives there
  const std::vector<ProbeUploadRecord> uploads = probe->Uploads();
  ASSERT_EQ(uploads.size(), 4u);
  EXPECT_TRUE(uploads[0].Valid);
  // The announcement carries only address and size, so the depth must have been recognised from
  // the block's data.
  EXPECT_EQ(uploads[0].Depth, 0);
  EXPECT_FALSE(uploads[1].Valid);
  EXPECT_FALSE(uploads[2].Valid);
  EXPECT_EQ(uploads[3].What, ProbeUploadRecord::Unexpected);

  // A set of mixed depths is no set.
  UploadMemorySet(0);
  EXPECT_EQ(probe->MemoryDepth(), 0);
  // This block is taken from the set for depth 1 while the rest of the probe's memory holds depth
  // 0. The depth then reads -1 and the decimation 0, as with no set at all.
  UploadBlock(0x2000, set1.data() + 1216, 4096);
  EXPECT_EQ(probe->MemoryDepth(), -1);
  EXPECT_EQ(probe->Decimation(), 0);

  // Data that nothing announced is refused.
  ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
  // The transfer itself returns OK; that nothing announced it shows only in the record.
  ASSERT_EQ(Write(set1.data(), 64), USBKIT_OK);
  EXPECT_EQ(probe->Uploads().back().What, ProbeUploadRecord::Unexpected);
}

// A request the probe cannot accept has to stall and leave its state alone. In a rotation request
// the last of four bytes is the count: 0 and 25 are refused, 24 is taken.
TEST_F(ProbeBench, RejectsMalformedRequests) {
  struct Case {
    const char* what;
    uint8_t code;
    std::vector<uint8_t> data;
  } cases[] = {
      {"unknown code", 9, {}},
      {"rotation without its marker", ProbeSetRotation, {0xF0, 0x08, 0x00, 12}},
      {"rotation of 0", ProbeSetRotation, {0xF0, 0x09, 0x00, 0}},
      {"rotation of 25", ProbeSetRotation, {0xF0, 0x09, 0x00, 25}},
      {"short block header", ProbeAnnounceMemoryBlock, {0x00, 0x00, 0x40}},
      {"status as OUT", ProbeGetStatus, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Request(c.code, c.data), static_cast<DWORD>(USBKIT_ERR_STALL)) << c.what;
  // Still the count from before the table: neither the 0 nor the 25 was stored.
  EXPECT_EQ(probe->RotationCount(), 12);
  EXPECT_EQ(Request(ProbeSetRotation, {0xF0, 0x09, 0x00, 24}), USBKIT_OK);
  EXPECT_EQ(probe->RotationCount(), 24);
  // The armed failure is tied to one request code. The start request passes without using it up,
  // the first park request takes it, and the second park request succeeds.
  probe->FailVendorRequests(1, ProbePark);
  EXPECT_EQ(Request(ProbeStartPreScan), USBKIT_OK);  // another code is not affected
  EXPECT_EQ(Request(ProbePark), static_cast<DWORD>(USBKIT_ERR_STALL));
  EXPECT_EQ(Request(ProbePark), USBKIT_OK);
}

// A fixture for tests that need a stream. SetUp still gives the bare probe, so a test has to call
// Load itself before it asks for a start.
class LoadedProbe : public ProbeBench {
 protected:
  // The packet length belongs to the configuration a probe is built with, so a new length needs a
  // new probe. Each call replaces the probe, handles and list, then uploads the bitstream and the
  // set for depth 1. The probe is left waiting for a start request.
  void Load(uint32_t packet_length = ProbePacketSize) {
    EmulatedProbeConfig config;
    config.PacketLength = packet_length;
    // Start overwrites the list and opens the handles again, so what SetUp or an earlier Load
    // opened has to be released first.
    TearDown();
    Start(config);
    ASSERT_EQ(control.SetConfiguration(&kNormal), USBKIT_OK);
    UploadBitstream();
    UploadMemorySet(1);
  }
  // Recomputes the samples the pattern source gives for this plane and vector and compares all
  // 512. The request's first field is 1 for live and scan packets alike, so the comparison holds
  // only while the pattern does not depend on it.
  static bool HasPattern(const std::vector<uint8_t>& packet, size_t offset, int plane, int planes, int vector) {
    // Keeps the loop inside the packet. Both layouts just fit: 64 + 512 = 576 and 8 + 512 = 520.
    if (packet.size() < offset + 512) return false;
    const EchoRequest request{1, plane, planes, vector};
    for (int s = 0; s < 512; ++s) {
      if (packet[offset + s] != PatternEchoSource::SampleAt(request, s)) return false;
    }
    return true;
  }
};

// The two packet lengths differ in where the samples begin; the header bytes checked here sit at
// the same places in both.
TEST_F(LoadedProbe, PacketLayout) {
  struct Case {
    uint32_t length;
    size_t sample_offset;
  } cases[] = {{576, 64}, {520, 8}};
  for (const Case& c : cases) {
    Load(c.length);
    ASSERT_EQ(Request(ProbeStartPreScan), USBKIT_OK);
    // Two vectors more than a frame, to see the index restart while the counter runs on: packet
    // 129 has index 1 and counter 129.
    for (int v = 0; v < 130; ++v) {
      const std::vector<uint8_t> packet = ReadPacket();
      ASSERT_EQ(packet.size(), c.length) << v;
      EXPECT_EQ(packet[2], 0) << v;              // live
      EXPECT_EQ(packet[4], v % 128) << v;        // vector index
      EXPECT_EQ(packet[7], v & 0xFF) << v;       // running counter
      EXPECT_TRUE(HasPattern(packet, c.sample_offset, 0, 12, v % 128)) << v;
    }
  }
}

// A scan of 6 planes is 6 * 128 = 768 packets, after which the probe parks without being asked.
TEST_F(LoadedProbe, ScanStreamsEachSliceThenParks) {
  Load();
  ASSERT_EQ(Request(ProbeSetRotation, {0xF0, 0x09, 0x00, 6}), USBKIT_OK);
  ASSERT_EQ(Request(ProbeStartScan), USBKIT_OK);
  for (int slice = 0; slice < 6; ++slice) {
    for (int v = 0; v < 128; ++v) {
      const std::vector<uint8_t> packet = ReadPacket();
      ASSERT_EQ(packet.size(), 576u);
      // Byte 2 is the plane plus one, because 0 marks a live packet.
      ASSERT_EQ(packet[2], slice + 1);
      ASSERT_EQ(packet[4], v);
      ASSERT_TRUE(HasPattern(packet, 64, slice, 6, v)) << slice << " " << v;
    }
  }
  // Parking may follow a little after the last packet has been read, so the mode is waited for and
  // not read once.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return probe->Mode() == ProbeMode::Parked; }));
  EXPECT_EQ(probe->ScansCompleted(), 1);
}

// Each fault is armed between two reads and acts on the next vector, so the expected numbers build
// on each other. A fault added in the middle shifts everything after it.
TEST_F(LoadedProbe, StreamFaults) {
  Load();
  ASSERT_EQ(Request(ProbeStartPreScan), USBKIT_OK);
  EXPECT_EQ(ReadPacket()[7], 0);
  // The next counter would be 1; skipping 5 makes it 6, while the vector index goes on to 1.
  probe->SkipCounter(5);  // counter jumps, vector index does not
  std::vector<uint8_t> packet = ReadPacket();
  EXPECT_EQ(packet[7], 6);
  EXPECT_EQ(packet[4], 1);
  // The dropped vectors use up counters 7 and 8, so vector 4 arrives with 9.
  probe->DropVectors(2);  // vectors 2 and 3 never come; the counter counts them
  packet = ReadPacket();
  EXPECT_EQ(packet[4], 4);
  EXPECT_EQ(packet[7], 9);
  probe->DuplicateVectors(1);  // vector 5 twice with the same counter
  const std::vector<uint8_t> once = ReadPacket();
  const std::vector<uint8_t> twice = ReadPacket();
  EXPECT_EQ(once, twice);
  EXPECT_EQ(once[4], 5);
  // The odd packet carries vector 6 and the full one after it vector 7.
  probe->SetPacketLength(33, 1);  // one odd packet
  EXPECT_EQ(ReadPacket().size(), 33u);
  EXPECT_EQ(ReadPacket().size(), 576u);
  // The failed transfer uses up no vector: the read after it brings vector 8, the one due next.
  probe->FailTransfers(1);  // one failed transfer, then on as before
  EXPECT_TRUE(ReadPacket().empty());
  EXPECT_EQ(ReadPacket()[4], 8);
}

TEST_F(LoadedProbe, HeldVectorsWaitAndGoOnWhereTheyStopped) {
  Load();
  ASSERT_EQ(Request(ProbeStartPreScan), USBKIT_OK);
  EXPECT_EQ(ReadPacket()[4], 0);
  probe->HoldVectors(true);
  auto buffer = std::make_unique<CUsbIoBuf>(576, nullptr);
  buffer->NumberOfBytesToTransfer = 576;
  // Submitted directly because ReadPacket would block and, after its time-out, abort the very read
  // that has to stay pending.
  pipe.SubmitRead(buffer.get());
  // At 1000 frames a second, 50 ms is time for about 50 frames, so a probe that was not held would
  // have completed the read long before.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(buffer->IsPending()) << "nothing leaves a held probe";
  probe->HoldVectors(false);
  buffer->WaitForCompletion();
  ASSERT_EQ(buffer->Status, static_cast<DWORD>(USBKIT_OK));
  EXPECT_EQ(buffer->Buffer()[4], 1);  // the next vector
  EXPECT_EQ(buffer->Buffer()[7], 1);  // and counter: none was skipped
}

// No start was requested, so the read has nothing to complete it but the unplug. Replugging brings
// back a probe without bitstream, memory set or configuration, and a host has to upload everything
// again.
TEST_F(LoadedProbe, UnplugEndsPendingReadsAndLosesTheUploads) {
  Load();
  CUsbIoBuf buffer(576, nullptr);
  pipe.SubmitRead(&buffer);  // parked: stays pending
  EXPECT_TRUE(buffer.IsPending());
  probe->Unplug();
  buffer.WaitForCompletion();
  EXPECT_EQ(buffer.Status, static_cast<DWORD>(USBKIT_ERR_DEVICE_GONE));
  probe->Replug();
  EXPECT_FALSE(probe->BitstreamLoaded());
  EXPECT_EQ(probe->MemoryDepth(), -1);
  EXPECT_EQ(probe->Configuration(), 0);
}

// Each search step unplugs the probe when armed for it, once: that step fails as with a pulled
// cable, and after a replug the same step succeeds.
TEST(EmulatedProbeUnplug, AtEachStepOfTheSearch) {
  using Step = EmulatedProbe::SearchStep;
  struct Case {
    const char* what;
    Step step;
  } cases[] = {{"open", Step::Open},
               {"device descriptor", Step::DeviceDescriptor},
               {"serial number", Step::SerialNumber},
               {"configuration", Step::Configuration}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new probe for each case, so that neither an armed step nor its traces carry over to the
    // next.
    EmulatedProbe probe;
    // One search as the link makes it: open, descriptor, serial-number string, configuration.
    auto search = [&probe]() -> DWORD {
      // Each step runs only if those before it succeeded, and the first failure is what the search
      // returns. The descriptor's string index is therefore read only after the descriptor has
      // arrived. Once opened, the handle is closed on every path, also when the device has gone.
      uint64_t generation = 0, id = 0;
      DWORD status = probe.OpenHandle(&generation, &id);
      if (status != USBKIT_OK) return status;
      UsbDeviceDescriptor descriptor;
      status = probe.GetDeviceDescriptor(generation, &descriptor);
      uint8_t text[64];
      DWORD size = sizeof text;
      if (status == USBKIT_OK) status = probe.GetStringDescriptor(generation, descriptor.iSerialNumber, 0, text, &size);
      if (status == USBKIT_OK) status = probe.SetConfiguration(generation, kNormal);
      probe.CloseHandle(id);
      return status;
    };
    probe.UnplugAtSearch(c.step);
    EXPECT_EQ(search(), static_cast<DWORD>(USBKIT_ERR_DEVICE_GONE));
    EXPECT_FALSE(probe.Plugged());
    probe.Replug();
    // Nothing disarms the fault in between: the second search succeeds because the first used it
    // up.
    EXPECT_EQ(search(), USBKIT_OK);
    EXPECT_TRUE(probe.Plugged());
  }
}

// The bitstream counts as the one block taken, and the cable is pulled at the next write, not
// right after the first.
TEST_F(ProbeBench, UnplugAfterUploadsCountsTheBlocksTaken) {
  std::vector<uint8_t> set(probedata::MemorySetSize);
  probedata::GenerateMemorySet(1, set.data());
  probe->UnplugAfterUploads(1);
  UploadBitstream();  // the one block it takes
  EXPECT_TRUE(probe->BitstreamLoaded());
  // Announces 0x0040 = 64 bytes for address 0, the length written below, so the unplug is the only
  // reason for that write to fail.
  ASSERT_EQ(Request(ProbeAnnounceMemoryBlock, {0x00, 0x00, 0x00, 0x40}), USBKIT_OK);
  ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
  EXPECT_EQ(Write(set.data(), 64), static_cast<DWORD>(USBKIT_ERR_DEVICE_GONE));
  EXPECT_FALSE(probe->Plugged());
  EXPECT_FALSE(probe->BitstreamLoaded());  // a pulled cable loses what was uploaded
  // The record of uploads outlives the unplug. It holds the bitstream alone, as the write that
  // failed is not recorded.
  EXPECT_EQ(probe->Uploads().size(), 1u);
}

// Arms two time-outs that begin after one block was taken: the bitstream passes, the next two
// writes time out and the third goes through.
TEST_F(ProbeBench, TimeOutsAfterBlocksTaken) {
  std::vector<uint8_t> set(probedata::MemorySetSize);
  probedata::GenerateMemorySet(1, set.data());
  probe->TimeOutWrites(2, 1);
  UploadBitstream();
  ASSERT_EQ(control.SetConfiguration(&kUpload), USBKIT_OK);
  EXPECT_EQ(Write(set.data(), 64), static_cast<DWORD>(USBKIT_ERR_TIMEOUT));
  EXPECT_EQ(Write(set.data(), 64), static_cast<DWORD>(USBKIT_ERR_TIMEOUT));
  EXPECT_EQ(Write(set.data(), 64), USBKIT_OK);
  // The time-outs cost only their own writes; what was loaded before them stays.
  EXPECT_TRUE(probe->BitstreamLoaded());
}

// Scan faults fire when a scan reaches their vector: the stream before it is whole.
TEST_F(LoadedProbe, ScanFaultsFireAtTheirVector) {
  Load();
  ASSERT_EQ(Request(ProbeSetRotation, {0xF0, 0x09, 0x00, 6}), USBKIT_OK);
  // Two failures, armed for plane 1 at vector 5. The 128 + 5 = 133 packets before that point must
  // arrive untouched.
  probe->FailTransfersInScan(2, 1, 5);
  ASSERT_EQ(Request(ProbeStartScan), USBKIT_OK);
  for (int v = 0; v < 128 + 5; ++v) {
    const std::vector<uint8_t> packet = ReadPacket();
    ASSERT_EQ(packet.size(), 576u) << v;
    ASSERT_EQ(packet[4], v % 128);
  }
  // Neither failed read uses up a vector, so the next good packet is still vector 5 of plane 1,
  // with 2 in byte 2.
  EXPECT_TRUE(ReadPacket().empty());
  EXPECT_TRUE(ReadPacket().empty());
  std::vector<uint8_t> packet = ReadPacket();  // the stream goes on where it stopped
  ASSERT_EQ(packet.size(), 576u);
  EXPECT_EQ(packet[2], 2);
  EXPECT_EQ(packet[4], 5);

  // An unplug armed for a plane this scan has passed waits for the next scan.
  probe->UnplugInScan(0, 3);
  for (int v = 6; v < 128; ++v) ASSERT_EQ(ReadPacket().size(), 576u) << v;
  ASSERT_EQ(ReadPacket()[2], 3);  // plane 2
  EXPECT_TRUE(probe->Plugged());
  // A start in the middle of a scan begins again at plane 0, vector 0. Vectors 0 to 2 arrive, and
  // at vector 3 the armed unplug fires.
  ASSERT_EQ(Request(ProbeStartScan), USBKIT_OK);
  for (int v = 0; v < 3; ++v) ASSERT_EQ(ReadPacket()[4], v);
  EXPECT_TRUE(ReadPacket().empty());
  EXPECT_FALSE(probe->Plugged());
}

// What the probe asks its echo source: the live flag and the running frame number, the same for
// every vector of a frame.
TEST(EmulatedProbeEchoes, RequestsCarryTheModeAndTheFrameNumber) {
  // Keeps a copy of every request in order and answers with silence. The lock is needed because
  // reads complete while the test thread waits, so the calls can come from another thread.
  struct Recorder : EchoSource {
    std::mutex mutex;
    std::vector<EchoRequest> requests;
    void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) override {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(request);
      std::fill(samples, samples + EchoSamplesPerVector, 0);
    }
  };
  // The test keeps its own reference beside the one in the configuration, to read the recorded
  // requests afterwards.
  auto recorder = std::make_shared<Recorder>();
  EmulatedProbeConfig config;
  config.Echoes = recorder;
  config.FramesPerSecond = 1000;
  EmulatedProbe probe(config);
  // Straight through the device side: load, pre-scan for two frames, then a scan of 6.
  uint64_t generation = 0, id = 0;
  ASSERT_EQ(probe.OpenHandle(&generation, &id), USBKIT_OK);
  // Builds the setup packet that the kit would otherwise make. Request type 0x40 means host to
  // device, vendor, addressed to the device.
  auto request = [&](uint8_t code, std::vector<uint8_t> data) {
    UsbSetupPacket setup{0x40, code, 0, 0, static_cast<uint16_t>(data.size())};
    DWORD length = static_cast<DWORD>(data.size());
    return probe.ControlTransfer(generation, setup, data.empty() ? nullptr : data.data(), &length);
  };
  DWORD written = 0;
  std::vector<uint8_t> bitstream(probedata::BitstreamSize);
  probedata::GenerateBitstream(bitstream.data());
  ASSERT_EQ(request(ProbeAnnounceBitstream, {}), USBKIT_OK);
  ASSERT_EQ(probe.SetConfiguration(generation, kUpload), USBKIT_OK);
  ASSERT_EQ(probe.BulkOut(generation, 0x02, bitstream.data(), static_cast<DWORD>(bitstream.size()), &written),
            USBKIT_OK);
  std::vector<uint8_t> set(probedata::MemorySetSize);
  probedata::GenerateMemorySet(1, set.data());
  // The upload configuration stays active for the whole set: announcements travel as control
  // transfers and need no switch back between blocks.
  for (const probedata::MemoryBlockLayout& b : probedata::MemoryBlocks) {
    ASSERT_EQ(request(ProbeAnnounceMemoryBlock, {static_cast<uint8_t>(b.ProbeAddress >> 8),
                                                 static_cast<uint8_t>(b.ProbeAddress),
                                                 static_cast<uint8_t>(b.Size >> 8), static_cast<uint8_t>(b.Size)}),
              USBKIT_OK);
    ASSERT_EQ(probe.BulkOut(generation, 0x02, set.data() + b.Offset, b.Size, &written), USBKIT_OK);
  }
  ASSERT_EQ(probe.SetConfiguration(generation, kNormal), USBKIT_OK);
  ASSERT_EQ(request(ProbeSetRotation, {0xF0, 0x09, 0x00, 6}), USBKIT_OK);
  ASSERT_EQ(request(ProbeStartPreScan, {}), USBKIT_OK);
  // Owns every buffer until the test ends. The probe holds plain pointers to them, and the
  // separate allocations keep those valid while the vector grows.
  std::vector<std::unique_ptr<CUsbIoBuf>> buffers;
  // Queues all reads at once and waits until none is pending. Since vectors go out only into
  // waiting reads, the caller decides exactly how many the probe sends.
  auto read = [&](int count) {
    for (int i = 0; i < count; ++i) {
      buffers.push_back(std::make_unique<CUsbIoBuf>(576, nullptr));
      buffers.back()->NumberOfBytesToTransfer = 576;
      probe.SubmitRead(generation, id, 0x82, buffers.back().get());
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return probe.PendingReads() == 0; }));
  };
  // Two whole frames, so that the scan start falls on a frame boundary and the numbering below
  // comes out even.
  read(2 * 128);
  ASSERT_EQ(request(ProbeStartScan, {}), USBKIT_OK);
  read(6 * 128);
  probe.CloseHandle(id);

  std::lock_guard<std::mutex> lock(recorder->mutex);
  ASSERT_EQ(recorder->requests.size(), 8u * 128);
  // The frame number runs on from live into the scan, while the plane starts at 0 there. Request
  // 300, for example, is frame 300 / 128 = 2, so plane 0 of the scan, not live, vector 300 - 256 =
  // 44.
  for (size_t i = 0; i < recorder->requests.size(); ++i) {
    const EchoRequest& r = recorder->requests[i];
    const int frame = static_cast<int>(i / 128);
    ASSERT_EQ(r.Frame, frame) << i;
    ASSERT_EQ(r.Live, frame < 2 ? 1 : 0) << i;
    ASSERT_EQ(r.Plane, frame < 2 ? 0 : frame - 2) << i;
    ASSERT_EQ(r.Vector, static_cast<int>(i % 128)) << i;
  }
}

}  // namespace
