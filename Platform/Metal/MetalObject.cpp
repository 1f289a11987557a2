// Counted references, the per-thread autorelease pool and the validation log.
#include "Platform/Metal/MetalObject.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace mtl
{
    namespace
    {
        // Each entry owns one reference, so an object autoreleased twice sits here twice and is
        // released twice.
        thread_local std::vector<Object*> t_Pool;
        std::atomic<int32_t> s_ValidationErrors{0};
        std::atomic<ValidationHandler> s_Handler{nullptr};
        std::mutex s_LastErrorMutex;
        std::string s_LastError;
    }

    Object::~Object() = default;

    void Object::ReleaseObject()
    {
        // fetch_sub returns the count before the subtraction: 2 leaves one owner, 1 means this was
        // the last. Acquire-release ordering lets the destructor see writes other threads made
        // before their releases.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    Object* AutoreleaseObject(Object* object)
    {
        if (object != nullptr)
            t_Pool.push_back(object);
        return object;
    }

    void DrainAutoreleasePool()
    {
        // Releasing may autorelease again (an object whose destructor hands off another one).
        while (!t_Pool.empty())
        {
            // Swapping into a local keeps the iteration valid when a destructor autoreleases: the
            // new entry lands in t_Pool and the outer loop takes it next round.
            std::vector<Object*> pool;
            pool.swap(t_Pool);
            for (Object* object : pool)
                object->ReleaseObject();
        }
    }

    size_t GetAutoreleasedCount()
    {
        return t_Pool.size();
    }

    Object* Class::New() const
    {
        Object* object = m_Make != nullptr ? m_Make() : nullptr;
        if (object != nullptr)
            object->SetClass(this);
        return object;
    }

    void SetValidationHandler(ValidationHandler handler)
    {
        s_Handler.store(handler);
    }

    void ReportValidationError(const std::string& message)
    {
        s_ValidationErrors.fetch_add(1);
        {
            // The inner scope unlocks before the handler runs, so a handler can call
            // GetLastValidationError without deadlocking on this non-recursive mutex.
            std::lock_guard<std::mutex> lock(s_LastErrorMutex);
            s_LastError = message;
        }
        if (ValidationHandler handler = s_Handler.load())
            handler(message.c_str());
        else
            std::fprintf(stderr, "Metal validation error: %s\n", message.c_str());
    }

    int32_t GetValidationErrorCount()
    {
        return s_ValidationErrors.load();
    }

    // Clears the count but keeps the last message.
    void ResetValidationErrorCount()
    {
        s_ValidationErrors.store(0);
    }

    std::string GetLastValidationError()
    {
        // The returned copy is made while the lock is still held.
        std::lock_guard<std::mutex> lock(s_LastErrorMutex);
        return s_LastError;
    }
}
