// Subscribing to the domain's unhandled-exception event.
#include "Scripts/Engine/UnhandledExceptionHandler.h"

#include "Platform/Tarmic/TarmicReflection.h"

namespace OrvixEngine
{
    void UnhandledExceptionHandler::RegisterUECatcher()
    {
        // Once: a second registration would report each exception twice.
        if (s_Registered)
            return;
        const TarmicMethod* handler = Tarmic::ClassGetMethodFromName(Class(), "HandleUnhandledException", 2);
        System::AppDomain::get_CurrentDomain()->add_UnhandledException(System::UnhandledExceptionEventHandler::FromMethod(nullptr, handler));
        s_Registered = true;
    }

    void UnhandledExceptionHandler::HandleUnhandledException(TarmicObject*, System::UnhandledExceptionEventArgs* args)
    {
        s_LastUnhandled = args != nullptr ? args->get_ExceptionObject() : nullptr;
    }
}
