// The kit's bit stream.
#include "Platform/NetKit/BitStream.h"

#include <cstring>

namespace NetKit
{
    // m_BitsUsed and m_ReadOffset count bits, not bytes. The methods below keep the read offset at
    // or below the used count and hold m_Data to just the bytes those bits need, so 13 used bits
    // sit in 2 bytes. The bounds checks and the indexing rest on both rules.
    BitStream::BitStream()
        : m_BitsUsed(0)
        , m_ReadOffset(0)
    {
    }

    BitStream::BitStream(const uint8_t* data, size_t length)
        : BitStream()
    {
        SetData(data, length);
    }

    void BitStream::Reset()
    {
        m_Data.clear();
        m_BitsUsed = 0;
        m_ReadOffset = 0;
    }

    void BitStream::SetData(const uint8_t* data, size_t length)
    {
        if (length == 0 || data == nullptr)
            m_Data.clear();
        else
            m_Data.assign(data, data + length);
        // Taken from the stored vector rather than from length, so a null pointer with a non-zero
        // length also ends as an empty stream with zero bits used.
        m_BitsUsed = m_Data.size() * 8;
        m_ReadOffset = 0;
    }

    bool BitStream::IgnoreBits(size_t bits)
    {
        // Compares with what is left instead of adding to the offset first, so a huge bit count
        // cannot wrap round and pass.
        if (bits > GetNumberOfUnreadBits())
            return false;
        m_ReadOffset += bits;
        return true;
    }

    void BitStream::AlignReadToByteBoundary()
    {
        // Rounds up to a multiple of 8: 13 becomes 16 and 16 stays 16. With 14 bits used, 16 lies
        // past the end, so the position stops at 14 with nothing left to read.
        const size_t aligned = (m_ReadOffset + 7) & ~size_t(7);
        m_ReadOffset = aligned <= m_BitsUsed ? aligned : m_BitsUsed;
    }

    void BitStream::AlignWriteToByteBoundary()
    {
        // The bits skipped here read back as zero, because the writers leave the unused tail of
        // the last byte clear.
        m_BitsUsed = (m_BitsUsed + 7) & ~size_t(7);
        m_Data.resize(m_BitsUsed / 8);
    }

    void BitStream::WriteBit(bool bit)
    {
        // A full last byte calls for a new one, which starts at zero so that a clear bit needs no
        // store. With 10 bits used, the next set bit is 0x80 >> 2 = 0x20 in byte 1.
        if (m_BitsUsed % 8 == 0)
            m_Data.push_back(0);
        if (bit)
            m_Data[m_BitsUsed / 8] |= uint8_t(0x80u >> (m_BitsUsed % 8));
        ++m_BitsUsed;
    }

    void BitStream::WriteBits(const uint8_t* data, size_t bits)
    {
        // Both the position and the count must be whole bytes for a block copy; otherwise the bits
        // need the shifting below.
        if (m_BitsUsed % 8 == 0 && bits % 8 == 0)
        {
            m_Data.insert(m_Data.end(), data, data + bits / 8);
            m_BitsUsed += bits;
            return;
        }
        for (size_t byte = 0; bits > 0; ++byte)
        {
            // The last round may take fewer than 8 bits, from the low end of its source byte: 3
            // bits of 0x05 shift left by 5 to 0xA0, and higher bits fall off in the cast.
            const int count = bits >= 8 ? 8 : int(bits);
            // The chunk's bits moved to the top of a byte, then split over the stream's last byte
            // and a new one.
            const uint8_t aligned = uint8_t(data[byte] << (8 - count));
            const int offset = int(m_BitsUsed % 8);
            if (offset == 0)
            {
                m_Data.push_back(aligned);
            }
            else
            {
                // With 5 bits used, a chunk of 0xFF puts 0xFF >> 5 = 0x07 in the last byte and
                // 0xF8 in a new one. A chunk that fits the free bits adds no byte, which keeps the
                // vector's size in step with the bit count.
                m_Data.back() = uint8_t(m_Data.back() | (aligned >> offset));
                if (count > 8 - offset)
                    m_Data.push_back(uint8_t(aligned << (8 - offset)));
            }
            m_BitsUsed += size_t(count);
            bits -= size_t(count);
        }
    }

    void BitStream::WriteBitsOfValue(uint64_t value, int bits)
    {
        // Shifts give the lowest byte first on a machine of either byte order. For 0x234 and 12
        // bits, 0x34 goes out whole, then the low four bits of 0x02.
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
        WriteBits(bytes, size_t(bits));
    }

    void BitStream::WriteBytes(const uint8_t* data, size_t length)
    {
        if (length > 0)
            WriteBits(data, length * 8);
    }

    void BitStream::WriteStream(const BitStream& other)
    {
        // Goes bit by bit because the two streams may stand at different places within a byte. The
        // other stream's read position does not move.
        for (size_t bit = other.m_ReadOffset; bit < other.m_BitsUsed; ++bit)
            WriteBit(((other.m_Data[bit / 8] >> (7 - bit % 8)) & 1u) != 0);
    }

