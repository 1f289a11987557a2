// Colour-string parsing.
#include "Runtime/Core/Color/ColorString.h"

#include <cstring>

#include "Runtime/Core/Strings/HexEncoding.h"
#include "Runtime/Core/Strings/StringCompare.h"

namespace
{
    struct NamedColor
    {
        const char* name;
        uint8_t r, g, b;
    };

    // Searched in this order; "cyan" and "aqua", "fuchsia" and "magenta" are the same colours.
    const NamedColor kNamedColors[] = {
        {"red", 255, 0, 0},
        {"cyan", 0, 255, 255},
        {"blue", 0, 0, 255},
        {"darkblue", 0, 0, 160},
        {"lightblue", 173, 216, 230},
        {"purple", 128, 0, 128},
        {"yellow", 255, 255, 0},
        {"lime", 0, 255, 0},
        {"fuchsia", 255, 0, 255},
        {"white", 255, 255, 255},
        {"silver", 192, 192, 192},
        {"grey", 128, 128, 128},
        {"black", 0, 0, 0},
        {"orange", 255, 165, 0},
        {"brown", 165, 42, 42},
        {"maroon", 128, 0, 0},
        {"green", 0, 128, 0},
        {"olive", 128, 128, 0},
        {"navy", 0, 0, 128},
        {"teal", 0, 128, 128},
        {"aqua", 0, 255, 255},
        {"magenta", 255, 0, 255},
    };
}

bool ParseColorString(const char* text, ColorRGBA32& outColor)
{
    outColor = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;

    if (text[0] != '#')
    {
        // Without a leading '#' the whole text must equal a name, ignoring case. Names carry no
        // alpha, so "Red" gives 255, 0, 0, 255.
        for (const NamedColor& named : kNamedColors)
        {
            if (CompareStringNoCase(text, named.name) == 0)
            {
                outColor = ColorRGBA32(named.r, named.g, named.b, 255);
                return true;
            }
        }
        return false;
    }

    // Bounded scan: anything longer than "#rrggbbaa" is rejected without reading further.
    const size_t length = strnlen(text, 10);
    // The scan stops at 10, so a length of 10 stands for ten or more characters.
    if (length > 9)
        return false;
    // Every character after '#' is checked here, before the length picks a form, so the fills
    // below never store a negative digit value.
    for (size_t i = 1; i < length; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
            return false;
    }

    // Short forms double each digit: "#F008" is "#FF000088".
    int digits[8];
    // The number of channels given: 3 without alpha, 4 with it. Each takes two entries in digits.
    int pairs;
    if (length == 4 || length == 5)
    {
        pairs = static_cast<int>(length) - 1;
        // "#F80" has length 4, so pairs is 3 and digits becomes F, F, 8, 8, 0, 0.
        for (int i = 0; i < pairs; ++i)
            digits[2 * i] = digits[2 * i + 1] = HexDigitValue(text[1 + i]);
    }
    else if (length == 7 || length == 9)
    {
        pairs = static_cast<int>(length - 1) / 2;
        for (int i = 0; i < 2 * pairs; ++i)
            digits[i] = HexDigitValue(text[1 + i]);
    }
    else
    {
        // Lengths 1, 2, 3, 6 and 8 match no form, even when all their digits are valid.
        return false;
    }

    // Starting at 255 leaves alpha opaque when only three pairs were given.
    uint8_t bytes[4] = {255, 255, 255, 255};
    // The first digit of a pair is the high half of the byte: 8 and 0 give 8 << 4 | 0 = 128.
    for (int i = 0; i < pairs; ++i)
        bytes[i] = static_cast<uint8_t>(digits[2 * i] << 4 | digits[2 * i + 1]);
    outColor = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
