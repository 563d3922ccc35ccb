// The USB kit's backend for a real probe, over libusb-1.0. Devices are listed by the interface
// table (probe_interface_table.h); a configuration is libusb's configuration plus the claim of
// its interface; bulk IN reads run as asynchronous transfers completed on the backend's event
// thread, bulk OUT writes as synchronous transfers with a time-out.
#pragma once

#include <memory>
#include <vector>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usb_backend.h"

class BELMARIN_API LibusbBackend : public UsbBackend {
 public:
  // Initialises libusb and starts the event thread; without libusb (no USB here) every list is empty.
  LibusbBackend();
  // Stops the event thread; handles still open keep the library alive until they close.
  ~LibusbBackend() override;
  std::vector<std::shared_ptr<UsbDevice>> ListDevices(const GUID& interface_id) override;

  struct Context;

 private:
  std::shared_ptr<Context> context_;
};

// Kit status of a libusb error code (LIBUSB_ERROR_*; 0 and positive byte counts are success).
BELMARIN_API DWORD TranslateLibusbError(int error);
// Kit status of a finished asynchronous transfer (LIBUSB_TRANSFER_*).
BELMARIN_API DWORD TranslateTransferStatus(int transfer_status);
