// Settings file writer and file-name cleaning.
#include "engine/files/settings_file.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/vcl/ini_file.h"

namespace {

// Turns the setup values into text, writes them under fixed keys to an INI file, and cleans texts
// for use as file names. WriteSettings formats its numbers through Decimal, folds two flags into
// one correction level, hands the pairs to TIniFile in array order and ends with UpdateFile.
// CleanFileName works separately and is not applied to the folder or values written here.
std::string Decimal(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return text;
}

}  // namespace

void WriteSettings(const std::string& folder, const std::string& patient_id,
                   const std::string& hospital_id, const std::string& serial_nr_pc,
                   const std::string& serial_nr_probe, const std::string& language,
                   const std::string& save_path, int32_t rotation_pos, uint8_t data_logging,
                   uint8_t manual_measurement, uint8_t advanced_correction, uint8_t residual_calc,
                   uint8_t export_jpeg, uint8_t export_dicom) {
  const std::string file_name = folder + "/OSBM.INI";
  int correction = 0;
  // The advanced flag counts only with manual measurement: flags 0 and 1 give 0, 1 and 0 give 1, 1
  // and 1 give 2.
  if (manual_measurement != 0) correction = advanced_correction != 0 ? 2 : 1;

  const std::pair<const char*, std::string> keys[] = {
      {"PATIENT_ID", patient_id},
      {"HOSPITAL_ID", hospital_id},
      {"SERIALNR_PC", serial_nr_pc},
      {"SERIALNR_PROBE", serial_nr_probe},
      {"LANGUAGE", language},
      {"SAVE_PATH", save_path},
      {"ROTATION_POS", Decimal(rotation_pos)},
      {"DATA_LOGGING", Decimal(data_logging)},
      {"BLADDER_CORRECTION", Decimal(correction)},
      {"RESIDUAL_CALC", Decimal(residual_calc)},
      {"EXPORT_JPEG", Decimal(export_jpeg)},
      {"EXPORT_DICOM", Decimal(export_dicom)},
  };
  TIniFile ini(file_name);
  for (const auto& [key, value] : keys) {
    // Returning here also skips UpdateFile.
    if (!ini.WriteString("SETTINGS", key, value)) return;  // reported nowhere, by design
  }
  ini.UpdateFile();
}

std::string CleanFileName(const std::string& text) {
  constexpr std::string_view Forbidden = "\\/:*?\"<>|";
  std::string clean = text;
  for (char& c : clean) {
    if (Forbidden.find(c) != std::string_view::npos) c = '_';
  }
  return clean;
}
