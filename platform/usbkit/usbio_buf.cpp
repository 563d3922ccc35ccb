// Transfer buffers and the buffer pool.
#include "platform/usbkit/usbio_buf.h"

#include <algorithm>

// Tracks one transfer per buffer with a pending flag guarded by the signal's mutex, and keeps a
// fixed stock of such buffers. MarkSubmitted sets the flag, Complete stores the result and clears
// it, and WaitForCompletion sleeps until then. Buffers of a pool share the pool's signal; a buffer
// built without one uses its own.
CUsbIoBuf::CUsbIoBuf(DWORD size, UsbCompletionSignal* signal)
    : data_(size), signal_(signal != nullptr ? signal : &own_signal_) {
  NumberOfBytesToTransfer = size;
}

CUsbIoBuf::~CUsbIoBuf() = default;

void CUsbIoBuf::MarkSubmitted() {
  std::lock_guard<std::mutex> lock(signal_->Mutex);
  pending_ = true;
  BytesTransferred = 0;
  Status = USBKIT_OK;
}

void CUsbIoBuf::Complete(DWORD status, DWORD bytes_transferred) {
  // Notified under the lock: once a waiter sees the buffer done it may destroy it, signal and all.
  std::lock_guard<std::mutex> lock(signal_->Mutex);
  Status = status;
  // A count above the capacity is cut: 600 reported for a 512-byte buffer is stored as 512.
  BytesTransferred = std::min(bytes_transferred, Size());
  pending_ = false;
  signal_->Completed.notify_all();
}

void CUsbIoBuf::WaitForCompletion() {
  std::unique_lock<std::mutex> lock(signal_->Mutex);
  // The signal may serve a whole pool, so a wake-up can be for another buffer; the condition sends
  // this waiter back to sleep.
  signal_->Completed.wait(lock, [this] { return !pending_; });
}

bool CUsbIoBuf::IsPending() {
  std::lock_guard<std::mutex> lock(signal_->Mutex);
  return pending_;
}

CUsbIoBufPool::CUsbIoBufPool() = default;

CUsbIoBufPool::~CUsbIoBufPool() { Free(); }

BOOL CUsbIoBufPool::Allocate(DWORD size, DWORD count) {
  if (!all_.empty() || size == 0 || count == 0) return FALSE;
  all_.reserve(count);
  free_.reserve(count);
  for (DWORD i = 0; i < count; ++i) all_.push_back(new CUsbIoBuf(size, &signal_));
  // Handed out in creation order.
  free_.assign(all_.rbegin(), all_.rend());
  return TRUE;
}

void CUsbIoBufPool::Free() {
  // Goes through all_, so buffers taken with Get and not returned are deleted too.
  for (CUsbIoBuf* buffer : all_) delete buffer;
  all_.clear();
  free_.clear();
}

CUsbIoBuf* CUsbIoBufPool::Get() {
  if (free_.empty()) return nullptr;
  // free_ is a stack: after allocating buffers 0, 1, 2 it holds 2, 1, 0 and yields 0 first; later
  // the buffer returned last goes out first.
  CUsbIoBuf* buffer = free_.back();
  free_.pop_back();
  return buffer;
}

void CUsbIoBufPool::Put(CUsbIoBuf* buffer) {
  if (buffer != nullptr) free_.push_back(buffer);
}
