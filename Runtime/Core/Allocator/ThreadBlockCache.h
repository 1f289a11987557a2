// Each thread's caches of small system blocks released by the default heaps and by the global
// operator delete (one cache each): a block freed here is kept for the next request of its size
// class instead of going back to the C library, so allocate and release pairs stay on the thread.
// Cached blocks are nobody's (their owner's record has dropped them); they go back to the C library
// when the thread ends or cleans up.
#pragma once

#include <cstddef>
#include <cstdint>

struct ThreadBlockCache
{
    // Requests up to 1 KB in 16-byte classes; a class holds at most kClassCapacity blocks and a
    // thread at most kCapacityBytes of system blocks.
    static constexpr size_t kMaxSize = 1024;
    static constexpr size_t kClassCount = kMaxSize / 16 + 1;
    static constexpr uint32_t kClassCapacity = 64;
    static constexpr size_t kCapacityBytes = 256 * 1024;

    static constexpr size_t ClassOf(size_t size) { return (size + 15) >> 4; }
    // A class's system blocks hold a 16-aligned request of the class's size behind its header.
    static constexpr size_t SystemSizeOf(size_t sizeClass) { return sizeClass * 16 + 24; }

    // Blocks linked through their first word.
    void* m_Heads[kClassCount];
    uint32_t m_Counts[kClassCount];
    size_t m_Bytes;
    // 0 until the thread's exit hook is arranged, 1 while open, 2 once the thread is ending (its
    // hook has run: a block freed after that goes straight back to the C library).
    uint8_t m_State;

    void* Pop(size_t sizeClass)
    {
        void* block = m_Heads[sizeClass];
        if (block != nullptr)
        {
            m_Heads[sizeClass] = *static_cast<void**>(block);
            --m_Counts[sizeClass];
            m_Bytes -= SystemSizeOf(sizeClass);
        }
        return block;
    }

    bool Push(size_t sizeClass, void* block)
    {
        if (m_State != 1 && !ArrangeReleaseAtExit())
            return false;
        return PushIfOpen(sizeClass, block);
    }

    // Push once the thread's exit hook is arranged (false before, as when the class or the cache
    // is full): a call-free check for callers that arrange the hook out of line.
    bool PushIfOpen(size_t sizeClass, void* block)
    {
        if (m_State != 1 || m_Counts[sizeClass] >= kClassCapacity || m_Bytes + SystemSizeOf(sizeClass) > kCapacityBytes)
            return false;
        *static_cast<void**>(block) = m_Heads[sizeClass];
        m_Heads[sizeClass] = block;
        ++m_Counts[sizeClass];
        m_Bytes += SystemSizeOf(sizeClass);
        return true;
    }

    // Frees every block of this cache.
    void Release();
    // Frees every block of the calling thread's default-heap cache.
    static void ReleaseCurrent();
    // The calling thread's caches: the default heaps', and the global operators'.
    static ThreadBlockCache& Current();
    static ThreadBlockCache& CurrentNewDelete();

private:
    // False once the thread is ending.
    bool ArrangeReleaseAtExit();
};

namespace ThreadBlockCacheSlot
{
    // Zero-initialised and trivially destructible: reached without a thread-local wrapper. The
    // thread's exit hook is a key destructor (see ArrangeReleaseAtExit).
    inline thread_local ThreadBlockCache t_Cache;
    inline thread_local ThreadBlockCache t_NewDeleteCache;
}

inline ThreadBlockCache& ThreadBlockCache::Current()
{
    return ThreadBlockCacheSlot::t_Cache;
}

inline ThreadBlockCache& ThreadBlockCache::CurrentNewDelete()
{
    return ThreadBlockCacheSlot::t_NewDeleteCache;
}
