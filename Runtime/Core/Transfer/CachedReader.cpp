// The slow paths of the cached reader: block changes, whole-block reads, bounds and resource images.
#include "Runtime/Core/Transfer/CachedReader.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/CacheReaderBase.h"

CachedReader::CachedReader()
    : m_Cursor(nullptr)
    , m_BlockStart(nullptr)
    , m_BlockEnd(nullptr)
    , m_BlockValidEnd(nullptr)
    , m_BlockPosition(0)
    , m_Cacher(nullptr)
    , m_SourceLength(0)
    , m_BlockIndex(-1)
    , m_BlockSize(0)
    , m_ReadStart(0)
    , m_ReadEnd(0)
    , m_FailurePosition(0)
    , m_FailedReadEnd(0)
    , m_OutOfBounds(false)
    , m_BlockLocked(false)
    , m_ResourceImageMode(false)
    , m_ActiveResourceImage(nullptr)
{
}

CachedReader::~CachedReader()
{
    UnlockBlock();
}

void CachedReader::InitReadKeptBlock(uint64_t position)
{
    // Where a fresh lock leaves the cursor, so a failure reports the same position.
    m_Cursor = m_BlockStart;
    // UpdateReadCache for a position in the locked block.
    if (!CheckRemaining(position, 0))
        return;
    const uint64_t offset = position - m_BlockPosition;
    if (offset > static_cast<uint64_t>(m_BlockEnd - m_BlockStart))
    {
        ReportCorruption();
        return;
    }
    m_Cursor = m_BlockStart + offset;
}

void CachedReader::InitReadNewBlock(CacheReaderBase& cacher, uint64_t position, uint64_t size)
{
    UnlockBlock();
    m_Cacher = &cacher;
    m_SourceLength = cacher.GetLength();
    m_BlockSize = cacher.GetBlockSize();
    m_ReadStart = position;
    m_ReadEnd = size > UINT64_MAX - position ? UINT64_MAX : position + size;
    m_OutOfBounds = false;
    m_Cursor = m_BlockStart = m_BlockEnd = m_BlockValidEnd = nullptr;
    if (m_BlockSize == 0)
    {
        // Nothing can be read from a source without blocks; every read reports and yields zeros.
        SetBlockIndex(0);
        ReportCorruption();
        return;
    }
    SetBlockIndex(static_cast<int64_t>(position / m_BlockSize));
    if (!LockBlock(m_BlockIndex))
        return;
    UpdateReadCache(position);
}

uint64_t CachedReader::End()
{
    if (m_Cacher == nullptr)
        return 0;
    const uint64_t position = GetPosition();
    CheckBounds(position, 0);
    UnlockBlock();
    SetBlockIndex(-1);
    m_Cursor = m_BlockStart = m_BlockEnd = m_BlockValidEnd = nullptr;
    return position;
}

uint64_t CachedReader::EndKeepingBlockSlow()
{
    if (m_Cacher == nullptr || m_OutOfBounds || !m_BlockLocked)
        return End();
    const uint64_t position = GetPosition();
    if (!CheckRemaining(position, 0))
    {
        // Reported; the block goes as End would let it go.
        UnlockBlock();
        SetBlockIndex(-1);
        m_Cursor = m_BlockStart = m_BlockEnd = m_BlockValidEnd = nullptr;
    }
    return position;
}

bool CachedReader::LockBlock(int64_t block)
{
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    if (!m_Cacher->LockCacheBlock(block, start, end))
    {
        // The cacher has logged why; its buffer must not be taken as data.
        ReportCorruption();
        m_Cursor = m_BlockStart = m_BlockEnd = m_BlockValidEnd = nullptr;
        return false;
    }
    SetBlockIndex(block);
    m_BlockLocked = true;
    const uint64_t blockPosition = m_BlockPosition;
    const uint64_t length = m_SourceLength;
    const uint64_t expected = blockPosition < length ? std::min<uint64_t>(m_BlockSize, length - blockPosition) : 0;
    const uint64_t valid = static_cast<uint64_t>(end - start);
    if (valid < expected)
    {
        m_Cursor = m_BlockStart = m_BlockEnd = m_BlockValidEnd = start;
        ReportCorruption();
        return false;
    }
    m_BlockStart = start;
    m_BlockValidEnd = start + expected;
    ClipBlockToRange();
    m_Cursor = start;
    return true;
}

void CachedReader::UnlockBlock()
{
    if (m_BlockLocked && m_Cacher != nullptr)
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
    m_BlockLocked = false;
}

void CachedReader::ReportCorruption(uint64_t failedReadEnd)
{
    if (m_OutOfBounds)
        return;
    m_FailurePosition = GetPosition();
    m_FailedReadEnd = std::max(failedReadEnd, m_FailurePosition);
    m_OutOfBounds = true;
    // No fast path can succeed from here on, so every later read takes the zero-filling slow path.
    m_BlockEnd = m_Cursor;
    const char* source = m_Cacher != nullptr ? m_Cacher->GetSourceName() : "";
    ErrorString(std::string("The file '") + source + "' is corrupted! Remove it and launch orvix again!\n[Position out of bounds!]");
}

