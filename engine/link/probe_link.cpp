// Probe discovery, vendor requests, bulk uploads and the pipe reader's start and stop.
#include "engine/link/probe_link.h"

#include <cstring>

#include "engine/acquisition/acquisition.h"
#include "platform/os/mm_time.h"

// Keeps the USB side of the probe: one control device for requests and configuration, one pipe
// reader for incoming vectors, and a temporary writer for each upload. FindAndOpenProbe records
// the device lists and the interface index that StartReader and UploadBulk later bind with, so
// neither proceeds until a probe has been identified. Packets arrive on the reader thread in
// OnPipeData, which unpacks them for ReceiveVector. A failed vendor request closes the control
// device, and the next FindProbe then searches again.
CUsbIo* ControlDevice = nullptr;
CPipeReader* PipeReader = nullptr;
HDEVINFO ProbeDeviceLists[2] = {nullptr, nullptr};
int32_t ProbeInterfaceIndex = -1;
int32_t ReaderRunning = 0;

const GUID ProbeInterfaceIds[2] = {
    {0x7EBB3EA6, 0x70CE, 0x497E, {0x9D, 0x90, 0x05, 0xCF, 0xCC, 0xD3, 0xB4, 0xD7}},
    {0x325DDF96, 0x938C, 0x11D3, {0x9E, 0x34, 0x00, 0x80, 0xC8, 0x27, 0x27, 0xF4}},
};

const UsbConfiguration NormalConfiguration = {0x82, 0, 1, 0, 0, 512000};
const UsbConfiguration UploadConfiguration = {0x02, 0, 1, 0, 0, 512000};

namespace {
constexpr uint8_t EndpointIn = 0x82;
constexpr uint8_t EndpointOut = 0x02;
constexpr DWORD SerialBufferSize = 516;
constexpr DWORD StepPause = 5;  // ms after each shutdown step, so that the driver settles

bool ControlDeviceOpen() { return ControlDevice != nullptr && ControlDevice->IsOpen(); }
}  // namespace

void CreateUsbObjects() {
  if (ControlDevice == nullptr) ControlDevice = new CUsbIo();
  if (PipeReader == nullptr) PipeReader = new CPipeReader();
}

// Takes the reader down before the control device and ends its thread before deleting it. Does
// nothing unless both objects exist; clearing the pointers lets CreateUsbObjects build new ones.
// The pauses add up to 145 ms.
void DestroyUsbObjects() {
  if (ControlDevice == nullptr || PipeReader == nullptr) return;
  PipeReader->AbortPipe();
  Sleep(StepPause);
  PipeReader->ResetPipe();
  Sleep(StepPause);
  PipeReader->CancelIo();
  Sleep(StepPause);
  PipeReader->ResetDevice();
  Sleep(StepPause);
  PipeReader->ShutdownThread();
  Sleep(StepPause);
  PipeReader->Close();
  Sleep(StepPause);
  ControlDevice->CancelIo();
  Sleep(StepPause);
  ControlDevice->ResetDevice();
  Sleep(StepPause);
  ControlDevice->Close();
  Sleep(StepPause);
  delete PipeReader;
  delete ControlDevice;
  PipeReader = nullptr;
  ControlDevice = nullptr;
  Sleep(100);
}

int FindProbe() {
  CreateUsbObjects();
  if (ControlDevice->IsOpen()) return 1;
  return FindAndOpenProbe();
}

int FindAndOpenProbe() {
  if (ControlDevice == nullptr) return 0;
  for (HDEVINFO& list : ProbeDeviceLists) {
    CUsbIo::DestroyDeviceList(list);
    list = nullptr;
  }
  for (int i = 0; i < 2; ++i) ProbeDeviceLists[i] = CUsbIo::CreateDeviceList(&ProbeInterfaceIds[i]);
  // Stays -1 when a device opens but neither identifier matches or its configuration fails; the
  // function still returns 1, and StartReader and UploadBulk then return 0.
  ProbeInterfaceIndex = -1;

  for (int i = 0; i < 2; ++i) {
    const DWORD status = ControlDevice->Open(0, ProbeDeviceLists[i], &ProbeInterfaceIds[i]);
    // Of the open errors, only a missing device lets the search go on to the next interface.
    if (status != USBKIT_OK && status != USBKIT_ERR_NO_SUCH_DEVICE) return 0;
    UsbDeviceDescriptor descriptor{};
    if (status == USBKIT_ERR_NO_SUCH_DEVICE || ControlDevice->GetDeviceDescriptor(&descriptor) != USBKIT_OK) {
      ControlDevice->Close();
      continue;
    }
    if (descriptor.iSerialNumber != 0) {
      // Read as the probe's driver expects it; the text is not kept.
      uint8_t serial[SerialBufferSize];
      DWORD size = sizeof(serial);
      ControlDevice->GetStringDescriptor(serial, &size, descriptor.iSerialNumber, 0);
    }
    if (descriptor.idVendor == ProbeIdentifier || descriptor.idProduct == ProbeIdentifier) {
      if (ControlDevice->SetConfiguration(&NormalConfiguration) == USBKIT_OK) ProbeInterfaceIndex = i;
    }
    return 1;
  }
  return 0;
}

