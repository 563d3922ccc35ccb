// Parsing of phantom names.
#include "platform/emulator/phantom_select.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/emulator/patient_phantom.h"
#include "platform/emulator/tank_phantom.h"

namespace {

// Reads a finite number followed by `unit` from the front of `text`; advances `text` past both.
bool TakeNumber(std::string& text, const char* unit, double* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  if (end == start || !std::isfinite(v)) return false;
  // Copied out first, because `end` points into the buffer of `text`, which is overwritten below.
  std::string rest(end);
  const std::string u(unit);
  // `value` and `text` stay untouched on a mismatch. With unit "ml", "150ml,offset=2cm@45deg"
  // gives 150 and leaves ",offset=2cm@45deg".
  if (rest.compare(0, u.size(), u) != 0) return false;
  *value = v;
  text = rest.substr(u.size());
  return true;
}

// Lets a parsing branch record its reason and return null in one statement; a caller that passes
// no `error` just gets the null.
std::shared_ptr<EchoSource> Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return nullptr;
}

std::shared_ptr<EchoSource> MakePatient(std::string args, std::string* error) {
  PatientPhantomOptions options;
  // "none" has no digits for TakeNumber, so it is matched first. It ends up with the same options
  // as "0ml".
  if (args == "none") {
    options.VolumeMl = 0.0;
    return MakePatientPhantom(options);
  }
  // The range tests rely on short-circuiting: they run only once TakeNumber has stored the volume.
  if (!TakeNumber(args, "ml", &options.VolumeMl) || options.VolumeMl < 0.0 || options.VolumeMl > 2000.0)
    return Fail(error, "patient phantom: expected a volume such as 300ml (0 to 2000)");
  if (!args.empty()) {
    const std::string key = ",offset=";
    if (args.compare(0, key.size(), key) != 0) return Fail(error, "patient phantom: expected ,offset=<cm>cm@<deg>deg");
    args = args.substr(key.size());
    // The two calls consume the text from left to right: "2cm@45deg" gives 2 and leaves "45deg",
    // then gives 45 and leaves nothing. The empty test after them rejects trailing text such as
    // "2cm@45degx".
    if (!TakeNumber(args, "cm@", &options.OffsetCm) || !TakeNumber(args, "deg", &options.OffsetAzimuthDeg) ||
        !args.empty() || options.OffsetCm < 0.0 || options.OffsetCm > 10.0 ||
        std::fabs(options.OffsetAzimuthDeg) > 360.0)
      return Fail(error, "patient phantom: expected ,offset=<cm>cm@<deg>deg with 0 to 10 cm and -360 to 360 deg");
  }
  return MakePatientPhantom(options);
}

}  // namespace

std::shared_ptr<EchoSource> MakePhantomFromText(const std::string& text, std::string* error) {
  if (text == "pattern") return std::make_shared<PatternEchoSource>();
  if (text == "tank") return MakeTankPhantom(TankPreset::Healthy);
  if (text == "tank:bubbles") return MakeTankPhantom(TankPreset::Bubbles);
  if (text == "tank:noisy") return MakeTankPhantom(TankPreset::Noisy);
  if (text == "tank:stuck") return MakeTankPhantom(TankPreset::NoRotation);
  const std::string patient = "patient:";
  // Only the prefix is compared here, and MakePatient judges the remainder. A bare "patient"
  // without the colon falls through to the unknown-phantom error.
  if (text.compare(0, patient.size(), patient) == 0) return MakePatient(text.substr(patient.size()), error);
  return Fail(error, "unknown phantom \"" + text + "\"");
}

std::shared_ptr<EchoSource> PhantomFromEnvironment() {
  const char* value = std::getenv("BELMARIN_PHANTOM");
  if (value == nullptr || *value == '\0') return std::make_shared<PatternEchoSource>();
  std::string error;
  auto source = MakePhantomFromText(value, &error);
  if (source) return source;
  std::fprintf(stderr, "BELMARIN_PHANTOM: %s; using the test pattern\n", error.c_str());
  return std::make_shared<PatternEchoSource>();
}
