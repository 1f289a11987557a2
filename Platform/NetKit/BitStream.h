// The kit's bit stream: bits are written from each byte's most significant bit down; whole
// integers and floats are big-endian; right-aligned bit fields take a value's bytes in
// little-endian order, each whole byte from its top bit and the last partial byte from its highest
// used bit; byte blocks are copied as they lie. Every read is bounded: a read past the end fails,
// leaves its output alone and does not move the read position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class BitStream
    {
    public:
        BitStream();
        // A stream that reads a copy of the bytes.
        BitStream(const uint8_t* data, size_t length);

        void Reset();
        void ResetReadPointer() { m_ReadOffset = 0; }
        // Replaces the content with a copy of the bytes and rewinds the read position.
        void SetData(const uint8_t* data, size_t length);

        const uint8_t* GetData() const { return m_Data.data(); }
        size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
        size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
        size_t GetReadOffset() const { return m_ReadOffset; }
        void SetReadOffset(size_t bits) { m_ReadOffset = bits <= m_BitsUsed ? bits : m_BitsUsed; }
        size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
        // Moves the read position; false when fewer bits are left.
        bool IgnoreBits(size_t bits);
        bool IgnoreBytes(size_t bytes) { return IgnoreBits(bytes * 8); }
        void AlignReadToByteBoundary();
        void AlignWriteToByteBoundary();

        void WriteBit(bool bit);
        void Write(bool value) { WriteBit(value); }
        void Write(uint8_t value);
        void Write(int8_t value) { Write(uint8_t(value)); }
        void Write(uint16_t value);
        void Write(int16_t value) { Write(uint16_t(value)); }
        void Write(uint32_t value);
        void Write(int32_t value) { Write(uint32_t(value)); }
        void Write(uint64_t value);
        void Write(int64_t value) { Write(uint64_t(value)); }
        void Write(float value);
        void Write(double value);
        // Bits of a buffer: whole bytes first, then the last partial byte right-aligned.
        void WriteBits(const uint8_t* data, size_t bits);
        // The low `bits` bits of a value as a right-aligned field (its little-endian bytes).
        void WriteBitsOfValue(uint64_t value, int bits);
        void WriteBytes(const uint8_t* data, size_t length);
        // Appends the unread part of another stream.
        void WriteStream(const BitStream& other);

        bool ReadBit(bool& bit);
        bool Read(bool& value) { return ReadBit(value); }
        bool Read(uint8_t& value);
        bool Read(int8_t& value);
        bool Read(uint16_t& value);
        bool Read(int16_t& value);
        bool Read(uint32_t& value);
        bool Read(int32_t& value);
        bool Read(uint64_t& value);
        bool Read(int64_t& value);
        bool Read(float& value);
        bool Read(double& value);
        bool ReadBits(uint8_t* out, size_t bits);
        bool ReadBitsOfValue(uint64_t& value, int bits);
        bool ReadBytes(uint8_t* out, size_t length);

        // Engine messages carry an address as the ones' complement of its IPv4 address and its port,
        // both big-endian.
        void WriteAddress(const SystemAddress& address);
        bool ReadAddress(SystemAddress& address);

    private:
        bool ReadBigEndian(uint64_t& value, int bytes);
        void WriteBigEndian(uint64_t value, int bytes);

        std::vector<uint8_t> m_Data;
        size_t m_BitsUsed;
        size_t m_ReadOffset;
    };
}
