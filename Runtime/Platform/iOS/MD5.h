// The MD5 digest (RFC 1321) that the hardware report's identifiers are made with. MD5 is not a
// security measure here: it only has to match what the statistics service computes.
#pragma once

#include <cstddef>
#include <cstdint>

class MD5
{
public:
    MD5();
    void Update(const void* data, size_t length);
    // Pads, writes the 16 bytes and leaves the object to be reset before further use.
    void Finish(uint8_t out[16]);
    void Reset();

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_State[4];
    uint64_t m_Length;
    uint8_t m_Buffer[64];
    size_t m_Buffered;
};

// The digest of `length` bytes into out16; true (null data with a non-zero length, or null out16,
// is refused with false).
bool ComputeMD5(const void* data, size_t length, uint8_t out16[16]);
