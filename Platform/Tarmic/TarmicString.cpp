// Script string creation and conversion; the runtime's own UTF-8 codec for script-side text.
#include "Platform/Tarmic/TarmicString.h"

#include <cstring>
#include <limits>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"

namespace Tarmic
{
    namespace
    {
        // This fits in one unit, so a malformed sequence adds one to the count whether the decoder
        // is counting or writing.
        const uint16_t kReplacement = 0xFFFD;

        // The creation functions below get their memory here. A negative length or a failed
        // allocation gives null, so callers that write units test the result first.
        TarmicString* AllocateString(int32_t length)
        {
            if (length < 0)
                return nullptr;
            // Room for the units plus a terminating zero: length 3 needs 8 bytes after the header.
            // The length is widened before the one is added, so the sum cannot overflow int32_t.
            const size_t size = kStringCharsOffset + (static_cast<size_t>(length) + 1) * sizeof(uint16_t);
            // Pointer-free, and the units (with their terminator) start zeroed.
            TarmicString* string = static_cast<TarmicString*>(Internal::AllocateObject(ClassOf<TarmicString>(), size));
            if (string != nullptr)
                string->m_Length = length;
            return string;
        }

        // Length of the maximal well-formed prefix of a sequence at `p`, 0 when the lead byte is
        // invalid, and the decoded code point.
        size_t DecodeOne(const unsigned char* p, const unsigned char* end, uint32_t& codePoint)
        {
            // Reads without a bounds test: the caller must pass p < end.
            const unsigned char lead = p[0];
            if (lead < 0x80)
            {
                codePoint = lead;
                return 1;
            }
            size_t length;
            uint32_t minimum;
            // C0 and C1 are excluded because they could only start overlong forms of code points
            // below 0x80.
            if (lead >= 0xC2 && lead <= 0xDF)
            {
                length = 2;
                codePoint = lead & 0x1F;
                minimum = 0x80;
            }
            else if (lead >= 0xE0 && lead <= 0xEF)
            {
                length = 3;
                codePoint = lead & 0x0F;
                minimum = 0x800;
            }
            else if (lead >= 0xF0 && lead <= 0xF4)
            {
                length = 4;
                codePoint = lead & 0x07;
                minimum = 0x10000;
            }
            else
            {
                return 0;
            }
            size_t i = 1;
            for (; i < length; ++i)
            {
                // The bounds test comes first, so a sequence cut off by the end of the input is
                // rejected without reading past it.
                if (p + i >= end || (p[i] & 0xC0) != 0x80)
                    return 0;
                // Each continuation byte adds six bits: for E2 82 AC the value goes 0x2, 0x82,
                // 0x20AC.
                codePoint = (codePoint << 6) | (p[i] & 0x3F);
            }
            // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its
            // minimum of 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
            if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                return 0;
            return length;
        }

