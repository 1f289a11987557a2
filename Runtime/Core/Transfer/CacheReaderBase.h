// The block source under every CachedReader: hands out fixed-size blocks of one byte source.
#pragma once

#include <cstddef>
#include <cstdint>

// Block i covers the source's bytes [i * block size, (i + 1) * block size).
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();

    // Copies `size` bytes from `position` into destination, bypassing the block cache. False, with
    // an error logged, when the source does not hold all of them or they could not be read; the
    // destination's contents are then unspecified.
    virtual bool DirectRead(void* destination, uint64_t position, uint64_t size) = 0;
    // Makes the block resident and locked and gives its first byte and the end of its valid bytes.
    // A block at or past the end of the source is valid and empty. False, with an error logged, when
    // the block's bytes could not be read: the range is then empty and must not be taken as data.
    virtual bool LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd) = 0;
    virtual void UnlockCacheBlock(int64_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    // A text naming the source (a path), for messages.
    virtual const char* GetSourceName() const = 0;
    virtual uint64_t GetLength() const = 0;
    // The source's bytes when they are one block of memory; otherwise an error and null.
    virtual const void* GetAddressOfMemory() = 0;
};

// Block-by-block copy through LockCacheBlock. False, logged, when the range runs past the end of the
// source or a block could not be read; bytes that could not be copied are zeroed.
bool ReadThroughBlocks(CacheReaderBase& cacher, void* destination, uint64_t position, uint64_t size);
