// The kit's string coding.
#include "Platform/NetKit/StringCompressor.h"

#include <cstring>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitLog.h"

namespace NetKit
{
    StringCompressor& StringCompressor::Instance()
    {
        // Built on the first call; the language makes that initialisation happen once even with
        // several threads.
        static StringCompressor s_Instance;
        return s_Instance;
    }

    bool StringCompressor::EncodeString(const char* text, size_t maxCharsToWrite, BitStream& output, int language) const
    {
        if (language != 0)
        {
            Log(kLogError, "String compressor: language %d is not known", language);
            return false;
        }
        size_t length = text != nullptr ? std::strlen(text) : 0;
        // A limit of 5 turns "abcdef" into "abcd". The cut is not reported: the result is still
        // true.
        if (maxCharsToWrite > 0 && length > maxCharsToWrite - 1)
            length = maxCharsToWrite - 1;
        // The clamp comes before the cast to 16 bits, where 65536 would otherwise turn into a
        // count of 0.
        if (length > 0xFFFF)
            length = 0xFFFF;
        output.Write(uint16_t(length));
        output.WriteBytes(reinterpret_cast<const uint8_t*>(text), length);
        return true;
    }

    bool StringCompressor::DecodeString(std::string& output, size_t maxChars, BitStream& input, int language) const
    {
        output.clear();
        if (language != 0)
        {
            Log(kLogError, "String compressor: language %d is not known", language);
            return false;
        }
        // Remembered so that a refused length puts the stream back before the count.
        const size_t start = input.GetReadOffset();
        uint16_t length = 0;
        if (!input.Read(length))
            return false;
        // Both limits are tested before the buffer is allocated. A count of 3 needs 24 unread
        // bits.
        if ((maxChars > 0 && length > maxChars - 1) || size_t(length) * 8 > input.GetNumberOfUnreadBits())
        {
            input.SetReadOffset(start);
            return false;
        }
        std::vector<uint8_t> bytes(length);
        input.ReadBytes(bytes.data(), length);
        output.assign(bytes.begin(), bytes.end());
        return true;
    }
}
