// The emulated probe: a model of the probe's firmware as the PC sees it over USB. It answers the
// vendor requests 0 to 6, takes the bitstream and memory-block uploads on bulk OUT endpoint 0x02
// (under the upload configuration), and, once it holds a correct bitstream and a complete memory
// set, streams echo vectors on bulk IN endpoint 0x82 (under the normal configuration) from its
// echo source: live frames in pre-scan, N slices and then park in scan.
//
// Tests drive it through this API (key events, unplug, faults) and read back what it received.
// Every public function may be called from any thread; the probe has one stream thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/emulator/echo_source.h"
#include "platform/os/platform_api.h"
#include "platform/usbkit/usbio_buf.h"
#include "platform/usbkit/usbio_types.h"

// Vendor request codes the firmware understands.
enum ProbeRequestCode : uint8_t {
  ProbeGetStatus = 0,
  ProbePark = 1,
  ProbeStartPreScan = 2,
  ProbeStartScan = 3,
  ProbeAnnounceBitstream = 4,
  ProbeAnnounceMemoryBlock = 5,
  ProbeSetRotation = 6,
};

constexpr uint8_t ProbeEndpointIn = 0x82;
constexpr uint8_t ProbeEndpointOut = 0x02;
constexpr uint32_t ProbePacketSize = 576;       // full vector packet, samples from offset 64
constexpr uint32_t ProbeShortPacketSize = 520;  // short packet, samples from offset 8

struct BELMARIN_API EmulatedProbeConfig {
  GUID InterfaceId;            // listed under this identifier (default: the first probe identifier)
  uint16_t VendorId = 0xF0FF;
  uint16_t ProductId = 0x0B1D;
  std::string SerialNumber = "BMKX-EMU-0001";
  uint8_t FirmwareMajor = 2;
  uint8_t FirmwareMinor = 7;
  uint8_t FirmwareThird = 1;
  uint16_t FpgaVersion = 0x0103;
  double FramesPerSecond = 8.0;             // live frames and scan slices per second
  uint32_t PacketLength = ProbePacketSize;  // 576 or 520
  std::shared_ptr<EchoSource> Echoes;       // null: PatternEchoSource

  EmulatedProbeConfig();
};

enum class ProbeMode { Parked, PreScan, Scan };

// One vendor request as the probe received it.
struct ProbeRequestRecord {
  uint8_t RequestType;        // bmRequestType
  uint8_t Request;
  uint16_t Value;
  uint16_t Index;
  uint16_t Length;            // wLength
  std::vector<uint8_t> Data;  // OUT data
  bool Accepted;              // false: the probe stalled it
};

// One bulk block the probe received on endpoint 0x02, with its verdict.
struct ProbeUploadRecord {
  enum Kind { Bitstream, MemoryBlock, Unexpected } What;
  uint32_t Address;  // memory block: its probe address
  uint32_t Size;     // bytes of the block (bitstream: all writes together)
  bool Valid;        // content checked and accepted
  int Depth;         // memory block: depth read from it, -1 when invalid
};

class BELMARIN_API EmulatedProbe {
 public:
  explicit EmulatedProbe(EmulatedProbeConfig config = EmulatedProbeConfig());
  ~EmulatedProbe();
  EmulatedProbe(const EmulatedProbe&) = delete;
  EmulatedProbe& operator=(const EmulatedProbe&) = delete;

  // The configuration given at construction; the setters below change some fields later, so read
  // those through the probe's own getters while it runs.
  const EmulatedProbeConfig& Config() const { return config_; }

  // --- Plug state. Unplugging kills every open handle (their calls fail with
  // USBKIT_ERR_DEVICE_GONE, pending reads complete so) and loses the uploads; replugging makes a
  // fresh, parked, unconfigured probe appear again.
  void Unplug();
  void Replug();
  bool Plugged();

  // --- What the user does and what the firmware reports.
  void PressStartKey();   // queued; each status read reports one queued key event
  void PressEnterKey();
  void SetErrorCode(uint8_t code);
  void SetFirmwareVersion(uint8_t major, uint8_t minor, uint8_t third, uint16_t fpga);
  void SetFramesPerSecond(double frames_per_second);

  // --- Faults, each for the next `count` occasions.
  void FailOpen(DWORD status);                      // opening fails with `status` until USBKIT_OK is set
  void FailVendorRequests(int count, int code = -1);  // requests (of `code`, or any) are stalled
  void FailDescriptorReads(bool fail);              // the device descriptor cannot be read
  void FailConfigurations(bool fail);               // setting a configuration is refused
  void FailTransfers(int count);                    // IN reads complete with USBKIT_ERR_IO
  // Bulk writes report USBKIT_ERR_TIMEOUT at once, from the one that follows `after` more blocks.
  void TimeOutWrites(int count, int after = 0);
  void SkipCounter(int amount);                     // the next packet's counter jumps by `amount`
  void DropVectors(int count);                      // vectors are not sent; the counter still advances
  void DuplicateVectors(int count);                 // vectors are sent twice, same counter
  void SetPacketLength(uint32_t length, int count); // packets of `length` bytes (0..576)
  // While held, no vector leaves the probe and reads stay pending; released, the stream goes on
  // with the vector it stopped at. Lets a test act between two steps of the firmware.
  void HoldVectors(bool hold);

  // --- Unplugs at a chosen moment, as a cable pulled just then; each fires once, and Replug
  // brings the probe back.
  enum class SearchStep { Open, DeviceDescriptor, SerialNumber, Configuration };
  void UnplugAtSearch(SearchStep step);           // at that step of the next search (it fails)
  void UnplugAfterUploads(int blocks);            // at the bulk write that follows `blocks` more blocks
  void UnplugInScan(int plane, int vector = 64);  // when a scan next reaches that vector
  // When a scan next reaches that vector, the next `count` IN transfers fail (as FailTransfers).
  void FailTransfersInScan(int count, int plane, int vector = 64);

