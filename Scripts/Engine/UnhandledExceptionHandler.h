// The script side of exceptions that nothing caught.
#pragma once

#include "Platform/Tarmic/ClassLibrary/AppDomain.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct UnhandledExceptionHandler : TarmicObject
    {
        TARMIC_CLASS(UnhandledExceptionHandler, TarmicObject, "OrvixEngine", "UnhandledExceptionHandler", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(bool, s_Registered, Tarmic::kFieldPrivate)
        // The last exception the domain reported, for the script API's unhandled-exception calls.
        TARMIC_STATIC_FIELD(TarmicObject*, s_LastUnhandled, Tarmic::kFieldPrivate)
        TARMIC_METHOD(RegisterUECatcher)
        TARMIC_METHOD(HandleUnhandledException)
        TARMIC_METHOD(PrintException)

        // The script manager calls it once after loading the assemblies: subscribes
        // HandleUnhandledException to the domain's unhandled-exception event.
        static void RegisterUECatcher();
        // Logs the exception and its inner ones as errors, then asks the engine to end the process
        // when this is the main thread.
        static void HandleUnhandledException(TarmicObject* sender, System::UnhandledExceptionEventArgs* args);
        static void PrintException(TarmicString* title, TarmicObject* exception);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UnhandledExceptionHandler)
