// System.String and System.Array operations.
#include "Platform/Tarmic/ClassLibrary/SystemString.h"

#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Formatting.h"
#include "Platform/Tarmic/ClassLibrary/Globalization.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace System
{
    namespace
    {
        // Implements the string and array operations as free functions and registers them as
        // methods of the script classes. Instance functions take the target as their first
        // parameter and mostly pass it through NotNull, so that a null target raises a null
        // reference error before its fields are read. Lengths and indices count UTF-16 units, not
        // characters, and comparisons go by unit value. Operations that change text build a new
        // string; replacing and joining collect the units in a vector first. Scripts reach the
        // functions through the names that AddStringMethods and AddArrayMethods give to a
        // ClassBuilder.
        TarmicString* NotNull(TarmicString* self)
        {
            if (self == nullptr)
                Tarmic::RaiseNullReference();
            return self;
        }

        // Decides what StringTrim strips. The set is fixed in code and does not depend on the C
        // locale; 0x200B, the zero-width space, lies just outside the 0x2000 to 0x200A range and
        // is kept.
        bool IsWhiteSpace(uint16_t c)
        {
            return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x85 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
        }

        // Invariant case mapping of ASCII and Latin-1; other characters are left as they are.
        uint16_t ToUpper(uint16_t c)
        {
            // Upper and lower case lie 0x20 apart in both ranges, so 0xE9 becomes 0xC9. The
            // division sign 0xF7 sits among the letters but has no case.
            if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
                return static_cast<uint16_t>(c - 0x20);
            // The capital of 0xFF lies outside Latin-1; subtracting 0x20 would give 0xDF, a
            // different letter.
            return c == 0xFF ? 0x178 : c;
        }

        uint16_t ToLower(uint16_t c)
        {
            // The multiplication sign 0xD7 is left out, or it would turn into the division sign
            // 0xF7. The range stops at 0xDE because 0xDF is already lower case.
            if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
                return static_cast<uint16_t>(c + 0x20);
            return c == 0x178 ? 0xFF : c;
        }

        // Returns the index of the first match at or after from, or -1. Callers check both strings
        // for null and pass a from between 0 and the length of self.
        int32_t Find(const TarmicString* self, const TarmicString* value, int32_t from)
        {
            const int32_t n = self->m_Length;
            const int32_t m = value->m_Length;
            // An empty value matches at once, so searching for one from 0 gives 0, and
            // StringContains is then true.
            if (m == 0)
                return from;
            // The bound keeps the compared block inside self: with 5 units and a value of 2, the
            // last start tried is 3. A value longer than the rest skips the loop. memcmp takes
            // bytes, hence the factor of 2.
            for (int32_t i = from; i + m <= n; ++i)
                if (std::memcmp(self->Chars() + i, value->Chars(), static_cast<size_t>(m) * 2) == 0)
                    return i;
            return -1;
        }
    }

    int32_t StringGetLength(TarmicString* self) { return NotNull(self)->m_Length; }

    char16_t StringGetChar(TarmicString* self, int32_t index)
    {
        NotNull(self);
        // The index equal to the length is refused too; no terminator can be read through here.
        if (index < 0 || index >= self->m_Length)
            Tarmic::RaiseIndexOutOfRange();
        return static_cast<char16_t>(self->Chars()[index]);
    }

    bool StringEquals(TarmicString* self, TarmicString* other) { return Tarmic::StringEquals(NotNull(self), other); }

    bool StringEqualsObject(TarmicString* self, TarmicObject* other)
    {
        NotNull(self);
        // The exact class test makes the cast below valid; an object of another class is unequal,
        // not an error.
        if (other == nullptr || other->m_Class != self->m_Class)
            return false;
        return Tarmic::StringEquals(self, static_cast<TarmicString*>(other));
    }

    int32_t StringGetHashCode(TarmicString* self) { return Tarmic::StringHash(NotNull(self)); }
    TarmicString* StringToString(TarmicString* self) { return self; }
    // Operators have no target object, so neither operand goes through NotNull.
    bool StringOpEquality(TarmicString* a, TarmicString* b) { return Tarmic::StringEquals(a, b); }
    bool StringOpInequality(TarmicString* a, TarmicString* b) { return !Tarmic::StringEquals(a, b); }
    bool StringIsNullOrEmpty(TarmicString* value) { return value == nullptr || value->m_Length == 0; }
    TarmicString* StringConcat(TarmicString* a, TarmicString* b) { return Tarmic::StringConcat(a, b); }
    TarmicString* StringConcat3(TarmicString* a, TarmicString* b, TarmicString* c) { return Tarmic::StringConcat(Tarmic::StringConcat(a, b), c); }

    TarmicString* StringSubstringLength(TarmicString* self, int32_t start, int32_t length)
    {
        NotNull(self);
        if (start < 0 || start > self->m_Length)
            Tarmic::RaiseArgumentOutOfRange("startIndex");
        // Subtracting avoids the overflow that start + length could have. With 5 units and start
        // 3, a length of 3 gives 3 > 2 and raises, while a length of 2 passes. Start equal to the
        // string length is allowed with length 0.
        if (length < 0 || start > self->m_Length - length)
            Tarmic::RaiseArgumentOutOfRange("length");
        return Tarmic::StringNewUTF16(self->Chars() + start, length);
    }

    TarmicString* StringSubstring(TarmicString* self, int32_t start)
    {
        NotNull(self);
        // A start past the end makes the length negative, but the callee tests start first, so the
        // error still names startIndex: 5 units and start 7 pass length -2 and raise for the
        // start.
        return StringSubstringLength(self, start, self->m_Length - start);
    }

    // Compares single UTF-16 units, so a character outside the basic plane, stored as two units,
    // can't be found with one call.
    int32_t StringIndexOfChar(TarmicString* self, char16_t value)
    {
        NotNull(self);
        for (int32_t i = 0; i < self->m_Length; ++i)
            if (self->Chars()[i] == static_cast<uint16_t>(value))
                return i;
        return -1;
    }

    int32_t StringIndexOf(TarmicString* self, TarmicString* value)
    {
        NotNull(self);
        if (value == nullptr)
            Tarmic::RaiseArgumentNull("value");
        return Find(self, value, 0);
    }

    bool StringContains(TarmicString* self, TarmicString* value) { return StringIndexOf(self, value) >= 0; }

    bool StringStartsWith(TarmicString* self, TarmicString* value)
    {
        NotNull(self);
        if (value == nullptr)
            Tarmic::RaiseArgumentNull("value");
        // The length test must come first: it stops memcmp from reading past the end of self. An
        // empty value is a prefix of every string.
        return value->m_Length <= self->m_Length && std::memcmp(self->Chars(), value->Chars(), static_cast<size_t>(value->m_Length) * 2) == 0;
    }

    bool StringEndsWith(TarmicString* self, TarmicString* value)
    {
        NotNull(self);
        if (value == nullptr)
            Tarmic::RaiseArgumentNull("value");
        // Compares the last units of self; the length test on the left keeps the start offset from
        // going negative.
        return value->m_Length <= self->m_Length &&
            std::memcmp(self->Chars() + (self->m_Length - value->m_Length), value->Chars(), static_cast<size_t>(value->m_Length) * 2) == 0;
    }

    TarmicString* StringToUpperInvariant(TarmicString* self)
    {
        TarmicString* result = Tarmic::StringNewUTF16(NotNull(self)->Chars(), self->m_Length);
        // Case mapping replaces one unit by one unit, so the result can be edited in place and
        // keeps its length.
        for (int32_t i = 0; i < result->m_Length; ++i)
            result->Chars()[i] = ToUpper(result->Chars()[i]);
        return result;
    }

    TarmicString* StringToLowerInvariant(TarmicString* self)
    {
        TarmicString* result = Tarmic::StringNewUTF16(NotNull(self)->Chars(), self->m_Length);
        for (int32_t i = 0; i < result->m_Length; ++i)
            result->Chars()[i] = ToLower(result->Chars()[i]);
        return result;
    }

    TarmicString* StringTrim(TarmicString* self)
    {
        NotNull(self);
        int32_t start = 0;
        int32_t end = self->m_Length;
        while (start < end && IsWhiteSpace(self->Chars()[start]))
            ++start;
        // Stopping at start handles text that is all white space: both indices then meet and the
        // result is empty. For two spaces, "a" and one space, start is 2 and end is 3.
        while (end > start && IsWhiteSpace(self->Chars()[end - 1]))
            --end;
        return Tarmic::StringNewUTF16(self->Chars() + start, end - start);
    }

    TarmicString* StringReplace(TarmicString* self, TarmicString* oldValue, TarmicString* newValue)
    {
        NotNull(self);
        if (oldValue == nullptr)
            Tarmic::RaiseArgumentNull("oldValue");
        // Find reports an empty value as found at the position it is given, so the loop below
        // would never advance or end.
        if (oldValue->m_Length == 0)
            Tarmic::RaiseArgument("String cannot be of zero length.", "oldValue");
        std::vector<uint16_t> units;
        int32_t position = 0;
        // Works left to right on the original text and does not search what it has inserted.
        // Replacing "aa" by "b" in "aaa" finds a match at 0, moves to 2, finds no more and appends
        // the last "a", giving "ba".
        for (int32_t found = Find(self, oldValue, 0); found >= 0; found = Find(self, oldValue, position))
        {
            units.insert(units.end(), self->Chars() + position, self->Chars() + found);
            // A null replacement counts as empty, so the matches are just removed.
            if (newValue != nullptr)
                units.insert(units.end(), newValue->Chars(), newValue->Chars() + newValue->m_Length);
            position = found + oldValue->m_Length;
        }
        // Copies the text after the last match, or the whole string when there was no match.
        units.insert(units.end(), self->Chars() + position, self->Chars() + self->m_Length);
        return Tarmic::StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));
    }

    Tarmic::Array<TarmicString*>* StringSplit(TarmicString* self, char16_t separator)
    {
        NotNull(self);
        std::vector<int32_t> cuts;
        // The cuts are gathered first because the array needs its final size when it is created.
        for (int32_t i = 0; i < self->m_Length; ++i)
            if (self->Chars()[i] == static_cast<uint16_t>(separator))
                cuts.push_back(i);
        Tarmic::Array<TarmicString*>* parts = Tarmic::Array<TarmicString*>::New(static_cast<uint32_t>(cuts.size() + 1));
        int32_t start = 0;
        for (size_t i = 0; i <= cuts.size(); ++i)
        {
            // The last part has no cut after it and runs to the end of the string. For "a,,b" the
            // cuts are 1 and 2, and the parts are "a", "" and "b". Empty parts are kept, and an
            // empty string gives one empty part.
            const int32_t end = i < cuts.size() ? cuts[i] : self->m_Length;
            parts->Data()[i] = Tarmic::StringNewUTF16(self->Chars() + start, end - start);
            start = end + 1;
        }
        return parts;
    }

    TarmicString* StringJoin(TarmicString* separator, Tarmic::Array<TarmicString*>* values)
    {
        if (values == nullptr)
            Tarmic::RaiseArgumentNull("value");
        std::vector<uint16_t> units;
        for (uint32_t i = 0; i < values->m_Length; ++i)
        {
            // The separator depends on the position alone, so a null entry still gets one: "a",
            // null and "b" joined with a comma give "a,,b".
            if (i > 0 && separator != nullptr)
                units.insert(units.end(), separator->Chars(), separator->Chars() + separator->m_Length);
            const TarmicString* value = values->Data()[i];
            if (value != nullptr)
                units.insert(units.end(), value->Chars(), value->Chars() + value->m_Length);
        }
        return Tarmic::StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));
    }

    // Functions with a self parameter go through AddInstanceFunction, static ones through
    // AddMethod. Overloads share a script name and differ in their parameters, such as the two
    // forms of Substring.
    void AddStringMethods(Tarmic::ClassBuilder& b)
    {
        using namespace Tarmic;
        using namespace Tarmic::Detail;
        AddInstanceFunction<&StringGetLength>(b, "get_Length", kMethodPublic | kMethodSpecialName);
        AddInstanceFunction<&StringGetChar>(b, "get_Chars", kMethodPublic | kMethodSpecialName);
        // This version takes a plain object and is the one marked as an override of the inherited
        // Equals; the typed one below is an additional overload.
        AddInstanceFunction<&StringEqualsObject>(b, "Equals", kOverride);
        AddInstanceFunction<&StringEquals>(b, "Equals", kMethodPublic);
        AddInstanceFunction<&StringGetHashCode>(b, "GetHashCode", kOverride);
        AddInstanceFunction<&StringToString>(b, "ToString", kOverride);
        AddMethod<&StringOpEquality>(b, "op_Equality", kMethodPublic | kMethodSpecialName);
        AddMethod<&StringOpInequality>(b, "op_Inequality", kMethodPublic | kMethodSpecialName);
        AddMethod<&StringIsNullOrEmpty>(b, "IsNullOrEmpty", kMethodPublic);
        AddMethod<&StringConcat>(b, "Concat", kMethodPublic);
        AddMethod<&StringConcat3>(b, "Concat", kMethodPublic);
        AddInstanceFunction<&StringSubstring>(b, "Substring", kMethodPublic);
        AddInstanceFunction<&StringSubstringLength>(b, "Substring", kMethodPublic);
        AddInstanceFunction<&StringIndexOfChar>(b, "IndexOf", kMethodPublic);
        AddInstanceFunction<&StringIndexOf>(b, "IndexOf", kMethodPublic);
        AddInstanceFunction<&StringContains>(b, "Contains", kMethodPublic);
        AddInstanceFunction<&StringStartsWith>(b, "StartsWith", kMethodPublic);
        AddInstanceFunction<&StringEndsWith>(b, "EndsWith", kMethodPublic);
        AddInstanceFunction<&StringToUpperInvariant>(b, "ToUpperInvariant", kMethodPublic);
        AddInstanceFunction<&StringToLowerInvariant>(b, "ToLowerInvariant", kMethodPublic);
        AddInstanceFunction<&StringTrim>(b, "Trim", kMethodPublic);
        AddInstanceFunction<&StringReplace>(b, "Replace", kMethodPublic);
        AddInstanceFunction<&StringSplit>(b, "Split", kMethodPublic);
        AddMethod<&StringJoin>(b, "Join", kMethodPublic);
        AddFormattingStringMethods(b);
        AddCultureStringMethods(b);
    }

    int32_t ArrayGetLength(TarmicArray* self)
    {
        if (self == nullptr)
            Tarmic::RaiseNullReference();
        return static_cast<int32_t>(self->m_Length);
    }

    void ArrayCopy(TarmicArray* source, int32_t sourceIndex, TarmicArray* destination, int32_t destinationIndex, int32_t length)
    {
        if (source == nullptr)
            Tarmic::RaiseArgumentNull("sourceArray");
        if (destination == nullptr)
            Tarmic::RaiseArgumentNull("destinationArray");
        // When several arguments are negative, the error names length first, then sourceIndex,
        // then destinationIndex.
        if (sourceIndex < 0 || destinationIndex < 0 || length < 0)
            Tarmic::RaiseArgumentOutOfRange(length < 0 ? "length" : sourceIndex < 0 ? "sourceIndex" : "destinationIndex",
                "Non-negative number required.");
        // The sums are made in 64 bits, since 2147483647 + 1 would overflow int32_t and could slip
        // past the test.
        if (static_cast<int64_t>(sourceIndex) + length > source->m_Length ||
            static_cast<int64_t>(destinationIndex) + length > destination->m_Length)
            Tarmic::RaiseArgument("Destination array was not long enough. Check destIndex and length, and the array's lower bounds.");
        TarmicClass* sourceElement = source->m_Class->m_ElementClass;
        TarmicClass* destinationElement = destination->m_Class->m_ElementClass;
        // Equal element classes need no check per element, so the block is moved as raw bytes.
        // memmove rather than memcpy, because source and destination may be the same array with
        // overlapping ranges.
        if (sourceElement == destinationElement)
        {
            const int32_t size = Tarmic::ClassArrayElementSize(sourceElement);
            std::memmove(destination->Elements() + static_cast<size_t>(destinationIndex) * static_cast<size_t>(size),
                source->Elements() + static_cast<size_t>(sourceIndex) * static_cast<size_t>(size), static_cast<size_t>(length) * static_cast<size_t>(size));
            return;
        }
        // Elements of different value types can't be copied as bytes, nor can a value be stored as
        // a reference; what remains below are arrays of object pointers.
        if (sourceElement->IsValueType() || destinationElement->IsValueType())
            Tarmic::RaiseArrayTypeMismatch();
        // Different reference element classes: every store is checked.
        std::vector<TarmicObject*> items(reinterpret_cast<TarmicObject**>(source->Elements()) + sourceIndex,
            reinterpret_cast<TarmicObject**>(source->Elements()) + sourceIndex + length);
        // The whole range is checked before anything is moved, so a failed cast leaves the
        // destination as it was. Null fits a destination of any reference class.
        for (int32_t i = 0; i < length; ++i)
            if (items[static_cast<size_t>(i)] != nullptr && !Tarmic::ObjectIsInstanceOf(items[static_cast<size_t>(i)], destinationElement))
                Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "InvalidCastException",
                    "At least one element in the source array could not be cast down to the destination array type.");
        std::memmove(reinterpret_cast<TarmicObject**>(destination->Elements()) + destinationIndex,
            reinterpret_cast<TarmicObject**>(source->Elements()) + sourceIndex, static_cast<size_t>(length) * sizeof(TarmicObject*));
    }

    void ArrayClear(TarmicArray* array, int32_t index, int32_t length)
    {
        if (array == nullptr)
            Tarmic::RaiseArgumentNull("array");
        // Index and length are summed in 64 bits as in ArrayCopy, but a bad range raises an index
        // error here, not an argument error.
        if (index < 0 || length < 0 || static_cast<int64_t>(index) + length > array->m_Length)
            Tarmic::RaiseIndexOutOfRange();
        const int32_t size = Tarmic::ClassArrayElementSize(array->m_Class->m_ElementClass);
        // Zero bytes mean null for references and zero or false for plain values, so one memset
        // serves both kinds of array.
        std::memset(array->Elements() + static_cast<size_t>(index) * static_cast<size_t>(size), 0, static_cast<size_t>(length) * static_cast<size_t>(size));
    }

    void AddArrayMethods(Tarmic::ClassBuilder& b)
    {
        using namespace Tarmic;
        using namespace Tarmic::Detail;
        AddInstanceFunction<&ArrayGetLength>(b, "get_Length", kMethodPublic | kMethodSpecialName);
        AddMethod<&ArrayCopy>(b, "Copy", kMethodPublic);
        AddMethod<&ArrayClear>(b, "Clear", kMethodPublic);
    }
}
