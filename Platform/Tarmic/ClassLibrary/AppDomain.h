// System.AppDomain's unhandled-exception event, raised for every exception no script caught, and
// Type lookup by assembly-qualified name.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    struct UnhandledExceptionEventArgs : TarmicObject
    {
        TARMIC_CLASS(UnhandledExceptionEventArgs, TarmicObject, "System", "UnhandledExceptionEventArgs", Tarmic::kTypeSealed)
        TARMIC_FIELD(TarmicObject*, _exception, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, _isTerminating, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_ExceptionObject)
        TARMIC_METHOD(get_IsTerminating)

        TarmicObject* get_ExceptionObject() { return _exception; }
        bool get_IsTerminating() { return _isTerminating; }
    };

    struct UnhandledExceptionEventHandler : Tarmic::TypedDelegate<UnhandledExceptionEventHandler, void, TarmicObject*, UnhandledExceptionEventArgs*>
    {
        TARMIC_CLASS(UnhandledExceptionEventHandler, System::MulticastDelegate, "System", "UnhandledExceptionEventHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct AppDomain : TarmicObject
    {
        TARMIC_CLASS(AppDomain, TarmicObject, "System", "AppDomain", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(AppDomain*, s_CurrentDomain, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UnhandledExceptionEventHandler*, _unhandledException, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_CurrentDomain)
        TARMIC_METHOD(add_UnhandledException)
        TARMIC_METHOD(remove_UnhandledException)

        static AppDomain* get_CurrentDomain();
        void add_UnhandledException(UnhandledExceptionEventHandler* handler) { Tarmic::EventAdd(_unhandledException, handler); }
        void remove_UnhandledException(UnhandledExceptionEventHandler* handler) { Tarmic::EventRemove(_unhandledException, handler); }
    };
}

namespace Tarmic
{
    // "Namespace.Name[+Nested][[]], Assembly[, Version=..., Culture=..., PublicKeyToken=...]". Without
    // an assembly the core library is searched, then every image in order; "mscorlib" names the core
    // library. Null for text that names no class (generic argument lists are not resolved).
    TarmicClass* ClassFromAssemblyQualifiedName(const char* text, size_t length);

    namespace Internal
    {
        // Hands an exception nothing caught to the domain's event; a handler's own exception is
        // reported to the engine only, never to the event again.
        void RaiseUnhandledExceptionEvent(TarmicObject* exception);
    }
}

TARMIC_EXTERN_TABLE(System::UnhandledExceptionEventArgs)
TARMIC_EXTERN_TABLE(System::UnhandledExceptionEventHandler)
TARMIC_EXTERN_TABLE(System::AppDomain)
