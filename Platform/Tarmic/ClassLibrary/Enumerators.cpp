// Script coroutine enumerators over C++20 coroutine frames.
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace
    {
        typedef std::coroutine_handle<Coroutine::promise_type> Handle;

        // Valid only while m_Frame holds an address; MoveNext and Dispose test it for null before
        // they call this.
        Handle FrameOf(IteratorObject* iterator)
        {
            return Handle::from_address(iterator->m_Frame.m_Pointer);
        }
    }

    // Raising here keeps the coroutine from building its promise in a null frame. The matching
    // operator delete does nothing, so destroying a frame runs its destructors and leaves the
    // memory to the collector.
    void* Coroutine::promise_type::operator new(size_t size)
    {
        void* frame = AllocateScanned(size);
        if (frame == nullptr)
            RaiseByName(GetCoreLibrary(), "System", "OutOfMemoryException", "A coroutine frame could not be allocated.");
        return frame;
    }

    Coroutine Coroutine::promise_type::get_return_object()
    {
        IteratorObject* iterator = static_cast<IteratorObject*>(ObjectNew(IteratorObject::Class()));
        if (iterator == nullptr)
            RaiseByName(GetCoreLibrary(), "System", "OutOfMemoryException", "A coroutine enumerator could not be allocated.");
        // Frame and enumerator point at each other: MoveNext reaches the body through m_Frame, and
        // m_Iterator in the scanned frame refers back to the enumerator.
        iterator->m_Frame.m_Pointer = Handle::from_promise(*this).address();
        m_Iterator = iterator;
        return Coroutine(iterator);
    }

    bool IteratorObject::MoveNext()
    {
        if (m_State == 2 || m_Frame.m_Pointer == nullptr)
            return false;
        if (m_State == 1)
            RaiseInvalidOperation("A coroutine cannot be resumed from inside itself.");
        Handle frame = FrameOf(this);
        // State 1 covers the time the body runs, so a nested MoveNext raises and a nested Dispose
        // returns without destroying the frame in use.
        m_State = 1;
        frame.resume();
        Coroutine::promise_type& promise = frame.promise();
        if (promise.m_Exception)
        {
            // The exception leaves the promise before it is rethrown, so the finished frame
            // doesn't hold on to it; with state 2 set, later calls return false.
            std::exception_ptr exception = promise.m_Exception;
            promise.m_Exception = nullptr;
            m_State = 2;
            m_Current = nullptr;
            std::rethrow_exception(exception);
        }
        if (frame.done())
        {
            m_State = 2;
            m_Current = nullptr;
            return false;
        }
        m_State = 0;
        m_Current = promise.m_Current;
        return true;
    }

    void IteratorObject::Reset()
    {
        RaiseNotSupported("Specified method is not supported.");
    }

    void IteratorObject::Dispose()
    {
        if (m_Frame.m_Pointer == nullptr || m_State == 1)
            return;
        Handle frame = FrameOf(this);
        // Clearing the pointer before destroy makes a second call a no-op, whether it comes from a
        // local's destructor or from Finalize after an explicit Dispose.
        m_Frame.m_Pointer = nullptr;
        m_State = 2;
        m_Current = nullptr;
        frame.destroy();
    }

    void IteratorObject::Finalize()
    {
        Dispose();
    }

    namespace Internal
    {
        void RegisterEnumeratorClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::IDisposable>);
            RegisterClass(image, &g_ClassSlot<System::Collections::IEnumerator>);
            RegisterClass(image, &g_ClassSlot<System::Collections::IEnumerable>);
            RegisterClass(image, &g_ClassSlot<IteratorObject>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::IDisposable)
TARMIC_DEFINE_TABLE(System::Collections::IEnumerator)
TARMIC_DEFINE_TABLE(System::Collections::IEnumerable)
TARMIC_DEFINE_TABLE(Tarmic::IteratorObject)
