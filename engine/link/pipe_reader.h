// CPipeReader: the kit's reader with the engine's data callback. It reads echo vectors from bulk
// IN endpoint 0x82 on a thread of its own and hands every successful packet to the callback.
#pragma once

#include <cstdint>

#include "platform/usbkit/usbio_pipe.h"

// Takes the received bytes and their count; the result is ignored by the reader. Reader thread.
using PipeDataCallback = int (*)(const uint8_t* data, DWORD bytes_transferred);

class CPipeReader : public CUsbIoReader {
 public:
  ~CPipeReader() override;

  // Set before the reader thread starts; read on the reader thread.
  PipeDataCallback DataCallback = nullptr;

 protected:
  // Reader thread: DeliverBuffer.
  void BufferCompleted(CUsbIoBuf* buffer) override;
};

// Sets the reader's data callback. User-interface thread, while the reader thread does not run.
void SetDataCallback(CPipeReader* reader, PipeDataCallback callback);

// Calls the reader's data callback with the buffer's data and bytes transferred when the buffer
// completed successfully and a callback is set. Reader thread.
void DeliverBuffer(CPipeReader* reader, CUsbIoBuf* buffer);
