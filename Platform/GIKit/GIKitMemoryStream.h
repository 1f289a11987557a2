// A growable in-memory stream: the generator writes the kit's files into it before they go to disk,
// and tests read them back from it.
#pragma once

#include <cstring>
#include <vector>

#include "Platform/GIKit/GIKit.h"

namespace Geo
{
    // Keeps a byte vector and one position that Write and Read both advance, so a caller seeks
    // back to 0 before reading what it wrote. Write overwrites from the position and grows the
    // vector when the data ends past it. A failed call clears the state behind IsOk, and nothing
    // sets it again.
    class MemoryStream : public IGeoStream
    {
    public:
        MemoryStream() {}
        explicit MemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

        uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) override
        {
            // The product can wrap in 64 bits; the division below then no longer gives back
            // elementSize and the write is refused.
            const uint64_t n = elementSize * count;
            if (count != 0 && n / count != elementSize)
            {
                m_Ok = false;
                return 0;
            }
            if (m_Position + n > m_Bytes.size())
                m_Bytes.resize(static_cast<size_t>(m_Position + n));
            if (n != 0)
                std::memcpy(m_Bytes.data() + m_Position, data, static_cast<size_t>(n));
            m_Position += n;
            return count;
        }

        uint64_t Read(void* data, uint64_t elementSize, uint64_t count) override
        {
            const uint64_t n = elementSize * count;
            if (n == 0)
                return 0;
            if (n / count != elementSize || m_Position > m_Bytes.size() || n > m_Bytes.size() - m_Position)
            {
                // A read that does not fit copies nothing and leaves the position alone. With 10
                // bytes left, 3 elements of 4 bytes return 2.
                const uint64_t available = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
                m_Ok = false;
                return elementSize != 0 ? available / elementSize : 0;
            }
            std::memcpy(data, m_Bytes.data() + m_Position, static_cast<size_t>(n));
            m_Position += n;
            return count;
        }

        uint64_t Tell() override { return m_Position; }
        bool Seek(uint64_t position) override
        {
            m_Position = position;
            return true;
        }
        bool IsEof() override { return m_Position >= m_Bytes.size(); }
        bool IsOk() override { return m_Ok; }

        const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    private:
        std::vector<uint8_t> m_Bytes;
        uint64_t m_Position = 0;
        bool m_Ok = true;
    };
}
