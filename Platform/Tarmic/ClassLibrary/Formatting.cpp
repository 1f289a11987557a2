// Composite formatting, the number types' TryParse and the Enum helpers.
#include "Platform/Tarmic/ClassLibrary/Formatting.h"

#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Tarmic
{
    namespace
    {
        // Item parts beyond this are no text anyone writes; they stop a huge padding request.
        constexpr int64_t kMaxItemNumber = 1000000;

        [[noreturn]] void BadFormat() { RaiseFormat("Input string was not in a correct format."); }

        std::u16string FormatUnits(const TarmicString* text)
        {
            return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), static_cast<size_t>(text->Length())) : std::u16string();
        }

        TarmicString* FormattedString(const std::u16string& units)
        {
            return StringNewUTF16(reinterpret_cast<const uint16_t*>(units.data()), static_cast<int32_t>(units.size()));
        }

        // The class's own ToString(string), searched from the most derived class up.
        const TarmicMethod* FormattingToString(const TarmicClass* klass)
        {
            for (const TarmicClass* at = klass; at != nullptr; at = at->m_Parent)
            {
                for (const TarmicMethod* method : at->m_Methods)
                {
                    // Static overloads are skipped because the method is invoked on the argument.
                    // The parameter must be a string, so a one-parameter overload of another type
                    // doesn't match.
                    if (!method->IsStatic() && std::strcmp(method->m_Name, "ToString") == 0 && method->m_Params.size() == 1 &&
                        method->m_Params[0]->m_Code == kTarmicTypeString)
                        return method;
                }
            }
            return nullptr;
        }

        bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    }

    // Turns one argument into text for FormatComposite. The format reaches the argument only if it
    // isn't empty and the class or a base has a ToString(string); otherwise the plain ToString is
    // used and the format is dropped without an error. A null argument gives empty text, which
    // FormatComposite still pads.
    std::u16string FormatItemText(TarmicObject* argument, const std::u16string& format)
    {
        if (argument == nullptr)
            return std::u16string();
        if (!format.empty())
        {
            if (const TarmicMethod* method = FormattingToString(argument->m_Class))
            {
                TarmicString* formatText = FormattedString(format);
                void* args[] = { formatText };
                TarmicObject* raised = nullptr;
                TarmicObject* text = RuntimeInvoke(method, argument, args, &raised);
                if (raised != nullptr)
                    Raise(raised);
                return FormatUnits(static_cast<TarmicString*>(text));
            }
        }
        return FormatUnits(ObjectCallToString(argument));
    }

    // Scans the text once, copying plain characters and replacing each item of the form
    // {index,alignment:format}. Malformed items, lone braces and indexes without an argument all
    // raise the same format exception. For example, "{0,4}|{1}" with the string "7" and null gives
    // "   7|".
    TarmicString* FormatComposite(TarmicString* format, TarmicObject* const* arguments, int32_t count)
    {
        if (format == nullptr)
            RaiseArgumentNull("format");
        const std::u16string text = FormatUnits(format);
        std::u16string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            // Outside an item a closing brace must be doubled: "{{0}}" comes out as "{0}" without
            // looking at any argument, while a single "}" raises.
            if (c == u'}')
            {
                if (i + 1 < text.size() && text[i + 1] == u'}')
                {
                    out += u'}';
                    ++i;
                    continue;
                }
                BadFormat();
            }
            if (c != u'{')
            {
                out += c;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == u'{')
            {
                out += u'{';
                ++i;
                continue;
            }
            size_t at = i + 1;
            // -1 marks that no digit was read, so "{}" and "{ 0}" are rejected while "{0}" is
            // index 0.
            int64_t index = -1;
            while (at < text.size() && IsDigit(text[at]))
            {
                index = (index < 0 ? 0 : index * 10) + (text[at] - u'0');
                // Checking after each digit keeps the value near the limit, so a long run of
                // digits can't overflow the 64-bit number: 1000000 passes and 1000001 raises.
                if (index > kMaxItemNumber)
                    BadFormat();
                ++at;
            }
            if (index < 0)
                BadFormat();
            while (at < text.size() && text[at] == u' ')
                ++at;
            int64_t alignment = 0;
            if (at < text.size() && text[at] == u',')
            {
                ++at;
                while (at < text.size() && text[at] == u' ')
                    ++at;
                // A minus sign asks for left alignment. It must be followed directly by a digit,
                // so "{0,-}" and "{0,- 5}" both raise.
                const bool negative = at < text.size() && text[at] == u'-';
                at += negative ? 1 : 0;
                bool digits = false;
                while (at < text.size() && IsDigit(text[at]))
                {
                    alignment = alignment * 10 + (text[at] - u'0');
                    if (alignment > kMaxItemNumber)
                        BadFormat();
                    digits = true;
                    ++at;
                }
                if (!digits)
                    BadFormat();
                alignment = negative ? -alignment : alignment;
                while (at < text.size() && text[at] == u' ')
                    ++at;
            }
            std::u16string itemFormat;
            if (at < text.size() && text[at] == u':')
            {
                ++at;
                // "{{" and "}}" inside a format stand for one brace.
                while (at < text.size())
                {
                    // Doubled braces are tested before the closing one, so in "{0:X}}}" the first
                    // two closing braces become part of the format, giving "X}", and the third
                    // ends the item. With "{0:X}}" nothing is left to end it, and the check after
                    // the loop raises.
                    if ((text[at] == u'{' || text[at] == u'}') && at + 1 < text.size() && text[at + 1] == text[at])
                    {
                        itemFormat += text[at];
                        at += 2;
                        continue;
                    }
                    if (text[at] == u'}')
                        break;
                    if (text[at] == u'{')
                        BadFormat();
                    itemFormat += text[at++];
                }
            }
            if (at >= text.size() || text[at] != u'}')
                BadFormat();
            if (index >= count)
                BadFormat();
            const std::u16string value = FormatItemText(arguments[index], itemFormat);
            // The width is a minimum, and longer text is kept whole. For "ab", alignment 5 gives
            // three spaces then "ab", and -5 gives "ab" then three spaces.
            const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            const std::u16string padding(value.size() < width ? width - value.size() : 0, u' ');
            out += alignment < 0 ? value + padding : padding + value;
            // Leaves i on the closing brace; the loop's own increment then steps past it.
            i = at;
        }
        return FormattedString(out);
    }
}

