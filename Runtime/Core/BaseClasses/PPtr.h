// PPtr<T>: a reference to an engine object held as its instance ID; it resolves to the object,
// loading it through the persistent manager when it is not in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/Object.h"

// "PPtr<" + the class name + ">", built at compile time; apart from PPtr so that a PPtr of a class
// that is only declared can still be a member.
template<class T>
struct PPtrTypeString
{
    static constexpr size_t ClassNameLength()
    {
        size_t length = 0;
        while (T::kClassName[length] != '\0')
            ++length;
        return length;
    }

    static constexpr size_t kSize = ClassNameLength() + 7;

    static constexpr std::array<char, kSize> Build()
    {
        std::array<char, kSize> text{};
        const char prefix[] = "PPtr<";
        size_t at = 0;
        for (size_t i = 0; i < 5; ++i)
            text[at++] = prefix[i];
        for (size_t i = 0; i < ClassNameLength(); ++i)
            text[at++] = T::kClassName[i];
        text[at++] = '>';
        text[at] = '\0';
        return text;
    }

    static constexpr std::array<char, kSize> kText = Build();
};

template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // Null for instance ID 0, for an object that cannot be loaded, and for one that is not a T:
    // IDs come from files, so the class is checked before the cast.
    T* Dereference() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointerOrLoad(m_InstanceID);
        if (object == nullptr)
            return nullptr;
        if constexpr (T::kClassID != Object::kClassID)
        {
            if (!object->IsDerivedFromClassID(T::kClassID))
                return nullptr;
        }
        return static_cast<T*>(object);
    }
    operator T*() const { return Dereference(); }
    T* operator->() const { return Dereference(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

    // Stored as "m_FileID" and "m_PathID"; what that means is up to the transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }

    static const char* GetTypeString() { return PPtrTypeString<T>::kText.data(); }

private:
    int32_t m_InstanceID;
};
