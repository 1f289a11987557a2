// The script side of exceptions that nothing caught.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct UnhandledExceptionHandler : TarmicObject
    {
        TARMIC_CLASS(UnhandledExceptionHandler, TarmicObject, "OrvixEngine", "UnhandledExceptionHandler", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(bool, s_Registered, Tarmic::kFieldPrivate)
        TARMIC_METHOD(RegisterUECatcher)

        // The script manager calls it once after loading the assemblies. The runtime hands an
        // exception that nothing caught to the engine's unhandled-exception log, installed with
        // the runtime; the domain has no script-side event to subscribe to, so registering only
        // records that the catcher is on.
        static void RegisterUECatcher() { s_Registered = true; }
    };
}
