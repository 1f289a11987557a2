// The cooking stream: grows in steps of at least 4096 bytes, reads only what was written.
#include "Runtime/Physics/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    constexpr uint32_t kGrowStep = 4096;
}

MemoryStream::MemoryStream(uint8_t* data, uint32_t length)
    : m_OwnsBuffer(data == nullptr)
    , m_ReadPosition(0)
    , m_WritePosition(data == nullptr ? 0 : length)
    , m_Capacity(length)
    , m_Buffer(data)
{
    if (m_OwnsBuffer && length > 0)
    {
        m_Buffer = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemFile, length, 16));
        // Capacity 0 after a failed allocation sends the first write down the growth path instead
        // of into a null buffer.
        if (m_Buffer == nullptr)
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVIX_FREE(kMemFile, m_Buffer);
}

// All or nothing: a failed growth returns 0 before any member changes, so what was written earlier
// stays readable.
uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    if (count == 0)
        return 0;
    if (uint64_t(m_WritePosition) + count >= m_Capacity)
    {
        // One step is enough, since the growth is never smaller than count: with capacity 4096 and
        // position 4090, 100 bytes give 8192 and 5000 bytes give 4096 + 10000 = 14096. The sum is
        // 64-bit so that the limit below sees a total that 32 bits would wrap.
        const uint64_t growth = count <= kGrowStep ? kGrowStep : uint64_t(count) * 2;
        const uint64_t capacity = uint64_t(m_Capacity) + growth;
        if (capacity > 0xFFFFFFFFu)
        {
            ErrorString("A cooking stream cannot grow past 4 GB.");
            return 0;
        }
        uint8_t* buffer = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemFile, size_t(capacity), 16));
        if (buffer == nullptr)
            return 0;
        if (m_WritePosition > 0)
            std::memcpy(buffer, m_Buffer, m_WritePosition);
        // Bytes handed in by the caller are left alone here; from now on the stream writes to its
        // own copy and frees that.
        if (m_OwnsBuffer && m_Buffer != nullptr)
            ORVIX_FREE(kMemFile, m_Buffer);
        m_Buffer = buffer;
        m_Capacity = uint32_t(capacity);
        m_OwnsBuffer = true;
    }
    std::memcpy(m_Buffer + m_WritePosition, source, count);
    m_WritePosition += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    const uint32_t available = m_WritePosition > m_ReadPosition ? m_WritePosition - m_ReadPosition : 0;
    const uint32_t copied = std::min(count, available);
    if (copied > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, copied);
    m_ReadPosition += copied;
    return copied;
}
