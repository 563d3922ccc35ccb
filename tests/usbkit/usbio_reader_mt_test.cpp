// The kit's reader thread on a scripted device: order of completions, error limit, shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/usbkit/usbio_pipe.h"
#include "tests/support/test_support.h"

namespace {

const GUID kInterface = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

// A device whose reads stay pending until the test completes them, in any order it likes.
class ScriptedHandle : public UsbDeviceHandle {
 public:
  DWORD GetDeviceDescriptor(UsbDeviceDescriptor* d) override {
    *d = {};
    return USBKIT_OK;
  }
  DWORD GetStringDescriptor(uint8_t, uint16_t, void*, DWORD* size) override {
    *size = 0;
    return USBKIT_OK;
  }
  DWORD SetConfiguration(const UsbConfiguration&) override { return USBKIT_OK; }
  DWORD Unconfigure() override { return USBKIT_OK; }
  DWORD ControlTransfer(const UsbSetupPacket&, void*, DWORD* length) override {
    *length = 0;
    return USBKIT_OK;
  }
  void SubmitBulkIn(uint8_t, CUsbIoBuf* buffer) override {
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(buffer);
    ++submitted;
  }
  void AbortPipe(uint8_t) override { CancelAll(); }
  DWORD ResetPipe(uint8_t) override { return USBKIT_OK; }
  DWORD BulkOut(uint8_t, const void*, DWORD length, DWORD timeout_ms, DWORD* written) override {
    last_timeout = timeout_ms;
    *written = write_short ? length / 2 : length;
    return USBKIT_OK;
  }
  void CancelIo() override { CancelAll(); }
  DWORD ResetDevice() override { return USBKIT_OK; }
  void Close() override { CancelAll(); }

  // Completes pending read `i` (0 = oldest) with `status`; its first byte gets `tag`.
  bool CompleteAt(size_t i, DWORD status, uint8_t tag) {
    std::lock_guard<std::mutex> lock(mutex);
    if (i >= pending.size()) return false;
    CUsbIoBuf* buffer = pending[i];
    pending.erase(pending.begin() + static_cast<long>(i));
    buffer->Buffer()[0] = tag;
    buffer->Complete(status, status == USBKIT_OK ? 8 : 0);
    return true;
  }
  size_t Pending() {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
  }
  void CancelAll() {
    std::lock_guard<std::mutex> lock(mutex);
    for (CUsbIoBuf* buffer : pending) buffer->Complete(USBKIT_ERR_CANCELLED, 0);
    pending.clear();
  }

  std::mutex mutex;
  std::vector<CUsbIoBuf*> pending;
  int submitted = 0;
  DWORD last_timeout = 0;
  bool write_short = false;
};

class ScriptedDevice : public UsbDevice {
 public:
  explicit ScriptedDevice(std::shared_ptr<ScriptedHandle> handle) : handle_(std::move(handle)) {}
  DWORD Open(std::shared_ptr<UsbDeviceHandle>* handle) override {
    *handle = handle_;
    return USBKIT_OK;
  }

 private:
  std::shared_ptr<ScriptedHandle> handle_;
};

class ScriptedBackend : public UsbBackend {
 public:
  std::vector<std::shared_ptr<UsbDevice>> ListDevices(const GUID& id) override {
    if (!(id == kInterface)) return {};
    return {std::make_shared<ScriptedDevice>(handle)};
  }
  std::shared_ptr<ScriptedHandle> handle = std::make_shared<ScriptedHandle>();
};

// Records the first byte and status of every buffer it is handed.
class RecordingReader : public CUsbIoReader {
 public:
  ~RecordingReader() override { ShutdownThread(); }
  std::vector<std::pair<uint8_t, DWORD>> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  bool saw_zeroed_buffer = true;

 protected:
  void BufferCompleted(CUsbIoBuf* buffer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({buffer->Buffer()[0], buffer->Status});
    // PrepareBuffer zeroed everything the scripted device did not write.
    if (buffer->Buffer()[1] != 0) saw_zeroed_buffer = false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<uint8_t, DWORD>> seen_;
};

class ReaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<ScriptedBackend>();
    InstallUsbBackend(backend);
    list = CUsbIo::CreateDeviceList(&kInterface);
    ASSERT_EQ(reader.Bind(0, 0x82, list, &kInterface), USBKIT_OK);
    ASSERT_TRUE(reader.AllocateBuffers(16, 4));
  }
  void TearDown() override {
    reader.ShutdownThread();
    reader.Close();
    CUsbIo::DestroyDeviceList(list);
    InstallUsbBackend(nullptr);
  }
  ScriptedHandle& device() { return *backend->handle; }

