// The library's settings file "OSBM.INI": written by the setup dialog, never read back.
#pragma once

#include <cstdint>
#include <string>

// Writes section "SETTINGS" of `folder` + "/OSBM.INI" with twelve keys, in this order:
// PATIENT_ID, HOSPITAL_ID, SERIALNR_PC, SERIALNR_PROBE, LANGUAGE and SAVE_PATH (the texts as
// given), ROTATION_POS, DATA_LOGGING, BLADDER_CORRECTION (0 without manual measurement, else 2 with
// advanced correction, else 1), RESIDUAL_CALC, EXPORT_JPEG and EXPORT_DICOM (decimal). Existing
// keys keep their lines, other keys and sections of the file stay. A failure to create or write
// the file ends the write at that key, silently; the file is never left half-written.
// User-interface thread; blocks on the file system.
void WriteSettings(const std::string& folder, const std::string& patient_id,
                   const std::string& hospital_id, const std::string& serial_nr_pc,
                   const std::string& serial_nr_probe, const std::string& language,
                   const std::string& save_path, int32_t rotation_pos, uint8_t data_logging,
                   uint8_t manual_measurement, uint8_t advanced_correction, uint8_t residual_calc,
                   uint8_t export_jpeg, uint8_t export_dicom);

// A copy of `text` in which each of \ / : * ? " < > | is replaced by "_", byte by byte.
std::string CleanFileName(const std::string& text);