namespace System
{
    namespace
    {
        // Shared gate of the Enum helpers: a null type raises ArgumentNullException and a type
        // that isn't an enum raises ArgumentException, so callers can use the class's member table
        // without more checks.
        TarmicClass* EnumClassOf(TarmicObject* enumType)
        {
            if (enumType == nullptr)
                Tarmic::RaiseArgumentNull("enumType");
            TarmicClass* klass = Tarmic::ClassFromSystemType(enumType);
            if (klass == nullptr || (klass->m_Kind & Tarmic::kClassIsEnum) == 0)
                Tarmic::RaiseArgument("Type provided must be an Enum.", "enumType");
            return klass;
        }

        // Text of nothing but blanks gives an empty string, which the caller must handle. Past
        // that test a non-blank character exists, so the search from the end can't fail.
        std::string TrimmedASCII(const std::string& text)
        {
            const size_t first = text.find_first_not_of(" \t\r\n");
            if (first == std::string::npos)
                return std::string();
            return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        }

        // Ignoring case folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97); bytes of a
        // non-ASCII UTF-8 name must match exactly. Lengths are compared first so the loop stays
        // within both strings.
        bool SameName(const std::string& a, const char* b, bool ignoreCase)
        {
            if (!ignoreCase)
                return a == b;
            const size_t length = std::strlen(b);
            if (a.size() != length)
                return false;
            for (size_t i = 0; i < length; ++i)
            {
                const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
                const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
                if (x != y)
                    return false;
            }
            return true;
        }

        TarmicObject* BoxEnum(TarmicClass* klass, int64_t value)
        {
            // The value's low bytes in the underlying type's width (little-endian, as every target is).
            uint8_t bytes[8] = {};
            std::memcpy(bytes, &value, sizeof(value));
            return Tarmic::ValueBox(klass, bytes);
        }

