// The per-thread attachment table, under one lock.
#include "Runtime/Tarmic/ScriptThreadAttachment.h"

#include <pthread.h>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Tarmic/ScriptingGC.h"

namespace
{
    // Keeps a small fixed table that maps native threads to their script runtime attachments, with
    // a nesting count for each. Attach and detach both take the table lock, look for the calling
    // thread's entry, and change its count; the runtime is called only for the first attach and
    // the last detach. Each successful attach therefore needs one detach on the same thread, which
    // ScriptThreadAttachScope pairs up and RunWithScriptThreadAttached builds on.
    struct AttachedThread
    {
        pthread_t thread;
        void* attachment;
        // Above 0 while the entry is in use; 0 marks it as free, whatever the thread field still
        // holds.
        int count;
    };

    AttachedThread s_Threads[kMaxScriptAttachedThreads];

    // Made on first use, before any second thread can ask (start-up attaches nothing itself, so the
    // thread-safe static initialisation is what guards it).
    Mutex& TableMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    AttachedThread* FindCurrent()
    {
        const pthread_t self = pthread_self();
        for (AttachedThread& entry : s_Threads)
        {
            // The count is tested first because a released entry keeps its old thread value, which
            // must not match again.
            if (entry.count > 0 && pthread_equal(entry.thread, self))
                return &entry;
        }
        return nullptr;
    }
}

void* AttachCurrentThreadToScripting()
{
    Mutex::AutoLock lock(TableMutex());
    if (AttachedThread* entry = FindCurrent())
    {
        ++entry->count;
        return entry->attachment;
    }
    for (AttachedThread& entry : s_Threads)
    {
        if (entry.count != 0)
            continue;
        // The entry is filled in only after the runtime has attached the thread, so a failure
        // leaves it free.
        void* attachment = Tarmic::RuntimeIsRunning() ? ScriptingThreadAttach(ScriptingGetDomain()) : nullptr;
        if (attachment == nullptr)
            return nullptr;
        entry.thread = pthread_self();
        entry.attachment = attachment;
        entry.count = 1;
        return attachment;
    }
    return nullptr;
}

bool DetachCurrentThreadFromScripting()
{
    Mutex::AutoLock lock(TableMutex());
    AttachedThread* entry = FindCurrent();
    if (entry == nullptr)
        return false;
    if (--entry->count == 0)
    {
        ScriptingThreadDetach(static_cast<ScriptingThreadPtr>(entry->attachment));
        entry->attachment = nullptr;
    }
    return true;
}

ScriptThreadAttachScope::ScriptThreadAttachScope()
    : m_Attachment(AttachCurrentThreadToScripting())
{
}

ScriptThreadAttachScope::~ScriptThreadAttachScope()
{
    if (m_Attachment != nullptr)
        DetachCurrentThreadFromScripting();
}

bool RunWithScriptThreadAttached(void (*work)(void* userData), void* userData)
{
    // Lives until after the work returns, so the thread stays attached throughout it.
    ScriptThreadAttachScope scope;
    if (!scope.IsAttached())
        return false;
    work(userData);
    return true;
}
