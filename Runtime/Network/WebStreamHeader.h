// The header of a web-stream archive: a signature naming the data area's form ("OrvixWeb" for LZMA,
// "OrvixRaw" for stored), version texts, the header's own size and the level table, big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct WebStreamHeader
{
    uint32_t format = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t unusedSize = 0;
    // Offset of the data area from the start of the archive.
    uint32_t headerSize = 0;
    // 0 when the format has no such field (format 1).
    uint32_t completeFileSize = 0;
    uint32_t levelsBeforeStreaming = 0;
    // Per level: a value kept but not used, then the level's end in the decoded data area.
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    bool parsed = false;
    bool compressed = false;
};

enum WebStreamHeaderResult : int32_t
{
    kWebStreamHeaderParsed = 0,
    kWebStreamHeaderNeedsMoreBytes = 1,
    kWebStreamHeaderNotAWebStream = 2,
};

// Parses the header from the bytes that have arrived so far. Needs-more-bytes until the whole header
// (its stated size) is there; not-a-web-stream for another signature, a level count below the levels
// before streaming, or fields that do not fit in the stated header size. Fills the record only on
// success. A pure function of the bytes.
WebStreamHeaderResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
