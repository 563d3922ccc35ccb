// CUsbIo on the process's backend.
#include "platform/usbkit/usbio.h"

#include <cstring>

// Checks arguments and the open state, then passes device operations to the backend handle this
// object holds. A caller makes a device list, opens one entry by its index, and sends requests
// until Close. Operations copy the shared handle under state_mutex_ and drop that mutex before the
// device call, so Close and CancelIo get through while a request blocks. Descriptor,
// configuration, control and reset calls also queue on request_mutex_, one at a time per object.
CUsbIo::CUsbIo() = default;

CUsbIo::~CUsbIo() { Close(); }

HDEVINFO CUsbIo::CreateDeviceList(const GUID* interface_id) {
  auto* list = new UsbDeviceList{};
  // A null identifier gives an empty list, from which Open reports USBKIT_ERR_NO_SUCH_DEVICE for
  // every index.
  if (interface_id == nullptr) return list;
  list->InterfaceId = *interface_id;
  // The list shares ownership of its devices, so they stay valid until DestroyDeviceList even if
  // the backend is replaced meanwhile.
  list->Devices = CurrentUsbBackend()->ListDevices(*interface_id);
  return list;
}

void CUsbIo::DestroyDeviceList(HDEVINFO list) { delete list; }

DWORD CUsbIo::Open(int device_number, HDEVINFO list, const GUID* interface_id) {
  // Held through the device's own open, so two threads cannot both find handle_ empty and open
  // twice; IsOpen and Close wait for the outcome.
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (handle_) return USBKIT_ERR_ALREADY_OPEN;
  // With two devices in the list, numbers 0 and 1 pass, while -1 and 2 are refused.
  if (list == nullptr || device_number < 0 || static_cast<size_t>(device_number) >= list->Devices.size()) {
    return USBKIT_ERR_NO_SUCH_DEVICE;
  }
  if (interface_id != nullptr && !(*interface_id == list->InterfaceId)) return USBKIT_ERR_NO_SUCH_DEVICE;
  // Opened into a local, so a failure leaves the object closed and Open can be tried again.
  std::shared_ptr<UsbDeviceHandle> handle;
  const DWORD status = list->Devices[static_cast<size_t>(device_number)]->Open(&handle);
  if (status != USBKIT_OK) return status;
  // Success without a handle becomes an error, so USBKIT_OK guarantees that handle_ was set.
  if (!handle) return USBKIT_ERR_IO;
  handle_ = std::move(handle);
  return USBKIT_OK;
}

void CUsbIo::Close() {
  std::shared_ptr<UsbDeviceHandle> handle;
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    // Of two concurrent Close calls only one gets the handle. The device is closed after the lock
    // is released because that waits for pending transfers, and new operations already see the
    // object as not open.
    handle.swap(handle_);
  }
  if (handle) handle->Close();
}

bool CUsbIo::IsOpen() {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return handle_ != nullptr;
}

std::shared_ptr<UsbDeviceHandle> CUsbIo::Handle() {
  // The caller's copy keeps the handle object alive for its operation even when Close empties
  // handle_ in the meantime.
  std::lock_guard<std::mutex> lock(state_mutex_);
  return handle_;
}

DWORD CUsbIo::GetDeviceDescriptor(UsbDeviceDescriptor* descriptor) {
  if (descriptor == nullptr) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return handle->GetDeviceDescriptor(descriptor);
}

DWORD CUsbIo::GetStringDescriptor(void* buffer, DWORD* size, uint8_t index, uint16_t language) {
  if (buffer == nullptr || size == nullptr) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return handle->GetStringDescriptor(index, language, buffer, size);
}

DWORD CUsbIo::SetConfiguration(const UsbConfiguration* configuration) {
  if (configuration == nullptr) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return handle->SetConfiguration(*configuration);
}

DWORD CUsbIo::UnconfigureDevice() {
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return handle->Unconfigure();
}

namespace {
DWORD SendControl(UsbDeviceHandle* handle, const UsbVendorRequest* request, bool in, void* data, DWORD* length) {
  // Without both a buffer and a length the request carries no data; a length given with null data
  // comes back as the count for an empty transfer.
  DWORD bytes = (data != nullptr && length != nullptr) ? *length : 0;
  // The setup packet's length field has 16 bits: 65535 bytes still fit, while 65536 would become 0
  // in the cast below.
  if (bytes > 0xFFFF) return USBKIT_ERR_INVALID_PARAMETER;
  const UsbSetupPacket setup = MakeSetupPacket(*request, in, static_cast<uint16_t>(bytes));
  const DWORD status = handle->ControlTransfer(setup, bytes != 0 ? data : nullptr, &bytes);
  // Written back on failure too, so the caller gets the count the backend left in `bytes` beside
  // the error status.
  if (length != nullptr) *length = bytes;
  return status;
}
}  // namespace

DWORD CUsbIo::VendorOutRequest(const void* data, DWORD* length, const UsbVendorRequest* request) {
  if (request == nullptr) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  // The backend reads the data of an OUT request only.
  return SendControl(handle.get(), request, false, const_cast<void*>(data), length);
}

DWORD CUsbIo::VendorInRequest(void* data, DWORD* length, const UsbVendorRequest* request) {
  if (request == nullptr) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return SendControl(handle.get(), request, true, data, length);
}

void CUsbIo::CancelIo() {
  // Does not take request_mutex_: a blocked request holds it until it completes, so waiting for it
  // here would defeat the cancellation.
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (handle) handle->CancelIo();
}

DWORD CUsbIo::ResetDevice() {
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  std::lock_guard<std::mutex> lock(request_mutex_);
  return handle->ResetDevice();
}

const char* UsbStatusText(DWORD status) {
  switch (status) {
    case USBKIT_OK: return "ok";
    case USBKIT_ERR_NO_SUCH_DEVICE: return "no such device";
    case USBKIT_ERR_ALREADY_OPEN: return "already open";
    case USBKIT_ERR_NOT_OPEN: return "not open";
    case USBKIT_ERR_DEVICE_GONE: return "device gone";
    case USBKIT_ERR_TIMEOUT: return "time-out";
    case USBKIT_ERR_CANCELLED: return "cancelled";
    case USBKIT_ERR_STALL: return "stall";
    case USBKIT_ERR_ACCESS_DENIED: return "access denied";
    case USBKIT_ERR_BUSY: return "busy";
    case USBKIT_ERR_NOT_CONFIGURED: return "not configured";
    case USBKIT_ERR_INVALID_PARAMETER: return "invalid parameter";
    case USBKIT_ERR_NO_MEMORY: return "no memory";
    case USBKIT_ERR_OVERFLOW: return "overflow";
    case USBKIT_ERR_THREAD_RUNNING: return "thread running";
    case USBKIT_ERR_IO: return "i/o error";
    default: return "unknown status";
  }
}
