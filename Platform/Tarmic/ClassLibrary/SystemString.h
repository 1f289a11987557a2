// The methods of System.String and System.Array, callable from script code as plain functions.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    // Declares the string and array operations as plain functions that take their target as the
    // first parameter, and two functions that register them on a class under construction.
    // Overloads that scripts know by one name have distinct C++ names here, such as
    // StringSubstring and StringSubstringLength. Positions and lengths are in UTF-16 units.
    int32_t StringGetLength(TarmicString* self);
    char16_t StringGetChar(TarmicString* self, int32_t index);
    bool StringEquals(TarmicString* self, TarmicString* other);
    // False for null and for an object of another class; a null self raises.
    bool StringEqualsObject(TarmicString* self, TarmicObject* other);
    int32_t StringGetHashCode(TarmicString* self);
    TarmicString* StringToString(TarmicString* self);
    bool StringOpEquality(TarmicString* a, TarmicString* b);
    bool StringOpInequality(TarmicString* a, TarmicString* b);
    bool StringIsNullOrEmpty(TarmicString* value);
    TarmicString* StringConcat(TarmicString* a, TarmicString* b);
    TarmicString* StringConcat3(TarmicString* a, TarmicString* b, TarmicString* c);
    TarmicString* StringSubstring(TarmicString* self, int32_t start);
    // Raises an argument error when the range leaves the string; it is not clamped.
    TarmicString* StringSubstringLength(TarmicString* self, int32_t start, int32_t length);
    int32_t StringIndexOfChar(TarmicString* self, char16_t value);
    // Ordinal search.
    int32_t StringIndexOf(TarmicString* self, TarmicString* value);
    bool StringContains(TarmicString* self, TarmicString* value);
    bool StringStartsWith(TarmicString* self, TarmicString* value);
    bool StringEndsWith(TarmicString* self, TarmicString* value);
    TarmicString* StringToUpperInvariant(TarmicString* self);
    TarmicString* StringToLowerInvariant(TarmicString* self);
    TarmicString* StringTrim(TarmicString* self);
    // A null or empty oldValue raises, while a null newValue deletes the matches.
    TarmicString* StringReplace(TarmicString* self, TarmicString* oldValue, TarmicString* newValue);
    // Keeps empty parts, so the result has one entry more than there are separators.
    Tarmic::Array<TarmicString*>* StringSplit(TarmicString* self, char16_t separator);
    // Null entries count as empty text, and a null separator adds nothing.
    TarmicString* StringJoin(TarmicString* separator, Tarmic::Array<TarmicString*>* values);

    void AddStringMethods(Tarmic::ClassBuilder& b);

    int32_t ArrayGetLength(TarmicArray* self);
    // Copies elements between arrays of the same element class (references: of compatible
    // classes, each store checked). Overlapping ranges in one array copy correctly.
    void ArrayCopy(TarmicArray* source, int32_t sourceIndex, TarmicArray* destination, int32_t destinationIndex, int32_t length);
    // Sets the range to zero or null; the array keeps its length.
    void ArrayClear(TarmicArray* array, int32_t index, int32_t length);

    void AddArrayMethods(Tarmic::ClassBuilder& b);
}
