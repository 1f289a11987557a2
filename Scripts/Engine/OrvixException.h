// The engine's own script exception, raised by internal calls for engine errors.
#pragma once

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct OrvixException : System::SystemException
    {
        // The result code every engine exception carries.
        static constexpr int32_t kResultCode = static_cast<int32_t>(0x80004003u);
        static constexpr const char* kDefaultMessage = "An engine error occurred.";

        TARMIC_CLASS(OrvixException, System::SystemException, "OrvixEngine", "OrvixException", Tarmic::kTypeSerializable)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_NAMED(".ctor", ConstructWithMessage, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)
        TARMIC_METHOD_NAMED(".ctor", ConstructWithInner, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)

        // The default message; the engine's own raises replace it with theirs.
        void Construct();
        void ConstructWithMessage(TarmicString* message);
        void ConstructWithInner(TarmicString* message, System::Exception* innerException);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::OrvixException)
