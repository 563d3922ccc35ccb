// The USB kit's device object: device lists, open and close, descriptors, configuration and
// class or vendor control requests.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usb_backend.h"
#include "platform/usbkit/usbio_types.h"

// A snapshot of the devices that exposed an interface when the list was made.
struct UsbDeviceList {
  GUID InterfaceId;
  std::vector<std::shared_ptr<UsbDevice>> Devices;
};
using HDEVINFO = UsbDeviceList*;

// One device object. It holds at most one device handle. The calls of one object are serialised
// by a lock of its own; Close may come from another thread while a call is blocked on the device,
// which then fails with USBKIT_ERR_NOT_OPEN or USBKIT_ERR_CANCELLED.
class BELMARIN_API CUsbIo {
 public:
  CUsbIo();
  virtual ~CUsbIo();
  CUsbIo(const CUsbIo&) = delete;
  CUsbIo& operator=(const CUsbIo&) = delete;

  // A list of the devices present now that expose `interface_id` (never null). Any thread.
  static HDEVINFO CreateDeviceList(const GUID* interface_id);
  // Safe with null.
  static void DestroyDeviceList(HDEVINFO list);

  // Opens device `device_number` of `list`. USBKIT_OK; USBKIT_ERR_ALREADY_OPEN when this object is
  // open; USBKIT_ERR_NO_SUCH_DEVICE when the list (or a null list) holds no such device; another
  // failure status when the device refuses. `interface_id` is checked against the list's.
  DWORD Open(int device_number, HDEVINFO list, const GUID* interface_id);
  // Cancels pending transfers and releases the handle; safe when not open.
  void Close();
  bool IsOpen();

  DWORD GetDeviceDescriptor(UsbDeviceDescriptor* descriptor);
  // String descriptor `index` (raw, as the device sends it) into `buffer`; `size` in: capacity,
  // out: bytes read.
  DWORD GetStringDescriptor(void* buffer, DWORD* size, uint8_t index, uint16_t language);
  DWORD SetConfiguration(const UsbConfiguration* configuration);
  DWORD UnconfigureDevice();

  // Vendor or class control requests; both block until the request has completed. `length` in:
  // data bytes (ignored and 0 when data is null), out: bytes moved.
  DWORD VendorOutRequest(const void* data, DWORD* length, const UsbVendorRequest* request);
  DWORD VendorInRequest(void* data, DWORD* length, const UsbVendorRequest* request);

  // No result; do nothing when not open.
  void CancelIo();
  DWORD ResetDevice();

 protected:
  // The current handle, or null; held by the caller for the length of one operation.
  std::shared_ptr<UsbDeviceHandle> Handle();

 private:
  std::mutex state_mutex_;    // guards handle_
  std::mutex request_mutex_;  // serialises control requests of this object
  std::shared_ptr<UsbDeviceHandle> handle_;
};
