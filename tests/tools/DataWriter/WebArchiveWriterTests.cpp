// The web-archive writer: the header's fields per format with the level table from the level marks,
// the stored data area as it stands, the LZMA form's 13 header bytes, and the program's
// --web-archive run printing the CRC of the file contents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // Reads the header as the archive format lays it out.
    struct HeaderReader
    {
        // Held by reference, so the vector must outlive the reader.
        const std::vector<uint8_t>& bytes;
        // Offset of the next unread byte. Once every field has been read it equals the header's
        // length, which the test compares with the size stored in the header.
        size_t at = 0;

        // Reads up to a zero byte and steps over it, so the next read starts on the following
        // field. If the bytes run out first, the offset ends one past the size.
        std::string String()
        {
            std::string text;
            while (at < bytes.size() && bytes[at] != 0)
                text += char(bytes[at++]);
            ++at;
            return text;
        }

        // Puts the number together from four bytes, most significant first, so 00 00 00 02 gives 2
        // on any host. There is no check against the end here, so four bytes must remain.
        uint32_t U32()
        {
            const uint32_t value = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
            at += 4;
            return value;
        }
    };

    // Only the first file carries the level mark, yet two levels are expected from it. The program
    // test passes the same names, sizes and mark on its command line, so a change here must be
    // made there too.
    std::vector<WebArchiveFile> SampleFiles()
    {
        WebArchiveFile first;
        first.name = "CAB-1";
        first.contents.assign(100, 'a');
        first.endsLevel = true;
        WebArchiveFile second;
        second.name = "sub/level1";
        second.contents.assign(50, 'b');
        return { first, second };
    }
}

TEST(WebArchiveWriter, HeaderFieldsFollowTheFormatAndTheLevelMarks)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    // 5 and 10 are the lengths of the two names. The sum is 37, so the level ends expected below
    // are 37 + 100 = 137 and 37 + 150 = 187.
    const uint32_t directorySize = 4 + (5 + 9) + (10 + 9);
    for (uint32_t format : { 1u, 2u, 3u })
    {
        WebArchiveOptions options;
        options.stored = true;
        options.format = format;
        WebArchive archive;
        ASSERT_TRUE(BuildWebArchive(files, options, archive));
        HeaderReader reader{ archive.bytes };
        EXPECT_EQ("OrvixRaw", reader.String());
        EXPECT_EQ(format, reader.U32());
        // These fields are read only to move the offset on; their values are not checked.
        reader.String();
        reader.String();
        reader.U32();
        const uint32_t headerSize = reader.U32();
        EXPECT_EQ(1u, reader.U32());
        // An assert, because the reads below count on exactly two numbers for each of two levels.
        ASSERT_EQ(2u, reader.U32());
        reader.U32();
        EXPECT_EQ(directorySize + 100, reader.U32());
        reader.U32();
        EXPECT_EQ(directorySize + 150, reader.U32());
        // Formats 2 and 3 each append one number. Reading it only for those formats is what lets
        // the offset meet the header size in all three.
        if (format >= 2)
        {
            EXPECT_EQ(archive.bytes.size(), reader.U32());
        }
        if (format >= 3)
            reader.U32();
        EXPECT_EQ(headerSize, reader.at) << format;
        EXPECT_EQ(archive.headerSize, headerSize);
        const std::vector<uint8_t> body(archive.bytes.begin() + headerSize, archive.bytes.end());
        EXPECT_TRUE(body == BuildArchiveDataArea(files));
    }
}

TEST(WebArchiveWriter, CompressedAreasCarryTheirExactSizeAndAnEightMegabyteDictionary)
{
    const std::vector<uint8_t> area = BuildArchiveDataArea(SampleFiles());
    std::vector<uint8_t> packed;
    ASSERT_TRUE(CompressArchiveDataArea(area, packed));
    // Guards the indexing below, which reaches byte 12.
    ASSERT_GT(packed.size(), 13u);
    // Bytes 1 to 4, least significant first: 00 00 80 00 is 0x800000, or 8 MiB. The top byte is
    // cast before its shift so that it cannot overflow a signed int.
    const uint32_t dictionary = packed[1] | (packed[2] << 8) | (packed[3] << 16) | (uint32_t(packed[4]) << 24);
    EXPECT_EQ(8u * 1024 * 1024, dictionary);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= uint64_t(packed[5 + size_t(i)]) << (8 * i);
    EXPECT_EQ(area.size(), size);
}

TEST(WebArchiveWriter, TheProgramWritesTheArchiveAndPrintsTheContentCrc)
{
    TempFolder temp;
    {
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before the program runs.
        std::ofstream(temp.Child("a.bin"), std::ios::binary) << std::string(100, 'a');
        std::ofstream(temp.Child("b.bin"), std::ios::binary) << std::string(50, 'b');
    }
    const std::string output = temp.Child("out.orvixweb");
    const std::string printed = temp.Child("printed.txt");
    const std::string command = std::string("\"") + BuildPaths::kWriteDataPath + "\" --web-archive --archive-file CAB-1=" + temp.Child("a.bin") +
        " --level-end --archive-file sub/level1=" + temp.Child("b.bin") + " " + output + " >" + printed;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    WebArchive expected;
    // Default options, since the command line names no format or form.
    ASSERT_TRUE(BuildWebArchive(SampleFiles(), WebArchiveOptions(), expected));
    std::ifstream stream(output, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == expected.bytes);
    EXPECT_EQ("OrvixWeb", std::string(written.begin(), written.begin() + 8));
    // The CRC covers the 150 content bytes in file order, without header or directory.
    const std::string contents = std::string(100, 'a') + std::string(50, 'b');
    char crc[16];
    std::snprintf(crc, sizeof(crc), "%08x\n", Crc32(contents.data(), contents.size()));
    EXPECT_EQ(crc, ReadBytes(printed));

    const int refused = std::system((std::string("\"") + BuildPaths::kWriteDataPath + "\" --web-archive --format 4 x 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 2);
}
