// One-block memory file data: growth by doubling, borrowed buffers clipped at their end.
#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label)
    : MemoryFileData(label)
    , m_Bytes(nullptr)
    , m_Size(0)
    , m_Capacity(0)
    , m_Borrowed(false)
{
}

// Null bytes give an empty file whatever length says. For borrowed bytes, length becomes a
// capacity that never changes.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length, bool takeOwnership)
    : MemoryFileData(label)
    , m_Bytes(static_cast<uint8_t*>(bytes))
    , m_Size(bytes != nullptr ? length : 0)
    , m_Capacity(bytes != nullptr ? length : 0)
    , m_Borrowed(!takeOwnership)
{
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (!m_Borrowed && m_Bytes != nullptr)
        FreeLabeled(m_Bytes, m_Label);
}

// The mutex stays held until UnlockData, also when an empty file returns null. The pointer is the
// block itself, so there is no copy for UnlockData to free.
void* SingleBlockMemoryFileData::LockData()
{
    m_Mutex.Lock();
    return m_Size != 0 ? m_Bytes : nullptr;
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - offset);
    std::memcpy(destination, m_Bytes + offset, size_t(count));
    return count;
}

// Changes only the block and its capacity, never m_Size. Borrowed bytes cannot grow, since
// reallocating would take over memory the caller still owns. On failure the members keep their
// values.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (m_Borrowed || capacity > uint64_t(SIZE_MAX))
        return false;
    void* grown = m_Bytes == nullptr
        ? AllocateLabeled(size_t(capacity), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
        : ReallocateLabeled(m_Bytes, size_t(capacity), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (grown == nullptr)
        return false;
    m_Bytes = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || size > UINT64_MAX - offset)
        return 0;
    if (m_Borrowed)
    {
        if (offset >= m_Capacity)
            return 0;
        // A borrowed buffer of 100 bytes takes 10 of 20 bytes written at offset 90, and the caller
        // sees the short count.
        size = std::min(size, m_Capacity - offset);
    }

    const uint64_t end = offset + size;
    // Doubling keeps repeated appends from reallocating each time; if that much is refused, the
    // exact end is tried. From a capacity of 100, a write ending at 120 asks for 200, then for
    // 120. A clipped borrowed write needs no growth.
    if (end > m_Capacity && !Reserve(std::max(end, m_Capacity * 2)) && !Reserve(end))
        return 0;
    // A write past the end leaves a gap that must read as zeros, not as old bytes.
    if (offset > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(offset - m_Size));
    std::memcpy(m_Bytes + offset, source, size_t(size));
    // Borrowed bytes grow the size too, or a file truncated on open would lose what is written next.
    m_Size = std::max(m_Size, end);
    return size;
}

bool SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > m_Capacity && !Reserve(size))
        return false;
    // Shrinking keeps the capacity and the old bytes, so growing back has to clear them before
    // they become part of the file.
    if (size > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(size - m_Size));
    m_Size = size;
    return true;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}
