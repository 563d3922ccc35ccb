// Diagnostic line log of the engine: a ring of the last 256 lines and an optional text file.
// Nothing in the system reads it back.
#pragma once

#include <cstdint>

// Build-time switches, both off in the delivered library.
constexpr bool LogToFile = false;  // LogText lines go to "DebugLog.txt" in the current folder
constexpr bool LogToRing = false;  // LogText lines go to LogRing

constexpr int LogRingLines = 256;
constexpr int LogLineCapacity = 256;  // longer lines are cut to 255 characters

struct TLogRing {
  char Lines[LogRingLines][LogLineCapacity];
  uint8_t NextLine;  // wraps from 255 to 0, so the ring always holds the last 256 lines
};

extern TLogRing LogRing;

// A probe command, upload or connection line. User-interface thread.
void LogText(const char* text);
// An acquisition error line; always stored in the ring. Reader thread (or the simulator's timer);
// allocates nothing and takes no lock.
void LogError(const char* text);

// Receives every LogText line after the switched outputs; null in the library, so that LogText
// has no effect while both switches are off. For diagnostic tools and tests.
extern void (*LogTextListener)(const char* text);

// LogText with the two switches given: the switches are constants, so tests reach both outputs here.
void LogTextTo(const char* text, bool to_file, bool to_ring);
// Stores one line in LogRing.
void StoreLogLine(const char* text);