        // Widens a boxed enum, or a boxed value of its underlying type, to 64 bits so it can be
        // compared with the member table. The copy takes the enum's own width, at most eight
        // bytes; the upper bytes stay zero until the sign step.
        int64_t UnboxEnum(const TarmicClass* klass, TarmicObject* boxed)
        {
            int64_t value = 0;
            std::memcpy(&value, Tarmic::ObjectUnbox(boxed), klass->m_ValueSize < sizeof(value) ? klass->m_ValueSize : sizeof(value));
            const uint32_t bits = klass->m_ValueSize * 8;
            // Signed underlying types read back with their sign.
            if (bits < 64 && klass->m_ElementClass != nullptr)
            {
                const TarmicTypeCode code = klass->m_ElementClass->m_ByValType.m_Code;
                const bool isSigned = code == kTarmicTypeI1 || code == kTarmicTypeI2 || code == kTarmicTypeI4;
                // For a one-byte signed enum holding -1 the copy gives 255; bit 7 is set, so all
                // bits above the low eight are filled in and the value becomes -1. An unsigned
                // byte stays 255.
                if (isSigned && (value & (int64_t(1) << (bits - 1))) != 0)
                    value |= ~((int64_t(1) << bits) - 1);
            }
            return value;
        }
    }

    // A null array is refused before the format is looked at; null elements are accepted and print
    // as empty text.
    TarmicString* StringFormat(TarmicString* format, Tarmic::Array<TarmicObject*>* arguments)
    {
        if (arguments == nullptr)
            Tarmic::RaiseArgumentNull("args");
        return Tarmic::FormatComposite(format, arguments->Data(), static_cast<int32_t>(arguments->m_Length));
    }

    // The fixed-count forms build their argument list on the stack, as FormatComposite only reads
    // it during the call. An item such as "{1}" raises here, because count is 1.
    TarmicString* StringFormat1(TarmicString* format, TarmicObject* argument0)
    {
        TarmicObject* const arguments[] = { argument0 };
        return Tarmic::FormatComposite(format, arguments, 1);
    }

    TarmicString* StringFormat2(TarmicString* format, TarmicObject* argument0, TarmicObject* argument1)
    {
        TarmicObject* const arguments[] = { argument0, argument1 };
        return Tarmic::FormatComposite(format, arguments, 2);
    }

    TarmicString* StringFormat3(TarmicString* format, TarmicObject* argument0, TarmicObject* argument1, TarmicObject* argument2)
    {
        TarmicObject* const arguments[] = { argument0, argument1, argument2 };
        return Tarmic::FormatComposite(format, arguments, 3);
    }

    // The result is zero whenever this returns false: it is cleared first, and the assignment
    // happens only if ParseInt32 returns. Only script exceptions count as a failed parse; other
    // C++ exceptions pass through.
    bool Int32TryParse(TarmicString* text, int32_t& result)
    {
        result = 0;
        if (text == nullptr)
            return false;
        try
        {
            result = Tarmic::ParseInt32(text);
            return true;
        }
        catch (const Tarmic::ScriptException&)
        {
            return false;
        }
    }

    bool DoubleTryParse(TarmicString* text, double& result)
    {
        result = 0.0;
        if (text == nullptr)
            return false;
        try
        {
            result = Tarmic::ParseDouble(text);
            return true;
        }
        catch (const Tarmic::ScriptException&)
        {
            result = 0.0;
            return false;
        }
    }

    bool SingleTryParse(TarmicString* text, float& result)
    {
        result = 0.0f;
        if (text == nullptr)
            return false;
        try
        {
            result = Tarmic::ParseSingle(text);
            return true;
        }
        catch (const Tarmic::ScriptException&)
        {
            result = 0.0f;
            return false;
        }
    }

