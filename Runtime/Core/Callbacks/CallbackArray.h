// Fixed-size arrays of plain callbacks that engine code registers into at known points of the
// engine's life, so the core never depends on the code it calls.
#pragma once

#include <cstdint>

enum { kMaxCallback = 32 };

// Logs that an array is full; the registration is then refused.
void ReportCallbackArrayFull();

template<class Signature>
class TypedCallbackArray;

template<class... Args>
class TypedCallbackArray<void(Args...)>
{
public:
    typedef void (*Callback)(Args...);

    constexpr TypedCallbackArray()
        : m_Callbacks()
        , m_Count(0)
    {
    }

    // Refused with a logged error when the array is full; a null callback is ignored.
    bool Register(Callback callback)
    {
        if (callback == nullptr)
            return false;
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackArrayFull();
            return false;
        }
        m_Callbacks[m_Count++] = callback;
        return true;
    }

    // Removes the first equal entry and closes the gap, keeping the others in order.
    bool Unregister(Callback callback)
    {
        for (int32_t i = 0; i < m_Count; ++i)
        {
            if (m_Callbacks[i] != callback)
                continue;
            for (int32_t j = i + 1; j < m_Count; ++j)
                m_Callbacks[j - 1] = m_Callbacks[j];
            m_Callbacks[--m_Count] = nullptr;
            return true;
        }
        return false;
    }

    // The count is re-read after every call, so a callback may register or remove entries.
    void Invoke(Args... args) const
    {
        for (int32_t i = 0; i < m_Count; ++i)
            m_Callbacks[i](args...);
    }

    int32_t GetCount() const { return m_Count; }
    Callback GetCallback(int32_t index) const { return index >= 0 && index < m_Count ? m_Callbacks[index] : nullptr; }
    void Clear()
    {
        for (int32_t i = 0; i < kMaxCallback; ++i)
            m_Callbacks[i] = nullptr;
        m_Count = 0;
    }

private:
    Callback m_Callbacks[kMaxCallback];
    int32_t m_Count;
};

typedef TypedCallbackArray<void()> CallbackArray;