int SendVendorRequest(int direction, uint8_t request, void* data, int length) {
  if (!ControlDeviceOpen()) return 0;
  const UsbVendorRequest setup{RecipientDevice, RequestTypeVendor, request, 0, 0};
  DWORD bytes = data != nullptr ? static_cast<DWORD>(length) : 0;
  const DWORD status = direction == HostToProbe ? ControlDevice->VendorOutRequest(data, &bytes, &setup)
                                                : ControlDevice->VendorInRequest(data, &bytes, &setup);
  if (status == USBKIT_OK) return 1;
  // The next request fails at once, so the probe poll looks for the probe again.
  ControlDevice->Close();
  return 0;
}

int UploadBulk(const void* data, uint32_t length, uint32_t timeout_ms) {
  if (!ControlDeviceOpen() || ProbeInterfaceIndex == -1) return 0;
  // StopReader returns 1 and SetReaderRunning stores it, so ReaderRunning is still set after this
  // stop; the check at the end relies on that to restart the reader.
  if (ReaderRunning) SetReaderRunning(0);

  const int index = ProbeInterfaceIndex;
  CUsbIoWriter writer;
  // Each step runs only when all before it succeeded; a failure after the upload configuration
  // was set leaves the device in it.
  bool ok = ControlDevice->UnconfigureDevice() == USBKIT_OK;
  ok = ok && ControlDevice->SetConfiguration(&UploadConfiguration) == USBKIT_OK;
  ok = ok && writer.Bind(0, EndpointOut, ProbeDeviceLists[index], &ProbeInterfaceIds[index]) == USBKIT_OK;
  ok = ok && writer.WriteSync(data, length, timeout_ms) == USBKIT_OK;
  if (ok) {
    // The pipe is let go before the device is unconfigured again; the second Unbind and Close
    // below cover the paths where a step failed.
    writer.Unbind();
    writer.Close();
  }
  ok = ok && ControlDevice->UnconfigureDevice() == USBKIT_OK;
  ok = ok && ControlDevice->SetConfiguration(&NormalConfiguration) == USBKIT_OK;
  writer.Unbind();
  writer.Close();

  if (ReaderRunning) SetReaderRunning(1);
  return ok ? 1 : 0;
}

// Stores the result of the call, not `on`: 0 after a failed start, 1 after a successful start and
// also after a stop.
void SetReaderRunning(int on) { ReaderRunning = on ? StartReader() : StopReader(); }

int StartReader() {
  if (!ControlDeviceOpen() || ProbeInterfaceIndex == -1 || PipeReader == nullptr) return 0;
  PipeReader->AbortPipe();
  PipeReader->ResetPipe();
  const int index = ProbeInterfaceIndex;
  if (PipeReader->Bind(0, EndpointIn, ProbeDeviceLists[index], &ProbeInterfaceIds[index]) != USBKIT_OK) return 0;
  // Must come before StartThread, because the reader thread reads the callback without a lock.
  SetDataCallback(PipeReader, OnPipeData);
  if (!PipeReader->AllocateBuffers(VectorPacketSize, ReaderBufferCount)) return 0;
  if (PipeReader->StartThread(ReaderErrorLimit) != USBKIT_OK) return 0;
  return 1;
}

int StopReader() {
  if (!ControlDeviceOpen() || PipeReader == nullptr || !PipeReader->IsOpen()) return 1;
  // Closing the handle ends the pending reads; the three steps after it then find no handle.
  PipeReader->Close();
  Sleep(StepPause);
  PipeReader->AbortPipe();
  Sleep(StepPause);
  PipeReader->ResetPipe();
  Sleep(StepPause);
  PipeReader->CancelIo();
  Sleep(StepPause);
  // The thread has to end before FreeBuffers releases the buffers it reads into.
  PipeReader->ShutdownThread();
  Sleep(StepPause);
  PipeReader->FreeBuffers();
  Sleep(StepPause);
  PipeReader->Unbind();
  Sleep(StepPause);
  PipeReader->Close();
  Sleep(StepPause);
  return 1;
}

// Runs on the reader thread for each successful packet. A transfer of ShortPacketSize has its
// samples from byte 8, other lengths from byte 64. `samples` points into this call's stack copy,
// so ReceiveVector must be done with it when it returns.
int OnPipeData(const uint8_t* data, DWORD bytes_transferred) {
  if (data == nullptr) return 0;
  // A private zeroed copy: bytes beyond a short transfer read as zero whatever the caller's buffer.
  uint8_t packet[VectorPacketSize] = {};
  std::memcpy(packet, data, bytes_transferred < VectorPacketSize ? bytes_transferred : VectorPacketSize);
  const uint8_t* samples = packet + (bytes_transferred == ShortPacketSize ? 8 : 64);
  return ReceiveVector(packet[7], packet[1], packet[2], packet[3], packet[4], samples);
}
