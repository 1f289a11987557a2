// Lower-case hexadecimal text of byte arrays and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 0-15 for 0-9, a-f and A-F; -1 for anything else.
int HexDigitValue(char c);

// Writes 2 * count hex characters, high nibble first, without a terminator.
void BytesToHex(const uint8_t* bytes, size_t count, char* buffer);
std::string BytesToHexString(const uint8_t* bytes, size_t count);

// Reads count pairs of hex digits (either case) into count bytes. Text that is short or holds a
// non-hex character logs an error, leaves buffer untouched and returns false.
bool HexToBytes(const char* text, size_t count, uint8_t* buffer);
