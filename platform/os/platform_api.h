// Export macro of the BelmarinPlatform shared library. Everything else in the tree is hidden.
#pragma once

#define BELMARIN_API __attribute__((visibility("default")))

// The original platform's calling convention; functions crossing the C boundary keep the marker.
#define WINAPI

