// The soak's host: its own callback checks and counts each image without keeping it.
#include "tests/reliability/soak.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/emulator/phantom_select.h"
#include "platform/vcl/graphics.h"
#include "tests/core_host/core_host.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif
#ifdef SOAK_SANITIZED
// The sanitizers' runtime count of heap bytes in use (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

namespace {

using namespace std::chrono_literals;
using corehost::CoreHost;

constexpr int PhantomMl = 300;
// Each slot of the acquisition store is a triple buffer, and a scan writes one buffer of every
// slot: the first three scans touch its 24 x 3 frames (9 MB) for the first time. Growth is
// measured from there.
constexpr int WarmUpScans = 3;

// Live frames show one of two patients by the parity of the probe's frame number; scan slices
// always the first.
class AlternatingPhantom : public EchoSource {
 public:
  // Both phantoms are built once and held for the whole run, so a later change in the memory
  // figures does not come from making them.
  AlternatingPhantom()
      : even_(MakePhantomFromText("patient:300ml")), odd_(MakePhantomFromText("patient:150ml,offset=2cm@45deg")) {}
  // The patient is chosen from each request's own frame number, with no state kept between
  // vectors: live frame 7 reads from odd_, live frame 8 from even_, and a scan slice from even_
  // whatever its number.
  void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) override {
    (request.Live && request.Frame % 2 ? odd_ : even_)->FillVector(request, samples);
  }

 private:
  std::shared_ptr<EchoSource> even_, odd_;
};

// What the callback saw; nothing of an image is kept but its hash.
struct Seen {
  // The number of keys is the number of different images. The map gains an entry only for a new
  // hash, so repeated frames do not make it grow and disturb the heap figures.
  std::map<uint64_t, int64_t> live;  // hash of a live image -> how often
  int64_t live_count = 0;
  int slices = 0;         // slice images of the scan under way
  int planes = 0;         // plane images of the scan under way
  int out_of_order = 0;   // images of a scan not in the order of the slots
  int results = 0;
  int last_status = -1;
  int last_volume = 0;
  int last_slices = 0, last_planes = 0, last_out_of_order = 0;
  int bad_bitmaps = 0;
};
// Check is a plain function and leaves its findings here for RunSoak to poll. No lock guards it,
// so callbacks must arrive on the thread that pumps, and two runs must not overlap.
Seen seen;

uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

// The bitmap is tested before the kind is looked at, so a result with an unreadable bitmap is not
// counted as a result and RunSoak's wait for it runs out.
void BELMARIN_STDCALL Check(int32_t index, int32_t, int32_t kind, int32_t bitmap, int32_t status, int32_t volume,
                            int32_t) {
  DIBSECTION ds{};
  // bmBits is set only for a DIB section, whose pixels can be read directly; a device-dependent
  // bitmap fails here.
  const bool readable = GetObject(static_cast<HGDIOBJ>(bitmap), sizeof ds, &ds) >= static_cast<int>(sizeof(BITMAP)) &&
                        ds.dsBm.bmBits != nullptr && ds.dsBm.bmBitsPixel == 8;
  if (!readable) {
    ++seen.bad_bitmaps;
    return;
  }
  switch (kind) {
    case ikLive: {
      // bmWidthBytes is the full row stride, so any padding at the end of a row is hashed too.
      const size_t size = static_cast<size_t>(ds.dsBm.bmWidthBytes) * ds.dsBm.bmHeight;
      ++seen.live[Fnv1a(static_cast<const uint8_t*>(ds.dsBm.bmBits), size)];
      ++seen.live_count;
      break;
    }
    case ikSlice:
      // Slice indices start at 1. If 3 follows 1, slices is 1 and 2 was expected, so it counts as
      // out of order, and so does each later slice of that scan, since the count stays one behind.
      if (index != seen.slices + 1) ++seen.out_of_order;
      ++seen.slices;
      break;
    case ikHorizontal:
    case ikVertical:
      ++seen.planes;
      break;
    case ikResult:
      ++seen.results;
      seen.last_status = status;
      seen.last_volume = volume;
      // The counts are copied before they are cleared, because RunSoak looks at them only after
      // the pump returns.
      seen.last_slices = seen.slices;
      seen.last_planes = seen.planes;
      seen.last_out_of_order = seen.out_of_order;
      seen.slices = seen.planes = seen.out_of_order = 0;
      break;
    default:
      ++seen.out_of_order;
  }
}

// The first two fields of statm are the total and the resident size in pages. If the file cannot
// be read, the result is 0.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int64_t HeapBytes() {
#ifdef SOAK_SANITIZED
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

}  // namespace

bool Sanitized() {
#ifdef SOAK_SANITIZED
  return true;
#else
  return false;
#endif
}

