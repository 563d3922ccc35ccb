// The process's table of 32-bit handles for windows, bitmaps, palettes and device contexts. One
// table in the shared library, so that every module of the process resolves the same ids.
// User-interface thread only.
#pragma once

#include <cstdint>

enum class HandleKind { kWindow, kBitmap, kPalette, kDeviceContext, kTimerWindow };

// A new id (never 0) for `object`.
uint32_t AllocHandle(HandleKind kind, void* object);
// The object of `id`, or null when `id` is not a live handle of that kind.
void* LookupHandle(HandleKind kind, uint32_t id);
void FreeHandle(uint32_t id);
