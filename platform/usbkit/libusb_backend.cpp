// libusb backend: thin mapping of the kit's operations onto libusb.
#include "platform/usbkit/libusb_backend.h"

#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/usbkit/probe_interface_table.h"

// Carries out the kit's USB operations on libusb and turns its results into the kit's error codes.
// ListDevices yields devices and Open yields handles; open handles of one device share a single
// native handle, found through a map, and with it the interface claim. Bulk reads are
// asynchronous: SubmitBulkIn queues a transfer and the context's event thread finishes it in
// Completed, while control transfers and bulk writes block the caller. Each native handle keeps
// the context alive, so the event thread is still there when a closing handle waits for its queued
// reads.
DWORD TranslateLibusbError(int error) {
  if (error >= 0) return USBKIT_OK;
  switch (error) {
    case LIBUSB_ERROR_TIMEOUT: return USBKIT_ERR_TIMEOUT;
    case LIBUSB_ERROR_PIPE: return USBKIT_ERR_STALL;
    case LIBUSB_ERROR_NO_DEVICE: return USBKIT_ERR_DEVICE_GONE;
    case LIBUSB_ERROR_NOT_FOUND: return USBKIT_ERR_NO_SUCH_DEVICE;
    case LIBUSB_ERROR_ACCESS: return USBKIT_ERR_ACCESS_DENIED;
    case LIBUSB_ERROR_BUSY: return USBKIT_ERR_BUSY;
    case LIBUSB_ERROR_INVALID_PARAM: return USBKIT_ERR_INVALID_PARAMETER;
    case LIBUSB_ERROR_NO_MEM: return USBKIT_ERR_NO_MEMORY;
    case LIBUSB_ERROR_OVERFLOW: return USBKIT_ERR_OVERFLOW;
    case LIBUSB_ERROR_INTERRUPTED: return USBKIT_ERR_CANCELLED;
    default: return USBKIT_ERR_IO;
  }
}

// Transfer statuses are numbered apart from libusb's error codes, so the two mappings cannot be
// exchanged: a timed-out status is positive, which TranslateLibusbError would take for success.
DWORD TranslateTransferStatus(int transfer_status) {
  switch (transfer_status) {
    case LIBUSB_TRANSFER_COMPLETED: return USBKIT_OK;
    case LIBUSB_TRANSFER_TIMED_OUT: return USBKIT_ERR_TIMEOUT;
    case LIBUSB_TRANSFER_CANCELLED: return USBKIT_ERR_CANCELLED;
    case LIBUSB_TRANSFER_STALL: return USBKIT_ERR_STALL;
    case LIBUSB_TRANSFER_NO_DEVICE: return USBKIT_ERR_DEVICE_GONE;
    case LIBUSB_TRANSFER_OVERFLOW: return USBKIT_ERR_OVERFLOW;
    default: return USBKIT_ERR_IO;
  }
}

namespace {
constexpr unsigned ControlTimeoutMs = 5000;  // a probe answers in microseconds; this only stops a hang
}

// The library context and the thread that completes asynchronous transfers.
struct LibusbBackend::Context {
  libusb_context* Usb = nullptr;
  std::atomic<bool> Stop{false};
  std::thread Events;

  Context() {
    if (libusb_init(&Usb) != 0) {
      Usb = nullptr;
      return;
    }
    Events = std::thread([this] {
      while (!Stop.load()) {
        // Waits at most 100 ms (100000 microseconds), so Stop is noticed even when no transfer
        // completes.
        timeval tick{0, 100000};
        libusb_handle_events_timeout_completed(Usb, &tick, nullptr);
      }
    });
  }
  ~Context() {
    if (Usb == nullptr) return;
    // The flag is set before the wake-up so that the woken loop ends, and libusb_exit waits for
    // the join because the thread still uses Usb until then.
    Stop.store(true);
    libusb_interrupt_event_handler(Usb);
    Events.join();
    libusb_exit(Usb);
  }
};

