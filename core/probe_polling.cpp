// The probe poll (200 ms): the heading, the system text and the probe's keys while the probe
// answers; the "No Scanner found" animation and the reconnection while it does not. The battery
// label (500 ms). Both timers run whether or not a host has started the library.
#include "core/probe_polling.h"

#include <algorithm>
#include <cstdio>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "core/patient_form.h"
#include "engine/acquisition/beep_sound.h"
#include "engine/link/probe_commands.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "engine/text/lang_table.h"
#include "platform/os/power_status.h"
#include "platform/os/sound.h"
#include "platform/os/win_messages.h"

constinit int32_t NoProbeTicks = 0;
constinit int32_t NoProbeDots = 0;
constinit int32_t LastFormWidth = 0;
constinit int32_t LastFormHeight = 0;

namespace {

// Key events of the probe status.
constexpr uint8_t StartKeyEvent = 1;
constexpr uint8_t EnterKeyEvent = 2;

std::string HeadingStart() {
  return TranslateCaption(TitleText) + " [" + CoreVersionText + "] - ";
}

}  // namespace

std::string NoProbeHeading(int dots) {
  return HeadingStart() + TranslateCaption("No Scanner found") + " " +
         std::string(static_cast<size_t>(std::max(dots, 0)), '.');
}

std::string ProbeHeading(int depth_setting, int rotation_positions) {
  static const char* const kDepths[] = {"10cm/", "16cm/", "23cm/"};
  const char* depth = depth_setting >= 0 && depth_setting <= 2 ? kDepths[depth_setting] : "";
  return HeadingStart() + depth + std::to_string(rotation_positions) + "sl";
}

std::string FirmwareTextOf(const ProbeStatus& status) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d(%d)/%d", status.Major, status.Minor, status.Third,
                status.FpgaHigh * 256 + status.FpgaLow);
  return text;
}

std::string BatteryText(int percent, bool on_mains) {
  char text[32];
  std::snprintf(text, sizeof text, on_mains ? "%3d%% (AC)" : "%3d%% (DC)",
                std::clamp(percent, 0, 100));
  return std::string(": ") + text;
}

void SetBatteryText(int percent, bool on_mains) {
  if (DarkForm) DarkForm->sLabelTheBatteryStatus->SetCaption(BatteryText(percent, on_mains));
}

void TDarkForm::TimerCheckForUsbDeviceTimer(TObject* Sender) {
  (void)Sender;
  if (Width() != LastFormWidth || Height() != LastFormHeight) {
    // A size change since the last tick: nudge the window so that it takes the work area again.
    SetWidth(Width() - 1);
    SetWidth(Width() + 1);
    LastFormWidth = Width();
    LastFormHeight = Height();
    FormResize(nullptr);
  }

  ProbeStatus status{};
  if (!GetProbeStatus(&status)) {
    if (NoProbeDots > 10) NoProbeDots = 0;
    ++NoProbeTicks;
    // The heading moves once a second.
    if (NoProbeTicks % 5 == 0) {
      ++NoProbeDots;
      sPanelHeading->SetCaption(NoProbeHeading(NoProbeDots));
    }
    sLabelTheSysInfo->SetCaption(": ");
    GetProbeStatus(&status);
    ProbeConnected = ConnectProbe() != 0;
    // Every failing tick: the engine repeats its park request and the window shows its reset.
    ChangeScanState(ssReset);
  } else {
    sPanelHeading->SetCaption(ProbeHeading(DepthSetting, RotationPositions));
    if (!ProbeConnected) {
      ProbeConnected = 1;
      ChangeScanState(ssReset);
    }
    FirmwareText = FirmwareTextOf(status);
    sLabelTheSysInfo->SetCaption(std::string(": ") + CoreVersionText + "/" + FirmwareText);

    TMsg key;
    key.hwnd = Handle();
    key.message = WM_KEYDOWN;
    bool handled = false;
    if (status.KeyEvent == StartKeyEvent) {
      // The start key acts only while Start or Scan is enabled, that is, not during a scan.
      if (sBitBtnStart->Enabled() || sBitBtnScan->Enabled()) {
        const void* sound = nullptr;
        uint32_t size = 0;
        GetBeepSound(&sound, &size);
        if (!sndPlaySound(sound, SND_ASYNC | SND_MEMORY)) Beep(1000, 100);
        key.wParam = VK_SPACE;
        AppMessage(key, handled);
      }
    } else if (status.KeyEvent == EnterKeyEvent) {
      key.wParam = VK_RETURN;
      AppMessage(key, handled);
    }
  }

  if (BM_PatientForm && BM_PatientForm->Visible()) BM_PatientForm->SetCaption(TranslateCaption(TitleText));
}

void TDarkForm::TimerBatteryStatusTimer(TObject* Sender) {
  (void)Sender;
  SYSTEM_POWER_STATUS power{};
  if (GetSystemPowerStatus(&power))
    SetBatteryText(power.BatteryLifePercent, power.ACLineStatus == 1);
  else
    SetBatteryText(0, true);
  if (MainScanState == ssReset || MainScanState == ssFreeze) {
    for (TImage* image : {ImageHori, ImageVert, ImageROI})
      if (image->Visible()) image->Update();
  }
}
