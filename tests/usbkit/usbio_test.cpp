// CUsbIo on the emulator backend: device lists, open statuses, requests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/emulator/emulator_backend.h"
#include "platform/usbkit/probe_interface_table.h"
#include "platform/usbkit/usbio.h"

namespace {

// Checks CUsbIo without hardware by running it on an emulated probe. The fixture installs a fresh
// probe as the USB backend and keeps a shared pointer to it, so a test can unplug it, replug it or
// make an open fail. The tests take a device list for an interface identifier, open a device by
// its number in that list and compare the returned statuses; the list is destroyed by the test
// that created it. Two tests work without the fixture: one computes setup packets, the other
// selects the emulator through an environment variable.
const GUID& FirstId() { return ProbeInterfaceTable[0].InterfaceId; }
const GUID& SecondId() { return ProbeInterfaceTable[1].InterfaceId; }

class UsbIoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    probe = std::make_shared<EmulatedProbe>();
    UseEmulatedProbe(probe);
  }
  // Runs even after a failed ASSERT has left the test body, so one test's probe does not stay
  // installed for the next.
  void TearDown() override { InstallUsbBackend(nullptr); }
  std::shared_ptr<EmulatedProbe> probe;
};

TEST_F(UsbIoFixture, OpenStatuses) {
  HDEVINFO present = CUsbIo::CreateDeviceList(&FirstId());
  // The emulated probe does not appear under the second identifier, which gives a valid list with
  // no devices in it.
  HDEVINFO empty = CUsbIo::CreateDeviceList(&SecondId());
  ASSERT_EQ(present->Devices.size(), 1u);
  EXPECT_TRUE(empty->Devices.empty());
  CUsbIo device;
  // The rows share one device object, so their order matters: the refused opens come first,
  // "device 0" leaves it open, and the last row needs it still open.
  struct Case {
    const char* what;
    int number;
    HDEVINFO list;
    const GUID* id;
    DWORD expected;
  } cases[] = {
      {"empty list", 0, empty, &SecondId(), USBKIT_ERR_NO_SUCH_DEVICE},
      {"no device 1", 1, present, &FirstId(), USBKIT_ERR_NO_SUCH_DEVICE},
      {"null list", 0, nullptr, &FirstId(), USBKIT_ERR_NO_SUCH_DEVICE},
      {"identifier not the list's", 0, present, &SecondId(), USBKIT_ERR_NO_SUCH_DEVICE},
      {"device 0", 0, present, &FirstId(), USBKIT_OK},
      {"already open", 0, present, &FirstId(), USBKIT_ERR_ALREADY_OPEN},
  };
  for (const Case& c : cases) EXPECT_EQ(device.Open(c.number, c.list, c.id), c.expected) << c.what;
  EXPECT_TRUE(device.IsOpen());
  device.Close();
  device.Close();  // safe when not open
  EXPECT_FALSE(device.IsOpen());
  // The refused opens must not leave a handle behind either.
  EXPECT_EQ(probe->OpenHandles(), 0);

  probe->FailOpen(USBKIT_ERR_ACCESS_DENIED);
  EXPECT_EQ(device.Open(0, present, &FirstId()), static_cast<DWORD>(USBKIT_ERR_ACCESS_DENIED));
  EXPECT_FALSE(device.IsOpen());
  CUsbIo::DestroyDeviceList(present);
  CUsbIo::DestroyDeviceList(empty);
  CUsbIo::DestroyDeviceList(nullptr);
}

TEST_F(UsbIoFixture, ListsOnlyPluggedDevices) {
  probe->Unplug();
  HDEVINFO list = CUsbIo::CreateDeviceList(&FirstId());
  EXPECT_TRUE(list->Devices.empty());
  CUsbIo::DestroyDeviceList(list);
  probe->Replug();
  list = CUsbIo::CreateDeviceList(&FirstId());
  EXPECT_EQ(list->Devices.size(), 1u);
  CUsbIo::DestroyDeviceList(list);
}

