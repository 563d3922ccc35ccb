// USB packets of any length and content, in any order, into the packet decoder and the vector
// acquisition, with the slice consumer and the acquisition switch interleaved. Every result, every
// notice and every copied frame is checked against a model written from the acquisition rules.
//
// Input: a rotation count selector byte, then a sequence of operations:
//   op % 8 == 0: switch acquisition (op bit 3: on or off)
//   op % 8 == 1: the consumer takes one notice and copies its slot
//   otherwise:   a packet: two length bytes (length % 1025), then that many bytes (zeros where the
//                input ends)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/acquisition/acquisition.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/link/probe_link.h"
#include "engine/scan_settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Model {
  bool on = false;
  int expected = -1;
  bool last_live = true;
  int counts[MaxNumVectors] = {};
  bool live_slice = true;
  uint8_t rows[MaxNumVectors][NumSamples] = {};
  int pending = 0;
  int32_t ring[256] = {};
  uint8_t write = 0, read = 0;
  // What each slot must hold when the consumer copies it.
  std::vector<SliceFrame> slots = std::vector<SliceFrame>(MaxNumSlices);

  void SetOn(bool want) {
    if (want && !on) {
      pending = 0;
      write = read;
    }
    on = want;
  }

  void Store(int slot, int copy, int word7, bool live) {
    int s = slot > 23 ? 23 : slot;
    SliceFrame& f = slots[s];
    std::memset(f.Header, 0, sizeof f.Header);
    f.Header[sfLive] = live ? 1 : 0;
    f.Header[sfNumRow] = MaxNumVectors;
    f.Header[sfNumCol] = NumSamples;
    f.Header[sfEightBit] = 1;
    f.Header[sfCopy] = copy;
    f.Header[sfSlot] = word7;
    for (int r = 0; r < MaxNumVectors; ++r)
      for (int c = 0; c < NumSamples; ++c) f.Samples[r][c] = rows[r][c];
    ring[write] = s;
    write = static_cast<uint8_t>(write + 1);
  }

  int Receive(int counter, unsigned code, unsigned vector, const uint8_t* data) {
    if (!on) return 0;
    if (expected == -1) {
      expected = counter;
      last_live = true;
      std::memset(counts, 0, sizeof counts);
    }
    bool live = code == 0;
    unsigned slice = live ? 0 : code - 1;
    if (!live) pending = 0;
    if (live != last_live) std::memset(counts, 0, sizeof counts);
    last_live = live;
    if (counter != expected) std::memset(counts, 0, sizeof counts);
    expected = (counter + 1) & 0xFF;
    if (slice >= 24) return 0;
    if (vector >= 128) return 0;
    ++counts[vector];
    live_slice = live;
    std::memcpy(rows[vector], data, NumSamples);
    for (int v = 0; v < MaxNumVectors; ++v)
      if (counts[v] == 0) return 0;
    std::memset(counts, 0, sizeof counts);
    if (live) {
      if (++pending > 3) {
        pending = 0;
        return 1;
      }
      Store(0, 0, 0, true);
      return 1;
    }
    int fan = 24 / RotationPositions.load();
    for (int i = 0; i < fan; ++i)
      Store(static_cast<int>(slice) * fan + i, i == 0 ? 0 : 1, static_cast<int>(slice) * fan + i,
            false);
    return 1;
  }
};

// Reads the packet as the decoder must: a zeroed 576-byte buffer, samples at 8 for exactly 520
// bytes, else at 64.
int ModelPacket(Model& m, const uint8_t* data, size_t length) {
  uint8_t buffer[576] = {};
  std::memcpy(buffer, data, length < 576 ? length : 576);
  const uint8_t* samples = buffer + (length == 520 ? 8 : 64);
  return m.Receive(buffer[7], buffer[2], buffer[4], samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Model* model = nullptr;
  static SliceFrame* copy = nullptr;
  if (!copy) copy = new SliceFrame;
  // The engine's state lives as long as the process: each input runs against a fresh model, so it
  // starts from the engine's state the last input left, mirrored here.
  delete model;
  model = new Model;
  model->on = AcquisitionOn.load();
  model->expected = ExpectedVectorCnt;
  model->last_live = LastVectorMode;
  std::memcpy(model->counts, VectorCounts, sizeof VectorCounts);
  std::memcpy(model->rows, CurrentRawSlice.Samples, sizeof CurrentRawSlice.Samples);
  model->pending = PendingLiveFrames;
  // Start each input with an empty ring so the model needs no copy of the engine's.
  SliceNotice drain;
  while (PollSliceQueue(&drain)) {
  }
  for (unsigned s = 0; s < MaxNumSlices; ++s) {
    CopySliceFrame(s, &model->slots[s]);
  }
  model->pending = PendingLiveFrames;  // the copies above may have counted live frames down

  size_t at = 0;
  if (at < size) {
    static const int kPositions[3] = {6, 12, 24};
    RotationPositions = kPositions[data[at++] % 3];
  }
  std::vector<uint8_t> packet(1024);
  while (at < size) {
    uint8_t op = data[at++];
    if (op % 8 == 0) {
      bool on = (op & 8) != 0;
      SetAcquisition(on);
      model->SetOn(on);
    } else if (op % 8 == 1) {
      SliceNotice notice{-7, -7};
      int taken = PollSliceQueue(&notice);
      bool model_has = model->read != model->write;
      Check(taken == (model_has ? 1 : 0));
      if (!taken) {
        Check(notice.Zero == -7 && notice.Slot == -7);
        continue;
      }
      Check(notice.Zero == 0 && notice.Slot == model->ring[model->read]);
      model->read = static_cast<uint8_t>(model->read + 1);
      Check(CopySliceFrame(static_cast<unsigned>(notice.Slot), copy) == 1);
      const SliceFrame& want = model->slots[notice.Slot];
      Check(std::memcmp(copy, &want, sizeof(SliceFrame)) == 0);
      if (copy->Header[sfLive] != 0) --model->pending;
    } else {
      size_t length = 0;
      if (at < size) length = data[at++];
      if (at < size) length |= static_cast<size_t>(data[at++]) << 8;
      length %= 1025;
      std::fill(packet.begin(), packet.end(), 0);
      size_t have = size - at < length ? size - at : length;
      std::memcpy(packet.data(), data + at, have);
      at += have;
      int got = OnPipeData(packet.data(), static_cast<DWORD>(length));
      int want = ModelPacket(*model, packet.data(), length);
      Check(got == want);
      Check(ExpectedVectorCnt == model->expected);
      Check(PendingLiveFrames == model->pending);
    }
  }
  Check(CopySliceFrame(24, copy) == 0);
  return 0;
}
