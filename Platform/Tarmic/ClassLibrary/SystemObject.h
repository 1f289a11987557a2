// The root methods every script object has (System.Object) and System.Attribute.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    // Instance methods of System.Object, written as functions of the target.
    TarmicString* ObjectToString(TarmicObject* self);
    bool ObjectEquals(TarmicObject* self, TarmicObject* other);
    int32_t ObjectGetHashCode(TarmicObject* self);
    TarmicObject* ObjectGetType(TarmicObject* self);
    void ObjectFinalize(TarmicObject* self);
    void ObjectConstruct(TarmicObject* self);

    // Base of every enum class; enum values themselves are plain C++ enums.
    struct Enum : Tarmic::ValueTypeBase
    {
        TARMIC_CLASS(Enum, Tarmic::ValueTypeBase, "System", "Enum", Tarmic::kTypeAbstract, Tarmic::kTypeSerializable)
        TARMIC_METHOD_NAMED("Parse", Parse)
        TARMIC_METHOD_NAMED("Parse", ParseIgnoringCase)
        TARMIC_METHOD(GetNames)
        TARMIC_METHOD(IsDefined)

        // Formatting.h has what they do.
        static TarmicObject* Parse(TarmicObject* enumType, TarmicString* value);
        static TarmicObject* ParseIgnoringCase(TarmicObject* enumType, TarmicString* value, bool ignoreCase);
        static Tarmic::Array<TarmicString*>* GetNames(TarmicObject* enumType);
        static bool IsDefined(TarmicObject* enumType, TarmicObject* value);
    };

    struct Attribute : TarmicObject
    {
        TARMIC_CLASS(Attribute, TarmicObject, "System", "Attribute", Tarmic::kTypeAbstract)
    };

    // Marks a member that should no longer be used; the message says what to use instead.
    struct ObsoleteAttribute : Attribute
    {
        TARMIC_CLASS(ObsoleteAttribute, Attribute, "System", "ObsoleteAttribute", Tarmic::kTypeSealed)
        TARMIC_FIELD(TarmicString*, _message, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, _error, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Message)
        TARMIC_METHOD(get_IsError)

        TarmicString* get_Message() { return _message; }
        bool get_IsError() { return _error; }
    };
}

namespace Tarmic
{
    // Virtual calls of the System.Object methods, as script code makes them.
    TarmicString* ObjectCallToString(TarmicObject* object);
    bool ObjectCallEquals(TarmicObject* object, TarmicObject* other);
    int32_t ObjectCallGetHashCode(TarmicObject* object);
}

TARMIC_EXTERN_TABLE(System::Enum)
TARMIC_EXTERN_TABLE(System::Attribute)
TARMIC_EXTERN_TABLE(System::ObsoleteAttribute)
