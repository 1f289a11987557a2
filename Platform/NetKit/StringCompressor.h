// Strings in a bit stream: a 16-bit byte count, then the bytes. Only language 0 exists.
#pragma once

#include <cstddef>
#include <string>

namespace NetKit
{
    class BitStream;

    class StringCompressor
    {
    public:
        static StringCompressor& Instance();
        // Writes at most maxCharsToWrite - 1 bytes of the text (all of it when 0 is given).
        bool EncodeString(const char* text, size_t maxCharsToWrite, BitStream& output, int language = 0) const;
        // Reads a string of at most maxChars - 1 bytes; a longer one, or a short stream, fails and
        // leaves the output empty.
        bool DecodeString(std::string& output, size_t maxChars, BitStream& input, int language = 0) const;
    };
}
