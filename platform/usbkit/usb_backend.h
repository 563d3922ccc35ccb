// The table of operations behind the USB kit classes. One backend serves the whole process: libusb
// for a real probe (the default) or the emulated probe. BELMARIN_USB=emulator selects the emulator
// for a person; tests install a backend with InstallUsbBackend.
#pragma once

#include <memory>
#include <vector>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usbio_buf.h"
#include "platform/usbkit/usbio_types.h"

// An open handle on one device. Every operation may be called from any thread; the kit serialises
// the calls of one CUsbIo object, but a device may hold several handles (control device, reader
// pipe, writer pipe), each used from its own thread.
class BELMARIN_API UsbDeviceHandle {
 public:
  virtual ~UsbDeviceHandle();

  virtual DWORD GetDeviceDescriptor(UsbDeviceDescriptor* descriptor) = 0;
  // Raw string descriptor `index` in `language` into `buffer` (at most *size bytes); *size
  // becomes the number of bytes read.
  virtual DWORD GetStringDescriptor(uint8_t index, uint16_t language, void* buffer, DWORD* size) = 0;
  virtual DWORD SetConfiguration(const UsbConfiguration& configuration) = 0;
  virtual DWORD Unconfigure() = 0;
  // A control transfer; blocks until it has completed. *length: data bytes in, bytes moved out.
  virtual DWORD ControlTransfer(const UsbSetupPacket& setup, void* data, DWORD* length) = 0;
  // Starts a bulk IN read of buffer->NumberOfBytesToTransfer bytes on `endpoint`. Returns at once;
  // the backend calls buffer->Complete exactly once, on a thread of its own, also when the
  // submission fails.
  virtual void SubmitBulkIn(uint8_t endpoint, CUsbIoBuf* buffer) = 0;
  // Completes every pending read of this handle on `endpoint` with USBKIT_ERR_CANCELLED.
  virtual void AbortPipe(uint8_t endpoint) = 0;
  virtual DWORD ResetPipe(uint8_t endpoint) = 0;
  // Synchronous bulk OUT write; blocks until all bytes are written or `timeout_ms` has passed
  // (then the write is cancelled: USBKIT_ERR_TIMEOUT).
  virtual DWORD BulkOut(uint8_t endpoint, const void* data, DWORD length, DWORD timeout_ms, DWORD* written) = 0;
  // Cancels every pending transfer of this handle.
  virtual void CancelIo() = 0;
  virtual DWORD ResetDevice() = 0;
  // Cancels every pending transfer and waits until all are completed; afterwards every operation
  // fails with USBKIT_ERR_NOT_OPEN.
  virtual void Close() = 0;
};

// A device present on the bus.
class BELMARIN_API UsbDevice {
 public:
  virtual ~UsbDevice();
  virtual DWORD Open(std::shared_ptr<UsbDeviceHandle>* handle) = 0;
};

class BELMARIN_API UsbBackend {
 public:
  virtual ~UsbBackend();
  // The devices present now that expose `interface_id`, in a stable order.
  virtual std::vector<std::shared_ptr<UsbDevice>> ListDevices(const GUID& interface_id) = 0;
};

// The process's backend. At the first call without an installed backend, BELMARIN_USB decides:
// "emulator" gives an emulator backend with one emulated probe attached; anything else, or
// nothing, the libusb backend. Any thread.
BELMARIN_API std::shared_ptr<UsbBackend> CurrentUsbBackend();

// Replaces the process's backend; objects opened before keep their devices. Any thread.
BELMARIN_API void InstallUsbBackend(std::shared_ptr<UsbBackend> backend);
