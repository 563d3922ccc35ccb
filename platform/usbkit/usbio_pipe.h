// Pipes of the USB kit: an endpoint of a device, a worker thread on a pipe, the reader thread
// with its buffer pool, and the synchronous writer.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usbio.h"
#include "platform/usbkit/usbio_buf.h"

// A device object bound to one endpoint.
class BELMARIN_API CUsbIoPipe : public CUsbIo {
 public:
  CUsbIoPipe();
  ~CUsbIoPipe() override;

  // Binds to `endpoint` of device `device_number` of `list`, opening a handle of this object's
  // own when it holds none. USBKIT_OK; USBKIT_ERR_BUSY when already bound; the Open statuses.
  DWORD Bind(int device_number, uint8_t endpoint, HDEVINFO list, const GUID* interface_id);
  // Forgets the endpoint; the handle stays open. USBKIT_ERR_NOT_OPEN when not bound.
  DWORD Unbind();
  bool IsBound() const { return bound_.load(); }
  uint8_t Endpoint() const { return endpoint_.load(); }

  // Clears a halt on the endpoint.
  DWORD ResetPipe();
  // Completes every pending read of this pipe with USBKIT_ERR_CANCELLED; no effect when not open.
  DWORD AbortPipe();

  // Starts an asynchronous read into `buffer` (buffer->NumberOfBytesToTransfer bytes). The buffer
  // is completed exactly once; at once with a failure status when the pipe is not bound or open.
  void SubmitRead(CUsbIoBuf* buffer);

 private:
  std::atomic<bool> bound_{false};
  std::atomic<uint8_t> endpoint_{0};
};

// A pipe with a worker thread. The thread runs ThreadRoutine, then OnThreadExit.
class BELMARIN_API CUsbIoThread : public CUsbIoPipe {
 public:
  CUsbIoThread();
  // Shuts the thread down if it still runs.
  ~CUsbIoThread() override;

  // Starts the worker thread. USBKIT_ERR_THREAD_RUNNING when it already runs. Any thread but the
  // worker itself.
  DWORD StartThread();
  // Sets the stop flag, calls TerminateThread and waits until the thread has ended. Safe when no
  // thread runs. Blocks; never call it from the worker thread.
  DWORD ShutdownThread();
  // True from StartThread until the thread routine has returned.
  bool ThreadRunning() const { return running_.load(); }

 protected:
  // Worker thread.
  virtual void ThreadRoutine() = 0;
  // Calling thread of ShutdownThread: makes a blocked ThreadRoutine return.
  virtual void TerminateThread();
  // Worker thread, after ThreadRoutine.
  virtual void OnThreadExit();

  bool StopRequested() const { return stop_.load(); }

 private:
  void Run();
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
};

// A pipe that keeps a pool of buffers submitted as reads and hands every completed buffer, in
// submission order, to BufferCompleted on its own thread (at the highest thread priority, best
// effort). The thread ends when told to stop or after more than the error limit of consecutive
// failed buffers.
class BELMARIN_API CUsbIoReader : public CUsbIoThread {
 public:
  CUsbIoReader();
  ~CUsbIoReader() override;

  // Buffers of `size` bytes; FALSE when a pool exists or an argument is zero.
  BOOL AllocateBuffers(DWORD size, DWORD count);
  // Frees the pool; only while the thread does not run.
  void FreeBuffers();
  CUsbIoBufPool& BufferPool() { return pool_; }

  // Starts the read loop; `max_errors` consecutive failed buffers are tolerated, the next one ends
  // it. USBKIT_ERR_NO_MEMORY without buffers.
  DWORD StartThread(DWORD max_errors);

 protected:
  // Reader thread: every completed buffer, failed ones too, in submission order.
  virtual void BufferCompleted(CUsbIoBuf* buffer);
  // Reader thread: before each submission; zeroes the buffer and asks for its full size.
  virtual void PrepareBuffer(CUsbIoBuf* buffer);
  // Reader thread: after BufferCompleted for a failed buffer.
  virtual void BufferError(CUsbIoBuf* buffer);
  void OnThreadExit() override;
  void ThreadRoutine() override;
  // Aborts the pipe, so that the reads in flight complete.
  void TerminateThread() override;

 private:
  CUsbIoBufPool pool_;
  DWORD max_errors_ = 0;
  std::vector<CUsbIoBuf*> in_flight_;  // ring in submission order; reader thread only
};

// A pipe for synchronous bulk OUT writes.
class BELMARIN_API CUsbIoWriter : public CUsbIoThread {
 public:
  CUsbIoWriter();
  ~CUsbIoWriter() override;

  // Writes `length` bytes and waits until all are written (USBKIT_OK) or `timeout_ms` has passed:
  // the write is then cancelled and USBKIT_ERR_TIMEOUT returned. Blocks the calling thread.
  DWORD WriteSync(const void* data, DWORD length, DWORD timeout_ms, DWORD* written = nullptr);

 protected:
  void ThreadRoutine() override;
};
