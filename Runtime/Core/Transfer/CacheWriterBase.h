// The block sink under every CachedWriter: hands out fixed-size writable blocks.
#pragma once

#include <cstddef>
#include <cstdint>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once with the number of bytes written; false when the data could not be kept.
    virtual bool CompleteWriting(uint64_t size) = 0;
    // Makes the block writable and gives its first byte and its end; false when it cannot be had.
    virtual bool LockCacheBlock(int64_t block, uint8_t*& outStart, uint8_t*& outEnd) = 0;
    virtual void UnlockCacheBlock(int64_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual uint64_t GetLength() const = 0;
    // The sink's bytes when they are one block of memory; otherwise an error and null.
    virtual void* GetAddressOfMemory() = 0;
};
