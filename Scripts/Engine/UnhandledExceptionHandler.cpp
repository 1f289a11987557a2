// Subscribing to the domain's unhandled-exception event.
#include "Scripts/Engine/UnhandledExceptionHandler.h"

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Routes exceptions that no script caught to the log and then to the engine. Registration
    // hooks the handler to the current domain once, guarded by s_Registered; the handler then
    // stores the exception in s_LastUnhandled, prints its chain and makes the internal call.
    void UnhandledExceptionHandler::RegisterUECatcher()
    {
        // Once: a second registration would report each exception twice.
        if (s_Registered)
            return;
        // Found by name and parameter count, so renaming the handler or changing its two
        // parameters must be matched here. The delegate's target is null because the handler is
        // static.
        const TarmicMethod* handler = Tarmic::ClassGetMethodFromName(Class(), "HandleUnhandledException", 2);
        System::AppDomain::get_CurrentDomain()->add_UnhandledException(System::UnhandledExceptionEventHandler::FromMethod(nullptr, handler));
        s_Registered = true;
    }

    void UnhandledExceptionHandler::HandleUnhandledException(TarmicObject*, System::UnhandledExceptionEventArgs* args)
    {
        s_LastUnhandled = args != nullptr ? args->get_ExceptionObject() : nullptr;
        // Any object can arrive here, but PrintException casts to System::Exception without
        // checking. The internal call below runs even when nothing was printed.
        if (s_LastUnhandled != nullptr && Tarmic::ObjectIsInstanceOf(s_LastUnhandled, System::Exception::Class()))
            PrintException(Tarmic::StringNewUTF8("Unhandled Exception: "), s_LastUnhandled);
        CallInternal<InternalCalls::UnhandledExceptionHandler_NativeUnhandledExceptionHandler>();
    }

    void UnhandledExceptionHandler::PrintException(TarmicString* title, TarmicObject* exception)
    {
        static const TarmicMethod* toString = Tarmic::ClassGetMethodFromName(Tarmic::ClassOf<TarmicObject>(), "ToString", 0);
        const std::string text = Tarmic::StringToUTF8(title) + Tarmic::StringToUTF8(Tarmic::CallVirtual<TarmicString*>(exception, toString));
        Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        // Recursion logs the outermost exception first and stops at one with no inner exception.
        System::Exception* inner = static_cast<System::Exception*>(exception)->get_InnerException();
        if (inner != nullptr)
            PrintException(Tarmic::StringNewUTF8("Inner Exception: "), inner);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UnhandledExceptionHandler)
