// UTF-8 <-> UTF-16 transcoding loops and the two converters built on them.
#include "Runtime/Serialize/UTF8.h"

namespace
{
    // Sequence length announced by a lead byte. A stray continuation byte counts as one byte and
    // then fails the well-formedness test, so the loop reports it instead of skipping it.
    size_t SequenceLength(uint8_t lead)
    {
        if (lead < 0xC0)
            return 1;
        if (lead < 0xE0)
            return 2;
        if (lead < 0xF0)
            return 3;
        if (lead < 0xF8)
            return 4;
        if (lead < 0xFC)
            return 5;
        // Lengths 5 and 6 are refused by IsWellFormedUTF8Sequence, so the mask table in the
        // decoding loop needs no entries for them.
        return 6;
    }

    const uint32_t kReplacementCharacter = 0xFFFD;
}

// The length has to be the one the lead byte announces, as SequenceLength gives it; the two are
// not compared here.
bool IsWellFormedUTF8Sequence(const uint8_t* bytes, size_t length)
{
    if (length < 1 || length > 4)
        return false;
    const uint8_t lead = bytes[0];
    // Starts at the third byte because the allowed range of the second depends on the lead byte
    // and is tested below.
    for (size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    if (length >= 2)
    {
        const uint8_t second = bytes[1];
        if (second < 0x80 || second > 0xBF)
            return false;
        // E0 and F0 with a low second byte would be overlong forms, ED above 9F would encode
        // surrogates (D800 and up), and F4 above 8F would pass U+10FFFF.
        switch (lead)
        {
            case 0xE0: if (second < 0xA0) return false; break;
            case 0xED: if (second > 0x9F) return false; break;
            case 0xF0: if (second < 0x90) return false; break;
            case 0xF4: if (second > 0x8F) return false; break;
            default: break;
        }
    }
    // 80 to BF are continuation bytes; C0 and C1 could only start overlong forms of ASCII.
    if (lead >= 0x80 && lead <= 0xC1)
        return false;
    if (lead > 0xF4)
        return false;
    return true;
}

TranscodeStatus TranscodeUTF8ToUTF16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& output, uint16_t* outputEnd)
{
    while (source < sourceEnd)
    {
        const size_t length = SequenceLength(*source);
        // Tested before the validity check, which would otherwise read past sourceEnd.
        if (static_cast<size_t>(sourceEnd - source) < length)
            return kTranscodeSourceExhausted;
        if (!IsWellFormedUTF8Sequence(source, length))
            return kTranscodeIllFormed;
        if (output >= outputEnd)
            return kTranscodeOutputFull;

        // Indexed by sequence length; keeps the payload bits of the lead byte. E2 82 AC: 0x2, then
        // 0x82, then 0x20AC.
        static const uint8_t kLeadMask[5] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
        uint32_t codePoint = source[0] & kLeadMask[length];
        for (size_t i = 1; i < length; ++i)
            codePoint = (codePoint << 6) | (source[i] & 0x3F);
        *output++ = static_cast<uint16_t>(codePoint > 0xFFFF ? kReplacementCharacter : codePoint);
        source += length;
    }
    return kTranscodeDone;
}

TranscodeStatus TranscodeUTF16ToUTF8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& output, uint8_t* outputEnd)
{
    while (source < sourceEnd)
    {
        uint32_t codePoint = source[0];
        size_t consumed = 1;
        // A high surrogate in the last position fails the bounds test before source[1] is read,
        // and is encoded alone.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && source + 1 < sourceEnd && source[1] >= 0xDC00 && source[1] <= 0xDFFF)
        {
            // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            codePoint = ((codePoint - 0xD800) << 10) + (source[1] - 0xDC00) + 0x10000;
            consumed = 2;
        }

        const size_t length = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint <= 0xFFFF ? 3 : 4;
        // Checked for the whole character, so no partial sequence is ever written.
        if (static_cast<size_t>(outputEnd - output) < length)
            return kTranscodeOutputFull;

        static const uint8_t kLeadMark[5] = { 0, 0x00, 0xC0, 0xE0, 0xF0 };
        // Fills from the last byte back, six bits at a time, leaving the top bits for the lead.
        // 0x20AC writes AC, then 82, and the remaining 2 makes E2.
        for (size_t i = length - 1; i > 0; --i)
        {
            output[i] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        output[0] = static_cast<uint8_t>(kLeadMark[length] | codePoint);
        output += length;
        source += consumed;
    }
    return kTranscodeDone;
}

bool DecodeUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* output, size_t outputCapacity, size_t* outCount)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
    uint16_t* position = output;
    const TranscodeStatus status = TranscodeUTF8ToUTF16(source, source + byteCount, position, output + outputCapacity);
    // A truncated end is not listed here, so it counts as success with what was converted before
    // it.
    if (status == kTranscodeIllFormed || status == kTranscodeOutputFull)
    {
        *outCount = 0;
        return false;
    }
    *outCount = static_cast<size_t>(position - output);
    return true;
}

bool EncodeUTF16ToUTF8(const uint16_t* units, size_t unitCount, char* output, size_t outputCapacity, size_t* outCount)
{
    const uint16_t* source = units;
    uint8_t* start = reinterpret_cast<uint8_t*>(output);
    uint8_t* position = start;
    // This loop can stop early for one reason, a full output.
    if (TranscodeUTF16ToUTF8(source, units + unitCount, position, start + outputCapacity) != kTranscodeDone)
    {
        *outCount = 0;
        return false;
    }
    *outCount = static_cast<size_t>(position - start);
    return true;
}
