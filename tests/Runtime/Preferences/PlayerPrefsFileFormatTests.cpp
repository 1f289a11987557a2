// The preferences file's bytes: exact round trips, a fixed layout, and refusal of every damaged form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Preferences/PlayerPrefsEntries.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // Returning a value rules out ASSERT here, so a failed encode marks the test as failed but
    // still hands back whatever bytes holds.
    Bytes Encode(const PlayerPrefsEntries& entries)
    {
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(EncodePlayerPrefsFile(entries, bytes, error)) << error;
        return bytes;
    }

    // Copies the bit pattern instead of converting the number: 0x3f800000 gives 1.0f, where a cast
    // would give about 1.07 billion. This is how the tests reach values that have no literal, such
    // as a NaN with chosen mantissa bits.
    float FloatFromBits(uint32_t bits)
    {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Lowest byte first, whatever the byte order of the machine, because the shifts work on the
    // value and not on its memory: 0x3f800000 is appended as 00 00 80 3f.
    void AppendU32(Bytes& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // A four-byte length and then the raw bytes with no terminator, so "hi" becomes 02 00 00 00
    // 'h' 'i'. The same form serves for keys and for string values.
    void AppendText(Bytes& out, const std::string& text)
    {
        AppendU32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    // Header for `count` entries; the caller appends entries and then Seal()s.
    Bytes Header(uint32_t count, uint32_t version = kPlayerPrefsFileVersion)
    {
        // Eight bytes of signature, four of version and four of count put the first entry at
        // offset 16. The offsets in the damage cases below depend on that.
        Bytes out = {'O', 'R', 'V', 'X', 'P', 'R', 'E', 'F'};
        AppendU32(out, version);
        // The count is written as given and is not compared with what the caller appends, which
        // lets a test claim too many or too few entries.
        AppendU32(out, count);
        return out;
    }

    // Appends a correct checksum, so only the part under test is wrong.
    Bytes Seal(Bytes body)
    {
        // The sum is taken before any of its own bytes are appended, so it covers signature,
        // version, count and entries. The parameter is a copy, so the caller's buffer stays
        // unsealed.
        const uint64_t checksum = PlayerPrefsFileChecksum(body.data(), body.size());
        for (int i = 0; i < 8; ++i)
            body.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
        return body;
    }

    // Writes the key raw, with no check or rewriting, so keys the format refuses can be put into a
    // file. A one-letter key makes an entry of 1 + 4 + 1 + 4 = 10 bytes.
    void AppendIntEntry(Bytes& out, const std::string& key, int32_t value)
    {
        out.push_back(1);
        AppendText(out, key);
        // The unsigned cast keeps the two's complement bits: -2 becomes 0xfffffffe and is stored
        // as fe ff ff ff.
        AppendU32(out, static_cast<uint32_t>(value));
    }

    PlayerPrefsEntries TrickyEntries()
    {
        PlayerPrefsEntries entries;
        entries.Set("", PlayerPrefsValue::String(""));
        // Both strings give their length, 7 and 8 bytes, because construction from a plain literal
        // would stop at the first NUL.
        entries.Set(std::string("nul\0key", 7), PlayerPrefsValue::String(std::string("a\0b\nc\r\n\xff", 8)));
        entries.Set("newline\nkey", PlayerPrefsValue::Integer(INT32_MIN));
        entries.Set("max", PlayerPrefsValue::Integer(INT32_MAX));
        entries.Set("negative zero", PlayerPrefsValue::Float(-0.0f));
        // A NaN with a payload: only a bit-exact writer keeps it.
        entries.Set("nan payload", PlayerPrefsValue::Float(FloatFromBits(0x7fa12345u)));
        // Bit pattern 1 is the smallest positive denormal, about 1.4e-45. Any step that flushes
        // denormals to zero would lose it.
        entries.Set("denormal", PlayerPrefsValue::Float(FloatFromBits(1u)));
        entries.Set("infinity", PlayerPrefsValue::Float(-INFINITY));
        // The key holds bytes above 0x7f, and the value's length, 100000 or 0x186a0, needs three
        // of the four length bytes.
        entries.Set("\xc3\xa9t\xc3\xa9", PlayerPrefsValue::String(std::string(100000, 'x')));
        return entries;
    }

    // Both sides are listed in sorted order and compared pair by pair, so the order in which
    // entries were set does not matter.
    void ExpectSameEntries(const PlayerPrefsEntries& expected, const PlayerPrefsEntries& actual)
    {
        std::vector<PlayerPrefsEntries::EntryRef> a, b;
        expected.GetSorted(a);
        actual.GetSorted(b);
        // Stops this helper before the loop could index past the end of the shorter list.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(*a[i].first, *b[i].first);
            // This relies on an equality that finds a NaN equal to itself when its bits match. A
            // plain float comparison would fail on the NaN entry.
            EXPECT_TRUE(*a[i].second == *b[i].second) << "entry " << i;
        }
    }
}

TEST(PlayerPrefsFileFormatTests, EveryKeyAndValueRoundTripsByteForByte)
{
    const PlayerPrefsEntries entries = TrickyEntries();
    const Bytes bytes = Encode(entries);
    PlayerPrefsEntries decoded;
    std::string error;
    ASSERT_TRUE(DecodePlayerPrefsFile(bytes.data(), bytes.size(), decoded, error)) << error;
    ExpectSameEntries(entries, decoded);
    // Writing what was read gives the same file.
    EXPECT_EQ(bytes, Encode(decoded));
}

TEST(PlayerPrefsFileFormatTests, TheSameEntriesGiveTheSameBytesWhateverTheirOrder)
{
    // The same fifty entries are inserted in opposite orders, so equal bytes mean the writer's
    // order comes from the keys and not from insertion.
    PlayerPrefsEntries forward, backward;
    for (int i = 0; i < 50; ++i)
        forward.Set("key" + std::to_string(i), PlayerPrefsValue::Integer(i));
    for (int i = 49; i >= 0; --i)
        backward.Set("key" + std::to_string(i), PlayerPrefsValue::Integer(i));
    EXPECT_EQ(Encode(forward), Encode(backward));
}

TEST(PlayerPrefsFileFormatTests, LayoutOfVersionOneIsFixed)
{
    // Files already saved on players' devices have exactly this layout.
    PlayerPrefsEntries entries;
    entries.Set("i", PlayerPrefsValue::Integer(-2));
    entries.Set("f", PlayerPrefsValue::Float(1.0f));
    entries.Set("s", PlayerPrefsValue::String("hi"));
    Bytes expected = Header(3);
    // The entries were set as i, f, s but are expected as f, i, s, in key order. Each starts with
    // its kind (1 integer, 2 float, 3 string), then key length, key and value. They take 10 + 10 +
    // 12 = 32 bytes, so the whole file is 16 + 32 + 8 = 56.
    const uint8_t body[] = {
        2, 1, 0, 0, 0, 'f', 0x00, 0x00, 0x80, 0x3f,
        1, 1, 0, 0, 0, 'i', 0xfe, 0xff, 0xff, 0xff,
        3, 1, 0, 0, 0, 's', 2, 0, 0, 0, 'h', 'i',
    };
    expected.insert(expected.end(), body, body + sizeof body);
    EXPECT_EQ(Seal(expected), Encode(entries));
}

TEST(PlayerPrefsFileFormatTests, DamagedFilesAreRefusedWithAReason)
{
    Bytes unknownKind = Header(1);
    // Kinds 1 to 3 are in use, so 4 is the first unknown one. The rest has the shape of an integer
    // entry, leaving the kind as the only thing wrong.
    unknownKind.push_back(4);
    AppendText(unknownKind, "k");
    AppendU32(unknownKind, 0);

    Bytes atSignKey = Header(1);
    AppendIntEntry(atSignKey, "a@b", 1);

    Bytes repeatedKey = Header(2);
    AppendIntEntry(repeatedKey, "k", 1);
    AppendIntEntry(repeatedKey, "k", 2);

    // The one real entry ends at 16 + 10 = 26, where the checksum begins. The second entry is
    // therefore missing at byte 26, and it is reported as entry 1 because entries are numbered
    // from zero.
    Bytes countTooLarge = Header(2);
    AppendIntEntry(countTooLarge, "k", 1);

    Bytes countTooSmall = Header(0);
    AppendIntEntry(countTooSmall, "k", 1);

    Bytes keyLengthPastTheEnd = Header(1);
    keyLengthPastTheEnd.push_back(1);
    // The largest possible length: added to an offset in 32 bits it would wrap round to a small
    // number, so it has to be compared with the bytes that remain.
    AppendU32(keyLengthPastTheEnd, 0xffffffffu);

    Bytes stringLengthPastTheEnd = Header(1);
    stringLengthPastTheEnd.push_back(3);
    AppendText(stringLengthPastTheEnd, "k");
    // Five bytes are promised and one is present. Once sealed, eight checksum bytes follow, so the
    // length would fit inside the file as a whole; it is refused only if the checksum is kept out
    // of the space for entries.
    AppendU32(stringLengthPastTheEnd, 5);
    stringLengthPastTheEnd.push_back('x');

    Bytes badChecksum = Encode(TrickyEntries());
    // Byte 20 is the top byte of the first entry's key length (the kind is at 16, the length at 17
    // to 20). The expected reason is still the checksum, so that has to be verified before the
    // entries are parsed.
    badChecksum[20] ^= 1;

    struct Case
    {
        const char* name;
        Bytes bytes;
        // A fragment to look for in the error, not the full message.
        const char* reason;
    };
    const Case cases[] = {
        { "empty", {}, "not a preferences file" },
        { "text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a preferences file" },
        { "newer version", Seal(Header(0, 2)), "format version 2" },
        { "header only", Header(0), "truncated" },
        { "checksum", badChecksum, "checksum" },
        { "unknown kind", Seal(unknownKind), "unknown kind 4" },
        { "key with at sign", Seal(atSignKey), "'@'" },
        { "repeated key", Seal(repeatedKey), "repeats a key" },
        { "count too large", Seal(countTooLarge), "entry 1 at byte 26 is truncated" },
        { "count too small", Seal(countTooSmall), "bytes follow the last entry" },
        { "key length past the end", Seal(keyLengthPastTheEnd), "truncated" },
        { "string length past the end", Seal(stringLengthPastTheEnd), "truncated" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefsEntries entries;
        // Filled beforehand, so the zero count below shows that a refused file also empties the
        // output and leaves no old entries behind.
        entries.Set("left over", PlayerPrefsValue::Integer(1));
        std::string error;
        EXPECT_FALSE(DecodePlayerPrefsFile(c.bytes.data(), c.bytes.size(), entries, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(0u, entries.Count());
    }
}

TEST(PlayerPrefsFileFormatTests, EveryTruncationAndEverySingleBitFlipIsRefused)
{
    PlayerPrefsEntries entries;
    entries.Set("coins", PlayerPrefsValue::Integer(1200));
    entries.Set("volume", PlayerPrefsValue::Float(0.8f));
    entries.Set("name", PlayerPrefsValue::String("skater"));
    const Bytes good = Encode(entries);

    PlayerPrefsEntries decoded;
    std::string error;
    // Covers every proper prefix, from no bytes at all to the file without its last byte. This
    // file has 72 bytes, so 72 lengths are tried here and 576 single-bit changes below.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(DecodePlayerPrefsFile(good.data(), length, decoded, error)) << "length " << length;
    for (size_t i = 0; i < good.size(); ++i)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            // A fresh copy each time keeps exactly one bit wrong. The checksum's own bytes are
            // flipped in their turn as well.
            Bytes flipped = good;
            flipped[i] ^= static_cast<uint8_t>(1u << bit);
            EXPECT_FALSE(DecodePlayerPrefsFile(flipped.data(), flipped.size(), decoded, error)) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(PlayerPrefsFileFormatTests, OversizedFilesAreNeitherWrittenNorRead)
{
    PlayerPrefsEntries entries;
    // The value alone is as long as the whole file may be, so header, key and checksum push it
    // over the limit.
    entries.Set("big", PlayerPrefsValue::String(std::string(kMaxPlayerPrefsFileSize, 'x')));
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(EncodePlayerPrefsFile(entries, bytes, error));
    EXPECT_NE(std::string::npos, error.find("bytes a preferences file may hold")) << error;
    EXPECT_TRUE(bytes.empty());

    // Just under the limit is fine, and reads back.
    const size_t overhead = 8 + 4 + 4 + (1 + 4 + 3) + 4 + 8;
    // The overhead is 36 bytes: 16 of header, 8 for kind, key length and "big", 4 of string length
    // and 8 of checksum. The file therefore lands exactly on the limit, which is inclusive.
    entries.Set("big", PlayerPrefsValue::String(std::string(kMaxPlayerPrefsFileSize - overhead, 'x')));
    ASSERT_TRUE(EncodePlayerPrefsFile(entries, bytes, error)) << error;
    EXPECT_EQ(kMaxPlayerPrefsFileSize, bytes.size());
    PlayerPrefsEntries decoded;
    EXPECT_TRUE(DecodePlayerPrefsFile(bytes.data(), bytes.size(), decoded, error)) << error;

    // The extra byte also moves the checksum out of place, yet the expected reason is the size, so
    // the size has to be tested first.
    bytes.push_back(0);
    EXPECT_FALSE(DecodePlayerPrefsFile(bytes.data(), bytes.size(), decoded, error));
    EXPECT_NE(std::string::npos, error.find("larger than")) << error;
}
