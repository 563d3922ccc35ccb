// Pipes, the worker thread, the reader and the writer.
#include "platform/usbkit/usbio_pipe.h"

#include <cstring>

#include "platform/os/priority.h"

// Moves bulk data over one endpoint: a worker thread reads continuously, while writes run on the
// caller's thread. The read loop takes buffers from the pool, submits them, waits for the oldest,
// hands it to BufferCompleted and returns it for reuse. ShutdownThread sets the stop flag, aborts
// the reads to wake the loop, and joins once the loop has collected what is in flight. Buffers
// must be allocated before the reader starts, and the pipe must be open and bound for its reads to
// reach the device.
CUsbIoPipe::CUsbIoPipe() = default;
CUsbIoPipe::~CUsbIoPipe() = default;

DWORD CUsbIoPipe::Bind(int device_number, uint8_t endpoint, HDEVINFO list, const GUID* interface_id) {
  if (bound_.load()) return USBKIT_ERR_BUSY;
  // An object that is already open keeps its handle; the device number, list and interface
  // identifier are then not looked at.
  if (!IsOpen()) {
    const DWORD status = Open(device_number, list, interface_id);
    if (status != USBKIT_OK) return status;
  }
  // Stored before bound_, so a thread that sees the pipe bound also sees the new endpoint.
  endpoint_.store(endpoint);
  bound_.store(true);
  return USBKIT_OK;
}

DWORD CUsbIoPipe::Unbind() {
  // The exchange lets only one of two concurrent callers succeed.
  if (!bound_.exchange(false)) return USBKIT_ERR_NOT_OPEN;
  return USBKIT_OK;
}

DWORD CUsbIoPipe::ResetPipe() {
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  if (!bound_.load()) return USBKIT_ERR_NOT_OPEN;
  return handle->ResetPipe(endpoint_.load());
}

DWORD CUsbIoPipe::AbortPipe() {
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle) return USBKIT_ERR_NOT_OPEN;
  handle->AbortPipe(endpoint_.load());
  return USBKIT_OK;
}

void CUsbIoPipe::SubmitRead(CUsbIoBuf* buffer) {
  if (buffer == nullptr) return;
  // Must precede the submission: the backend may complete the buffer on its own thread before
  // SubmitBulkIn returns, and marking it afterwards would leave it pending for good.
  buffer->MarkSubmitted();
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle || !bound_.load()) {
    buffer->Complete(USBKIT_ERR_NOT_OPEN, 0);
    return;
  }
  if (buffer->NumberOfBytesToTransfer > buffer->Size()) buffer->NumberOfBytesToTransfer = buffer->Size();
  handle->SubmitBulkIn(endpoint_.load(), buffer);
}

CUsbIoThread::CUsbIoThread() = default;

CUsbIoThread::~CUsbIoThread() {
  // A derived class must have shut its thread down already (its virtuals are gone here); this only
  // reaps a thread that has ended by itself.
  if (thread_.joinable()) thread_.join();
}

DWORD CUsbIoThread::StartThread() {
  if (running_.load()) return USBKIT_ERR_THREAD_RUNNING;
  // Assigning to a std::thread that is still joinable terminates the process.
  if (thread_.joinable()) thread_.join();  // an earlier thread that ended by itself
  stop_.store(false);
  // Set before the thread exists; set afterwards, it could overwrite the false that a very short
  // run stores at its end.
  running_.store(true);
  thread_ = std::thread([this] { Run(); });
  return USBKIT_OK;
}

DWORD CUsbIoThread::ShutdownThread() {
  // Tests joinable, not running_, because a thread that ended by itself still has to be joined.
  if (!thread_.joinable()) return USBKIT_OK;
  // The flag comes before the wake-up, or the woken loop could find no stop request and wait
  // again.
  stop_.store(true);
  TerminateThread();
  thread_.join();
  return USBKIT_OK;
}

void CUsbIoThread::TerminateThread() {}
void CUsbIoThread::OnThreadExit() {}

void CUsbIoThread::Run() {
  ThreadRoutine();
  OnThreadExit();
  // Cleared last, so ThreadRunning stays true while OnThreadExit runs.
  running_.store(false);
}

CUsbIoReader::CUsbIoReader() = default;

CUsbIoReader::~CUsbIoReader() {
  // Done here because the TerminateThread override that wakes the read loop is gone once the base
  // destructor runs. The buffers follow only after the join, as the loop uses them until it ends.
  ShutdownThread();
  FreeBuffers();
}

BOOL CUsbIoReader::AllocateBuffers(DWORD size, DWORD count) { return pool_.Allocate(size, count); }

