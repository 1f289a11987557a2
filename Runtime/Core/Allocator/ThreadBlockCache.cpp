// Release of the per-thread small block caches.
#include "Runtime/Core/Allocator/ThreadBlockCache.h"

#include <pthread.h>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace
{
    pthread_key_t s_ExitKey;
    pthread_once_t s_ExitKeyOnce = PTHREAD_ONCE_INIT;

    void ReleaseAtThreadExit(void* cache)
    {
        static_cast<ThreadBlockCache*>(cache)->m_State = 2;
        ThreadBlockCache::ReleaseCurrent();
    }

    void CreateExitKey()
    {
        pthread_key_create(&s_ExitKey, ReleaseAtThreadExit);
    }
}

bool ThreadBlockCache::ArrangeReleaseAtExit()
{
    if (m_State == 2)
        return false;
    // A key's destructor runs only for a non-null value: the cache itself.
    pthread_once(&s_ExitKeyOnce, CreateExitKey);
    if (pthread_setspecific(s_ExitKey, this) != 0)
        return false;
    m_State = 1;
    return true;
}

void ThreadBlockCache::ReleaseCurrent()
{
    ThreadBlockCache& cache = Current();
    for (size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
    {
        while (void* block = cache.Pop(sizeClass))
            LowLevelAllocator::Free(block);
    }
}
