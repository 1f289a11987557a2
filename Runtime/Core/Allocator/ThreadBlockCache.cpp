// Release of the per-thread small block caches.
#include "Runtime/Core/Allocator/ThreadBlockCache.h"

#include <initializer_list>
#include <pthread.h>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace
{
    pthread_key_t s_ExitKey;
    pthread_once_t s_ExitKeyOnce = PTHREAD_ONCE_INIT;

    // One key serves both caches of a thread, whichever arranged it last: both close and empty.
    void ReleaseAtThreadExit(void*)
    {
        for (ThreadBlockCache* cache : { &ThreadBlockCache::Current(), &ThreadBlockCache::CurrentNewDelete() })
        {
            cache->m_State = 2;
            cache->Release();
        }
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

void ThreadBlockCache::Release()
{
    for (size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
    {
        while (void* block = Pop(sizeClass))
            LowLevelAllocator::Free(block);
    }
}

void ThreadBlockCache::ReleaseCurrent()
{
    Current().Release();
}
