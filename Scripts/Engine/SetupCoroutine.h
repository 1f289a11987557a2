// The by-name method call the engine falls back on when it cannot convert a message's argument
// itself: the script runtime's reflection makes the call.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct SetupCoroutine : TarmicObject
    {
        TARMIC_CLASS(SetupCoroutine, TarmicObject, "OrvixEngine", "SetupCoroutine", Tarmic::kTypeSealed)
        TARMIC_METHOD(InvokeMember)
        TARMIC_METHOD(InvokeStatic)

        // The runtime's binding flags: invoke-method 256, non-public 32, public 16, static 8,
        // instance 4.
        static constexpr int32_t kInvokeMemberFlags = 308;
        static constexpr int32_t kInvokeStaticFlags = 312;

        // One argument, or none when it is null. A missing method raises MissingMethodException;
        // the method's own exceptions pass through.
        static TarmicObject* InvokeMember(TarmicObject* behaviour, TarmicString* name, TarmicObject* argument);
        static TarmicObject* InvokeStatic(System::Type* type, TarmicString* name, TarmicObject* argument);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::SetupCoroutine)
