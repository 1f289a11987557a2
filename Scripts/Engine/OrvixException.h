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

        TARMIC_CLASS(OrvixException, System::SystemException, "OrvixEngine", "OrvixException", Tarmic::kTypeSerializable)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct() { _HResult = kResultCode; }
    };
}
