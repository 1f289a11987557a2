// The blob allocator every transfer kind carries: an asset that owns a constant blob sets it to its
// own allocator for the duration of its transfer, and the blob records allocate what they read from
// it. The transfer framework only holds the pointer; the allocator is the animation runtime's.
#pragma once

namespace kinetra
{
namespace memory
{
    class Allocator;
}
}

class BlobAllocatorSlot
{
public:
    kinetra::memory::Allocator* GetBlobAllocator() const { return m_BlobAllocator; }
    // Answers the allocator it replaces, so the caller can put it back.
    kinetra::memory::Allocator* SetBlobAllocator(kinetra::memory::Allocator* allocator)
    {
        kinetra::memory::Allocator* previous = m_BlobAllocator;
        m_BlobAllocator = allocator;
        return previous;
    }

private:
    kinetra::memory::Allocator* m_BlobAllocator = nullptr;
};