    // Accepts a number or a comma-separated list of member names, with blanks around each ignored.
    // The names' values are combined with OR: with A = 1 and C = 4, "A, C" boxes 5. If several
    // members match when case is ignored, the first in the member table wins.
    TarmicObject* EnumParseIgnoreCase(TarmicObject* enumType, TarmicString* value, bool ignoreCase)
    {
        TarmicClass* klass = EnumClassOf(enumType);
        if (value == nullptr)
            Tarmic::RaiseArgumentNull("value");
        const std::string text = TrimmedASCII(Tarmic::StringToUTF8(value));
        if (text.empty())
            Tarmic::RaiseArgument("Must specify valid information for parsing in the string.", "value");
        const char first = text[0];
        if ((first >= '0' && first <= '9') || first == '-' || first == '+')
        {
            // A leading digit or sign selects the numeric path. The number isn't checked against
            // the members: "7" is boxed even when no member has that value.
            int32_t number = 0;
            if (!Tarmic::TryParseInt32(text, number))
                Tarmic::RaiseOverflow();
            return BoxEnum(klass, number);
        }
        int64_t combined = 0;
        size_t start = 0;
        // The bound includes text.size() so that a trailing comma is seen: for "A," the second
        // pass starts at 2, looks up an empty name and raises instead of accepting the text.
        while (start <= text.size())
        {
            const size_t comma = text.find(',', start);
            const std::string name = TrimmedASCII(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            bool found = false;
            for (const TarmicEnumValue& member : klass->m_EnumValues)
            {
                if (SameName(name, member.m_Name, ignoreCase))
                {
                    combined |= member.m_Value;
                    found = true;
                    break;
                }
            }
            if (!found)
                Tarmic::RaiseArgument(("Requested value '" + name + "' was not found.").c_str(), nullptr);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return BoxEnum(klass, combined);
    }

    TarmicObject* EnumParse(TarmicObject* enumType, TarmicString* value) { return EnumParseIgnoreCase(enumType, value, false); }

    Tarmic::Array<TarmicString*>* EnumGetNames(TarmicObject* enumType)
    {
        const TarmicClass* klass = EnumClassOf(enumType);
        Tarmic::Array<TarmicString*>* names = Tarmic::Array<TarmicString*>::New(static_cast<int32_t>(klass->m_EnumValues.size()));
        for (size_t i = 0; i < klass->m_EnumValues.size(); ++i)
            (*names)[static_cast<int32_t>(i)] = Tarmic::StringNewUTF8(klass->m_EnumValues[i].m_Name);
        return names;
    }

    // A string is compared exactly, with case and blanks counting and no comma lists. A number
    // must equal one member: with only 1 and 4 in the table, 5 gives false although EnumParse can
    // build it from two names.
    bool EnumIsDefined(TarmicObject* enumType, TarmicObject* value)
    {
        const TarmicClass* klass = EnumClassOf(enumType);
        if (value == nullptr)
            Tarmic::RaiseArgumentNull("value");
        if (value->m_Class == Tarmic::ClassOf<TarmicString>())
        {
            const std::string name = Tarmic::StringToUTF8(static_cast<TarmicString*>(value));
            for (const TarmicEnumValue& member : klass->m_EnumValues)
                if (name == member.m_Name)
                    return true;
            return false;
        }
        // Other boxed types are refused before UnboxEnum reads them with the enum's width.
        if (value->m_Class != klass && value->m_Class != klass->m_ElementClass)
            Tarmic::RaiseArgument("The value is neither of the enum's type nor of its underlying type.", "value");
        const int64_t number = UnboxEnum(klass, value);
        for (const TarmicEnumValue& member : klass->m_EnumValues)
            if (member.m_Value == number)
                return true;
        return false;
    }

    TarmicObject* Enum::Parse(TarmicObject* enumType, TarmicString* value) { return EnumParse(enumType, value); }
    TarmicObject* Enum::ParseIgnoringCase(TarmicObject* enumType, TarmicString* value, bool ignoreCase) { return EnumParseIgnoreCase(enumType, value, ignoreCase); }
    Tarmic::Array<TarmicString*>* Enum::GetNames(TarmicObject* enumType) { return EnumGetNames(enumType); }
    bool Enum::IsDefined(TarmicObject* enumType, TarmicObject* value) { return EnumIsDefined(enumType, value); }

    void AddFormattingStringMethods(Tarmic::ClassBuilder& b)
    {
        using namespace Tarmic;
        // The four overloads share the name Format, so choosing one by name also needs its
        // parameter list.
        Detail::AddMethod<&StringFormat>(b, "Format", kMethodPublic);
        Detail::AddMethod<&StringFormat1>(b, "Format", kMethodPublic);
        Detail::AddMethod<&StringFormat2>(b, "Format", kMethodPublic);
        Detail::AddMethod<&StringFormat3>(b, "Format", kMethodPublic);
    }
}
