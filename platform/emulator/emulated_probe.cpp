// The emulated probe's firmware model and its stream thread.
#include "platform/emulator/emulated_probe.h"

#include <algorithm>
#include <cstring>

#include "platform/probe/probe_data_format.h"
#include "platform/probe/probe_facts.h"
#include "platform/usbkit/probe_interface_table.h"

// Device calls and test controls change one shared state under mutex_, and a single stream thread
// turns that state into packets. On the way to a stream, announcements set what the next bulk
// write is checked against, accepted uploads fill in the bitstream flag and block depths, and a
// start request resets the position that StreamLoop then advances vector by vector. Host reads
// wait in a queue until the loop, a cancel or an unplug completes them. Methods ending in Locked
// need mutex_ held by the caller, and the mutex is not recursive. Changes that can let the loop go
// on are followed by a notify on wake_.
EmulatedProbeConfig::EmulatedProbeConfig() : InterfaceId(ProbeInterfaceTable[0].InterfaceId) {}

namespace {
constexpr uint8_t VendorOut = 0x40;  // vendor request, host to device, to the device
constexpr uint8_t VendorIn = 0xC0;
constexpr uint8_t SerialStringIndex = 3;
}  // namespace

EmulatedProbe::EmulatedProbe(EmulatedProbeConfig config) : config_(std::move(config)) {
  echoes_ = config_.Echoes ? config_.Echoes : std::make_shared<PatternEchoSource>();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Needed even for a new object: block_depth_ has no initializer in the class, and this call
    // sets its seven entries to -1.
    PowerUpLocked();
  }
  // Started last, because the loop at once reads state that the lines above set up.
  stream_thread_ = std::thread([this] { StreamLoop(); });
}

// Sets quit_ and completes the pending reads in one locked step, so SubmitRead either queued its
// buffer before and has it completed here, or sees quit_ and refuses it. The join comes after the
// lock is released, as the loop needs the mutex to leave its wait and see quit_.
EmulatedProbe::~EmulatedProbe() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    CompleteReadsLocked(0, 0, USBKIT_ERR_DEVICE_GONE);
  }
  wake_.notify_all();
  stream_thread_.join();
}

// Resets only what a loss of power would clear. Packet, frame and scan totals, the request and
// upload records and the armed faults stay, so a test can arm a fault, unplug and still find it
// armed after Replug.
void EmulatedProbe::PowerUpLocked() {
  configuration_ = 0;
  mode_ = ProbeMode::Parked;
  rotation_count_ = 12;
  key_events_.clear();
  error_code_ = 0;
  bitstream_loaded_ = false;
  expect_bitstream_ = false;
  bitstream_.clear();
  expect_block_ = -1;
  expect_block_size_ = 0;
  std::fill(std::begin(block_depth_), std::end(block_depth_), -1);
  plane_ = 0;
  vector_ = 0;
  counter_ = 0;
  frame_started_ = false;
  resend_pending_ = false;
}

// --- Plug state -------------------------------------------------------------------------------

void EmulatedProbe::Unplug() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    UnplugLocked();
  }
  wake_.notify_all();
}

// The reset happens here and not in Replug, so the getters report an empty, parked probe while it
// is unplugged. The early return keeps a second unplug from raising the generation again.
void EmulatedProbe::UnplugLocked() {
  if (!plugged_) return;
  plugged_ = false;
  // Makes handles of this plug-in stale for good: one opened in generation 1 still fails after
  // Replug, because the probe is then in generation 2. Without this step old handles would work
  // again.
  ++generation_;
  CompleteReadsLocked(0, 0, USBKIT_ERR_DEVICE_GONE);
  PowerUpLocked();
}

// True when the search unplugs the probe at `step`; it then fails there.
bool EmulatedProbe::SearchStepLocked(SearchStep step) {
  // Has a side effect when the step matches, so callers test plug state and generation first; a
  // call on a stale handle then leaves the armed unplug in place.
  if (unplug_search_step_ != static_cast<int>(step)) return false;
  unplug_search_step_ = -1;
  UnplugLocked();
  return true;
}

void EmulatedProbe::Replug() {
  std::lock_guard<std::mutex> lock(mutex_);
  plugged_ = true;
}

bool EmulatedProbe::Plugged() {
  std::lock_guard<std::mutex> lock(mutex_);
  return plugged_;
}