    void BitStream::WriteBigEndian(uint64_t value, int bytes)
    {
        uint8_t out[8];
        for (int i = 0; i < bytes; ++i)
            out[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
        WriteBits(out, size_t(bytes) * 8);
    }

    void BitStream::Write(uint8_t value) { WriteBigEndian(value, 1); }
    void BitStream::Write(uint16_t value) { WriteBigEndian(value, 2); }
    void BitStream::Write(uint32_t value) { WriteBigEndian(value, 4); }
    void BitStream::Write(uint64_t value) { WriteBigEndian(value, 8); }

    void BitStream::Write(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Write(bits);
    }

    void BitStream::Write(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Write(bits);
    }

    bool BitStream::ReadBit(bool& bit)
    {
        if (m_ReadOffset >= m_BitsUsed)
            return false;
        bit = ((m_Data[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1u) != 0;
        ++m_ReadOffset;
        return true;
    }

    bool BitStream::ReadBits(uint8_t* out, size_t bits)
    {
        // The one bounds check comes before the first store, so a failed read leaves out untouched
        // and the loop below needs no check of its own.
        if (bits > GetNumberOfUnreadBits())
            return false;
        if (m_ReadOffset % 8 == 0 && bits % 8 == 0)
        {
            std::memcpy(out, m_Data.data() + m_ReadOffset / 8, bits / 8);
            m_ReadOffset += bits;
            return true;
        }
        for (size_t byte = 0; bits > 0; ++byte)
        {
            const int count = bits >= 8 ? 8 : int(bits);
            const size_t index = m_ReadOffset / 8;
            const int shift = int(m_ReadOffset % 8);
            // Two neighbouring bytes form a 16-bit window, so a chunk that crosses a byte boundary
            // comes out in one shift: at bit 5 with 8 bits wanted, the shift is 16 - 5 - 8 = 3.
            // Past the last byte a zero fills in.
            const uint32_t window = uint32_t(m_Data[index]) << 8 | (index + 1 < m_Data.size() ? m_Data[index + 1] : 0u);
            out[byte] = uint8_t((window >> (16 - shift - count)) & ((1u << count) - 1u));
            m_ReadOffset += size_t(count);
            bits -= size_t(count);
        }
        return true;
    }

    bool BitStream::ReadBitsOfValue(uint64_t& value, int bits)
    {
        if (bits < 0 || bits > 64)
            return false;
        // Zeroed because ReadBits fills just the bytes the field reaches; the rest must count as
        // zero in the value.
        uint8_t bytes[8] = {};
        if (!ReadBits(bytes, size_t(bits)))
            return false;
        uint64_t result = 0;
        for (int i = 0; i < 8; ++i)
            result |= uint64_t(bytes[i]) << (8 * i);
        value = result;
        return true;
    }

    bool BitStream::ReadBytes(uint8_t* out, size_t length)
    {
        if (length == 0)
            return true;
        // Divides the remaining bits instead of multiplying length, which could overflow and slip
        // under the limit.
        if (length > GetNumberOfUnreadBits() / 8)
            return false;
        return ReadBits(out, length * 8);
    }

    bool BitStream::ReadBigEndian(uint64_t& value, int bytes)
    {
        uint8_t in[8];
        if (!ReadBits(in, size_t(bytes) * 8))
            return false;
        uint64_t result = 0;
        for (int i = 0; i < bytes; ++i)
            result = (result << 8) | in[i];
        value = result;
        return true;
    }

    bool BitStream::Read(uint8_t& value)
    {
        uint64_t v;
        if (!ReadBigEndian(v, 1))
            return false;
        value = uint8_t(v);
        return true;
    }

    bool BitStream::Read(int8_t& value)
    {
        uint8_t v;
        if (!Read(v))
            return false;
        value = int8_t(v);
        return true;
    }

    bool BitStream::Read(uint16_t& value)
    {
        uint64_t v;
        if (!ReadBigEndian(v, 2))
            return false;
        value = uint16_t(v);
        return true;
    }

    bool BitStream::Read(int16_t& value)
    {
        uint16_t v;
        if (!Read(v))
            return false;
        value = int16_t(v);
        return true;
    }

    bool BitStream::Read(uint32_t& value)
    {
        uint64_t v;
        if (!ReadBigEndian(v, 4))
            return false;
        value = uint32_t(v);
        return true;
    }

    bool BitStream::Read(int32_t& value)
    {
        uint32_t v;
        if (!Read(v))
            return false;
        value = int32_t(v);
        return true;
    }

    bool BitStream::Read(uint64_t& value)
    {
        return ReadBigEndian(value, 8);
    }

    bool BitStream::Read(int64_t& value)
    {
        uint64_t v;
        if (!Read(v))
            return false;
        value = int64_t(v);
        return true;
    }

    bool BitStream::Read(float& value)
    {
        uint32_t bits;
        if (!Read(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    bool BitStream::Read(double& value)
    {
        uint64_t bits;
        if (!Read(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    void BitStream::WriteAddress(const SystemAddress& address)
    {
        Write(uint32_t(~address.binaryAddress));
        Write(address.port);
    }

    bool BitStream::ReadAddress(SystemAddress& address)
    {
        // Checks the 32 + 16 bits together, so neither read below can fail and the address is not
        // left half filled.
        if (GetNumberOfUnreadBits() < 48)
            return false;
        uint32_t ip = 0;
        uint16_t port = 0;
        Read(ip);
        Read(port);
        address.binaryAddress = ~ip;
        address.port = port;
        return true;
    }
}
