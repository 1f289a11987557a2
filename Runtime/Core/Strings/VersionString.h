// Packed engine version numbers, compared when content records the engine version that wrote it.
#pragma once

#include <cstdint>

// "7.2.3p3" -> 0x0723A003. Nibbles from the top: major tens, major units, minor, patch, release type
// (d 2, a 4, b 6, f 8, r 8, p 10, anything else 0), build hundreds, tens, units. Digits are not
// validated; a missing release type is "r". Empty or null text gives 0.
uint32_t ParseVersionString(const char* text);