SoakFigures RunSoak(int64_t live_frames, int scans, double frames_per_second) {
  SoakFigures f;
  // Cleared before StartCore, since callbacks may arrive from then on.
  seen = Seen();
  EmulatedProbeConfig config;
  config.FramesPerSecond = frames_per_second;
  config.Echoes = std::make_shared<AlternatingPhantom>();
  auto probe = std::make_shared<EmulatedProbe>(config);
  UseEmulatedProbe(probe);
  CoreHost host;
  EXPECT_TRUE(host.Load()) << host.Error();
  if (!host.Loaded()) return f;
  const corehost::CoreExports& core = host.Core();
  EXPECT_EQ(core.StartCore(&Check), crOk);
  if (!host.PumpUntil([&] { return core.IsProbeConnected() == crOk; }, 20s)) {
    ADD_FAILURE() << "the probe was not found";
    return f;
  }
  EXPECT_EQ(core.SetRotationPositions(24), crOk);

  // 10,000 frames over 200 scans give 50 a scan. The inner max avoids a division by zero, and the
  // outer one keeps at least one live image per pre-scan when there are more scans than frames.
  const int64_t per_scan = std::max<int64_t>(1, live_frames / std::max(scans, 1));
  const auto start = std::chrono::steady_clock::now();
  // A high start that the first finished scan replaces; it stays if none finishes.
  f.MinVolume = 1 << 30;
  for (int scan = 0; scan < scans; ++scan) {
    // live_count runs on over the whole soak, so each pre-scan waits relative to its value here.
    const int64_t live = seen.live_count;
    if (core.PreScan() != crOk ||
        !host.PumpUntil([&] { return seen.live_count >= live + per_scan; }, 60s)) {
      ADD_FAILURE() << "scan " << scan << ": the pre-scan gave " << seen.live_count - live << " live images";
      break;
    }
    // Taken before Scan is called, so that a result delivered during the call still counts as new.
    const int results = seen.results;
    seen.slices = seen.planes = seen.out_of_order = 0;
    if (core.Scan() != crOk || !host.PumpUntil([&] { return seen.results > results; }, 60s)) {
      ADD_FAILURE() << "scan " << scan << " gave no result";
      break;
    }
    ++f.Scans;
    // For 300 ml the accepted range is 180 to 480 ml, both ends included. The 24 slices match the
    // rotation positions set above.
    const bool valid = seen.last_status == vsValid && seen.last_slices == 24 && seen.last_planes == 2 &&
                       seen.last_out_of_order == 0 && seen.last_volume >= PhantomMl * 6 / 10 &&
                       seen.last_volume <= PhantomMl * 16 / 10;
    EXPECT_TRUE(valid) << "scan " << scan << ": status " << seen.last_status << ", " << seen.last_volume << " ml, "
                       << seen.last_slices << " slices, " << seen.last_planes << " planes";
    if (valid) ++f.ValidScans;
    // Volumes of invalid scans enter the range too, so a stray value shows in the printed figures.
    f.MinVolume = std::min(f.MinVolume, seen.last_volume);
    f.MaxVolume = std::max(f.MaxVolume, seen.last_volume);
    // With 200 scans this is index 2, the third scan. With only 2 it is index 1, the last one, so
    // the growth then covers almost nothing.
    if (scan == std::min(scans, WarmUpScans) - 1) {
      f.ResidentBefore = ResidentBytes();
      f.HeapBefore = HeapBytes();
    }
    if (scan % 20 == 19) {
      std::printf("  after scan %d: resident %.2f MB, heap %.2f MB\n", scan + 1, ResidentBytes() / 1048576.0,
                  HeapBytes() / 1048576.0);
      std::fflush(stdout);
    }
  }
  // Measured before StopCore and Unload, so both samples are taken with the library loaded and
  // running.
  f.ResidentAfter = ResidentBytes();
  f.HeapAfter = HeapBytes();
  f.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.LiveFrames = seen.live_count;
  f.DistinctLiveImages = static_cast<int>(seen.live.size());
  // Checked once for the whole run, as an unreadable live image does not by itself make a scan
  // invalid.
  EXPECT_EQ(seen.bad_bitmaps, 0);
  EXPECT_EQ(core.StopCore(), crOk);
  host.Unload();
  return f;
}

void PrintFigures(const char* name, const SoakFigures& f) {
  std::printf(
      "%s: %lld live images (%d different), %d scans (%d valid, %d..%d ml) in %.1f s\n"
      "  resident memory after the warm-up %.2f MB, after the last %.2f MB (%+.3f MB)\n"
      "  heap in use (%s) %.2f MB, then %.2f MB (%+.3f MB)\n",
      name, static_cast<long long>(f.LiveFrames), f.DistinctLiveImages, f.Scans, f.ValidScans, f.MinVolume,
      f.MaxVolume, f.Seconds, f.ResidentBefore / 1048576.0, f.ResidentAfter / 1048576.0,
      (f.ResidentAfter - f.ResidentBefore) / 1048576.0, Sanitized() ? "sanitizer's count" : "malloc",
      f.HeapBefore / 1048576.0, f.HeapAfter / 1048576.0, (f.HeapAfter - f.HeapBefore) / 1048576.0);
  std::fflush(stdout);
}

}  // namespace soak
