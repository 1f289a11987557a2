// The software Metal layer's object model: counted references with an autorelease pool, class
// objects that make instances by name, the null-safe message send, and the validation log that
// every misuse of the layer reaches. Shaped only by what the engine's Metal device sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace mtl
{
    class Class;

    class Object
    {
    public:
        Object() = default;
        virtual ~Object();
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        void RetainObject() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
        // Destroys the object when the last reference goes.
        void ReleaseObject();
        int32_t GetRetainCount() const { return m_RefCount.load(std::memory_order_relaxed); }
        // The class object it was made from; null for objects the layer makes itself.
        const Class* GetClass() const { return m_Class; }
        void SetClass(const Class* cls) { m_Class = cls; }

    private:
        std::atomic<int32_t> m_RefCount{1};
        const Class* m_Class = nullptr;
    };

    // Messages to null do nothing: retain and autorelease answer null, release is ignored.
    template<class T> T* Retain(T* object)
    {
        if (object != nullptr)
            object->RetainObject();
        return object;
    }
    inline void Release(Object* object)
    {
        if (object != nullptr)
            object->ReleaseObject();
    }
    // Hands one reference to the calling thread's pool, released at its next drain.
    Object* AutoreleaseObject(Object* object);
    template<class T> T* Autorelease(T* object)
    {
        AutoreleaseObject(object);
        return object;
    }
    // Releases everything the calling thread autoreleased since the last drain.
    void DrainAutoreleasePool();
    size_t GetAutoreleasedCount();

    // A strong slot: retains the new value before releasing the old one.
    template<class T> void Assign(T*& slot, T* value)
    {
        Retain(value);
        Release(slot);
        slot = value;
    }

    // Sends a message to an object that may be null; null answers the result type's zero.
    template<class T, class U, class R, class... P, class... A>
    R Send(T* object, R (U::*method)(P...), A&&... args)
    {
        if (object == nullptr)
            return R();
        return (object->*method)(std::forward<A>(args)...);
    }
    template<class T, class U, class R, class... P, class... A>
    R Send(const T* object, R (U::*method)(P...) const, A&&... args)
    {
        if (object == nullptr)
            return R();
        return (object->*method)(std::forward<A>(args)...);
    }

    // A class object of the framework bundle: `alloc`/`init` and `new` make an instance (one
    // reference, owned by the caller).
    class Class
    {
    public:
        typedef Object* (*MakeFunction)();
        Class(const char* name, MakeFunction make) : m_Name(name), m_Make(make) {}
        const char* GetName() const { return m_Name; }
        Object* New() const;

    private:
        const char* m_Name;
        MakeFunction m_Make;
    };

    // `new` on a class that may be null, answering the instance as T (null when the class makes
    // another kind of object).
    template<class T> T* New(const Class* cls)
    {
        if (cls == nullptr)
            return nullptr;
        Object* object = cls->New();
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr)
            Release(object);
        return typed;
    }

    // Misuse of the layer, in the manner of the real API's validation: logged through the handler
    // and counted. Tests fail on a non-zero count.
    typedef void (*ValidationHandler)(const char* message);
    void SetValidationHandler(ValidationHandler handler);
    void ReportValidationError(const std::string& message);
    int32_t GetValidationErrorCount();
    void ResetValidationErrorCount();
    std::string GetLastValidationError();
}
