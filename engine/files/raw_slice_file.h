// Raw slice files (".ZIDA"): the 128 vectors of one slice exactly as the probe sent them, 512 8-bit
// samples each, vector 0 first; 65,536 bytes, no header. The simulator replays them.
#pragma once

#include <string>

#include "engine/acquisition/slice_frame.h"

// Reads the file at `path` into the sample rows of `target`, row after row. Returns 1 when the file
// could be opened, 0 when not (target untouched). A short file is read as far as it goes, and the
// rows (or part of a row) beyond its end keep their contents; bytes after the first 65,536 are
// ignored. The pre-scan flag and the times of `target` are never changed. User-interface thread;
// blocks on the file system.
int ReadRawSliceFile(const std::string& path, RawSlice& target);
