// Header of blocks taken straight from the system (the default allocator and large heap blocks).
// The pointer-sized word just below the user pointer holds (requested size << 1) | padding flag;
// when the user pointer had to move up for alignment, the word below the header holds the padding
// length and the rest of the padding is filled with 0xAA. The header is one pointer-sized word so
// sizes are not limited to 32 bits; system blocks must be aligned to that word (malloc's are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/AllocationSize.h"

struct AllocationHeader
{
    typedef uintptr_t Word;
    static constexpr size_t kSize = sizeof(Word);
    static constexpr uint8_t kPaddingFill = 0xAA;

    // System block size for a request: size + alignment + header - 1; false when it cannot exist.
    static bool GetSystemSize(size_t size, size_t align, size_t& outSystemSize)
    {
        if (size > (SIZE_MAX >> 1))
            return false;
        return CheckedSizeSum(size, align, kSize - 1, outSystemSize);
    }

    // Places the user pointer in a system block from GetSystemSize and writes the header.
    static void* Write(void* systemBlock, size_t size, size_t align)
    {
        char* base = static_cast<char*>(systemBlock);
        char* user = AlignPointerUp(base + kSize, align);
        WriteAt(base, user, size);
        return user;
    }

    // Rewrites the header of a block whose user pointer is already chosen.
    static void WriteAt(void* systemBlock, void* userPtr, size_t size)
    {
        char* base = static_cast<char*>(systemBlock);
        char* user = static_cast<char*>(userPtr);
        Word padding = Word(user - base) - kSize;
        Word header = (Word(size) << 1) | (padding != 0 ? 1 : 0);
        memcpy(user - kSize, &header, kSize);
        if (padding != 0)
        {
            memcpy(user - 2 * kSize, &padding, kSize);
            // The common 16-aligned case has no fill bytes: no call for nothing.
            if (padding > kSize)
                memset(base, kPaddingFill, padding - kSize);
        }
    }

    static Word GetHeaderWord(const void* userPtr)
    {
        Word header;
        memcpy(&header, static_cast<const char*>(userPtr) - kSize, kSize);
        return header;
    }

    static size_t GetRequestedSize(const void* userPtr) { return size_t(GetHeaderWord(userPtr) >> 1); }

    static size_t GetPadding(const void* userPtr)
    {
        if ((GetHeaderWord(userPtr) & 1) == 0)
            return 0;
        Word padding;
        memcpy(&padding, static_cast<const char*>(userPtr) - 2 * kSize, kSize);
        return size_t(padding);
    }

    static void* GetSystemBlock(const void* userPtr)
    {
        return const_cast<char*>(static_cast<const char*>(userPtr)) - GetPadding(userPtr) - kSize;
    }
};