namespace {

// One libusb handle per device, shared by every kit object that opens it: the kit opens a device
// several times (control device, reader, writer), while an interface can be claimed only once.
struct NativeHandle {
  // Members are destroyed after the destructor's body, so the context outlives the libusb_close
  // call there.
  std::shared_ptr<LibusbBackend::Context> Owner;
  libusb_device_handle* Handle = nullptr;
  std::mutex Mutex;
  // The interface claimed through Handle, or -1 for none; guarded by Mutex.
  int ClaimedInterface = -1;

  ~NativeHandle() {
    if (ClaimedInterface >= 0) libusb_release_interface(Handle, ClaimedInterface);
    libusb_close(Handle);
  }
};

std::mutex g_native_mutex;
// Weak pointers let the native handle close with its last user; an expired entry is replaced at
// the next Open. While a native handle is open, libusb holds a reference to its device, so the
// pointer used as key cannot pass to another device.
std::map<libusb_device*, std::weak_ptr<NativeHandle>> g_native_handles;

class LibusbHandle;

// Travels in the transfer's user_data. Completed frees it, or SubmitBulkIn when the transfer never
// gets under way.
struct TransferContext {
  LibusbHandle* Owner;
  CUsbIoBuf* Buffer;
  uint8_t Endpoint;
};

// One opener's share of the native handle. The closed flag and the reads in flight belong to this
// object, so closing it leaves the reads of other openers running.
class LibusbHandle : public UsbDeviceHandle {
 public:
  LibusbHandle(std::shared_ptr<NativeHandle> native, libusb_device* device) : native_(std::move(native)), device_(device) {}
  ~LibusbHandle() override { Close(); }

  DWORD GetDeviceDescriptor(UsbDeviceDescriptor* descriptor) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    libusb_device_descriptor d{};
    const int result = libusb_get_device_descriptor(device_, &d);
    if (result != 0) return TranslateLibusbError(result);
    *descriptor = {d.bLength, d.bDescriptorType, d.bcdUSB, d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol,
                   d.bMaxPacketSize0, d.idVendor, d.idProduct, d.bcdDevice, d.iManufacturer, d.iProduct,
                   d.iSerialNumber, d.bNumConfigurations};
    return USBKIT_OK;
  }

