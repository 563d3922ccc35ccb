// The USB kit's backend for emulated probes: the attached EmulatedProbe objects appear as devices
// under their interface identifiers, plugged ones only.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/emulator/emulated_probe.h"
#include "platform/os/platform_api.h"
#include "platform/usbkit/usb_backend.h"

class BELMARIN_API EmulatorUsbBackend : public UsbBackend {
 public:
  // Adds a probe to the bus (it shows while it is plugged). Any thread.
  void Attach(std::shared_ptr<EmulatedProbe> probe);
  std::vector<std::shared_ptr<UsbDevice>> ListDevices(const GUID& interface_id) override;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<EmulatedProbe>> probes_;
};

// A backend with one default emulated probe (BELMARIN_USB=emulator).
BELMARIN_API std::shared_ptr<UsbBackend> MakeDefaultEmulatorBackend();

// Installs a fresh emulator backend with `probe` attached as the process's backend; returns it.
BELMARIN_API std::shared_ptr<EmulatorUsbBackend> UseEmulatedProbe(std::shared_ptr<EmulatedProbe> probe);