// --- User and firmware settings -----------------------------------------------------------------

void EmulatedProbe::PressStartKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  key_events_.push_back(1);
}

void EmulatedProbe::PressEnterKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  key_events_.push_back(2);
}

void EmulatedProbe::SetErrorCode(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  error_code_ = code;
}

void EmulatedProbe::SetFirmwareVersion(uint8_t major, uint8_t minor, uint8_t third, uint16_t fpga) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.FirmwareMajor = major;
  config_.FirmwareMinor = minor;
  config_.FirmwareThird = third;
  config_.FpgaVersion = fpga;
}

void EmulatedProbe::SetFramesPerSecond(double frames_per_second) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // AdvanceVectorLocked divides by this rate, so zero, negative and NaN values become 1. The
    // rate is read when a frame ends, so a change does not move a start time already set.
    config_.FramesPerSecond = frames_per_second > 0 ? frames_per_second : 1.0;
  }
  wake_.notify_all();
}

// --- Faults -----------------------------------------------------------------------------------

void EmulatedProbe::FailOpen(DWORD status) {
  std::lock_guard<std::mutex> lock(mutex_);
  open_failure_ = status;
}

void EmulatedProbe::FailVendorRequests(int count, int code) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_requests_ = count;
  fail_request_code_ = code;
}

void EmulatedProbe::FailTransfers(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_transfers_ = count;
  }
  wake_.notify_all();
}

// With count 2 and after 3, three writes are taken, the next two time out and the sixth is taken
// again.
void EmulatedProbe::TimeOutWrites(int count, int after) {
  std::lock_guard<std::mutex> lock(mutex_);
  timeout_writes_ = count;
  timeout_after_ = std::max(after, 0);
}

void EmulatedProbe::SkipCounter(int amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  skip_counter_ = amount;
}

void EmulatedProbe::DropVectors(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  drop_vectors_ = count;
}

void EmulatedProbe::HoldVectors(bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_vectors_ = hold;
  }
  wake_.notify_all();
}

void EmulatedProbe::DuplicateVectors(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  duplicate_vectors_ = count;
}

void EmulatedProbe::SetPacketLength(uint32_t length, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The cap keeps the loop's copy within its packet buffer of ProbePacketSize bytes.
  odd_length_ = std::min(length, ProbePacketSize);
  odd_length_count_ = count;
}

void EmulatedProbe::UnplugAtSearch(SearchStep step) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplug_search_step_ = static_cast<int>(step);
}

void EmulatedProbe::UnplugAfterUploads(int blocks) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplug_after_uploads_ = std::max(blocks, 0);
}

void EmulatedProbe::UnplugInScan(int plane, int vector) {
  std::lock_guard<std::mutex> lock(mutex_);
  // There is one scan fault slot, shared with FailTransfersInScan, so the later call replaces the
  // earlier one. The last value, 0 failed transfers, selects the unplug.
  scan_fault_ = {true, plane, vector, 0};
}

void EmulatedProbe::FailTransfersInScan(int count, int plane, int vector) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A count of 0 or less leaves the slot disarmed, which also cancels an unplug armed by
  // UnplugInScan.
  scan_fault_ = {count > 0, plane, vector, count};
}

// --- Observation --------------------------------------------------------------------------------

ProbeMode EmulatedProbe::Mode() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mode_;
}

uint8_t EmulatedProbe::Configuration() {
  std::lock_guard<std::mutex> lock(mutex_);
  return configuration_;
}

bool EmulatedProbe::BitstreamLoaded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return bitstream_loaded_;
}

namespace {
// Gives a depth only when all seven blocks are valid and agree. Seven entries of 1 give 1; six of
// 1 and one of 2, or a single -1, give -1. A set half replaced by another depth therefore counts
// as no set.
int SetDepth(const int (&block_depth)[7]) {
  for (int depth : block_depth) {
    if (depth < 0 || depth != block_depth[0]) return -1;
  }
  return block_depth[0];
}
}  // namespace

int EmulatedProbe::MemoryDepth() {
  std::lock_guard<std::mutex> lock(mutex_);
  return SetDepth(block_depth_);
}

int EmulatedProbe::Decimation() {
  std::lock_guard<std::mutex> lock(mutex_);
  const int depth = SetDepth(block_depth_);
  return depth < 0 ? 0 : ProbeDepths[depth].Decimation;
}

