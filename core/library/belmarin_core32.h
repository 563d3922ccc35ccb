/* The library's public C header, kept under the library's folder for hosts that include it from
 * there. */
#include "core/belmarin_core32.h"
