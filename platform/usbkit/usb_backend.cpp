// Choice of the process's USB backend.
#include "platform/usbkit/usb_backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/emulator/emulator_backend.h"
#include "platform/usbkit/libusb_backend.h"

// Keeps the one backend that the whole process shares, in a slot guarded by a mutex. The first
// request finds the slot empty and fills it according to an environment variable; later requests
// return the same object until an install replaces it.
UsbDeviceHandle::~UsbDeviceHandle() = default;
UsbDevice::~UsbDevice() = default;
UsbBackend::~UsbBackend() = default;

namespace {
std::mutex g_backend_mutex;
std::shared_ptr<UsbBackend>& Installed() {
  // Never destroyed: reader threads and handles may outlive static destruction order.
  static auto* backend = new std::shared_ptr<UsbBackend>();
  return *backend;
}
}  // namespace

std::shared_ptr<UsbBackend> CurrentUsbBackend() {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  std::shared_ptr<UsbBackend>& backend = Installed();
  if (!backend) {
    const char* choice = std::getenv("BELMARIN_USB");
    // The comparison is exact and case-sensitive, so "Emulator" selects libusb.
    if (choice != nullptr && std::strcmp(choice, "emulator") == 0) {
      backend = MakeDefaultEmulatorBackend();
    } else {
      backend = std::make_shared<LibusbBackend>();
    }
  }
  return backend;
}

void InstallUsbBackend(std::shared_ptr<UsbBackend> backend) {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  // Installing null empties the slot, so the next CurrentUsbBackend call chooses from the
  // environment again.
  Installed() = std::move(backend);
}