bool EmulatedProbe::Streaming() {
  std::lock_guard<std::mutex> lock(mutex_);
  return CanStreamLocked();
}

int EmulatedProbe::RotationCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return rotation_count_;
}

int EmulatedProbe::ScansCompleted() {
  std::lock_guard<std::mutex> lock(mutex_);
  return scans_completed_;
}

uint64_t EmulatedProbe::PacketsSent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return packets_sent_;
}

int EmulatedProbe::OpenHandles() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(open_ids_.size());
}

int EmulatedProbe::PendingReads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(reads_.size());
}

std::vector<ProbeRequestRecord> EmulatedProbe::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<ProbeUploadRecord> EmulatedProbe::Uploads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploads_;
}

void EmulatedProbe::ClearRecords() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
  uploads_.clear();
}

// --- Device side --------------------------------------------------------------------------------

DWORD EmulatedProbe::CheckGeneration(uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  return generation == generation_ && plugged_ ? USBKIT_OK : USBKIT_ERR_DEVICE_GONE;
}

DWORD EmulatedProbe::OpenHandle(uint64_t* generation, uint64_t* handle_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The armed unplug is tested before open_failure_, so it fires even while FailOpen is in force.
  if (!plugged_ || SearchStepLocked(SearchStep::Open)) return USBKIT_ERR_DEVICE_GONE;
  if (open_failure_ != USBKIT_OK) return open_failure_;
  *generation = generation_;
  *handle_id = next_handle_id_++;
  // Ids start at 1, which leaves 0 free as the "any handle" value of CompleteReadsLocked.
  open_ids_.insert(*handle_id);
  return USBKIT_OK;
}

void EmulatedProbe::CloseHandle(uint64_t handle_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  CompleteReadsLocked(handle_id, 0, USBKIT_ERR_CANCELLED);
  open_ids_.erase(handle_id);
}

void EmulatedProbe::FailDescriptorReads(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_descriptor_ = fail;
}

void EmulatedProbe::FailConfigurations(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_configuration_ = fail;
}

DWORD EmulatedProbe::GetDeviceDescriptor(uint64_t generation, UsbDeviceDescriptor* descriptor) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The order of the tests matters: SearchStepLocked runs only for a live handle and may unplug
  // the probe.
  if (generation != generation_ || !plugged_ || SearchStepLocked(SearchStep::DeviceDescriptor)) {
    return USBKIT_ERR_DEVICE_GONE;
  }
  if (fail_descriptor_) return USBKIT_ERR_STALL;
  UsbDeviceDescriptor& d = *descriptor;
  d = {};
  d.bLength = 18;
  d.bDescriptorType = 1;
  d.bcdUSB = 0x0200;
  d.bMaxPacketSize0 = 64;
  d.idVendor = config_.VendorId;
  d.idProduct = config_.ProductId;
  d.bcdDevice = 0x0100;
  // Index 0 tells the host that there is no serial string; GetStringDescriptor then stalls a
  // request for it.
  d.iSerialNumber = config_.SerialNumber.empty() ? 0 : SerialStringIndex;
  d.bNumConfigurations = 1;
  return USBKIT_OK;
}

DWORD EmulatedProbe::GetStringDescriptor(uint64_t generation, uint8_t index, uint16_t language, void* buffer,
                                         DWORD* size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (generation != generation_ || !plugged_) return USBKIT_ERR_DEVICE_GONE;
  if (index == SerialStringIndex && SearchStepLocked(SearchStep::SerialNumber)) return USBKIT_ERR_DEVICE_GONE;
  std::vector<uint8_t> descriptor;
  if (index == 0) {
    descriptor = {4, 3, 0x09, 0x04};  // one language: English (United States)
  } else if (index == SerialStringIndex && !config_.SerialNumber.empty()) {
    (void)language;
    // A USB string descriptor has two header bytes and then two bytes for each UTF-16 unit, low
    // byte first. The 13 characters of the default serial number give 2 + 2 * 13 = 28.
    descriptor.push_back(static_cast<uint8_t>(2 + 2 * config_.SerialNumber.size()));
    descriptor.push_back(3);
    for (char c : config_.SerialNumber) {
      descriptor.push_back(static_cast<uint8_t>(c));
      descriptor.push_back(0);
    }
  } else {
    return USBKIT_ERR_STALL;
  }
  // A short buffer gets a truncated descriptor whose first byte still states the full length, so a
  // host can read the header first and then ask again with enough room.
  const DWORD n = std::min<DWORD>(*size, static_cast<DWORD>(descriptor.size()));
  std::memcpy(buffer, descriptor.data(), n);
  *size = n;
  return USBKIT_OK;
}

