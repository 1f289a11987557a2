// Equality and hashing of native-pointer wrappers.
#include "Scripts/Engine/NativeRef.h"

#include "Platform/Tarmic/TarmicReflection.h"

namespace OrvixEngine
{
    // Compares and hashes script objects by the native pointer they wrap, with Equals and the
    // operators sharing one comparison and the hash taken from the same pointer, so equal wrappers
    // hash alike.
    bool NativeRef::Equals(TarmicObject* other)
    {
        // Null is refused here even when this object wraps no pointer, a case in which
        // OpEquality(this, nullptr) returns true.
        if (other == nullptr || !Tarmic::ObjectIsInstanceOf(other, Class()))
            return false;
        return OpEquality(this, static_cast<NativeRef*>(other));
    }

    int32_t NativeRef::GetHashCode()
    {
        // With 64-bit pointers, 0x100001234 and 0x200001234 both hash to 0x1234, so equal hashes
        // do not prove equal pointers.
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_Ptr));
    }

    bool NativeRef::OpEquality(NativeRef* a, NativeRef* b)
    {
        if (a == nullptr && b == nullptr)
            return true;
        if (a == nullptr)
            return b->m_Ptr == nullptr;
        if (b == nullptr)
            return a->m_Ptr == nullptr;
        return a->m_Ptr == b->m_Ptr;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::NativeRef)
