// Device and handle objects over the emulated probe.
#include "platform/emulator/emulator_backend.h"

#include <atomic>

#include "platform/emulator/phantom_select.h"

namespace {

// Presents emulated probes to the USB kit by turning calls on device and handle objects into calls
// on a shared EmulatedProbe. A listing wraps each matching, plugged probe in a new device object,
// whose Open obtains a generation and an id from the probe and stores both in a handle. Calls on
// the handle test its closed flag, then pass on the generation, so the probe can tell a handle of
// an earlier plug-in from a current one, or the id, which marks that handle's own reads. Device
// state stays in the probe, so several device objects can stand for the same one.
class EmulatedUsbHandle : public UsbDeviceHandle {
 public:
  EmulatedUsbHandle(std::shared_ptr<EmulatedProbe> probe, uint64_t generation, uint64_t id)
      : probe_(std::move(probe)), generation_(generation), id_(id) {}
  // A handle dropped without an explicit Close still gives its id back to the probe.
  ~EmulatedUsbHandle() override { Close(); }

  DWORD GetDeviceDescriptor(UsbDeviceDescriptor* descriptor) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->GetDeviceDescriptor(generation_, descriptor);
  }
  DWORD GetStringDescriptor(uint8_t index, uint16_t language, void* buffer, DWORD* size) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->GetStringDescriptor(generation_, index, language, buffer, size);
  }
  DWORD SetConfiguration(const UsbConfiguration& configuration) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->SetConfiguration(generation_, configuration);
  }
  DWORD Unconfigure() override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->Unconfigure(generation_);
  }
  DWORD ControlTransfer(const UsbSetupPacket& setup, void* data, DWORD* length) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->ControlTransfer(generation_, setup, data, length);
  }
  void SubmitBulkIn(uint8_t endpoint, CUsbIoBuf* buffer) override {
    // The method returns nothing, so completing the buffer here is how a submitter learns of the
    // closed handle.
    if (closed_) {
      buffer->Complete(USBKIT_ERR_NOT_OPEN, 0);
      return;
    }
    probe_->SubmitRead(generation_, id_, endpoint, buffer);
  }
  void AbortPipe(uint8_t endpoint) override {
    if (!closed_) probe_->CancelReads(id_, endpoint);
  }
  // No pipe state is kept here, so the endpoint is ignored and a reset only reports whether the
  // handle's plug-in is still current.
  DWORD ResetPipe(uint8_t) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->CheckGeneration(generation_);
  }
  // The count is zeroed before the closed test, so a refused write reports 0 bytes. The unnamed
  // argument is ignored.
  DWORD BulkOut(uint8_t endpoint, const void* data, DWORD length, DWORD, DWORD* written) override {
    *written = 0;
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->BulkOut(generation_, endpoint, data, length, written);
  }
  void CancelIo() override {
    if (!closed_) probe_->CancelReads(id_, 0);
  }
  DWORD ResetDevice() override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return probe_->ResetDevice(generation_);
  }
  void Close() override {
    // The exchange lets exactly one caller see false, so the id is released once even if Close
    // runs twice or on two threads.
    if (!closed_.exchange(true)) probe_->CloseHandle(id_);
  }

 private:
  std::shared_ptr<EmulatedProbe> probe_;
  uint64_t generation_;
  uint64_t id_;
  std::atomic<bool> closed_{false};
};

class EmulatedUsbDevice : public UsbDevice {
 public:
  explicit EmulatedUsbDevice(std::shared_ptr<EmulatedProbe> probe) : probe_(std::move(probe)) {}
  DWORD Open(std::shared_ptr<UsbDeviceHandle>* handle) override {
    uint64_t generation = 0;
    uint64_t id = 0;
    const DWORD status = probe_->OpenHandle(&generation, &id);
    // On failure the caller's pointer is left untouched; only the status tells.
    if (status == USBKIT_OK) *handle = std::make_shared<EmulatedUsbHandle>(probe_, generation, id);
    return status;
  }

 private:
  std::shared_ptr<EmulatedProbe> probe_;
};

}  // namespace

void EmulatorUsbBackend::Attach(std::shared_ptr<EmulatedProbe> probe) {
  std::lock_guard<std::mutex> lock(mutex_);
  probes_.push_back(std::move(probe));
}

std::vector<std::shared_ptr<UsbDevice>> EmulatorUsbBackend::ListDevices(const GUID& interface_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<UsbDevice>> devices;
  for (const auto& probe : probes_) {
    // Plugged is sampled at listing time. A probe unplugged afterwards keeps its device object,
    // and the result then comes from Open.
    if (probe->Config().InterfaceId == interface_id && probe->Plugged()) {
      devices.push_back(std::make_shared<EmulatedUsbDevice>(probe));
    }
  }
  return devices;
}

std::shared_ptr<UsbBackend> MakeDefaultEmulatorBackend() {
  auto backend = std::make_shared<EmulatorUsbBackend>();
  EmulatedProbeConfig config;
  // Must be set before the probe is built, because the constructor takes the configuration by
  // value.
  config.Echoes = PhantomFromEnvironment();
  backend->Attach(std::make_shared<EmulatedProbe>(config));
  return backend;
}

std::shared_ptr<EmulatorUsbBackend> UseEmulatedProbe(std::shared_ptr<EmulatedProbe> probe) {
  auto backend = std::make_shared<EmulatorUsbBackend>();
  // Attached before the install, so the first listing through the installed backend can already
  // find the probe.
  backend->Attach(std::move(probe));
  InstallUsbBackend(backend);
  return backend;
}