DWORD EmulatedProbe::SetConfiguration(uint64_t generation, const UsbConfiguration& c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_ || !plugged_ || SearchStepLocked(SearchStep::Configuration)) {
      return USBKIT_ERR_DEVICE_GONE;
    }
    if (fail_configuration_) return USBKIT_ERR_STALL;
    if (c.ConfigurationIndex != 0 || c.NumberOfInterfaces != 1 || c.InterfaceIndex != 0 || c.AlternateSetting != 0) {
      return USBKIT_ERR_INVALID_PARAMETER;
    }
    if (c.EndpointAddress != ProbeEndpointIn && c.EndpointAddress != ProbeEndpointOut) {
      return USBKIT_ERR_INVALID_PARAMETER;
    }
    // The endpoint address itself stands for the configuration. Since only one is held, uploads
    // and streaming exclude each other: BulkOut wants the OUT endpoint here, CanStreamLocked the
    // IN endpoint.
    configuration_ = c.EndpointAddress;
  }
  wake_.notify_all();
  return USBKIT_OK;
}

DWORD EmulatedProbe::Unconfigure(uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (generation != generation_ || !plugged_) return USBKIT_ERR_DEVICE_GONE;
  configuration_ = 0;
  return USBKIT_OK;
}

// Milder than an unplug: the generation, the uploads, the queued key events and the pending reads
// stay, so open handles go on working, but the host must set a configuration and start a mode
// again.
DWORD EmulatedProbe::ResetDevice(uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (generation != generation_ || !plugged_) return USBKIT_ERR_DEVICE_GONE;
  configuration_ = 0;
  mode_ = ProbeMode::Parked;
  return USBKIT_OK;
}

DWORD EmulatedProbe::ControlTransfer(uint64_t generation, const UsbSetupPacket& setup, void* data, DWORD* length) {
  DWORD status;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_ || !plugged_) return USBKIT_ERR_DEVICE_GONE;
    status = VendorRequestLocked(setup, static_cast<uint8_t*>(data), length);
  }
  wake_.notify_all();
  return status;
}

