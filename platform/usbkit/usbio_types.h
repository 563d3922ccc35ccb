// Plain records and status values of the USB kit.
#pragma once

#include <cstdint>

#include "platform/os/platform_api.h"
#include "platform/os/win_types.h"

// A device interface identifier, in the usual {8-4-4-4-12} layout.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// Status of every kit operation: 0 is success, everything else a failure.
enum : DWORD {
  USBKIT_OK = 0,
  USBKIT_ERR_NO_SUCH_DEVICE = 0xE0001001,   // the device list holds no device n
  USBKIT_ERR_ALREADY_OPEN = 0xE0001002,     // the object already holds a device handle
  USBKIT_ERR_NOT_OPEN = 0xE0001003,         // the object holds no device handle
  USBKIT_ERR_DEVICE_GONE = 0xE0001004,      // the device was unplugged
  USBKIT_ERR_TIMEOUT = 0xE0001005,          // the operation did not complete in time and was cancelled
  USBKIT_ERR_CANCELLED = 0xE0001006,        // the transfer was aborted or its handle closed
  USBKIT_ERR_STALL = 0xE0001007,            // the device refused the request
  USBKIT_ERR_ACCESS_DENIED = 0xE0001008,    // no permission to open the device
  USBKIT_ERR_BUSY = 0xE0001009,             // the interface is claimed elsewhere
  USBKIT_ERR_NOT_CONFIGURED = 0xE000100A,   // the pipe needs a configuration first
  USBKIT_ERR_INVALID_PARAMETER = 0xE000100B,
  USBKIT_ERR_NO_MEMORY = 0xE000100C,
  USBKIT_ERR_OVERFLOW = 0xE000100D,         // the device sent more than the buffer holds
  USBKIT_ERR_THREAD_RUNNING = 0xE000100E,   // the worker thread is already running
  USBKIT_ERR_IO = 0xE000100F,               // any other transfer or driver failure
};

// Short name of a status for log lines.
BELMARIN_API const char* UsbStatusText(DWORD status);

// The standard 18-byte device descriptor, fields in host order.
struct UsbDeviceDescriptor {
  uint8_t bLength;
  uint8_t bDescriptorType;
  uint16_t bcdUSB;
  uint8_t bDeviceClass;
  uint8_t bDeviceSubClass;
  uint8_t bDeviceProtocol;
  uint8_t bMaxPacketSize0;
  uint16_t idVendor;
  uint16_t idProduct;
  uint16_t bcdDevice;
  uint8_t iManufacturer;
  uint8_t iProduct;
  uint8_t iSerialNumber;
  uint8_t bNumConfigurations;
};

// A configuration to set on a device: one interface with one alternate setting. The endpoint
// address names the pipe the configuration is meant for (bulk IN for reading, bulk OUT for uploads).
struct UsbConfiguration {
  uint8_t EndpointAddress;
  uint16_t ConfigurationIndex;
  uint16_t NumberOfInterfaces;
  uint16_t InterfaceIndex;
  uint16_t AlternateSetting;
  uint32_t MaximumTransferSize;
};

// Recipient and type of a class or vendor control request.
enum UsbRequestRecipient : uint8_t { RecipientDevice = 0, RecipientInterface = 1, RecipientEndpoint = 2, RecipientOther = 3 };
enum UsbRequestType : uint8_t { RequestTypeClass = 1, RequestTypeVendor = 2 };

// A class or vendor request; the direction comes from the operation that sends it.
struct UsbVendorRequest {
  UsbRequestRecipient Recipient;
  UsbRequestType Type;
  uint8_t Request;
  uint16_t Value;
  uint16_t Index;
};

// The setup packet of a control transfer as it goes on the wire.
struct UsbSetupPacket {
  uint8_t bmRequestType;  // bit 7: 1 device to host; bits 6..5 type; bits 4..0 recipient
  uint8_t bRequest;
  uint16_t wValue;
  uint16_t wIndex;
  uint16_t wLength;
};

constexpr uint8_t UsbDirectionIn = 0x80;

// Setup packet of `request` in direction `in` with `length` data bytes.
inline UsbSetupPacket MakeSetupPacket(const UsbVendorRequest& request, bool in, uint16_t length) {
  UsbSetupPacket setup{};
  setup.bmRequestType = static_cast<uint8_t>((in ? UsbDirectionIn : 0) | (request.Type << 5) | request.Recipient);
  setup.bRequest = request.Request;
  setup.wValue = request.Value;
  setup.wIndex = request.Index;
  setup.wLength = length;
  return setup;
}
