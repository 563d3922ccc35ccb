// The engine's reader: only the buffer-completed operation is ours, the rest is the kit's.
#include "engine/link/pipe_reader.h"

CPipeReader::~CPipeReader() {
  // The thread calls BufferCompleted, so it must end while this object is still whole.
  ShutdownThread();
}

void CPipeReader::BufferCompleted(CUsbIoBuf* buffer) { DeliverBuffer(this, buffer); }

void SetDataCallback(CPipeReader* reader, PipeDataCallback callback) {
  if (reader != nullptr) reader->DataCallback = callback;
}

void DeliverBuffer(CPipeReader* reader, CUsbIoBuf* buffer) {
  if (reader == nullptr || buffer == nullptr) return;
  if (buffer->Status == USBKIT_OK && reader->DataCallback != nullptr) {
    reader->DataCallback(buffer->Buffer(), buffer->BytesTransferred);
  }
}