DWORD EmulatedProbe::VendorRequestLocked(const UsbSetupPacket& setup, uint8_t* data, DWORD* length) {
  // Taken before *length is cleared below, since it depends on the caller's value. A null buffer
  // or length counts as no data, which makes requests that need data stall.
  const DWORD data_length = (data != nullptr && length != nullptr) ? std::min<DWORD>(*length, setup.wLength) : 0;
  ProbeRequestRecord record{setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex, setup.wLength, {}, false};
  const bool in = (setup.bmRequestType & UsbDirectionIn) != 0;
  if (!in && data_length > 0) record.Data.assign(data, data + data_length);
  if (length != nullptr) *length = 0;

  // Refused requests are recorded too, with Accepted still false.
  auto stall = [&] {
    requests_.push_back(record);
    return USBKIT_ERR_STALL;
  };
  // A request with another code passes without using up the count. This test precedes the type
  // check, so a malformed request can use it up as well.
  if (fail_requests_ > 0 && (fail_request_code_ < 0 || fail_request_code_ == setup.bRequest)) {
    --fail_requests_;
    return stall();
  }
  // Accepts vendor requests to the device only; a vendor request to an interface, 0x41, stalls.
  if (setup.bmRequestType != (in ? VendorIn : VendorOut)) return stall();

  switch (setup.bRequest) {
    case ProbeGetStatus: {
      // Checked before the key queue is touched, so a read with too small a buffer does not lose a
      // key event.
      if (!in || data_length < 8) return stall();
      uint8_t status[8] = {};
      if (!key_events_.empty()) {
        status[0] = key_events_.front();
        key_events_.pop_front();
      }
      status[1] = error_code_;
      // The third version number comes before major and minor: the default 2.7.1 gives 1, 2, 7 in
      // bytes 3 to 5, and FPGA version 0x0103 gives 1 and 3 in the last two.
      status[3] = config_.FirmwareThird;
      status[4] = config_.FirmwareMajor;
      status[5] = config_.FirmwareMinor;
      status[6] = static_cast<uint8_t>(config_.FpgaVersion >> 8);
      status[7] = static_cast<uint8_t>(config_.FpgaVersion);
      std::memcpy(data, status, 8);
      *length = 8;
      break;
    }
    case ProbePark:
      if (in) return stall();
      mode_ = ProbeMode::Parked;
      break;
    case ProbeStartPreScan:
      if (in) return stall();
      StartModeLocked(ProbeMode::PreScan);
      break;
    case ProbeStartScan:
      if (in) return stall();
      StartModeLocked(ProbeMode::Scan);
      break;
    case ProbeAnnounceBitstream:
      if (in) return stall();
      // Reconfiguring the FPGA drops the old image.
      bitstream_loaded_ = false;
      expect_bitstream_ = true;
      // Only the latest announcement counts. This drops an announced memory block, just as
      // announcing a block ends a bitstream upload in progress.
      expect_block_ = -1;
      bitstream_.clear();
      break;
    case ProbeAnnounceMemoryBlock: {
      if (in || data_length != 4) return stall();
      // Address and size are sent high byte first, so the bytes 0x12 0x34 mean 0x1234.
      const uint32_t address = (static_cast<uint32_t>(data[0]) << 8) | data[1];
      const uint32_t size = (static_cast<uint32_t>(data[2]) << 8) | data[3];
      expect_bitstream_ = false;
      expect_block_ = probedata::MemoryBlockAt(address);
      if (expect_block_ < 0) expect_block_ = -2;  // the data that follows is refused
      expect_block_size_ = size;
      record.Value = setup.wValue;
      break;
    }
    case ProbeSetRotation: {
      if (in || data_length != 4 || data[0] != 0xF0 || data[1] != 0x09 || data[2] != 0x00) return stall();
      if (data[3] < 1 || data[3] > 24) return stall();
      // Does not touch planes_, so a scan under way keeps its number of planes; StartModeLocked
      // takes the new count over.
      rotation_count_ = data[3];
      break;
    }
    default:
      return stall();
  }
  if (!in && length != nullptr) *length = data_length;
  record.Accepted = true;
  requests_.push_back(record);
  return USBKIT_OK;
}

void EmulatedProbe::StartModeLocked(ProbeMode mode) {
  mode_ = mode;
  plane_ = 0;
  planes_ = rotation_count_;
  vector_ = 0;
  // Makes the loop start the first frame at once instead of waiting for a start time left from the
  // previous mode.
  frame_started_ = false;
  resend_pending_ = false;
}

