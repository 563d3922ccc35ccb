// Transfer buffers of the USB kit and their pool.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usbio_types.h"

// Wakes the waiters of a group of buffers (a pool) when one of them completes.
class BELMARIN_API UsbCompletionSignal {
 public:
  std::mutex Mutex;
  std::condition_variable Completed;
};

// One transfer buffer. A buffer is either free, or submitted to exactly one pipe until the
// backend completes it.
class BELMARIN_API CUsbIoBuf {
 public:
  CUsbIoBuf(DWORD size, UsbCompletionSignal* signal);
  ~CUsbIoBuf();
  CUsbIoBuf(const CUsbIoBuf&) = delete;
  CUsbIoBuf& operator=(const CUsbIoBuf&) = delete;

  uint8_t* Buffer() { return data_.data(); }
  DWORD Size() const { return static_cast<DWORD>(data_.size()); }

  // Set before a submission: how many bytes to read or write (at most Size()).
  DWORD NumberOfBytesToTransfer = 0;
  // Set at completion.
  DWORD BytesTransferred = 0;
  DWORD Status = USBKIT_OK;

  // Marks the buffer submitted; the backend completes it later with Complete.
  void MarkSubmitted();
  // Called by a backend, on any thread, exactly once per submission: stores the result and wakes
  // the waiters of the buffer's signal.
  void Complete(DWORD status, DWORD bytes_transferred);
  // Blocks the calling thread until the buffer's current submission has completed.
  void WaitForCompletion();
  bool IsPending();
  // The same, for a caller that holds the signal's mutex.
  bool IsPendingLocked() const { return pending_; }

  // Link for the backends' own lists; not touched by the kit.
  void* BackendData = nullptr;

 private:
  std::vector<uint8_t> data_;
  UsbCompletionSignal* signal_;
  UsbCompletionSignal own_signal_;
  bool pending_ = false;  // guarded by signal_->Mutex
};

// A fixed set of equal buffers. Get and Put are for one thread at a time (the reader thread).
class BELMARIN_API CUsbIoBufPool {
 public:
  CUsbIoBufPool();
  ~CUsbIoBufPool();
  CUsbIoBufPool(const CUsbIoBufPool&) = delete;
  CUsbIoBufPool& operator=(const CUsbIoBufPool&) = delete;

  // Creates `count` buffers of `size` bytes. Fails (FALSE) when buffers exist already or an
  // argument is zero.
  BOOL Allocate(DWORD size, DWORD count);
  // Releases every buffer; none may be submitted.
  void Free();
  // A free buffer, or null when all are taken.
  CUsbIoBuf* Get();
  void Put(CUsbIoBuf* buffer);

  DWORD Count() const { return static_cast<DWORD>(all_.size()); }
  DWORD FreeCount() const { return static_cast<DWORD>(free_.size()); }
  UsbCompletionSignal* Signal() { return &signal_; }

 private:
  UsbCompletionSignal signal_;
  std::vector<CUsbIoBuf*> all_;
  std::vector<CUsbIoBuf*> free_;
};
