// Hex encoding and validated decoding.
#include "Runtime/Core/Strings/HexEncoding.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Encodes bytes through a digit table and decodes them through HexDigitValue, whose -1 lets
    // HexToBytes reject bad text before it writes anything.
    const char kHexDigits[] = "0123456789abcdef";
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The buffer needs room for 2 * count characters; byte 0xA7 becomes "a7".
void BytesToHex(const uint8_t* bytes, size_t count, char* buffer)
{
    for (size_t i = 0; i < count; ++i)
    {
        buffer[2 * i] = kHexDigits[bytes[i] >> 4];
        buffer[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
}

std::string BytesToHexString(const uint8_t* bytes, size_t count)
{
    // Sized in full first, because BytesToHex writes into existing characters and never grows the
    // string.
    std::string text(2 * count, '\0');
    BytesToHex(bytes, count, text.data());
    return text;
}

bool HexToBytes(const char* text, size_t count, uint8_t* buffer)
{
    // Tested before the pointers, so zero bytes succeed even with null arguments.
    if (count == 0)
        return true;
    if (text == nullptr || buffer == nullptr)
    {
        ErrorString("HexToBytes: no text or no output buffer");
        return false;
    }
    // Validate everything first; the scan stops at the first bad character, so a terminator inside
    // the expected length ends it without reading past the text.
    for (size_t i = 0; i < 2 * count; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
        {
            // With count 2, the text "a7f" stops at offset 3 and reports 3 of 4 digits.
            if (text[i] == '\0')
                ErrorString(Format("HexToBytes: text ends after %zu of %zu hex digits", i, 2 * count));
            else
                ErrorString(Format("HexToBytes: byte 0x%02X at offset %zu is not a hex digit", static_cast<unsigned char>(text[i]), i));
            return false;
        }
    }
    // Every digit is known to be valid here, so no -1 can reach the shift; "a7" gives 10 << 4 | 7
    // = 167.
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<uint8_t>((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
    return true;
}
