// The test host of BelmarinCore32: loading, export resolution, event dispatch and the recording
// callback.
#include "tests/core_host/core_host.h"

#include "tests/support/timeout_scale.h"

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <stdexcept>

#include "platform/emulator/emulated_probe.h"
#include "platform/emulator/phantom_select.h"
#include "platform/emulator/emulator_backend.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"

namespace corehost {

namespace {

// A file-level flag, because the callback is a plain function pointer with no argument that could
// lead back to a CoreHost. ThrowFromCallback sets it and each new host clears it.
bool throw_from_callback = false;

// Runs inside the library's call. The bitmap is read here and its pixels copied, so tests can look
// at a record after the handle is gone.
void BELMARIN_STDCALL Record(int32_t index, int32_t positions, int32_t kind, int32_t bitmap,
                             int32_t status, int32_t volume, int32_t highest) {
  CallbackRecord r;
  r.index = index;
  r.positions = positions;
  r.kind = kind;
  r.bitmap = bitmap;
  r.status = status;
  r.volume = volume;
  r.highest = highest;
  DIBSECTION ds{};
  // GetObject returns the number of bytes it filled in. A result that covers BITMAP is enough,
  // since only dsBm is read. With a shorter result or null bits, the record keeps its 0 x 0 size
  // and empty pixels but is still stored.
  if (GetObject(static_cast<HGDIOBJ>(bitmap), sizeof ds, &ds) >= static_cast<int>(sizeof(BITMAP)) &&
      ds.dsBm.bmBits) {
    r.width = ds.dsBm.bmWidth;
    r.height = ds.dsBm.bmHeight;
    r.bits_per_pixel = ds.dsBm.bmBitsPixel;
    // Bytes of real pixels in a row, without the padding that bmWidthBytes includes. Ten pixels of
    // 24 bits take 30 bytes here, while a DIB row aligned to four bytes takes 32, so source and
    // copy advance by different strides.
    const size_t row = static_cast<size_t>(r.width) * r.bits_per_pixel / 8;
    r.pixels.resize(row * r.height);
    // The bits start at the bottom row.
    const auto* bottom = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    // Turns the image over: with a height of 3, y = 0 copies source row 2 and y = 2 copies source
    // row 0.
    for (int y = 0; y < r.height; ++y)
      std::memcpy(&r.pixels[row * y], bottom + static_cast<size_t>(r.height - 1 - y) * ds.dsBm.bmWidthBytes,
                  row);
  }
  CoreHost::Records().push_back(std::move(r));
  // Thrown only after the record is stored, so a test can still count the call that failed.
  if (throw_from_callback) throw std::runtime_error("the host's callback fails");
}

// T is deduced from the field passed as `out`, so the cast takes its signature from CoreExports.
// dlsym knows names only and cannot detect a signature that differs. `error` is written only on
// failure.
template <typename T>
bool Resolve(void* handle, const char* name, T& out, std::string& error) {
  out = reinterpret_cast<T>(dlsym(handle, name));
  if (!out) error = std::string("export missing: ") + name;
  return out != nullptr;
}

// Searches the top-level widgets, hidden ones included, and returns the first form whose name
// matches without regard to case. Widgets that belong to no TForm are skipped by the cast. Null
// before a Qt application exists.
TForm* FindWindow(const std::string& form) {
  if (!QApplication::instance()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = dynamic_cast<TForm*>(TControl::FromWidget(w));
    if (f && CompareText(f->Name(), form) == 0) return f;
  }
  return nullptr;
}

}  // namespace

std::string CoreLibraryPath() { return BELMARIN_CORE32_PATH; }

// An unknown phantom text throws before the bus is touched. The returned pointer shares the probe
// with the bus, so a test can inspect its state while the library drives it.
std::shared_ptr<EmulatedProbe> AttachEmulatedProbe(double frames_per_second,
                                                   const std::string& phantom) {
  EmulatedProbeConfig config;
  config.FramesPerSecond = frames_per_second;
  std::string error;
  config.Echoes = MakePhantomFromText(phantom, &error);
  if (!config.Echoes) throw std::invalid_argument("phantom " + phantom + ": " + error);
  auto probe = std::make_shared<EmulatedProbe>(config);
  UseEmulatedProbe(probe);
  return probe;
}

void UseEmptyBus() { InstallUsbBackend(std::make_shared<EmulatorUsbBackend>()); }

// The records and the flag are shared by the whole process, so constructing a second host also
// wipes what an earlier one has recorded.
CoreHost::CoreHost() {
  Records().clear();
  throw_from_callback = false;
}

CoreHost::~CoreHost() { Unload(); }

bool CoreHost::Load(const std::string& path) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. RTLD_LOCAL keeps
  // the library's symbols out of the global scope, so its exports are reached through the handle.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // Reading dlerror also clears it, so it is called once and its result kept.
    const char* e = dlerror();
    error_ = e ? e : "dlopen failed";
    return false;
  }
  CoreExports& x = exports_;
  // The chain stops at the first missing export, whose name is then in error_. The handle stays
  // open in that case, and Unload or the destructor closes it.
  bool ok = Resolve(handle_, "StartCore", x.StartCore, error_) &&
            Resolve(handle_, "StopCore", x.StopCore, error_) &&
            Resolve(handle_, "ShowCore", x.ShowCore, error_) &&
            Resolve(handle_, "UseDarkSkin", x.UseDarkSkin, error_) &&
            Resolve(handle_, "IsProbeConnected", x.IsProbeConnected, error_) &&
            Resolve(handle_, "GetSerialNumber", x.GetSerialNumber, error_) &&
            Resolve(handle_, "GetFirmwareVersion", x.GetFirmwareVersion, error_) &&
            Resolve(handle_, "GetCoreVersion", x.GetCoreVersion, error_) &&
            Resolve(handle_, "SetGender", x.SetGender, error_) &&
            Resolve(handle_, "GetGender", x.GetGender, error_) &&
            Resolve(handle_, "SetScanDepth", x.SetScanDepth, error_) &&
            Resolve(handle_, "GetScanDepth", x.GetScanDepth, error_) &&
            Resolve(handle_, "SetRotationPositions", x.SetRotationPositions, error_) &&
            Resolve(handle_, "GetRotationPositions", x.GetRotationPositions, error_) &&
            Resolve(handle_, "SetPhantomCorrection", x.SetPhantomCorrection, error_) &&
            Resolve(handle_, "GetPhantomCorrection", x.GetPhantomCorrection, error_) &&
            Resolve(handle_, "SetOverlayActive", x.SetOverlayActive, error_) &&
            Resolve(handle_, "GetOverlayActive", x.GetOverlayActive, error_) &&
            Resolve(handle_, "PreScan", x.PreScan, error_) &&
            Resolve(handle_, "Scan", x.Scan, error_) &&
            Resolve(handle_, "Restart", x.Restart, error_);
  return ok;
}