bool CachedReader::CheckBounds(uint64_t position, uint64_t size)
{
    if (m_OutOfBounds)
        return false;
    const uint64_t length = m_Cacher != nullptr ? m_SourceLength : 0;
    // Written without position + size, which could wrap for a size taken from corrupt data.
    const bool pastSource = size > length || position > length - size;
    const bool pastRange = size > m_ReadEnd || position > m_ReadEnd - size;
    const bool beforeRange = position < m_ReadStart;
    if (pastSource || pastRange || beforeRange)
    {
        ReportCorruption(size > UINT64_MAX - position ? UINT64_MAX : position + size);
        return false;
    }
    return true;
}

uint64_t CachedReader::GetRemaining() const
{
    if (m_OutOfBounds || m_Cacher == nullptr)
        return 0;
    const uint64_t end = std::min(m_ReadEnd, m_SourceLength);
    const uint64_t position = GetPosition();
    return position < end ? end - position : 0;
}

void CachedReader::UpdateReadCache(uint64_t position)
{
    if (!CheckBounds(position, 0))
        return;
    const int64_t block = static_cast<int64_t>(position / m_BlockSize);
    if (block != m_BlockIndex || !m_BlockLocked)
    {
        UnlockBlock();
        if (!LockBlock(block))
            return;
    }
    const uint64_t offset = position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    if (offset > static_cast<uint64_t>(m_BlockEnd - m_BlockStart))
    {
        // Only a block whose valid bytes end early can leave the position outside it.
        ReportCorruption();
        return;
    }
    m_Cursor = m_BlockStart + offset;
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }

    size_t done = 0;
    const uint64_t inBlock = position % m_BlockSize;
    if (inBlock != 0)
    {
        const size_t head = static_cast<size_t>(std::min<uint64_t>(size, m_BlockSize - inBlock));
        ReadAcrossBlocks(out, head);
        done += head;
    }

    // Whole blocks go straight from the source into the destination.
    position = GetPosition();
    const uint64_t end = std::min<uint64_t>(position + (size - done), m_SourceLength);
    const uint64_t whole = end > position ? ((end - position) / m_BlockSize) * m_BlockSize : 0;
    if (whole > 0 && !m_OutOfBounds)
    {
        if (!m_Cacher->DirectRead(out + done, position, whole))
        {
            ReportCorruption();
            std::memset(out + done, 0, size - done);
            return;
        }
        done += static_cast<size_t>(whole);
        UpdateReadCache(position + whole);
    }

    while (done < size)
    {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, m_BlockSize));
        ReadAcrossBlocks(out + done, piece);
        done += piece;
    }
}

void CachedReader::ReadAcrossBlocks(void* destination, size_t size)
{
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t position = GetPosition();
    if (size > m_BlockSize || !CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        ReportCorruption();
        return;
    }
    UpdateReadCache(position);
    if (m_OutOfBounds)
    {
        std::memset(out, 0, size);
        return;
    }

    const size_t first = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    if (first != 0)
        std::memcpy(out, m_Cursor, first);
    if (first == size)
    {
        m_Cursor += size;
        return;
    }

    UpdateReadCache(position + size);
    const uint64_t blockPosition = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    if (m_OutOfBounds || blockPosition < position + first)
    {
        // The previous block ended early or the next one could not be had.
        std::memset(out + first, 0, size - first);
        ReportCorruption();
        return;
    }
    // Any gap between the blocks' valid bytes cannot be filled from the source.
    const size_t gap = static_cast<size_t>(blockPosition - (position + first));
    if (gap != 0)
    {
        std::memset(out + first, 0, size - first);
        ReportCorruption();
        return;
    }
    const size_t second = size - first;
    std::memcpy(out + first, m_BlockStart, second);
}

void CachedReader::ReadAtSlow(void* destination, size_t size, uint64_t position)
{
    UpdateReadCache(position);
    if (m_OutOfBounds)
    {
        std::memset(destination, 0, size);
        return;
    }
    Read(destination, size);
}

void CachedReader::Skip(uint64_t size)
{
    if (size <= static_cast<uint64_t>(m_BlockEnd - m_Cursor))
    {
        m_Cursor += size;
        return;
    }
    const uint64_t position = GetPosition();
    UpdateReadCache(size > UINT64_MAX - position ? UINT64_MAX : position + size);
}

void CachedReader::AlignSlow()
{
    const uint64_t position = GetPosition();
    const uint64_t aligned = (position + 3) & ~uint64_t(3);
    if (aligned != position)
        Skip(aligned - position);
}

void CachedReader::SetActiveResourceImage(ResourceImageGroup::Slot slot)
{
    m_ResourceImageMode = true;
    m_ActiveResourceImage = slot >= 0 && slot < ResourceImageGroup::kSlotCount ? m_ResourceImageGroup.images[slot] : nullptr;
}

const void* CachedReader::FetchResourceImageData(uint64_t offset, uint64_t size)
{
    const char* source = m_Cacher != nullptr ? m_Cacher->GetSourceName() : "";
    if (m_ActiveResourceImage == nullptr || m_ActiveResourceImage->GetData() == nullptr)
    {
        ErrorString(std::string("Resource image for '") + source + "' couldn't be loaded!");
        return nullptr;
    }
    const uint64_t imageSize = m_ActiveResourceImage->GetSize();
    if (size > imageSize || offset > imageSize - size)
    {
        ErrorString(Format("Resource image '%s' holds %llu bytes; a reference to %llu bytes at %llu from '%s' lies outside it",
            m_ActiveResourceImage->GetPath().c_str(), static_cast<unsigned long long>(imageSize),
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset), source));
        return nullptr;
    }
    return m_ActiveResourceImage->GetData() + offset;
}