  std::shared_ptr<ScriptedBackend> backend;
  HDEVINFO list = nullptr;
  RecordingReader reader;
};

TEST_F(ReaderFixture, DeliversInSubmissionOrderWhateverTheCompletionOrder) {
  ASSERT_EQ(reader.StartThread(3), USBKIT_OK);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return device().Pending() == 4; }));
  // Complete the newest first; the reader must still hand them on oldest first.
  for (uint8_t tag = 4; tag >= 1; --tag) ASSERT_TRUE(device().CompleteAt(tag - 1, USBKIT_OK, tag));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reader.Seen().size() == 4; }));
  const auto seen = reader.Seen();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i].first, i + 1) << i;
  EXPECT_TRUE(reader.saw_zeroed_buffer);
  // Every buffer was submitted again.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return device().Pending() == 4; }));
}

TEST_F(ReaderFixture, EndsAfterMoreThanTheErrorLimit) {
  ASSERT_EQ(reader.StartThread(3), USBKIT_OK);
  auto complete_oldest = [&](DWORD status) {
    ASSERT_TRUE(testsupport::WaitUntil([&] { return device().Pending() == 4; }));
    ASSERT_TRUE(device().CompleteAt(0, status, 0));
  };
  // Three errors, a success that clears the count, three more: still running.
  for (int i = 0; i < 3; ++i) complete_oldest(USBKIT_ERR_IO);
  complete_oldest(USBKIT_OK);
  for (int i = 0; i < 3; ++i) complete_oldest(USBKIT_ERR_IO);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reader.Seen().size() == 7; }));
  EXPECT_TRUE(reader.ThreadRunning());
  // The fourth in a row ends the thread; failed buffers were handed on too.
  complete_oldest(USBKIT_ERR_IO);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !reader.ThreadRunning(); }));
  EXPECT_EQ(reader.Seen().size(), 8u);
  EXPECT_EQ(reader.Seen().back().second, static_cast<DWORD>(USBKIT_ERR_IO));
  // It aborted the pipe and took its buffers back.
  EXPECT_EQ(device().Pending(), 0u);
  EXPECT_EQ(reader.BufferPool().FreeCount(), 4u);
}

TEST_F(ReaderFixture, ShutdownWaitsForTheThreadAndCollectsBuffers) {
  ASSERT_EQ(reader.StartThread(3), USBKIT_OK);
  EXPECT_EQ(reader.StartThread(3), static_cast<DWORD>(USBKIT_ERR_THREAD_RUNNING));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return device().Pending() == 4; }));
  EXPECT_EQ(reader.ShutdownThread(), static_cast<DWORD>(USBKIT_OK));
  EXPECT_FALSE(reader.ThreadRunning());
  EXPECT_EQ(device().Pending(), 0u);
  EXPECT_EQ(reader.BufferPool().FreeCount(), 4u);
  EXPECT_TRUE(reader.Seen().empty());  // aborted reads are not handed on after the stop
  // A new thread can start on the same pool.
  EXPECT_EQ(reader.StartThread(3), USBKIT_OK);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return device().Pending() == 4; }));
}

TEST_F(ReaderFixture, NeedsBuffersToStart) {
  RecordingReader bare;
  EXPECT_EQ(bare.StartThread(3), static_cast<DWORD>(USBKIT_ERR_NO_MEMORY));
  EXPECT_FALSE(reader.AllocateBuffers(16, 4));  // a pool exists already
  EXPECT_FALSE(bare.AllocateBuffers(0, 4));
}

TEST_F(ReaderFixture, WriterPassesTimeOutAndReportsShortWrites) {
  CUsbIoWriter writer;
  const uint8_t block[10] = {};
  EXPECT_EQ(writer.WriteSync(block, 10, 100), static_cast<DWORD>(USBKIT_ERR_NOT_OPEN));  // not bound
  ASSERT_EQ(writer.Bind(0, 0x02, list, &kInterface), USBKIT_OK);
  DWORD written = 0;
  EXPECT_EQ(writer.WriteSync(block, 10, 1234, &written), USBKIT_OK);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(device().last_timeout, 1234u);
  device().write_short = true;
  EXPECT_NE(writer.WriteSync(block, 10, 100, &written), USBKIT_OK);
}

}  // namespace