  // --- What the probe holds and has seen.
  ProbeMode Mode();
  uint8_t Configuration();  // endpoint of the configuration set: 0x82 normal, 0x02 upload, 0 none
  bool BitstreamLoaded();
  // True while the probe would stream: plugged, in pre-scan or scan, bitstream and memory set
  // loaded, normal configuration set.
  bool Streaming();
  int MemoryDepth();        // depth of the complete memory set held, -1 when none
  int Decimation();         // sampling decimation of that set (3, 5, 7), 0 when none
  int RotationCount();      // from request 6; 12 at power-up
  int ScansCompleted();
  uint64_t PacketsSent();
  int OpenHandles();
  int PendingReads();
  std::vector<ProbeRequestRecord> Requests();
  std::vector<ProbeUploadRecord> Uploads();
  void ClearRecords();

  // --- Device side, for the emulator backend of the USB kit. `generation` identifies the plug-in
  // a handle was opened in; a handle of an earlier one gets USBKIT_ERR_DEVICE_GONE.
  DWORD OpenHandle(uint64_t* generation, uint64_t* handle_id);
  void CloseHandle(uint64_t handle_id);
  DWORD GetDeviceDescriptor(uint64_t generation, UsbDeviceDescriptor* descriptor);
  DWORD GetStringDescriptor(uint64_t generation, uint8_t index, uint16_t language, void* buffer, DWORD* size);
  DWORD SetConfiguration(uint64_t generation, const UsbConfiguration& configuration);
  DWORD Unconfigure(uint64_t generation);
  DWORD ControlTransfer(uint64_t generation, const UsbSetupPacket& setup, void* data, DWORD* length);
  void SubmitRead(uint64_t generation, uint64_t handle_id, uint8_t endpoint, CUsbIoBuf* buffer);
  // Completes the pending reads of `handle_id` (on `endpoint`, or all when endpoint is 0) with
  // USBKIT_ERR_CANCELLED.
  void CancelReads(uint64_t handle_id, uint8_t endpoint);
  DWORD BulkOut(uint64_t generation, uint8_t endpoint, const void* data, DWORD length, DWORD* written);
  DWORD ResetDevice(uint64_t generation);
  DWORD CheckGeneration(uint64_t generation);

 private:
  struct PendingRead {
    uint64_t HandleId;
    uint8_t Endpoint;
    CUsbIoBuf* Buffer;
  };

  void StreamLoop();
  void UnplugLocked();
  bool SearchStepLocked(SearchStep step);
  bool CanStreamLocked() const;
  void PowerUpLocked();
  void StartModeLocked(ProbeMode mode);
  void BuildPacketLocked(uint8_t* packet, uint32_t length);
  void AdvanceVectorLocked();
  void CompleteReadsLocked(uint64_t handle_id, uint8_t endpoint, DWORD status);
  DWORD VendorRequestLocked(const UsbSetupPacket& setup, uint8_t* data, DWORD* length);

  EmulatedProbeConfig config_;
  std::shared_ptr<EchoSource> echoes_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;

  // Plug state.
  bool plugged_ = true;
  uint64_t generation_ = 1;
  uint64_t next_handle_id_ = 1;
  std::set<uint64_t> open_ids_;  // handles open now; a read on any other is refused

  // Firmware state.
  uint8_t configuration_ = 0;
  ProbeMode mode_ = ProbeMode::Parked;
  int rotation_count_ = 12;
  std::deque<uint8_t> key_events_;
  uint8_t error_code_ = 0;
  bool bitstream_loaded_ = false;
  bool expect_bitstream_ = false;
  std::vector<uint8_t> bitstream_;
  int expect_block_ = -1;  // index of the announced memory block, -1 when none
  uint32_t expect_block_size_ = 0;
  int block_depth_[7];     // depth of each valid block held, -1 when none

  // Stream state.
  std::deque<PendingRead> reads_;
  int plane_ = 0;
  int planes_ = 12;
  int vector_ = 0;
  uint8_t counter_ = 0;
  bool frame_started_ = false;
  std::chrono::steady_clock::time_point frame_start_;
  int scans_completed_ = 0;
  uint64_t packets_sent_ = 0;

  // Faults.
  DWORD open_failure_ = USBKIT_OK;
  int fail_requests_ = 0;
  int fail_request_code_ = -1;
  int fail_transfers_ = 0;
  bool fail_descriptor_ = false;
  bool fail_configuration_ = false;
  int timeout_writes_ = 0;
  int timeout_after_ = 0;  // blocks still taken before the time-outs
  int skip_counter_ = 0;
  int drop_vectors_ = 0;
  bool hold_vectors_ = false;
  int duplicate_vectors_ = 0;
  bool resend_pending_ = false;
  uint32_t odd_length_ = 0;
  int odd_length_count_ = 0;
  int unplug_search_step_ = -1;    // a SearchStep, -1 when none
  int unplug_after_uploads_ = -1;  // blocks still taken before the unplug, -1 when none
  struct ScanFault {
    bool Armed = false;
    int Plane = 0;
    int Vector = 0;
    int FailedTransfers = 0;  // 0: unplug
  } scan_fault_;
  uint64_t frames_ = 0;  // frames begun and finished, for the echo requests

  std::vector<ProbeRequestRecord> requests_;
  std::vector<ProbeUploadRecord> uploads_;

  std::thread stream_thread_;
};
