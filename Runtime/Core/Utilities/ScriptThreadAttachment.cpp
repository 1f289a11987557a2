// The per-thread attachment table, under one lock.
#include "Runtime/Core/Utilities/ScriptThreadAttachment.h"

#include <pthread.h>

#include "Runtime/Core/Threads/Mutex.h"

namespace
{
    // Keeps a fixed table of attached threads, each with a nesting count. Attach and detach look
    // up the calling thread's entry under one mutex, and call the installed hooks only when a
    // thread first attaches or its count returns to 0. Each successful attach needs one detach on
    // the same thread, which the scope class pairs up.
    struct AttachedThread
    {
        pthread_t thread;
        void* attachment;
        int count;
    };

    ScriptThreadHooks s_ScriptThreadHooks = { nullptr, nullptr };
    // Static storage starts zeroed, and count 0 marks a free entry.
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
            // The count is tested first because a free entry's thread field is unset or left from
            // an earlier owner.
            if (entry.count > 0 && pthread_equal(entry.thread, self))
                return &entry;
        }
        return nullptr;
    }
}

void SetScriptThreadHooks(const ScriptThreadHooks* hooks)
{
    Mutex::AutoLock lock(TableMutex());
    s_ScriptThreadHooks = hooks != nullptr ? *hooks : ScriptThreadHooks{ nullptr, nullptr };
}

void* AttachCurrentThreadToScripting()
{
    Mutex::AutoLock lock(TableMutex());
    if (AttachedThread* entry = FindCurrent())
    {
        ++entry->count;
        return entry->attachment;
    }
    // Reached only when the thread has no entry, so a thread never holds two.
    for (AttachedThread& entry : s_Threads)
    {
        if (entry.count != 0)
            continue;
        // Runs with the table locked, so other threads' attach and detach calls wait for the hook.
        void* attachment = s_ScriptThreadHooks.attach != nullptr ? s_ScriptThreadHooks.attach() : nullptr;
        // Nothing has been written to the entry yet, so a refusal leaves it free.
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
    // After two attaches the count goes 2, 1, 0: the first detach only counts down, the second
    // calls the hook and frees the entry.
    if (--entry->count == 0)
    {
        if (s_ScriptThreadHooks.detach != nullptr)
            s_ScriptThreadHooks.detach(entry->attachment);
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
    // A failed attach took no count, so there is none to give back.
    if (m_Attachment != nullptr)
        DetachCurrentThreadFromScripting();
}

bool RunWithScriptThreadAttached(void (*work)(void* userData), void* userData)
{
    ScriptThreadAttachScope scope;
    // On failure work is never called; otherwise the scope detaches after work returns.
    if (!scope.IsAttached())
        return false;
    work(userData);
    return true;
}
