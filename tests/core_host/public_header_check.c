/* The library's public header as a C host includes it: it compiles as C, and the result of the
 * exports is a signed 32-bit int whose values include the fault result -1. Checked at build. */
#include "core/belmarin_core32.h"

_Static_assert(sizeof(TCoreResult) == 4, "TCoreResult is a 32-bit int");
_Static_assert((TCoreResult)-1 < 0, "the fault result -1 is a value of TCoreResult");
_Static_assert(crOk == 0 && crScanActive == 7, "the named results keep their values");
