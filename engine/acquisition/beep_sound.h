// The built-in key sound.
#pragma once

#include <cstdint>

// The built-in key sound, a complete WAV image of 80,856 bytes. Always true.
bool GetBeepSound(const void** sound, uint32_t* size);