  DWORD GetStringDescriptor(uint8_t index, uint16_t language, void* buffer, DWORD* size) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    // On entry *size is the buffer's capacity, on return the bytes received, 0 on failure. A USB
    // request's length has 16 bits, so 70000 is cut to 65535.
    const int length = *size > 0xFFFF ? 0xFFFF : static_cast<int>(*size);
    const int result = libusb_get_string_descriptor(native_->Handle, index, language, static_cast<unsigned char*>(buffer), length);
    *size = result > 0 ? static_cast<DWORD>(result) : 0;
    return TranslateLibusbError(result);
  }

  DWORD SetConfiguration(const UsbConfiguration& c) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    if (c.NumberOfInterfaces != 1) return USBKIT_ERR_INVALID_PARAMETER;
    libusb_config_descriptor* config = nullptr;
    // The caller gives the configuration's position in the list, but libusb selects by the value
    // in its descriptor, and the two may differ.
    int result = libusb_get_config_descriptor(device_, static_cast<uint8_t>(c.ConfigurationIndex), &config);
    if (result != 0) return TranslateLibusbError(result);
    const int value = config->bConfigurationValue;
    libusb_free_config_descriptor(config);

    std::lock_guard<std::mutex> lock(native_->Mutex);
    int current = -1;
    result = libusb_get_configuration(native_->Handle, &current);
    if (result != 0) return TranslateLibusbError(result);
    // Selecting the active configuration again would act as a light device reset, so it is
    // skipped. Before a real change the claim must go, because libusb refuses to switch while an
    // interface is claimed.
    if (current != value) {
      if (native_->ClaimedInterface >= 0) {
        libusb_release_interface(native_->Handle, native_->ClaimedInterface);
        native_->ClaimedInterface = -1;
      }
      result = libusb_set_configuration(native_->Handle, value);
      if (result != 0) return TranslateLibusbError(result);
    }
    if (native_->ClaimedInterface != c.InterfaceIndex) {
      if (native_->ClaimedInterface >= 0) libusb_release_interface(native_->Handle, native_->ClaimedInterface);
      // Cleared before the new claim, so a failed claim leaves the record at none.
      native_->ClaimedInterface = -1;
      result = libusb_claim_interface(native_->Handle, c.InterfaceIndex);
      if (result != 0) return TranslateLibusbError(result);
      native_->ClaimedInterface = c.InterfaceIndex;
    }
    result = libusb_set_interface_alt_setting(native_->Handle, c.InterfaceIndex, c.AlternateSetting);
    return TranslateLibusbError(result);
  }

  DWORD Unconfigure() override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    std::lock_guard<std::mutex> lock(native_->Mutex);
    // The claim is shared, so releasing it affects the device's other open handles too. With
    // nothing claimed the call succeeds.
    if (native_->ClaimedInterface < 0) return USBKIT_OK;
    const int result = libusb_release_interface(native_->Handle, native_->ClaimedInterface);
    native_->ClaimedInterface = -1;
    return TranslateLibusbError(result);
  }

  DWORD ControlTransfer(const UsbSetupPacket& setup, void* data, DWORD* length) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    const int result = libusb_control_transfer(native_->Handle, setup.bmRequestType, setup.bRequest, setup.wValue,
                                               setup.wIndex, static_cast<unsigned char*>(data), setup.wLength,
                                               ControlTimeoutMs);
    // Only an output: the amount requested comes from setup.wLength, and data must have room for
    // that many bytes.
    if (length != nullptr) *length = result > 0 ? static_cast<DWORD>(result) : 0;
    return TranslateLibusbError(result);
  }

  // Each path ends in one Complete call for the buffer: here with an error if the read cannot
  // start, otherwise later in Completed.
  void SubmitBulkIn(uint8_t endpoint, CUsbIoBuf* buffer) override {
    // Checked again under the lock below, which Close takes to mark the handle closed.
    if (closed_) {
      buffer->Complete(USBKIT_ERR_NOT_OPEN, 0);
      return;
    }
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (transfer == nullptr) {
      buffer->Complete(USBKIT_ERR_NO_MEMORY, 0);
      return;
    }
    auto* context = new TransferContext{this, buffer, endpoint};
    // The reader thread submits while the user-interface thread may close this handle: native_ is
    // read only under the lock and while the handle is not closed, since Close drops it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
      delete context;
      libusb_free_transfer(transfer);
      buffer->Complete(USBKIT_ERR_NOT_OPEN, 0);
      return;
    }
    // The final 0 means no timeout, so an idle read stays queued until data, an error or a cancel
    // ends it.
    libusb_fill_bulk_transfer(transfer, native_->Handle, endpoint, buffer->Buffer(),
                              static_cast<int>(buffer->NumberOfBytesToTransfer), &LibusbHandle::Completed, context, 0);
    const int result = libusb_submit_transfer(transfer);
    if (result != 0) {
      delete context;
      libusb_free_transfer(transfer);
      buffer->Complete(TranslateLibusbError(result), 0);
      return;
    }
    // The lock is still held from before the submission. A transfer that finishes at once makes
    // Completed wait for it, so the erase cannot come before this insert and leave an entry that
    // Close would wait for without end.
    in_flight_.insert(transfer);
  }

  void AbortPipe(uint8_t endpoint) override { Cancel(endpoint, false); }

  DWORD ResetPipe(uint8_t endpoint) override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return TranslateLibusbError(libusb_clear_halt(native_->Handle, endpoint));
  }

  DWORD BulkOut(uint8_t endpoint, const void* data, DWORD length, DWORD timeout_ms, DWORD* written) override {
    *written = 0;
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    int moved = 0;
    // A timeout can strike after part of the data has gone out, so the count is passed on whatever
    // the result.
    const int result = libusb_bulk_transfer(native_->Handle, endpoint, static_cast<unsigned char*>(const_cast<void*>(data)),
                                            static_cast<int>(length), &moved, timeout_ms);
    *written = moved > 0 ? static_cast<DWORD>(moved) : 0;
    return TranslateLibusbError(result);
  }

  void CancelIo() override { Cancel(0, true); }

  DWORD ResetDevice() override {
    if (closed_) return USBKIT_ERR_NOT_OPEN;
    return TranslateLibusbError(libusb_reset_device(native_->Handle));
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_.exchange(true)) return;
    }
    // Follows the closed mark, so no new read can slip in after the cancel and hold up the wait
    // below.
    Cancel(0, true);
    std::unique_lock<std::mutex> lock(mutex_);
    // The event thread empties the set, so Close must not be called from a buffer's completion on
    // that thread: it would wait for itself.
    drained_.wait(lock, [this] { return in_flight_.empty(); });
    lock.unlock();
    native_.reset();
  }

 private:
  // Only requests the cancel; the buffers complete later on the event thread. The lock keeps the
  // transfers valid during the loop, since Completed frees one only after erasing it under the
  // same lock.
  void Cancel(uint8_t endpoint, bool all) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (libusb_transfer* transfer : in_flight_) {
      if (all || transfer->endpoint == endpoint) libusb_cancel_transfer(transfer);
    }
  }

  // Event thread.
  static void LIBUSB_CALL Completed(libusb_transfer* transfer) {
    auto* context = static_cast<TransferContext*>(transfer->user_data);
    LibusbHandle* owner = context->Owner;
    // Comes before the erase, so that Close cannot return while the buffer is still being
    // completed.
    context->Buffer->Complete(TranslateTransferStatus(transfer->status), static_cast<DWORD>(transfer->actual_length));
    {
      // Notified under the lock: once Close sees no transfer in flight, the handle may be destroyed.
      std::lock_guard<std::mutex> lock(owner->mutex_);
      owner->in_flight_.erase(transfer);
      owner->drained_.notify_all();
    }
    delete context;
    libusb_free_transfer(transfer);
  }

  std::shared_ptr<NativeHandle> native_;
  // Holds no reference of its own; the open native handle keeps the device alive.
  libusb_device* device_;
  std::atomic<bool> closed_{false};
  std::mutex mutex_;
  std::condition_variable drained_;
  std::set<libusb_transfer*> in_flight_;
};