        // Decodes into `out` (may be null to count). Returns the number of units.
        size_t DecodeUTF8(const char* bytes, size_t length, uint16_t* out)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
            const unsigned char* end = p + length;
            size_t count = 0;
            while (p < end)
            {
                uint32_t codePoint = 0;
                const size_t used = DecodeOne(p, end, codePoint);
                if (used == 0)
                {
                    if (out != nullptr)
                        out[count] = kReplacement;
                    ++count;
                    // Skip the lead and any continuation bytes that belonged to it.
                    ++p;
                    // A whole run costs one replacement: E2 82 41 gives U+FFFD and then 'A', and a
                    // stray 80 80 80 gives a single U+FFFD.
                    while (p < end && (*p & 0xC0) == 0x80)
                        ++p;
                    continue;
                }
                if (codePoint >= 0x10000)
                {
                    if (out != nullptr)
                    {
                        // For U+1F600 the offset is 0xF600: its upper ten bits give D83D and its
                        // lower ten DE00.
                        out[count] = static_cast<uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
                        out[count + 1] = static_cast<uint16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
                    }
                    count += 2;
                }
                else
                {
                    if (out != nullptr)
                        out[count] = static_cast<uint16_t>(codePoint);
                    ++count;
                }
                p += used;
            }
            return count;
        }
    }

    // Null units with a positive length give a string of that many zero units, since the
    // allocation starts zeroed. Zero units inside the input are kept.
    TarmicString* StringNewUTF16(const uint16_t* units, int32_t length)
    {
        TarmicString* string = AllocateString(length);
        if (string != nullptr && length > 0 && units != nullptr)
            std::memcpy(string->Chars(), units, static_cast<size_t>(length) * sizeof(uint16_t));
        return string;
    }

    // The text ends at its first zero unit; use StringNewUTF16 for content that may hold zeros.
    TarmicString* StringNew(const char16_t* text)
    {
        if (text == nullptr)
            return nullptr;
        size_t length = 0;
        while (text[length] != 0)
            ++length;
        TarmicString* string = AllocateString(static_cast<int32_t>(length));
        if (string != nullptr)
            for (size_t i = 0; i < length; ++i)
                string->Chars()[i] = static_cast<uint16_t>(text[i]);
        return string;
    }

    // Null bytes give null, but a length of 0 gives a new empty string through the ASCII path.
    // Zero bytes within the length are kept as units.
    TarmicString* StringNewUTF8(const char* bytes, size_t length)
    {
        if (bytes == nullptr)
            return nullptr;
        // Names, keys and most texts are ASCII: one unit a byte, widened in one pass without the
        // decoder's count and second walk.
        size_t ascii = 0;
        while (ascii < length && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        if (ascii == length && length <= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        {
            TarmicString* string = AllocateString(static_cast<int32_t>(length));
            if (string != nullptr)
                for (size_t i = 0; i < length; ++i)
                    string->Chars()[i] = static_cast<unsigned char>(bytes[i]);
            return string;
        }
        // The first pass only counts, because neither bytes nor code points equal units: C3 A9
        // becomes one unit, F0 9F 98 80 two. The second pass takes the same decisions over the
        // same bytes, so it fills the allocation exactly.
        const size_t units = DecodeUTF8(bytes, length, nullptr);
        // Tested before the cast to int32_t, which could not represent a larger count.
        if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            RaiseOverflow();
        TarmicString* string = AllocateString(static_cast<int32_t>(units));
        if (string != nullptr)
            DecodeUTF8(bytes, length, string->Chars());
        return string;
    }

    TarmicString* StringNewUTF8(const char* text)
    {
        return text != nullptr ? StringNewUTF8(text, std::strlen(text)) : nullptr;
    }

    std::string StringToUTF8(const TarmicString* string)
    {
        std::string result;
        if (string == nullptr)
            return result;
        const uint16_t* units = string->Chars();
        const int32_t length = string->m_Length;
        // One byte a unit is exact for ASCII; other text may make the string grow.
        result.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i)
        {
            uint32_t codePoint = units[i];
            // The bounds test precedes the read of units[i + 1], so a high surrogate in last place
            // falls through to the lone case.
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            {
                // Reverses the split made in DecodeUTF8: D83D DE00 gives 0xF400 + 0x200 + 0x10000
                // = 0x1F600. The extra step of i consumes the low half.
                codePoint = ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00) + 0x10000;
                ++i;
            }
            else if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            {
                // A low surrogate with no high one before it also lands here. Each lone unit is
                // replaced separately and then written as the three bytes EF BF BD.
                codePoint = kReplacement;
            }
            if (codePoint < 0x80)
            {
                result.push_back(static_cast<char>(codePoint));
            }
            else if (codePoint < 0x800)
            {
                result.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
                result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            }
            else if (codePoint < 0x10000)
            {
                result.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
                result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            }
            else
            {
                result.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
                result.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            }
        }
        return result;
    }

    // Allocated on the first call and shared afterwards. Other functions here can return separate
    // empty strings, so test for emptiness by length or StringEquals, not by comparing with this
    // pointer.
    TarmicString* StringEmpty()
    {
        // One shared empty string; kept alive by a root cell for the life of the process.
        static TarmicObject** s_Empty = Internal::NewRootCell(AllocateString(0));
        return static_cast<TarmicString*>(*s_Empty);
    }

    // Compares raw units, without case folding or normalisation. Two nulls are equal through the
    // pointer test; null and an empty string are not.
    bool StringEquals(const TarmicString* a, const TarmicString* b)
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr || a->m_Length != b->m_Length)
            return false;
        return std::memcmp(a->Chars(), b->Chars(), static_cast<size_t>(a->m_Length) * sizeof(uint16_t)) == 0;
    }

    // Comparing the unit count with strlen works because ASCII takes one byte a unit. As in
    // StringEquals, null matches only null, not "".
    bool StringEqualsASCII(const TarmicString* a, const char* ascii)
    {
        if (a == nullptr || ascii == nullptr)
            return a == nullptr && ascii == nullptr;
        const size_t length = std::strlen(ascii);
        if (static_cast<size_t>(a->m_Length) != length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (a->Chars()[i] != static_cast<unsigned char>(ascii[i]))
                return false;
        return true;
    }

    // A null operand counts as empty, so two nulls give an empty string rather than null. The
    // result is a new object even when one side is empty.
    TarmicString* StringConcat(const TarmicString* a, const TarmicString* b)
    {
        // Held in 64 bits so that the sum of two int32_t lengths cannot wrap before it is tested.
        const int64_t lengthA = a != nullptr ? a->m_Length : 0;
        const int64_t lengthB = b != nullptr ? b->m_Length : 0;
        if (lengthA + lengthB > std::numeric_limits<int32_t>::max())
            RaiseOverflow();
        TarmicString* result = AllocateString(static_cast<int32_t>(lengthA + lengthB));
        if (result == nullptr)
            return nullptr;
        // The length guards also keep a null operand from being dereferenced, since its length was
        // taken as 0.
        if (lengthA > 0)
            std::memcpy(result->Chars(), a->Chars(), static_cast<size_t>(lengthA) * sizeof(uint16_t));
        if (lengthB > 0)
            std::memcpy(result->Chars() + lengthA, b->Chars(), static_cast<size_t>(lengthB) * sizeof(uint16_t));
        return result;
    }

    // Null hashes to 0 but an empty string to 371857150. The constants and the order of the steps
    // are part of the result: changing them changes each identifier built from it.
    int32_t StringHash(const TarmicString* string)
    {
        if (string == nullptr)
            return 0;
        // A fixed two-lane multiply-and-add over the units: the same value in every process.
        int32_t hash1 = 5381;
        int32_t hash2 = hash1;
        const uint16_t* units = string->Chars();
        for (int32_t i = 0; i < string->m_Length; i += 2)
        {
            // Each step is hash * 33 XOR the unit, with even positions in the first lane and odd
            // ones in the second. For "a" the first lane becomes 177573 ^ 97 = 177604 and the
            // second stays 5381. The arithmetic is unsigned because signed overflow is undefined.
            hash1 = static_cast<int32_t>(((static_cast<uint32_t>(hash1) << 5) + static_cast<uint32_t>(hash1)) ^ units[i]);
            if (i + 1 < string->m_Length)
                hash2 = static_cast<int32_t>(((static_cast<uint32_t>(hash2) << 5) + static_cast<uint32_t>(hash2)) ^ units[i + 1]);
        }
        return static_cast<int32_t>(static_cast<uint32_t>(hash1) + static_cast<uint32_t>(hash2) * 1566083941u);
    }
}
