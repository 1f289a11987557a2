// The shared block-by-block read of every block source.
#include "Runtime/Core/Transfer/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

CacheReaderBase::~CacheReaderBase() {}

bool ReadThroughBlocks(CacheReaderBase& cacher, void* destination, uint64_t position, uint64_t size)
{
    if (size == 0)
        return true;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t length = cacher.GetLength();
    if (size > length || position > length - size)
    {
        ErrorString(Format("Reading %llu bytes at %llu runs past the end of '%s' (%llu bytes)",
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(position), cacher.GetSourceName(),
            static_cast<unsigned long long>(length)));
        std::memset(out, 0, size);
        return false;
    }

    const uint64_t blockSize = cacher.GetBlockSize();
    const uint64_t end = position + size;
    bool complete = true;
    for (uint64_t block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        const uint64_t blockBegin = block * blockSize;
        const uint64_t copyBegin = std::max(position, blockBegin);
        const uint64_t copyEnd = std::min(end, blockBegin + blockSize);
        const uint8_t* start = nullptr;
        const uint8_t* validEnd = nullptr;
        const bool locked = cacher.LockCacheBlock(static_cast<int64_t>(block), start, validEnd);
        const uint64_t valid = locked ? static_cast<uint64_t>(validEnd - start) : 0;
        // A block that holds fewer bytes than the source's length promises is as bad as a failed one.
        const uint64_t available = blockBegin + valid > copyBegin ? std::min(copyEnd, blockBegin + valid) - copyBegin : 0;
        if (available > 0)
            std::memcpy(out + (copyBegin - position), start + (copyBegin - blockBegin), available);
        if (available < copyEnd - copyBegin)
        {
            std::memset(out + (copyBegin - position) + available, 0, copyEnd - copyBegin - available);
            complete = false;
        }
        if (locked)
            cacher.UnlockCacheBlock(static_cast<int64_t>(block));
    }
    if (!complete)
        ErrorString(Format("Could not read %llu bytes at %llu of '%s'", static_cast<unsigned long long>(size),
            static_cast<unsigned long long>(position), cacher.GetSourceName()));
    return complete;
}
