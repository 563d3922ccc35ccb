// Engine log: ring of lines and append-only text file, each behind its build-time switch.
#include "engine/engine_log.h"

#include <cstdio>
#include <cstring>

TLogRing LogRing{};

void StoreLogLine(const char* text) {
  char* line = LogRing.Lines[LogRing.NextLine];
  std::strncpy(line, text != nullptr ? text : "", LogLineCapacity - 1);
  line[LogLineCapacity - 1] = '\0';
  LogRing.NextLine = static_cast<uint8_t>(LogRing.NextLine + 1);
}

void LogTextTo(const char* text, bool to_file, bool to_ring) {
  if (to_file) {
    // Opened and closed for every line, so that the file is complete whenever the process ends.
    if (FILE* file = std::fopen("DebugLog.txt", "a+")) {
      std::fprintf(file, "%s\r\n", text != nullptr ? text : "");
      std::fclose(file);
    }
  }
  if (to_ring) StoreLogLine(text);
}

void (*LogTextListener)(const char* text) = nullptr;

void LogText(const char* text) {
  LogTextTo(text, LogToFile, LogToRing);
  if (LogTextListener != nullptr) LogTextListener(text);
}

void LogError(const char* text) { StoreLogLine(text); }
