// The preferences file's bytes: a versioned, checksummed binary layout that keeps every key and
// value byte for byte (NUL, line feeds and float bit patterns included).
//
// Layout, little-endian:
//   "ORVXPREF" (8 bytes), format version (u32, 1), entry count (u32),
//   the entries ordered by key: kind (u8: 1 integer, 2 float, 3 string), key length (u32), key bytes,
//     then an integer (i32), a float's bits (u32), or a string's length (u32) and bytes,
//   checksum (u64): MurmurHash64A of every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PlayerPrefsEntries;
struct PlayerPrefsValue;

// Larger files are neither written nor read, so a damaged length can never ask for unbounded memory
// and whatever one run saves, the next run can load.
const size_t kMaxPlayerPrefsFileSize = 64 * 1024 * 1024;
const uint32_t kPlayerPrefsFileVersion = 1;

// False with the reason when the entries do not fit the size limit.
bool EncodePlayerPrefsFile(const PlayerPrefsEntries& entries, std::vector<uint8_t>& outBytes, std::string& outError);
// Replaces outEntries with the file's entries. False with the reason (outEntries then empty) for
// anything but a complete file of this version: bad magic, another version, a checksum mismatch,
// truncation, an unknown kind, a key holding '@' or one given twice, bytes after the last entry.
bool DecodePlayerPrefsFile(const uint8_t* data, size_t size, PlayerPrefsEntries& outEntries, std::string& outError);
// What the file takes besides its entries (header and checksum), and what one entry adds, so a store
// can keep the size of its next file without encoding it.
size_t PlayerPrefsFileFixedSize();
size_t PlayerPrefsEntryFileSize(size_t keySize, const PlayerPrefsValue& value);
// The checksum over data, as the trailer holds it.
uint64_t PlayerPrefsFileChecksum(const uint8_t* data, size_t size);