void CUsbIoReader::FreeBuffers() {
  if (ThreadRunning()) return;
  pool_.Free();
}

DWORD CUsbIoReader::StartThread(DWORD max_errors) {
  // An empty pool would give the ring a capacity of zero, which the loop divides by.
  if (pool_.Count() == 0) return USBKIT_ERR_NO_MEMORY;
  max_errors_ = max_errors;
  return CUsbIoThread::StartThread();
}

void CUsbIoReader::BufferCompleted(CUsbIoBuf*) {}

void CUsbIoReader::PrepareBuffer(CUsbIoBuf* buffer) {
  std::memset(buffer->Buffer(), 0, buffer->Size());
  buffer->NumberOfBytesToTransfer = buffer->Size();
}

void CUsbIoReader::BufferError(CUsbIoBuf*) {}
void CUsbIoReader::OnThreadExit() {}

void CUsbIoReader::TerminateThread() {
  AbortPipe();
  // Wake a wait on a buffer that was submitted after the abort.
  { std::lock_guard<std::mutex> lock(pool_.Signal()->Mutex); }
  // Having passed through the mutex, a loop that tested the stop flag before it was set is asleep
  // by now, so this wake-up cannot fall between its test and its sleep.
  pool_.Signal()->Completed.notify_all();
}

void CUsbIoReader::ThreadRoutine() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  UsbCompletionSignal* signal = pool_.Signal();
  const size_t capacity = pool_.Count();
  in_flight_.assign(capacity, nullptr);
  size_t head = 0;   // oldest buffer in flight
  size_t count = 0;  // buffers in flight
  DWORD errors = 0;

  while (!StopRequested()) {
    // Keep every free buffer submitted.
    while (CUsbIoBuf* buffer = pool_.Get()) {
      PrepareBuffer(buffer);
      // The slot after the newest read, wrapping round: with capacity 4, head 3 and count 2 it is
      // slot 1.
      in_flight_[(head + count) % capacity] = buffer;
      ++count;
      SubmitRead(buffer);
    }
    CUsbIoBuf* oldest = in_flight_[head];
    {
      std::unique_lock<std::mutex> lock(signal->Mutex);
      // Waits for the oldest read even when later ones have finished, which keeps delivery in
      // submission order.
      signal->Completed.wait(lock, [&] { return !oldest->IsPendingLocked() || StopRequested(); });
    }
    // Leaves head and count unchanged, so the collection below still includes this buffer.
    if (oldest->IsPending()) break;  // told to stop while the read was still in flight
    head = (head + 1) % capacity;
    --count;
    // A read that completed during the stop goes back to the pool without reaching
    // BufferCompleted.
    if (StopRequested()) {
      pool_.Put(oldest);
      break;
    }
    BufferCompleted(oldest);
    if (oldest->Status != USBKIT_OK) {
      BufferError(oldest);
      // With a limit of 2, the third failure in a row makes 3 > 2 and ends the loop; with 0 the
      // first one does. One good buffer restarts the count.
      if (++errors > max_errors_) {
        pool_.Put(oldest);
        break;
      }
    } else {
      errors = 0;
    }
    pool_.Put(oldest);
  }

  // Collect the buffers still in flight.
  AbortPipe();
  // Waits for each remaining read and drops its result, so the backend holds none of these buffers
  // when the pool is freed.
  while (count > 0) {
    CUsbIoBuf* buffer = in_flight_[head];
    buffer->WaitForCompletion();
    pool_.Put(buffer);
    head = (head + 1) % capacity;
    --count;
  }
}

CUsbIoWriter::CUsbIoWriter() = default;
CUsbIoWriter::~CUsbIoWriter() = default;

// Writes run in WriteSync on the calling thread, so a started worker would end at once.
void CUsbIoWriter::ThreadRoutine() {}

DWORD CUsbIoWriter::WriteSync(const void* data, DWORD length, DWORD timeout_ms, DWORD* written) {
  DWORD moved = 0;
  // Cleared first, so the early returns report zero bytes.
  if (written != nullptr) *written = 0;
  if (data == nullptr && length != 0) return USBKIT_ERR_INVALID_PARAMETER;
  std::shared_ptr<UsbDeviceHandle> handle = Handle();
  if (!handle || !IsBound()) return USBKIT_ERR_NOT_OPEN;
  const DWORD status = handle->BulkOut(Endpoint(), data, length, timeout_ms, &moved);
  if (written != nullptr) *written = moved;
  // A short write reported as success becomes an error: 500 of 512 bytes gives USBKIT_ERR_IO, with
  // *written at 500.
  if (status == USBKIT_OK && moved != length) return USBKIT_ERR_IO;
  return status;
}
