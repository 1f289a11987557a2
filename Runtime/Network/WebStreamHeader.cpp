// Reading a web-stream header with a cursor that never passes the bytes that have arrived, nor the
// header size the header states.
#include "Runtime/Network/WebStreamHeader.h"

#include <cstring>

namespace
{
    // Reads fields in order from a half-open byte range. A read that fails returns false and
    // leaves the position where it was.
    class HeaderCursor
    {
    public:
        HeaderCursor(const uint8_t* begin, const uint8_t* end) : m_Begin(begin), m_At(begin), m_End(end) {}

        bool ReadString(std::string& out)
        {
            // The search covers only the bytes left, so a text whose terminator has not arrived is
            // reported as unreadable and not read past the end.
            const void* terminator = std::memchr(m_At, 0, size_t(m_End - m_At));
            if (terminator == nullptr)
                return false;
            const uint8_t* stop = static_cast<const uint8_t*>(terminator);
            out.assign(reinterpret_cast<const char*>(m_At), size_t(stop - m_At));
            m_At = stop + 1;
            return true;
        }

        bool ReadU32(uint32_t& out)
        {
            // The distance is compared, because forming m_At + 4 near the end would itself be out
            // of range.
            if (m_End - m_At < 4)
                return false;
            // The casts come before the shifts: a promoted byte is a signed int, and shifting 0x80
            // or more by 24 would overflow it. Bytes 00 00 01 2C give 300.
            out = (uint32_t(m_At[0]) << 24) | (uint32_t(m_At[1]) << 16) | (uint32_t(m_At[2]) << 8) | uint32_t(m_At[3]);
            m_At += 4;
            return true;
        }

        size_t Offset() const { return size_t(m_At - m_Begin); }
        // Counted from the start, not from the position, so it compares directly with a header
        // size, which is also an offset from the start.
        size_t Available() const { return size_t(m_End - m_Begin); }
        // Once the header size is known nothing past it belongs to the header.
        void Limit(size_t size) { m_End = m_Begin + size; }

    private:
        const uint8_t* m_Begin;
        const uint8_t* m_At;
        const uint8_t* m_End;
    };
}

WebStreamHeaderResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kWebStreamHeaderNeedsMoreBytes;
    HeaderCursor cursor(begin, end);
    // Fields are collected in a local record, so a failed parse leaves the caller's header as it
    // was.
    WebStreamHeader parsed;
    std::string signature;
    if (!cursor.ReadString(signature))
        return kWebStreamHeaderNeedsMoreBytes;
    if (signature != "OrvixWeb" && signature != "OrvixRaw")
        return kWebStreamHeaderNotAWebStream;
    parsed.compressed = signature == "OrvixWeb";

    // The && chain reads the fields in stream order and stops at the first that is missing. The
    // header size is not known yet, so a missing field can only mean that bytes are still to come.
    if (!cursor.ReadU32(parsed.format) || !cursor.ReadString(parsed.firstVersion) || !cursor.ReadString(parsed.secondVersion) ||
        !cursor.ReadU32(parsed.unusedSize) || !cursor.ReadU32(parsed.headerSize))
        return kWebStreamHeaderNeedsMoreBytes;
    // The whole header is needed before anything else is read.
    if (cursor.Available() < parsed.headerSize)
        return kWebStreamHeaderNeedsMoreBytes;
    // The fields already read take more room than the stated size, which no further bytes can put
    // right.
    if (cursor.Offset() > parsed.headerSize)
        return kWebStreamHeaderNotAWebStream;
    // From here a failed read means that the fields contradict the stated size, so the result
    // changes from needs-more-bytes to not-a-web-stream.
    cursor.Limit(parsed.headerSize);

    uint32_t levelCount = 0;
    if (!cursor.ReadU32(parsed.levelsBeforeStreaming) || !cursor.ReadU32(levelCount))
        return kWebStreamHeaderNotAWebStream;
    if (levelCount < parsed.levelsBeforeStreaming)
        return kWebStreamHeaderNotAWebStream;
    // The table must fit in the header it belongs to before it is sized from the count.
    if (uint64_t(levelCount) * 8 > parsed.headerSize - cursor.Offset())
        return kWebStreamHeaderNotAWebStream;
    // An entry takes eight bytes. The check above multiplies in 64 bits because a count of
    // 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
    parsed.levels.resize(levelCount);
    for (std::pair<uint32_t, uint32_t>& level : parsed.levels)
    {
        if (!cursor.ReadU32(level.first) || !cursor.ReadU32(level.second))
            return kWebStreamHeaderNotAWebStream;
    }
    if (parsed.format >= 2 && !cursor.ReadU32(parsed.completeFileSize))
        return kWebStreamHeaderNotAWebStream;
    // Format 3 and above must hold this field, but its value is dropped. Header bytes left after
    // it are accepted, since the data area is found by headerSize.
    uint32_t trailing = 0;
    if (parsed.format >= 3 && !cursor.ReadU32(trailing))
        return kWebStreamHeaderNotAWebStream;

    parsed.parsed = true;
    header = std::move(parsed);
    return kWebStreamHeaderParsed;
}