void CoreHost::Unload() {
  // Makes a second call harmless, such as the destructor's after an explicit Unload.
  if (!handle_) return;
  // Events still queued for the library's windows go before its code does.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  dlclose(handle_);
  handle_ = nullptr;
  // The old pointers would lead into unmapped code, so they go back to null together with the
  // handle.
  exports_ = CoreExports{};
}

void* CoreHost::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

void CoreHost::Pump(std::chrono::milliseconds duration) {
  // A fixed time, not a bound: not stretched.
  PumpFor([] { return false; }, duration);
}

bool CoreHost::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return PumpFor(condition, testsupport::ScaledLimit(limit));
}

// A condition that already holds returns true before anything is dispatched. Without a Qt
// application the loop only polls and waits.
bool CoreHost::PumpFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  // The dispatch comes before the look at the clock, so that a thread that was kept off the
  // processor for the whole limit still dispatches once; the pause only spares the processor
  // between polls of the condition.
  while (true) {
    if (condition()) return true;
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks once more, because the last dispatch may have made the condition true. With a limit of
    // 0 and a false condition, this gives one dispatch between two checks.
    if (clock.elapsed() >= limit.count()) return condition();
    QThread::usleep(500);
  }
}

CoreCallback CoreHost::RecordingCallback() { return &Record; }

// Created on first use and kept until the process ends, so records outlive the host that received
// them.
std::vector<CallbackRecord>& CoreHost::Records() {
  static std::vector<CallbackRecord> records;
  return records;
}

void CoreHost::ThrowFromCallback(bool on) { throw_from_callback = on; }

// Returns copies, pixels included, so the result stays valid while later callbacks append to
// Records().
std::vector<CallbackRecord> CoreHost::RecordsOfKind(int32_t kind) {
  std::vector<CallbackRecord> found;
  for (const CallbackRecord& r : Records())
    if (r.kind == kind) found.push_back(r);
  return found;
}

// An empty result can also mean that the control exists and its caption is empty.
std::string CoreHost::ControlCaption(const std::string& form, const std::string& control) {
  TForm* f = FindWindow(form);
  if (!f) return "";
  auto* c = dynamic_cast<TControl*>(f->FindComponent(control));
  return c ? c->Caption() : "";
}

namespace {
TControl* FindControl(const std::string& form, const std::string& control) {
  TForm* f = FindWindow(form);
  return f ? dynamic_cast<TControl*>(f->FindComponent(control)) : nullptr;
}
}  // namespace

bool CoreHost::ControlVisible(const std::string& form, const std::string& control) {
  TControl* c = FindControl(form, control);
  return c && c->Visible();
}

bool CoreHost::ControlEnabled(const std::string& form, const std::string& control) {
  TControl* c = FindControl(form, control);
  return c && c->Enabled();
}

bool CoreHost::WindowVisible(const std::string& form) {
  TForm* f = FindWindow(form);
  return f && f->Visible();
}

bool CoreHost::RenderWindow(const std::string& form, const std::string& path) {
  TForm* f = FindWindow(form);
  return f && RenderFormToPng(f, path);
}

size_t CountOfKind(int32_t kind) { return CoreHost::RecordsOfKind(kind).size(); }

// A negated check also holds for a control that was not found. The positive checks beside it keep
// the whole false when there is no window.
bool WindowShowsReset() {
  return CoreHost::ControlVisible("DarkForm", "ImagePreScan") &&
         !CoreHost::ControlVisible("DarkForm", "PanelScanImgs") &&
         CoreHost::ControlVisible("DarkForm", "sBitBtnStart") &&
         !CoreHost::ControlVisible("DarkForm", "sBitBtnScan");
}
bool WindowShowsPreScan() {
  return CoreHost::ControlVisible("DarkForm", "ImagePreScan") &&
         CoreHost::ControlVisible("DarkForm", "sBitBtnScan") &&
         !CoreHost::ControlVisible("DarkForm", "sBitBtnStart");
}
// The plane images also stay visible when frozen, so the disabled Start button is what marks a
// running scan.
bool WindowShowsScan() {
  return CoreHost::ControlVisible("DarkForm", "PanelScanImgs") &&
         !CoreHost::ControlEnabled("DarkForm", "sBitBtnStart");
}

}  // namespace corehost
