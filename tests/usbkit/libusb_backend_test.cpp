// The libusb backend's pure logic: the interface table and the status translation.
#include <gtest/gtest.h>

#include <libusb.h>

#include "platform/usbkit/libusb_backend.h"
#include "platform/usbkit/probe_interface_table.h"

namespace {

// Two conditions must both hold: the identifier is in the table, and the vendor or the product
// number is 0xF0FF. The rows vary one condition at a time.
TEST(DeviceExposesInterface, ProbeIdentifierInVendorOrProduct) {
  const GUID first = ProbeInterfaceTable[0].InterfaceId;
  const GUID second = ProbeInterfaceTable[1].InterfaceId;
  const GUID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  struct Case {
    const GUID* id;
    uint16_t vendor, product;
    bool exposes;
  } cases[] = {
      {&first, 0xF0FF, 0x0001, true},   // vendor identifier
      {&first, 0x0001, 0xF0FF, true},   // product identifier
      {&second, 0xF0FF, 0xF0FF, true},  // both, second identifier
      {&first, 0x1234, 0x5678, false},  // another device
      {&other, 0xF0FF, 0xF0FF, false},  // an identifier the table does not hold
      {&first, 0xF0FE, 0xFFF0, false},  // near misses
  };
  for (const Case& c : cases) {
    // The numbers are printed in hex so that a failure can be matched with its row in the table.
    EXPECT_EQ(DeviceExposesInterface(*c.id, c.vendor, c.product), c.exposes) << std::hex << c.vendor << " " << c.product;
  }
}

TEST(ProbeInterfaceTable, HoldsBothSearchIdentifiers) {
  // {7EBB3EA6-70CE-497E-9D90-05CFCCD3B4D7} and {325DDF96-938C-11D3-9E34-0080C82727F4}
  EXPECT_EQ(ProbeInterfaceTable[0].InterfaceId.Data1, 0x7EBB3EA6u);
  // Data4[7] is the last byte of the identifier, the final D7 in its text form, so a table entry
  // with bytes cut off or shifted would show here.
  EXPECT_EQ(ProbeInterfaceTable[0].InterfaceId.Data4[7], 0xD7);
  EXPECT_EQ(ProbeInterfaceTable[1].InterfaceId.Data1, 0x325DDF96u);
  EXPECT_EQ(ProbeInterfaceTable[1].InterfaceId.Data3, 0x11D3);
}

// libusb calls return negative errors, while zero or a positive count such as 18 means success. IO
// and OTHER share one kit status, so callers cannot tell those two apart.
TEST(TranslateLibusbError, KitStatuses) {
  struct Case {
    int error;
    DWORD status;
  } cases[] = {
      {0, USBKIT_OK},
      {18, USBKIT_OK},  // a byte count
      {LIBUSB_ERROR_TIMEOUT, USBKIT_ERR_TIMEOUT},
      {LIBUSB_ERROR_PIPE, USBKIT_ERR_STALL},
      {LIBUSB_ERROR_NO_DEVICE, USBKIT_ERR_DEVICE_GONE},
      {LIBUSB_ERROR_NOT_FOUND, USBKIT_ERR_NO_SUCH_DEVICE},
      {LIBUSB_ERROR_ACCESS, USBKIT_ERR_ACCESS_DENIED},
      {LIBUSB_ERROR_BUSY, USBKIT_ERR_BUSY},
      {LIBUSB_ERROR_INVALID_PARAM, USBKIT_ERR_INVALID_PARAMETER},
      {LIBUSB_ERROR_NO_MEM, USBKIT_ERR_NO_MEMORY},
      {LIBUSB_ERROR_OVERFLOW, USBKIT_ERR_OVERFLOW},
      {LIBUSB_ERROR_INTERRUPTED, USBKIT_ERR_CANCELLED},
      {LIBUSB_ERROR_IO, USBKIT_ERR_IO},
      {LIBUSB_ERROR_OTHER, USBKIT_ERR_IO},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateLibusbError(c.error), c.status) << c.error;
}

// Transfer statuses are a separate set of numbers from the error codes above and need their own
// function. LIBUSB_TRANSFER_ERROR is 1, which TranslateLibusbError would take for a byte count and
// report as USBKIT_OK.
TEST(TranslateTransferStatus, KitStatuses) {
  struct Case {
    int transfer;
    DWORD status;
  } cases[] = {
      {LIBUSB_TRANSFER_COMPLETED, USBKIT_OK},
      {LIBUSB_TRANSFER_ERROR, USBKIT_ERR_IO},
      {LIBUSB_TRANSFER_TIMED_OUT, USBKIT_ERR_TIMEOUT},
      {LIBUSB_TRANSFER_CANCELLED, USBKIT_ERR_CANCELLED},
      {LIBUSB_TRANSFER_STALL, USBKIT_ERR_STALL},
      {LIBUSB_TRANSFER_NO_DEVICE, USBKIT_ERR_DEVICE_GONE},
      {LIBUSB_TRANSFER_OVERFLOW, USBKIT_ERR_OVERFLOW},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateTransferStatus(c.transfer), c.status) << c.transfer;
}

TEST(LibusbBackend, ListsNothingUnderAnUnknownIdentifier) {
  LibusbBackend backend;  // works with or without USB on this machine
  const GUID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // The identifier is not in ProbeInterfaceTable, so the list must be empty whatever devices are
  // plugged in.
  EXPECT_TRUE(backend.ListDevices(other).empty());
}

}  // namespace
