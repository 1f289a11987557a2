// System.Type: the script-side object that stands for a class.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    struct Type : TarmicObject
    {
        TARMIC_CLASS(Type, TarmicObject, "System", "Type", Tarmic::kTypeAbstract)
        // The class record; a native pointer the collector does not scan.
        TARMIC_FIELD(void*, m_Handle, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Name)
        TARMIC_METHOD(get_FullName)
        TARMIC_METHOD(get_BaseType)
        TARMIC_METHOD(IsAssignableFrom)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD_NAMED("GetType", GetTypeByName)

        TarmicString* get_Name();
        TarmicString* get_FullName();
        Type* get_BaseType();
        bool IsAssignableFrom(Type* other);
        TarmicString* ToString();
        // By assembly-qualified name; null when absent.
        static Type* GetTypeByName(TarmicString* typeName);
    };

    struct RuntimeType : Type
    {
        TARMIC_CLASS(RuntimeType, Type, "System", "RuntimeType", Tarmic::kTypeSealed)
    };
}

TARMIC_EXTERN_TABLE(System::Type)
TARMIC_EXTERN_TABLE(System::RuntimeType)
