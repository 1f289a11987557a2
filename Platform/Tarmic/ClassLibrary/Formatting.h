// Composite formatting (String.Format), TryParse of the number types and Enum.Parse, all in the
// invariant culture.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Tarmic
{
    // The text of one format item: with an empty format the argument's ToString(); otherwise its
    // ToString(string) when its class has one (the numbers do), else ToString(). Null is "".
    std::u16string FormatItemText(TarmicObject* argument, const std::u16string& format);
    // "{index[,alignment][:format]}" items filled from the arguments, "{{" and "}}" for braces.
    // A malformed item or an index past the arguments raises FormatException; a null format raises
    // ArgumentNullException.
    TarmicString* FormatComposite(TarmicString* format, TarmicObject* const* arguments, int32_t count);
}

namespace System
{
    TarmicString* StringFormat(TarmicString* format, Tarmic::Array<TarmicObject*>* arguments);
    TarmicString* StringFormat1(TarmicString* format, TarmicObject* argument0);
    TarmicString* StringFormat2(TarmicString* format, TarmicObject* argument0, TarmicObject* argument1);
    TarmicString* StringFormat3(TarmicString* format, TarmicObject* argument0, TarmicObject* argument1, TarmicObject* argument2);

    // False (the result 0) where Parse would raise.
    bool Int32TryParse(TarmicString* text, int32_t& result);
    bool DoubleTryParse(TarmicString* text, double& result);
    bool SingleTryParse(TarmicString* text, float& result);

    // The boxed member of the enum type named by the text: a member name (ordinal, or ignoring
    // ASCII case), a number, or names joined by ',' whose values are or-ed. ArgumentNullException
    // for a null type or text, ArgumentException for a type that is no enum or a name it lacks.
    TarmicObject* EnumParse(TarmicObject* enumType, TarmicString* value);
    TarmicObject* EnumParseIgnoreCase(TarmicObject* enumType, TarmicString* value, bool ignoreCase);
    // The member names in declaration order, and whether a boxed value or name is a member.
    Tarmic::Array<TarmicString*>* EnumGetNames(TarmicObject* enumType);
    bool EnumIsDefined(TarmicObject* enumType, TarmicObject* value);

    void AddFormattingStringMethods(Tarmic::ClassBuilder& b);
}
