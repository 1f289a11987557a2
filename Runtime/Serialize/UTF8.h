// Conversion between engine text (UTF-8) and UTF-16 code units, lenient in the ways engine text needs.
#pragma once

#include <cstddef>
#include <cstdint>

// Result of one transcoding loop.
enum TranscodeStatus
{
    kTranscodeDone = 0,
    // An incomplete sequence stands at the end of the source; it is left unconverted.
    kTranscodeSourceExhausted = 1,
    // The next unit did not fit; it is left unconverted.
    kTranscodeOutputFull = 2,
    // The offending sequence is left unconsumed.
    kTranscodeIllFormed = 3,
};

// True when the bytes form one well-formed UTF-8 sequence of 1 to 4 bytes.
bool IsWellFormedUTF8Sequence(const uint8_t* bytes, size_t length);

// Both loops advance the source and output positions past what they converted.
// Characters outside the Basic Multilingual Plane become U+FFFD, never a surrogate pair.
TranscodeStatus TranscodeUTF8ToUTF16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& output, uint16_t* outputEnd);
// Surrogate pairs combine; any other surrogate unit is encoded by itself as a 3-byte sequence.
TranscodeStatus TranscodeUTF16ToUTF8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& output, uint8_t* outputEnd);

// One unit per input byte is always enough output. True with the unit count written; a truncated
// sequence at the end is dropped. False with count 0 for ill-formed input or too small an output;
// units before the failure may already have been written, never past the capacity.
bool DecodeUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* output, size_t outputCapacity, size_t* outCount);

// Four bytes per input unit are always enough output. True with the byte count written; false with
// count 0 only when the output is too small (ill-formed UTF-16 is encoded, not refused).
bool EncodeUTF16ToUTF8(const uint16_t* units, size_t unitCount, char* output, size_t outputCapacity, size_t* outCount);