TEST_F(UsbIoFixture, OperationsWithoutHandleFail) {
  CUsbIo device;
  UsbDeviceDescriptor descriptor;
  UsbVendorRequest request{RecipientDevice, RequestTypeVendor, 1, 0, 0};
  DWORD length = 0;
  EXPECT_EQ(device.GetDeviceDescriptor(&descriptor), static_cast<DWORD>(USBKIT_ERR_NOT_OPEN));
  EXPECT_EQ(device.VendorOutRequest(nullptr, &length, &request), static_cast<DWORD>(USBKIT_ERR_NOT_OPEN));
  EXPECT_EQ(device.ResetDevice(), static_cast<DWORD>(USBKIT_ERR_NOT_OPEN));
  device.CancelIo();  // no effect
}

TEST_F(UsbIoFixture, DescriptorsAndUnpluggedHandle) {
  HDEVINFO list = CUsbIo::CreateDeviceList(&FirstId());
  CUsbIo device;
  ASSERT_EQ(device.Open(0, list, &FirstId()), USBKIT_OK);
  UsbDeviceDescriptor descriptor{};
  ASSERT_EQ(device.GetDeviceDescriptor(&descriptor), USBKIT_OK);
  EXPECT_EQ(descriptor.idVendor, 0xF0FF);
  EXPECT_NE(descriptor.iSerialNumber, 0);
  uint8_t text[516];
  // Capacity of the buffer going in, number of bytes received coming out. A string descriptor
  // starts with its own total length, so the result must equal the first byte.
  DWORD size = sizeof(text);
  ASSERT_EQ(device.GetStringDescriptor(text, &size, descriptor.iSerialNumber, 0), USBKIT_OK);
  EXPECT_EQ(size, text[0]);
  EXPECT_EQ(text[1], 3);  // string descriptor
  // The text follows the two header bytes as UTF-16 with the low byte first, so this is the first
  // character.
  EXPECT_EQ(text[2], 'B');

  // A handle from before an unplug stays dead after the replug.
  probe->Unplug();
  probe->Replug();
  // The status differs from USBKIT_ERR_NOT_OPEN because the object still holds its old handle,
  // which Close gives up below.
  EXPECT_EQ(device.GetDeviceDescriptor(&descriptor), static_cast<DWORD>(USBKIT_ERR_DEVICE_GONE));
  UsbVendorRequest park{RecipientDevice, RequestTypeVendor, 1, 0, 0};
  DWORD length = 0;
  EXPECT_EQ(device.VendorOutRequest(nullptr, &length, &park), static_cast<DWORD>(USBKIT_ERR_DEVICE_GONE));
  device.Close();
  CUsbIo::DestroyDeviceList(list);
}

TEST(MakeSetupPacket, VendorRequestsToTheDevice) {
  const UsbVendorRequest request{RecipientDevice, RequestTypeVendor, 6, 0, 0};
  // Bit 7 is the direction, bits 6 and 5 the type, the low five bits the recipient. Vendor is 2 <<
  // 5 = 0x40 and the device is 0; an IN request adds 0x80, giving 0xC0.
  EXPECT_EQ(MakeSetupPacket(request, false, 4).bmRequestType, 0x40);
  EXPECT_EQ(MakeSetupPacket(request, true, 8).bmRequestType, 0xC0);
  EXPECT_EQ(MakeSetupPacket(request, true, 8).wLength, 8);
  const UsbVendorRequest to_interface{RecipientInterface, RequestTypeClass, 1, 2, 3};
  // Class is 1 << 5 = 0x20 and the interface recipient adds 1.
  EXPECT_EQ(MakeSetupPacket(to_interface, false, 0).bmRequestType, 0x21);
}

}  // namespace

namespace {

TEST(CurrentUsbBackend, EnvironmentChoosesTheEmulator) {
  // The variable has to be set before the list is requested, since no probe is installed by hand
  // here.
  setenv("BELMARIN_USB", "emulator", 1);
  InstallUsbBackend(nullptr);
  HDEVINFO list = CUsbIo::CreateDeviceList(&ProbeInterfaceTable[0].InterfaceId);
  EXPECT_EQ(list->Devices.size(), 1u);  // the default emulated probe
  CUsbIo::DestroyDeviceList(list);
  InstallUsbBackend(nullptr);
  unsetenv("BELMARIN_USB");
}

}  // namespace
