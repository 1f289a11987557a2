// The one 8 MB LZMA dictionary block that consecutive archives share, and the decoder's allocator
// functions over it.
#pragma once

#include <cstddef>
#include <cstdint>

enum : size_t
{
    kSharedDictionarySize = 8 * 1024 * 1024,
};

// The decoder's allocation functions (the shape of the LZMA decoder's ISzAlloc): an allocation of
// exactly kSharedDictionarySize takes the shared block while no other decoder has it (creating it on
// first use); any other size, or a second decoder at the same time, gets a fresh block. Freeing the
// shared block only marks it free again. Any thread.
void* SharedDictionaryAllocate(void* allocator, size_t size);
void SharedDictionaryFree(void* allocator, void* address);

// How many blocks of kSharedDictionarySize were allocated since start (the shared one counted once).
uint32_t GetDictionaryBlockAllocationCount();

// Frees the shared block when no decoder holds it; it is made again on next use. Called at shut-down.
void CleanupSharedDictionaryBuffer();
