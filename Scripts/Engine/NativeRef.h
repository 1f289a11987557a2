// A script object that only wraps a native pointer: two are equal when they wrap the same pointer,
// and a null reference equals one that wraps none.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct NativeRef : TarmicObject
    {
        TARMIC_CLASS(NativeRef, TarmicObject, "OrvixEngine", "NativeRef")
        TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD_NAMED("op_Equality", OpEquality)
        TARMIC_METHOD_NAMED("op_Inequality", OpInequality)

        bool Equals(TarmicObject* other);
        // The pointer's low 32 bits.
        int32_t GetHashCode();
        static bool OpEquality(NativeRef* a, NativeRef* b);
        static bool OpInequality(NativeRef* a, NativeRef* b) { return !OpEquality(a, b); }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::NativeRef)
