// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), computed incrementally.
#pragma once

#include <cstddef>
#include <cstdint>

// Start with Crc32Init(), feed bytes with Crc32Update in any number of calls, end with Crc32Finish.
// Any thread may call these; the table is built at compile time.
inline uint32_t Crc32Init() { return 0xFFFFFFFFu; }
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length);
inline uint32_t Crc32Finish(uint32_t crc) { return ~crc; }

// The one shared 256-entry byte table (entry i: the CRC of byte i), the same table Crc32Update runs
// on. It is built at compile time, so setting it up only hands it out; callers that hash names with
// it call this once while their classes register, and may use the table from any thread afterwards.
const uint32_t* InitializeCrc32Table();

// The whole computation over one buffer.
inline uint32_t Crc32(const void* bytes, size_t length) { return Crc32Finish(Crc32Update(Crc32Init(), bytes, length)); }
