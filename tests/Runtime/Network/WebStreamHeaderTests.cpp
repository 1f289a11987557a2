// Parsing web-stream headers: every prefix of a header asks for more bytes, foreign signatures and
// headers whose fields do not fit their stated size are refused, and the formats differ only in
// their trailing fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Network/WebStreamHeader.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    WebArchive SampleArchive(bool stored, uint32_t format)
    {
        WebArchiveFile first;
        first.name = "CAB-1234";
        first.contents.assign(300, 'a');
        // Closes the first level after this file, so the two files end up in two levels.
        first.endsLevel = true;
        WebArchiveFile second;
        second.name = "level1";
        second.contents.assign(20, 'b');
        WebArchiveOptions options;
        options.stored = stored;
        options.format = format;
        WebArchive archive;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(BuildWebArchive({ first, second }, options, archive));
        return archive;
    }

    void AppendU32(std::vector<uint8_t>& out, uint32_t value)
    {
        // Highest byte first: 0x01020304 is appended as 01 02 03 04. The shift must be signed,
        // since the loop ends when it drops to -8.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    void AppendString(std::vector<uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    // A header by hand: signature, format 1, two versions, unused size, then the rest as given.
    std::vector<uint8_t> HandHeader(uint32_t headerSize, uint32_t levelsBefore, uint32_t levelCount, size_t levelBytes)
    {
        // The fields before the level table take 33 bytes: 9 for the signature with its zero, 4
        // for the format, 2 for each version and 4 for each of the four numbers that follow. The
        // header sizes used in the cases below are chosen around that.
        std::vector<uint8_t> bytes;
        AppendString(bytes, "OrvixRaw");
        AppendU32(bytes, 1);
        AppendString(bytes, "1");
        AppendString(bytes, "2");
        AppendU32(bytes, 0);
        AppendU32(bytes, headerSize);
        AppendU32(bytes, levelsBefore);
        AppendU32(bytes, levelCount);
        bytes.resize(bytes.size() + levelBytes, 0);
        // Only ever pads. With a stated size of 30 or 10 all 33 bytes stay in place, so the parser
        // is not short of input and the stated size is what is wrong.
        if (bytes.size() < headerSize)
            bytes.resize(headerSize, 0);
        return bytes;
    }
}

TEST(WebStreamHeader, EveryPrefixOfAHeaderAsksForMoreBytes)
{
    for (uint32_t format : { 1u, 2u, 3u })
    {
        const WebArchive archive = SampleArchive(false, format);
        // Starts at no bytes at all and stops one byte short of the full header.
        for (size_t length = 0; length < archive.headerSize; ++length)
        {
            WebStreamHeader header;
            EXPECT_EQ(kWebStreamHeaderNeedsMoreBytes, ParseWebStreamHeader(header, archive.bytes.data(), archive.bytes.data() + length))
                << "format " << format << ", " << length << " bytes";
            EXPECT_FALSE(header.parsed);
        }
    }
}

TEST(WebStreamHeader, TheFormatsDifferInTheirTrailingFields)
{
    struct Case
    {
        bool stored;
        uint32_t format;
    };
    for (const Case& test : { Case{ false, 1 }, Case{ false, 2 }, Case{ false, 3 }, Case{ true, 3 } })
    {
        const WebArchive archive = SampleArchive(test.stored, test.format);
        WebStreamHeader header;
        // The end is set exactly at the header's end, so parsing has to succeed without a byte of
        // the data area.
        ASSERT_EQ(kWebStreamHeaderParsed, ParseWebStreamHeader(header, archive.bytes.data(), archive.bytes.data() + archive.headerSize));
        EXPECT_TRUE(header.parsed);
        EXPECT_EQ(!test.stored, header.compressed);
        EXPECT_EQ(test.format, header.format);
        EXPECT_EQ(archive.headerSize, header.headerSize);
        EXPECT_EQ(1u, header.levelsBeforeStreaming);
        ASSERT_EQ(2u, header.levels.size());
        // The last level's second value covers the whole data area, not just that level's own
        // share.
        EXPECT_EQ(archive.dataAreaSize, header.levels[1].second);
        // Format 1 does not supply the complete file size, and the field then reads 0.
        EXPECT_EQ(test.format >= 2 ? archive.bytes.size() : 0u, header.completeFileSize);
    }
}

TEST(WebStreamHeader, ForeignAndInconsistentHeadersAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        WebStreamHeaderResult result;
    };
    std::vector<uint8_t> foreign = { 'G', 'I', 'F', '8', '9', 'a', 0, 1, 2, 3 };
    // The start of a valid signature without its closing zero: more bytes could still complete it,
    // so it must not be refused yet.
    std::vector<uint8_t> unfinishedSignature = { 'O', 'r', 'v', 'i', 'x' };
    // Sizes against the 33 fixed bytes: 60 leaves room for two levels of 8 bytes, so only the 3
    // levels wanted before streaming are wrong; 40 leaves 7 bytes for the huge level count; 30
    // ends inside the level count itself; 35 leaves 2 spare bytes, which are accepted.
    const Case cases[] = {
        { "another signature", foreign, kWebStreamHeaderNotAWebStream },
        { "signature without its end", unfinishedSignature, kWebStreamHeaderNeedsMoreBytes },
        { "fewer levels than needed before streaming", HandHeader(60, 3, 2, 16), kWebStreamHeaderNotAWebStream },
        // Four billion levels in a 40-byte header: refused before the table is sized.
        { "level count beyond the header", HandHeader(40, 0, 0xFFFFFFFFu, 0), kWebStreamHeaderNotAWebStream },
        { "fields beyond the header size", HandHeader(30, 0, 0, 0), kWebStreamHeaderNotAWebStream },
        { "header size inside the fixed fields", HandHeader(10, 0, 0, 0), kWebStreamHeaderNotAWebStream },
        { "no levels", HandHeader(35, 0, 0, 0), kWebStreamHeaderParsed },
    };
    for (const Case& test : cases)
    {
        WebStreamHeader header;
        EXPECT_EQ(test.result, ParseWebStreamHeader(header, test.bytes.data(), test.bytes.data() + test.bytes.size())) << test.what;
        // The flag has to agree with the result, so a refused or incomplete header is never marked
        // as parsed.
        EXPECT_EQ(test.result == kWebStreamHeaderParsed, header.parsed) << test.what;
    }
}