class LibusbDevice : public UsbDevice {
 public:
  LibusbDevice(std::shared_ptr<LibusbBackend::Context> context, libusb_device* device)
      : context_(std::move(context)), device_(libusb_ref_device(device)) {}
  ~LibusbDevice() override { libusb_unref_device(device_); }

  DWORD Open(std::shared_ptr<UsbDeviceHandle>* handle) override {
    // Held over both lookup and open, so two threads opening the same device end up with one
    // native handle.
    std::lock_guard<std::mutex> lock(g_native_mutex);
    std::shared_ptr<NativeHandle> native = g_native_handles[device_].lock();
    if (!native) {
      libusb_device_handle* raw = nullptr;
      const int result = libusb_open(device_, &raw);
      if (result != 0) return TranslateLibusbError(result);
      // The probe has no kernel driver of its own, but a generic one must not keep the interface.
      libusb_set_auto_detach_kernel_driver(raw, 1);
      native = std::make_shared<NativeHandle>();
      native->Owner = context_;
      native->Handle = raw;
      g_native_handles[device_] = native;
    }
    *handle = std::make_shared<LibusbHandle>(native, device_);
    return USBKIT_OK;
  }

 private:
  std::shared_ptr<LibusbBackend::Context> context_;
  libusb_device* device_;
};

}  // namespace

LibusbBackend::LibusbBackend() : context_(std::make_shared<Context>()) {}

LibusbBackend::~LibusbBackend() = default;

std::vector<std::shared_ptr<UsbDevice>> LibusbBackend::ListDevices(const GUID& interface_id) {
  std::vector<std::shared_ptr<UsbDevice>> devices;
  if (context_->Usb == nullptr) return devices;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context_->Usb, &list);
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
    if (DeviceExposesInterface(interface_id, d.idVendor, d.idProduct)) {
      devices.push_back(std::make_shared<LibusbDevice>(context_, list[i]));
    }
  }
  // The 1 drops the list's own references; the devices kept above took theirs in the LibusbDevice
  // constructor. A negative count means there is no list to free.
  if (count >= 0) libusb_free_device_list(list, 1);
  return devices;
}
