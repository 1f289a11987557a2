// Random UUIDs and their 32-digit hex text.
#pragma once

#include <cstdint>
#include <string>

// Sixteen random bytes shaped as a version-4 UUID (RFC 4122 version and variant bits). Any thread.
void GenerateUUID(uint8_t outBytes[16]);

// 32 lower-case hex digits: each word most significant digit first, the words in order.
std::string FormatWordsAsHex(const uint32_t words[4]);
// 32 lower-case hex digits: the words in order, each least significant digit first (the download
// cache's temporary folder names).
std::string FormatWordsAsHexLeastSignificantFirst(const uint32_t words[4]);

// GenerateUUID, then FormatWordsAsHex over the 16 bytes read as four native 32-bit words:
// always 32 characters. Any thread.
std::string NewUUIDString();
