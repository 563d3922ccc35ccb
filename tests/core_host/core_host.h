// A test host of BelmarinCore32, as any host program drives it: it loads the built library with
// dlopen before it has any Qt object of its own, resolves the 21 exports with dlsym, dispatches the
// loading thread's event loop, records every callback with a copy of its bitmap read through the
// handle, and unloads the library again. It uses nothing of the library but its exports; the
// emulated probe that the library finds is the host's own, reached through the platform library.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/belmarin_core32.h"

class EmulatedProbe;
struct EmulatedProbeConfig;

namespace corehost {

// One callback as the host received it, with the bitmap copied while its handle was valid.
struct CallbackRecord {
  int32_t index = 0;
  int32_t positions = 0;
  int32_t kind = 0;
  int32_t bitmap = 0;
  int32_t status = 0;
  int32_t volume = 0;
  int32_t highest = 0;
  // The bitmap: 0 x 0 when the handle could not be read.
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  std::vector<uint8_t> pixels;  // rows top first, width * bits / 8 bytes each
};

// The exports, resolved by name.
struct CoreExports {
  TCoreResult (*StartCore)(CoreCallback);
  TCoreResult (*StopCore)();
  TCoreResult (*ShowCore)(int32_t);
  TCoreResult (*UseDarkSkin)(int32_t);
  TCoreResult (*IsProbeConnected)();
  const char* (*GetSerialNumber)();
  const char* (*GetFirmwareVersion)();
  const char* (*GetCoreVersion)();
  TCoreResult (*SetGender)(int32_t);
  TCoreResult (*GetGender)(int32_t*);
  TCoreResult (*SetScanDepth)(int32_t);
  TCoreResult (*GetScanDepth)(int32_t*);
  TCoreResult (*SetRotationPositions)(int32_t);
  TCoreResult (*GetRotationPositions)(int32_t*);
  TCoreResult (*SetPhantomCorrection)(int32_t);
  TCoreResult (*GetPhantomCorrection)(int32_t*);
  TCoreResult (*SetOverlayActive)(int32_t);
  TCoreResult (*GetOverlayActive)(int32_t*);
  TCoreResult (*PreScan)();
  TCoreResult (*Scan)();
  TCoreResult (*Restart)();
};

// The path of the built library (given by the build).
std::string CoreLibraryPath();

// Puts an emulated probe on the process's USB bus before the library is loaded; the library finds
// it through the platform library as it would find a real one. `phantom` names what it sees, as
// BELMARIN_PHANTOM does. The probe stays until the process ends. Fast probes (100 frames per
// second) keep the scans short.
std::shared_ptr<EmulatedProbe> AttachEmulatedProbe(double frames_per_second = 100.0,
                                                   const std::string& phantom = "pattern");
// An emulated bus without a probe: the library polls and finds nothing.
void UseEmptyBus();

class CoreHost {
 public:
  // A new host has received nothing: the records are empty and the callback does not throw, so
  // that each test starts afresh also when the whole test program runs in one process.
  CoreHost();
  ~CoreHost();
  CoreHost(const CoreHost&) = delete;
  CoreHost& operator=(const CoreHost&) = delete;

  // dlopen of the library (its entry runs inside) and dlsym of every export. False with the
  // loader's message in Error() when either fails.
  bool Load(const std::string& path = CoreLibraryPath());
  // dlclose (the library's detach runs inside). Nothing of the library may be used afterwards.
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  // The address of an exported name (function or data), or null.
  void* Symbol(const char* name) const;

  const CoreExports& Core() const { return exports_; }

  // Dispatches the thread's event loop for `duration`.
  void Pump(std::chrono::milliseconds duration);
  // Dispatches until `condition` holds or `limit` (stretched by the tests' timeout scale) has
  // passed; the condition's last value. Every call dispatches at least once.
  bool PumpUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // The same for exactly `limit`.
  bool PumpFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

  // --- The recording callback. Every call is appended to Records(); with ThrowFromCallback set,
  // the callback throws after recording.
  static CoreCallback RecordingCallback();
  static std::vector<CallbackRecord>& Records();
  static void ThrowFromCallback(bool on);
  // Records of `kind` received so far.
  static std::vector<CallbackRecord> RecordsOfKind(int32_t kind);

  // --- What a user sees of the library's window: the caption of a control of a visible or hidden
  // top-level window (found by window and control name through the class library). Empty when
  // not found.
  static std::string ControlCaption(const std::string& form, const std::string& control);
  // Whether that control is visible (its own Visible) or enabled; false when not found.
  static bool ControlVisible(const std::string& form, const std::string& control);
  static bool ControlEnabled(const std::string& form, const std::string& control);
  // Whether the named top-level window is shown.
  static bool WindowVisible(const std::string& form);
  // Renders the named top-level window into a PNG file; false when not found.
  static bool RenderWindow(const std::string& form, const std::string& path);

 private:
  void* handle_ = nullptr;
  std::string error_;
  CoreExports exports_{};
};

// How many images of `kind` the recording callback has seen.
size_t CountOfKind(int32_t kind);

// The main window's layout by state, as the user sees it: the live image in reset and pre-scan,
// Start hidden only during a pre-scan (Scan takes its place), the plane images during a scan and
// when frozen.
bool WindowShowsReset();
bool WindowShowsPreScan();
bool WindowShowsScan();

}  // namespace corehost
