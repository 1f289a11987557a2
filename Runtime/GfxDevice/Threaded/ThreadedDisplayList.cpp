/*
 * Keeps its own copy of a recorded command sequence and writes patch values into a separate output
 * copy, so the recording stays unchanged from one replay to the next.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, size_t size)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size)
{
}

void ThreadedDisplayList::Patch(const void* values, uint32_t valueBytes, std::vector<uint8_t>& out) const
{
    out = m_Bytes;
    const uint8_t* cursor = static_cast<const uint8_t*>(values);
    const uint8_t* end = cursor + (values != nullptr ? valueBytes : 0);
    while (end - cursor >= 8)
    {
        uint32_t offset = 0;
        uint32_t size = 0;
        std::memcpy(&offset, cursor, 4);
        std::memcpy(&size, cursor + 4, 4);
        cursor += 8;
        // A size of 5 takes up 8 bytes in the stream, while only 5 are copied.
        const size_t padded = (size_t(size) + 3) & ~size_t(3);
        // A cut-off last record ends the walk; patches already applied stay in out.
        if (size_t(end - cursor) < padded)
            break;
        if (size_t(offset) + size <= out.size())
            std::memcpy(out.data() + offset, cursor, size);
        cursor += padded;
    }
}
