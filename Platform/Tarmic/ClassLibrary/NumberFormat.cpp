// Number text on std::to_chars/from_chars, so the locale of the process never leaks into it.
#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/Tarmic/ClassLibrary/Formatting.h"
#include "Platform/Tarmic/ClassLibrary/Globalization.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Tarmic
{
    namespace
    {
        // The most significant digits a format can ask for: "E99" wants one before the point and 99 after.
        const int kMaxSignificantDigits = 100;

        // Digits and decimal exponent of a value rounded to `digits` significant digits (1 to
        // kMaxSignificantDigits; others are brought into that range).
        void Decompose(double value, int digits, std::string& mantissa, int& exponent)
        {
            // The limit also keeps the text within the buffer below: 100 digits, a point and an
            // exponent of up to five characters.
            digits = std::clamp(digits, 1, kMaxSignificantDigits);
            // The digits, the point and the longest exponent ("e-324").
            char buffer[kMaxSignificantDigits + 8];
            // Scientific form has one digit before the point, so digits - 1 after it gives the
            // requested total. For 1234.5 and 3 digits the text is "1.23e+03", which becomes
            // mantissa "123" and exponent 3. The value must be finite, since the parsing below
            // relies on an 'e'; callers deal with NaN and the infinities first.
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, digits - 1);
            std::string text(buffer, result.ptr);
            const size_t e = text.find('e');
            // atoi takes the sign and the leading zeros, so "+03" reads as 3.
            exponent = std::atoi(text.c_str() + e + 1);
            mantissa.clear();
            for (size_t i = 0; i < e; ++i)
                if (text[i] >= '0' && text[i] <= '9')
                    mantissa.push_back(text[i]);
        }

        // Shortest digits that read back as the same double.
        void DecomposeShortest(double value, std::string& mantissa, int& exponent)
        {
            char buffer[64];
            // Without a precision, to_chars picks the fewest digits that still identify the
            // double, so 0.1 gives mantissa "1" and exponent -1.
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
            std::string text(buffer, result.ptr);
            const size_t e = text.find('e');
            exponent = std::atoi(text.c_str() + e + 1);
            mantissa.clear();
            for (size_t i = 0; i < e; ++i)
                if (text[i] >= '0' && text[i] <= '9')
                    mantissa.push_back(text[i]);
        }

        // Writes the sign every time and pads to the minimum: 5 with two digits is "E+05", -7 with
        // three is "E-007". Longer exponents are not cut, so 123 with two digits is "E+123".
        std::string ExponentText(int exponent, int minimumDigits)
        {
            std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
            while (static_cast<int>(digits.size()) < minimumDigits)
                digits.insert(digits.begin(), '0');
            return std::string(exponent < 0 ? "E-" : "E+") + digits;
        }

        // Places the point in a digit string that stands for d.ddd times ten to the exponent. The
        // precision only chooses between fixed and exponent notation here; the digits were rounded
        // earlier and are not shortened to it.
        std::string GeneralFromDigits(bool negative, std::string mantissa, int exponent, int precision)
        {
            // General notation shows no trailing zeros, but one digit has to stay for the code
            // below.
            while (mantissa.size() > 1 && mantissa.back() == '0')
                mantissa.pop_back();
            // Zero carries no sign. This is reached when a double too small for single precision
            // has been narrowed to zero under "R".
            if (mantissa == "0")
                return "0";
            std::string text = negative ? "-" : "";
            // Fixed notation while -5 < exponent < precision.
            if (exponent >= precision || exponent <= -5)
            {
                // For mantissa "123", exponent 6 and precision 3 this gives "1.23E+06". A single
                // digit gets no point.
                text += mantissa[0];
                if (mantissa.size() > 1)
                    text += "." + mantissa.substr(1);
                return text + ExponentText(exponent, 2);
            }
            // The first significant digit stands at place -exponent after the point, so one zero
            // fewer goes before it: "123" with exponent -3 becomes "0.00123".
            if (exponent < 0)
                return text + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
            const size_t integerDigits = static_cast<size_t>(exponent) + 1;
            // Too few digits to reach the point are filled up with the zeros trimmed above: "15"
            // with exponent 3 becomes "1500".
            if (mantissa.size() <= integerDigits)
                return text + mantissa + std::string(integerDigits - mantissa.size(), '0');
            // Digits remain after the point: "12345" with exponent 2 is split after three and
            // becomes "123.45".
            return text + mantissa.substr(0, integerDigits) + "." + mantissa.substr(integerDigits);
        }

        // Returns true when it has written the text, and leaves the text alone for a finite value.
        // It has to run before the digit functions, which expect finite input.
        bool SpecialText(double value, std::string& text)
        {
            if (std::isnan(value))
                text = "NaN";
            else if (std::isinf(value))
                text = value > 0 ? "Infinity" : "-Infinity";
            else
                return false;
            return true;
        }

        // Expects digits only, without sign or point.
        std::string Group(const std::string& digits)
        {
            std::string grouped;
            const size_t count = digits.size();
            for (size_t i = 0; i < count; ++i)
            {
                // A comma goes where the number of digits still to come is a multiple of three:
                // "1234567" becomes "1,234,567". The test i > 0 keeps "123" from starting with a
                // comma.
                if (i > 0 && (count - i) % 3 == 0)
                    grouped.push_back(',');
                grouped.push_back(digits[i]);
            }
            return grouped;
        }

        // Formats the absolute value and adds the sign at the end, so grouping works on plain
        // digits.
        std::string Fixed(double value, int decimals, bool grouped)
        {
            char buffer[512];
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::fixed, decimals);
            std::string text(buffer, result.ptr);
            const size_t dot = text.find('.');
            std::string integer = text.substr(0, dot);
            // The fraction keeps its point, and with no decimals it is empty, so the parts can
            // simply be joined again.
            std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot);
            if (grouped)
                integer = Group(integer);
            // Judged after rounding: -0.001 with two decimals comes out as "0.00" and not "-0.00".
            const bool zero = text.find_first_not_of("0.") == std::string::npos;
            return std::string(value < 0 && !zero ? "-" : "") + integer + fraction;
        }

        // Reads the pattern as counts rather than position by position. With "#,##0.00" and 1234.5
        // it finds one required integer digit, grouping and exactly two decimals, and gives
        // "1,234.50".
        std::string CustomPattern(double value, const std::string& format)
        {
            const size_t dot = format.find('.');
            const std::string integerPart = format.substr(0, dot);
            const std::string fractionPart = dot == std::string::npos ? std::string() : format.substr(dot + 1);
            // Only '0' demands an integer digit. '#' adds nothing here, because integer digits are
            // never cut.
            size_t minimumInteger = 0;
            for (char c : integerPart)
                if (c == '0')
                    ++minimumInteger;
            // A comma anywhere before the point turns on grouping by three; its position does not
            // matter.
            const bool grouped = integerPart.find(',') != std::string::npos;
            // '0' is a decimal that must appear, '#' one that may. "0.0#" gives a minimum of 1 and
            // a maximum of 2, so 1.5 prints as "1.5" and 1.25 as "1.25".
            size_t minimumFraction = 0;
            size_t maximumFraction = 0;
            for (char c : fractionPart)
            {
                if (c == '0')
                    ++minimumFraction;
                if (c == '0' || c == '#')
                    ++maximumFraction;
            }
            // Rounds to the most decimals allowed. Grouping is left off because padding has to
            // come first.
            std::string text = Fixed(std::fabs(value), static_cast<int>(maximumFraction), false);
            const size_t point = text.find('.');
            std::string integer = text.substr(0, point);
            std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
            // Removes the optional zeros only, stopping at the required number of decimals.
            while (fraction.size() > minimumFraction && !fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
            // Without a '0' before the point the lone zero is dropped, so "#.##" shows 0.5 as
            // ".5".
            if (integer == "0" && minimumInteger == 0)
                integer.clear();
            // Padding before grouping puts commas among the added zeros too: 42 under "0,000"
            // becomes "0042" and then "0,042".
            while (integer.size() < minimumInteger)
                integer.insert(integer.begin(), '0');
            if (grouped)
                integer = Group(integer);
            std::string result = integer;
            if (!fraction.empty())
                result += "." + fraction;
            // Zero under a pattern such as "#" would otherwise print nothing.
            if (result.empty())
                result = "0";
            // The comma is in this set because a grouped zero can read "0,000". As in Fixed, a
            // value that rounds to zero loses its minus.
            const bool zero = result.find_first_not_of("0.,") == std::string::npos;
            return (value < 0 && !zero ? "-" : "") + result;
        }

        // Strips blanks at both ends and leaves those inside, which the parsers then refuse. Text
        // made of blanks alone gives an empty string, which they refuse as well.
        std::string Trimmed(const TarmicString* text)
        {
            std::string utf8 = StringToUTF8(text);
            const size_t first = utf8.find_first_not_of(" \t\r\n\v\f");
            if (first == std::string::npos)
                return std::string();
            const size_t last = utf8.find_last_not_of(" \t\r\n\v\f");
            return utf8.substr(first, last - first + 1);
        }

        const char* const kBadFormat = "Input string was not in a correct format.";
    }

    std::string FormatInt64(int64_t value)
    {
        // The longest result, the minimum with its sign, has 20 characters. to_chars writes no
        // terminator, so the string is built from the range up to the returned pointer.
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
    }

    std::string FormatUInt64(uint64_t value)
    {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
    }

    // Rounds to the given significant digits and drops trailing zeros, so 0.1 + 0.2 prints as
    // "0.3" at 15 digits. Negative zero equals zero and prints as "0".
    std::string FormatGeneral(double value, int significantDigits)
    {
        std::string text;
        if (SpecialText(value, text))
            return text;
        if (value == 0)
            return "0";
        std::string mantissa;
        int exponent = 0;
        // The notation is chosen from the exponent after rounding: 999.96 at 4 digits becomes
        // 1.000e+03, so the exponent is 3 and the text is "1000".
        Decompose(std::fabs(value), significantDigits, mantissa, exponent);
        return GeneralFromDigits(value < 0, mantissa, exponent, significantDigits);
    }

    // Widening to double is exact but exposes the binary tail, 0.1f being about 0.10000000149.
    // Seven digits round it away and give "0.1".
    std::string FormatSingle(float value)
    {
        return FormatGeneral(static_cast<double>(value), 7);
    }

    std::string FormatDouble(double value)
    {
        return FormatGeneral(value, 15);
    }

    // The flag isInteger decides which number counts: integerValue when it is set, value
    // otherwise. An empty format gives the default text. A letter with up to two digits is a
    // standard format, and the rest must be a custom pattern of 0, #, point and comma.
    std::string FormatWithPattern(double value, bool isInteger, int64_t integerValue, const std::string& format, bool isSingle)
    {
        if (format.empty())
            return isInteger ? FormatInt64(integerValue) : (isSingle ? FormatSingle(static_cast<float>(value)) : FormatDouble(value));
        // Clearing this bit turns an ASCII letter to upper case, so "f2" and "F2" are the same.
        const char kind = static_cast<char>(format[0] & ~0x20);
        // The size limit allows a letter and two digits. "F100" is therefore not standard; it
        // falls through to the pattern check, which raises because of the 'F'.
        const bool standard = std::strchr("GFNEDR", kind) != nullptr && format.find_first_not_of("0123456789", 1) == std::string::npos && format.size() <= 3;
        std::string special;
        // A single-precision value is judged as the single it rounds to: a double beyond its range
        // is its infinity, which the digit formats below cannot spell.
        if (!isInteger && SpecialText(isSingle ? static_cast<double>(static_cast<float>(value)) : value, special))
            return special;
        if (!standard)
        {
            if (format.find_first_not_of("0#.,") != std::string::npos)
                RaiseFormat("Format specifier was invalid.");
            return CustomPattern(isInteger ? static_cast<double>(integerValue) : value, format);
        }
        // -1 marks a missing precision, which "F0" must not be confused with; each kind below
        // fills in its own default.
        const int precision = format.size() > 1 ? std::atoi(format.c_str() + 1) : -1;
        switch (kind)
        {
            case 'G':
                // "G" and "G0" print every digit of an integer directly. Only a positive precision
                // goes on to rounding: 1234 under "G3" becomes "1.23E+03".
                if (isInteger && precision <= 0)
                    return FormatInt64(integerValue);
                return FormatGeneral(isInteger ? static_cast<double>(integerValue) : value, precision > 0 ? precision : (isSingle ? 7 : 15));
            case 'R':
            {
                if (isInteger)
                    return FormatInt64(integerValue);
                // Catches negative zero too, so no sign is printed for it.
                if (value == 0)
                    return "0";
                std::string mantissa;
                int exponent = 0;
                if (isSingle)
                {
                    // The shortest digits must be sought for the float itself. 0.1f gives "1e-01"
                    // here, while the same value widened to double would need 0.10000000149011612
                    // to read back.
                    char buffer[64];
                    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(static_cast<float>(value)), std::chars_format::scientific);
                    std::string text(buffer, result.ptr);
                    const size_t e = text.find('e');
                    exponent = std::atoi(text.c_str() + e + 1);
                    for (size_t i = 0; i < e; ++i)
                        if (text[i] >= '0' && text[i] <= '9')
                            mantissa.push_back(text[i]);
                }
                else
                {
                    DecomposeShortest(std::fabs(value), mantissa, exponent);
                }
                // The 15 sets where exponent notation begins and cuts nothing: a double that needs
                // 17 digits to read back keeps them all.
                return GeneralFromDigits(value < 0, mantissa, exponent, 15);
            }
            case 'F':
                return Fixed(isInteger ? static_cast<double>(integerValue) : value, precision >= 0 ? precision : 2, false);
            case 'N':
                return Fixed(isInteger ? static_cast<double>(integerValue) : value, precision >= 0 ? precision : 2, true);
            case 'E':
            {
                const double v = isInteger ? static_cast<double>(integerValue) : value;
                const int digits = precision >= 0 ? precision : 6;
                // Zero is spelled out with the requested decimals, "0.00E+000" for "E2", and
                // without the sign of a negative zero.
                if (v == 0)
                    return "0" + (digits > 0 ? "." + std::string(static_cast<size_t>(digits), '0') : std::string()) + "E+000";
                std::string mantissa;
                int exponent = 0;
                // One more digit than the precision, for the one before the point. 12345 under
                // "E2" asks for three digits, gets "123" with exponent 4 and prints "1.23E+004".
                // Trailing zeros stay, unlike in the general format.
                Decompose(std::fabs(v), digits + 1, mantissa, exponent);
                std::string text = v < 0 ? "-" : "";
                text += mantissa[0];
                if (digits > 0)
                    text += "." + mantissa.substr(1);
                return text + ExponentText(exponent, 3);
            }
            case 'D':
            {
                if (!isInteger)
                    RaiseFormat("Format specifier was invalid.");
                // The magnitude is taken in unsigned arithmetic because the smallest int64 has no
                // positive counterpart; it yields 9223372036854775808.
                std::string digits = FormatUInt64(integerValue < 0 ? 0 - static_cast<uint64_t>(integerValue) : static_cast<uint64_t>(integerValue));
                // The precision counts digits without the sign: -42 under "D5" is "-00042". A
                // missing precision is -1 and pads nothing.
                while (static_cast<int>(digits.size()) < precision)
                    digits.insert(digits.begin(), '0');
                return (integerValue < 0 ? "-" : "") + digits;
            }
            default:
                RaiseFormat("Format specifier was invalid.");
        }
    }

    // Accepts the whole text or nothing and leaves value alone on failure. Blanks are not skipped,
    // so callers trim first if they want to allow them.
    bool TryParseInt32(const std::string& text, int32_t& value)
    {
        const char* begin = text.data();
        const char* end = begin + text.size();
        // from_chars takes a leading minus but no plus, so the plus is stepped over here.
        if (begin != end && *begin == '+')
            ++begin;
        int64_t wide = 0;
        const std::from_chars_result result = std::from_chars(begin, end, wide);
        // Stopping before the end means trailing text, as in "12a", and counts as failure.
        if (result.ec != std::errc() || result.ptr != end || begin == end)
            return false;
        // Parsing into 64 bits lets a number such as 2147483648 be read in full and then refused
        // by range.
        if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
            return false;
        value = static_cast<int32_t>(wide);
        return true;
    }

    // The three names must match exactly, case included. A caller should read value only after
    // true, since a number followed by other text is stored before the check of the end fails.
    bool TryParseDouble(const std::string& text, double& value)
    {
        if (text == "Infinity" || text == "+Infinity")
        {
            value = std::numeric_limits<double>::infinity();
            return true;
        }
        if (text == "-Infinity")
        {
            value = -std::numeric_limits<double>::infinity();
            return true;
        }
        if (text == "NaN")
        {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        // from_chars would take "inf" and "nan"; invariant text does not.
        if (begin != end && (*begin == 'i' || *begin == 'I' || *begin == 'n' || *begin == 'N'))
            return false;
        // The general format allows both plain and exponent notation. A number too large for a
        // double, such as 1e400, returns an error code and so gives false.
        const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::general);
        return result.ec == std::errc() && result.ptr == end && begin != end;
    }

    // Trims, parses, and on failure looks at the text again to choose the exception: "3000000000"
    // is an overflow, "12a" and an empty text are format errors.
    int32_t ParseInt32(const TarmicString* text)
    {
        if (text == nullptr)
            RaiseArgumentNull("s");
        const std::string trimmed = Trimmed(text);
        int32_t value = 0;
        if (TryParseInt32(trimmed, value))
            return value;
        // Digits that only fail by size are an overflow, not a format error.
        const size_t digitsStart = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
        // The size test makes sure at least one digit follows the sign, so a lone "-" is a format
        // error.
        if (trimmed.size() > digitsStart && trimmed.find_first_not_of("0123456789", digitsStart) == std::string::npos)
            RaiseOverflow("Value was either too large or too small for an Int32.");
        RaiseFormat(kBadFormat);
    }

    double ParseDouble(const TarmicString* text)
    {
        if (text == nullptr)
            RaiseArgumentNull("s");
        double value = 0;
        // Every failure ends in the format error here, including a number beyond the range of a
        // double.
        if (!TryParseDouble(Trimmed(text), value))
            RaiseFormat(kBadFormat);
        return value;
    }

    float ParseSingle(const TarmicString* text)
    {
        const double value = ParseDouble(text);
        // Finite numbers above the float maximum, such as 1e39, raise an overflow. The test for
        // finite lets a written "Infinity" or "NaN" through to the conversion.
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
            RaiseOverflow("Value was either too large or too small for a Single.");
        return static_cast<float>(value);
    }

    namespace
    {
        // Chooses the text by type at compile time. bool ignores the format, a pointer prints as
        // an unsigned decimal number, and floats pass a flag so that they get single-precision
        // digits. char16_t gives an empty string because PrimitiveToString handles it before
        // coming here.
        template<class T>
        std::string PrimitiveText(T value, const std::string& format)
        {
            if constexpr (std::is_same_v<T, bool>)
                return value ? "True" : "False";
            else if constexpr (std::is_same_v<T, char16_t>)
                return std::string();
            else if constexpr (std::is_same_v<T, void*>)
                return FormatUInt64(reinterpret_cast<uintptr_t>(value));
            else if constexpr (std::is_floating_point_v<T>)
                return FormatWithPattern(static_cast<double>(value), false, 0, format, std::is_same_v<T, float>);
            else
                return FormatWithPattern(static_cast<double>(value), true, static_cast<int64_t>(value), format, false);
        }

        template<class T>
        TarmicString* PrimitiveToString(T* self)
        {
            if constexpr (std::is_same_v<T, char16_t>)
            {
                // The unit goes into the string as UTF-16 directly, so even half of a surrogate
                // pair survives, which a detour through UTF-8 could not promise.
                const uint16_t unit = static_cast<uint16_t>(*self);
                return StringNewUTF16(&unit, 1);
            }
            else
            {
                return StringNewUTF8(PrimitiveText(*self, std::string()).c_str());
            }
        }

        template<class T>
        TarmicString* PrimitiveToStringFormat(T* self, TarmicString* format)
        {
            // A format has no meaning for a character or a bool, so both fall back to the plain
            // text.
            if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, bool>)
                return PrimitiveToString(self);
            else
                return StringNewUTF8(PrimitiveText(*self, StringToUTF8(format)).c_str());
        }

        // The class must match exactly, so an int 1 and a long 1 are unequal. The comparison is by
        // bits, as in PrimitiveGetHashCode: 0.0 and -0.0 differ, and a NaN equals one with the
        // same bits.
        template<class T>
        bool PrimitiveEquals(T* self, TarmicObject* other)
        {
            return other != nullptr && other->m_Class == ClassOf<T>() && std::memcmp(self, ObjectUnbox(other), sizeof(T)) == 0;
        }

        template<class T>
        int32_t PrimitiveGetHashCode(T* self)
        {
            // Starts at zero because the copy fills only sizeof(T) bytes, and leftover bits would
            // make equal values hash differently.
            uint64_t bits = 0;
            std::memcpy(&bits, self, sizeof(T));
            // Folds the upper half into the lower so that both halves of a 64-bit value count:
            // 0x100000002 gives 1 ^ 2, which is 3. On a little-endian machine narrower values have
            // a zero upper half and keep their own bits.
            return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
        }

        // Every culture is the invariant one (System.Globalization.CultureInfo): the provider
        // changes nothing.
        template<class T>
        TarmicString* PrimitiveToStringProvider(T* self, System::IFormatProvider*)
        {
            return PrimitiveToString(self);
        }

        // The provider is left out and the format still counts.
        template<class T>
        TarmicString* PrimitiveToStringFormatProvider(T* self, TarmicString* format, System::IFormatProvider*)
        {
            return PrimitiveToStringFormat(self, format);
        }

        // These wrappers exist to be registered: each overload of Parse needs its own function,
        // and the forms with a provider ignore it and parse the same way.
        int32_t Int32Parse(TarmicString* text) { return ParseInt32(text); }
        double DoubleParse(TarmicString* text) { return ParseDouble(text); }
        float SingleParse(TarmicString* text) { return ParseSingle(text); }
        int32_t Int32ParseProvider(TarmicString* text, System::IFormatProvider*) { return ParseInt32(text); }
        double DoubleParseProvider(TarmicString* text, System::IFormatProvider*) { return ParseDouble(text); }
        float SingleParseProvider(TarmicString* text, System::IFormatProvider*) { return ParseSingle(text); }
    }

    // Registers the managed methods of one primitive type. The four ToString overloads share a
    // name and differ by parameters; the first one, Equals and GetHashCode override the inherited
    // methods, while the others are new.
    template<class T>
    void AddPrimitiveMethods(ClassBuilder& b)
    {
        Detail::AddInstanceFunction<&PrimitiveToString<T>>(b, "ToString", kOverride);
        Detail::AddInstanceFunction<&PrimitiveToStringFormat<T>>(b, "ToString", kMethodPublic);
        Detail::AddInstanceFunction<&PrimitiveToStringProvider<T>>(b, "ToString", kMethodPublic);
        Detail::AddInstanceFunction<&PrimitiveToStringFormatProvider<T>>(b, "ToString", kMethodPublic);
        Detail::AddInstanceFunction<&PrimitiveEquals<T>>(b, "Equals", kOverride);
        Detail::AddInstanceFunction<&PrimitiveGetHashCode<T>>(b, "GetHashCode", kOverride);
        // Parse and TryParse exist for int, double and float only. They go through AddMethod
        // rather than AddInstanceFunction because they take no self pointer.
        if constexpr (std::is_same_v<T, int32_t>)
        {
            Detail::AddMethod<&Int32Parse>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&Int32ParseProvider>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&System::Int32TryParse>(b, "TryParse", kMethodPublic);
        }
        if constexpr (std::is_same_v<T, double>)
        {
            Detail::AddMethod<&DoubleParse>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&DoubleParseProvider>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&System::DoubleTryParse>(b, "TryParse", kMethodPublic);
        }
        if constexpr (std::is_same_v<T, float>)
        {
            Detail::AddMethod<&SingleParse>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&SingleParseProvider>(b, "Parse", kMethodPublic);
            Detail::AddMethod<&System::SingleTryParse>(b, "TryParse", kMethodPublic);
        }
    }

    // The template body is visible only in this source file, so users elsewhere link against these
    // instantiations. Another primitive type needs its own line here.
    template void AddPrimitiveMethods<bool>(ClassBuilder&);
    template void AddPrimitiveMethods<char16_t>(ClassBuilder&);
    template void AddPrimitiveMethods<int8_t>(ClassBuilder&);
    template void AddPrimitiveMethods<uint8_t>(ClassBuilder&);
    template void AddPrimitiveMethods<int16_t>(ClassBuilder&);
    template void AddPrimitiveMethods<uint16_t>(ClassBuilder&);
    template void AddPrimitiveMethods<int32_t>(ClassBuilder&);
    template void AddPrimitiveMethods<uint32_t>(ClassBuilder&);
    template void AddPrimitiveMethods<int64_t>(ClassBuilder&);
    template void AddPrimitiveMethods<uint64_t>(ClassBuilder&);
    template void AddPrimitiveMethods<float>(ClassBuilder&);
    template void AddPrimitiveMethods<double>(ClassBuilder&);
    template void AddPrimitiveMethods<void*>(ClassBuilder&);
}
