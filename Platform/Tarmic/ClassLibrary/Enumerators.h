// IEnumerator, IEnumerable and IDisposable, and script coroutines as C++20 coroutines whose
// frames live on the collector's heap.
#pragma once

#include <coroutine>
#include <exception>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInvoke.h"

namespace System
{
    struct IDisposable : TarmicObject
    {
        TARMIC_INTERFACE(IDisposable, "System", "IDisposable")
        TARMIC_ABSTRACT_METHOD(Dispose, void())
    };

    namespace Collections
    {
        struct IEnumerator : TarmicObject
        {
            TARMIC_INTERFACE(IEnumerator, "System.Collections", "IEnumerator")
            TARMIC_ABSTRACT_METHOD(MoveNext, bool())
            TARMIC_ABSTRACT_METHOD(get_Current, TarmicObject*())
            TARMIC_ABSTRACT_METHOD(Reset, void())
        };

        struct IEnumerable : TarmicObject
        {
            TARMIC_INTERFACE(IEnumerable, "System.Collections", "IEnumerable")
            TARMIC_ABSTRACT_METHOD(GetEnumerator, IEnumerator*())
        };
    }
}

namespace Tarmic
{
    // The enumerator object of a script coroutine. MoveNext resumes the frame up to its next
    // co_yield; an exception in the body ends it and propagates out of MoveNext.
    struct IteratorObject : TarmicObject
    {
        TARMIC_CLASS(IteratorObject, TarmicObject, "Tarmic", "Iterator", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(Tarmic::GCPointer, m_Frame, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, m_Current, Tarmic::kFieldPrivate)
        // 0 suspended, 1 running, 2 finished.
        TARMIC_FIELD(int32_t, m_State, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)
        TARMIC_FINALIZER(Finalize)

        bool MoveNext();
        TarmicObject* get_Current() { return m_Current; }
        // Script iterators cannot restart.
        void Reset();
        // Ends the body early, running the destructors of its suspended locals.
        void Dispose();
        void Finalize();
    };

    // Return type of a script coroutine body:
    //   Tarmic::Coroutine Blink(Light* light) { for (;;) { light->Toggle(); co_yield nullptr; } }
    // The call creates the frame and hands back its enumerator; the body starts at MoveNext.
    class Coroutine
    {
    public:
        struct promise_type
        {
            IteratorObject* m_Iterator = nullptr;
            TarmicObject* m_Current = nullptr;
            std::exception_ptr m_Exception;

            // Frames are scanned by the collector: suspended locals keep their objects alive.
            static void* operator new(size_t size);
            static void operator delete(void*) noexcept {}

            Coroutine get_return_object();
            std::suspend_always initial_suspend() noexcept { return {}; }
            std::suspend_always final_suspend() noexcept { return {}; }
            std::suspend_always yield_value(TarmicObject* value) noexcept
            {
                m_Current = value;
                return {};
            }
            void return_void() noexcept {}
            void unhandled_exception() noexcept { m_Exception = std::current_exception(); }
        };

        explicit Coroutine(IteratorObject* iterator) : m_Iterator(iterator) {}
        IteratorObject* Enumerator() const { return m_Iterator; }
        operator IteratorObject*() const { return m_Iterator; }
        operator TarmicObject*() const { return m_Iterator; }

    private:
        IteratorObject* m_Iterator;
    };
}

TARMIC_EXTERN_TABLE(System::IDisposable)
TARMIC_EXTERN_TABLE(System::Collections::IEnumerator)
TARMIC_EXTERN_TABLE(System::Collections::IEnumerable)
TARMIC_EXTERN_TABLE(Tarmic::IteratorObject)
