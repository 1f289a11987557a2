// SpookyHash V2, the 128-bit non-cryptographic hash behind Hash128 content identities.
#pragma once

#include <cstddef>
#include <cstdint>

// Hashes `length` bytes. On entry *hash1 and *hash2 are the two seeds; on return they hold the result,
// so consecutive calls chain. Messages under 192 bytes take the short form.
void SpookyHash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2);

// The short form on its own, for any length; SpookyHash128 uses it below 192 bytes.
void SpookyHash128Short(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2);