// Needs no notify on wake_: a write is taken only in the upload configuration, where nothing can
// stream, and SetConfiguration wakes the loop when the host switches back.
DWORD EmulatedProbe::BulkOut(uint64_t generation, uint8_t endpoint, const void* data, DWORD length, DWORD* written) {
  std::lock_guard<std::mutex> lock(mutex_);
  *written = 0;
  if (generation != generation_ || !plugged_) return USBKIT_ERR_DEVICE_GONE;
  if (endpoint != ProbeEndpointOut || configuration_ != ProbeEndpointOut) return USBKIT_ERR_NOT_CONFIGURED;
  if (unplug_after_uploads_ == 0) {
    unplug_after_uploads_ = -1;
    UnplugLocked();
    return USBKIT_ERR_DEVICE_GONE;
  }
  // Returns before the announcement is used, so the same block can be written again after a
  // time-out without a new announcement.
  if (timeout_writes_ > 0 && timeout_after_ == 0) {
    --timeout_writes_;
    return USBKIT_ERR_TIMEOUT;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (expect_bitstream_) {
    bitstream_.insert(bitstream_.end(), bytes, bytes + length);
    // The bitstream may arrive in any number of writes. They are collected until the expected size
    // is reached, then judged as a whole and recorded as one upload.
    if (bitstream_.size() >= probedata::BitstreamSize) {
      bitstream_loaded_ = probedata::IsValidBitstream(bitstream_.data(), bitstream_.size());
      uploads_.push_back({ProbeUploadRecord::Bitstream, 0, static_cast<uint32_t>(bitstream_.size()),
                          bitstream_loaded_, -1});
      expect_bitstream_ = false;
      bitstream_.clear();
    }
  } else if (expect_block_ != -1) {
    const int index = expect_block_;
    const uint32_t address = index >= 0 ? probedata::MemoryBlocks[index].ProbeAddress : 0xFFFFFFFF;
    int depth = -1;
    if (index >= 0 && length == expect_block_size_) depth = probedata::MemoryBlockDepth(address, bytes, length);
    // A rejected block also replaces the one held before, so a bad upload breaks a set that was
    // complete.
    if (index >= 0) block_depth_[index] = depth;
    uploads_.push_back({index >= 0 ? ProbeUploadRecord::MemoryBlock : ProbeUploadRecord::Unexpected, address, length,
                        depth >= 0, depth});
    expect_block_ = -1;
  } else {
    uploads_.push_back({ProbeUploadRecord::Unexpected, 0, length, false, -1});
  }
  // Counts each accepted write, so every piece of a bitstream counts as one block here and in
  // timeout_after_.
  if (unplug_after_uploads_ > 0) --unplug_after_uploads_;
  if (timeout_after_ > 0) --timeout_after_;
  *written = length;
  return USBKIT_OK;
}

void EmulatedProbe::SubmitRead(uint64_t generation, uint64_t handle_id, uint8_t endpoint, CUsbIoBuf* buffer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_ || !plugged_ || quit_) {
      buffer->Complete(USBKIT_ERR_DEVICE_GONE, 0);
      return;
    }
    // Checked under the lock that CloseHandle holds, so no read can slip in after a close.
    if (open_ids_.count(handle_id) == 0) {
      buffer->Complete(USBKIT_ERR_CANCELLED, 0);
      return;
    }
    if (endpoint != ProbeEndpointIn) {
      buffer->Complete(USBKIT_ERR_STALL, 0);
      return;
    }
    reads_.push_back({handle_id, endpoint, buffer});
  }
  wake_.notify_all();
}

void EmulatedProbe::CancelReads(uint64_t handle_id, uint8_t endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  CompleteReadsLocked(handle_id, endpoint, USBKIT_ERR_CANCELLED);
}

