// Atomically reference-counted records shared between threads, and the record behind weak pointers.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// Created with one reference (the creator's). The record must come from ORVIX_NEW with the label
// that is later passed to Release, since the last Release frees it with that label.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the record and frees it with the label.
    void Release(MemLabelId label)
    {
        // Acquire-release so every write another holder made before its Release is visible to
        // the thread that runs the destructor.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            OrvixDelete(this, label);
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_RefCount;
};

// What every weak pointer to one object shares: the object, cleared when it goes away, so a weak
// pointer outliving its target reads null instead of a dangling address. Subclasses per target
// type give the typed access.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(void* object) : m_Object(object) {}

    virtual void* GetTarget() const = 0;

    void* GetObject() const { return m_Object; }
    // The target's destructor calls this.
    void ClearObject() { m_Object = nullptr; }

protected:
    void* m_Object;
};
