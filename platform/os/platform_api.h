// Export macro of the BelmarinPlatform shared library. Everything else in the tree is hidden.
#pragma once

#define BELMARIN_API __attribute__((visibility("default")))

// Calling-convention marker of the functions that cross the C boundary; empty here, where the
// platform's one calling convention serves them all.
#define WINAPI