void EmulatedProbe::CompleteReadsLocked(uint64_t handle_id, uint8_t endpoint, DWORD status) {
  for (auto it = reads_.begin(); it != reads_.end();) {
    if ((handle_id == 0 || it->HandleId == handle_id) && (endpoint == 0 || it->Endpoint == endpoint)) {
      // Complete runs with mutex_ held, here and in the stream loop, so it must not call back into
      // the probe on the same thread.
      it->Buffer->Complete(status, 0);
      it = reads_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- Stream -------------------------------------------------------------------------------------

bool EmulatedProbe::CanStreamLocked() const {
  return plugged_ && mode_ != ProbeMode::Parked && bitstream_loaded_ && SetDepth(block_depth_) >= 0 &&
         configuration_ == ProbeEndpointIn;
}

void EmulatedProbe::BuildPacketLocked(uint8_t* packet, uint32_t length) {
  std::memset(packet, 0, ProbePacketSize);
  const bool live = mode_ == ProbeMode::PreScan;
  packet[0] = 0xB1;
  // Slices count from 1 and 0 marks a live frame, so a sweep of 12 planes sends 1 to 12.
  packet[2] = static_cast<uint8_t>(live ? 0 : plane_ + 1);
  packet[4] = static_cast<uint8_t>(vector_);
  packet[7] = counter_;
  EchoRequest request{SetDepth(block_depth_), live ? 0 : plane_, planes_, vector_, live ? 1 : 0,
                      static_cast<int32_t>(frames_)};
  // The samples end exactly at the packet's end in both layouts: 8 + 512 = 520 and 64 + 512 = 576.
  // Any other length keeps offset 64 and loses its tail; a packet of 300 bytes carries 236
  // samples. The source runs under mutex_, so a slow one delays every other call on the probe.
  echoes_->FillVector(request, packet + (length == ProbeShortPacketSize ? 8 : 64));
}

void EmulatedProbe::AdvanceVectorLocked() {
  // Wraps from 255 to 0, and runs on across frames and modes; PowerUpLocked sets it to 0.
  counter_ = static_cast<uint8_t>(counter_ + 1);
  if (++vector_ < EchoVectorsPerPlane) return;
  vector_ = 0;
  ++frames_;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / config_.FramesPerSecond));
  // Keeps a steady beat, 125 ms at 8 frames per second, while the host keeps up. After a late
  // frame or a hold the next one starts now, so missed frames are not sent in a burst.
  frame_start_ = std::max(frame_start_ + period, std::chrono::steady_clock::now());
  // The plane moves only in a scan. With 12 planes, the end of the twelfth makes plane_ 12, which
  // parks the probe after 12 * 128 = 1536 vectors.
  if (mode_ == ProbeMode::Scan && ++plane_ >= planes_) {
    mode_ = ProbeMode::Parked;
    ++scans_completed_;
  }
}

void EmulatedProbe::StreamLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint8_t packet[ProbePacketSize];
  while (!quit_) {
    // Searched anew on each pass, because other threads may change reads_ while a wait releases
    // the lock, which would leave an old iterator invalid.
    auto read = std::find_if(reads_.begin(), reads_.end(), [](const PendingRead& r) { return r.Endpoint == ProbeEndpointIn; });
    if (read == reads_.end()) {
      wake_.wait(lock);
      continue;
    }
    // Comes before the streaming test, so reads fail even while the probe is parked or held. No
    // vector is used up.
    if (fail_transfers_ > 0) {
      --fail_transfers_;
      read->Buffer->Complete(USBKIT_ERR_IO, 0);
      reads_.erase(read);
      continue;
    }
    if (!CanStreamLocked() || hold_vectors_) {
      wake_.wait(lock);
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!frame_started_) {
      frame_started_ = true;
      frame_start_ = now;
    }
    // Only the first vector of a frame waits for the clock; the other 127 go out as fast as reads
    // arrive.
    if (vector_ == 0 && now < frame_start_) {
      wake_.wait_until(lock, frame_start_);
      continue;
    }
    if (scan_fault_.Armed && mode_ == ProbeMode::Scan && plane_ == scan_fault_.Plane && vector_ == scan_fault_.Vector) {
      scan_fault_.Armed = false;
      if (scan_fault_.FailedTransfers > 0) {
        // The read stays queued and the next pass fails it, so a count of 3 fails this read and
        // the two after it. The vector itself is sent once the failures are used up.
        fail_transfers_ = scan_fault_.FailedTransfers;
      } else {
        UnplugLocked();
      }
      continue;
    }
    // The counter moves on without a packet, so the host sees a gap, and the read stays pending
    // for the next vector. The second copy of a duplicated vector is exempt, as its first copy has
    // already gone out.
    if (drop_vectors_ > 0 && !resend_pending_) {
      --drop_vectors_;
      AdvanceVectorLocked();
      continue;
    }
    if (skip_counter_ != 0) {
      // The jump stays in the counter, so later packets count on from the new value.
      counter_ = static_cast<uint8_t>(counter_ + skip_counter_);
      skip_counter_ = 0;
    }
    uint32_t length = config_.PacketLength;
    if (odd_length_count_ > 0) {
      length = odd_length_;
      --odd_length_count_;
    }
    BuildPacketLocked(packet, length);
    // Copied out because the erase below invalidates the iterator.
    CUsbIoBuf* buffer = read->Buffer;
    reads_.erase(read);
    const uint32_t room = std::min(buffer->NumberOfBytesToTransfer, buffer->Size());
    // A packet is not cut to fit: the host gets an error and no data, yet the vector counts as
    // sent and the stream moves on.
    if (length > room) {
      buffer->Complete(USBKIT_ERR_OVERFLOW, 0);
    } else {
      std::memcpy(buffer->Buffer(), packet, length);
      buffer->Complete(USBKIT_OK, length);
    }
    ++packets_sent_;
    // Leaves vector and counter as they are, so the next read gets the same vector again. The flag
    // keeps that second copy from being doubled in turn: a count of 2 sends two successive vectors
    // twice each.
    if (duplicate_vectors_ > 0 && !resend_pending_) {
      --duplicate_vectors_;
      resend_pending_ = true;
      continue;
    }
    resend_pending_ = false;
    AdvanceVectorLocked();
  }
}
