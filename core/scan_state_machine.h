// The setter and getter of RotationPositions that the exports use; the state machine itself is a
// part of TDarkForm (core/dark_form.h).
#pragma once

#include <cstdint>

// RotationPositions := 6 for n <= 6, 24 for n >= 24, else 12.
void StoreRotationPositions(int32_t n);
int32_t CurrentRotationPositions();
