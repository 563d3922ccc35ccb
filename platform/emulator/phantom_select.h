// Choice of the emulated probe's echo source by a short text, as a person gives it in the
// environment variable BELMARIN_PHANTOM:
//   pattern                          the default test pattern (also when the variable is unset)
//   tank                             the verification test tank with a healthy probe
//   tank:bubbles | tank:noisy | tank:stuck   the tank with air bubbles, a noisy probe, a probe
//                                    that does not rotate
//   patient:300ml                    a patient whose bladder holds 300 ml, centred on the probe axis
//   patient:150ml,offset=2cm@45deg   the bladder's centre 2 cm off the axis, towards 45 degrees
//   patient:none                     a patient without urine in the bladder
#pragma once

#include <memory>
#include <string>

#include "platform/emulator/echo_source.h"
#include "platform/os/platform_api.h"

// The source that `text` names, or null (with a reason in `error`) when it names none.
BELMARIN_API std::shared_ptr<EchoSource> MakePhantomFromText(const std::string& text, std::string* error = nullptr);

// The source that BELMARIN_PHANTOM names; PatternEchoSource when it is unset or empty. An
// unknown value is reported on standard error and gives the pattern.
BELMARIN_API std::shared_ptr<EchoSource> PhantomFromEnvironment();
