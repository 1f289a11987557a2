// A script reference kept in native memory: a C++ object's member or a container's element.
#pragma once

#include <cstdint>
#include <utility>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace Tarmic
{
    // Holds its object through a strong GC handle, so the collector keeps the object alive while the
    // root lives wherever the root itself is (the C++ heap is not scanned). A copy takes a handle of
    // its own; a move hands its handle over. Main thread or an attached thread, like any handle.
    template<class T>
    class ScriptRoot
    {
    public:
        ScriptRoot() = default;
        explicit ScriptRoot(T* object) : m_Handle(object != nullptr ? GCHandleNew(static_cast<TarmicObject*>(object), kGCHandleStrong) : 0) {}
        ScriptRoot(const ScriptRoot& other) : ScriptRoot(other.Get()) {}
        ScriptRoot(ScriptRoot&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0u)) {}
        ScriptRoot& operator=(ScriptRoot other) noexcept
        {
            std::swap(m_Handle, other.m_Handle);
            return *this;
        }
        ~ScriptRoot()
        {
            if (m_Handle != 0)
                GCHandleFree(m_Handle);
        }

        T* Get() const { return m_Handle != 0 ? static_cast<T*>(GCHandleGetTarget(m_Handle)) : nullptr; }
        T* operator->() const { return Get(); }
        explicit operator bool() const { return m_Handle != 0 && GCHandleGetTarget(m_Handle) != nullptr; }

    private:
        uint32_t m_Handle = 0;
    };
}
