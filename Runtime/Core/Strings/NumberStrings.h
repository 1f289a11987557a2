// Parsing and printing of numbers in engine strings.
#pragma once

#include <string>

// Decimal integer like the C library's atol, clamped to the 32-bit range; null gives 0.
int StringToInt(const char* text);

// "%i" formatting.
std::string IntToString(int value);

// Optional sign, digits, optionally "." and more digits; no exponent, no white space. outConsumed,
// when given, receives the number of characters read (sign and "." included). No digits give 0 (-0 after "-").
float ParseSimpleFloat(const char* text, int* outConsumed);
