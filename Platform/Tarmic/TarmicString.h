// Script strings: creation from UTF-16 and UTF-8, conversion back to UTF-8, and the basic operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TarmicString;

namespace Tarmic
{
    TarmicString* StringNewUTF16(const uint16_t* units, int32_t length);
    // A literal from script code: StringNew(u"text").
    TarmicString* StringNew(const char16_t* text);
    // The runtime's own decoding: characters outside the BMP become surrogate pairs and each
    // ill-formed sequence becomes U+FFFD, as script-side text decoding does.
    TarmicString* StringNewUTF8(const char* bytes, size_t length);
    TarmicString* StringNewUTF8(const char* text);
    // Lone surrogates become U+FFFD. Null gives "".
    std::string StringToUTF8(const TarmicString* string);

    TarmicString* StringEmpty();
    bool StringEquals(const TarmicString* a, const TarmicString* b);
    bool StringEqualsASCII(const TarmicString* a, const char* ascii);
    TarmicString* StringConcat(const TarmicString* a, const TarmicString* b);
    // Deterministic across runs and processes: GUI identifiers are built from it.
    int32_t StringHash(const TarmicString* string);
}
