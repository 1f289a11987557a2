// The UTF-8/UTF-16 converters: well-formedness, decoding, encoding and their output bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/UTF8.h"

namespace
{
    // One row of the decoding table. For a row that must fail, units stays empty, because the
    // reported count has to be 0 even when good characters came first.
    struct DecodeCase
    {
        const char* what;
        std::string bytes;
        bool ok;
        std::vector<uint16_t> units;
    };

    TEST(UTF8, DecodeTable)
    {
        // Two outcomes are kept apart: a sequence cut off by the end of the text is dropped and
        // decoding succeeds, while ill-formed bytes fail the whole text. C3 A9 gives (3 << 6) |
        // 0x29 = 0xE9; C0 AF would give 0x2F, which fits in one byte and is therefore overlong.
        // The literal "a\x80" "b" is split because b is a hex digit and would otherwise join the
        // escape.
        const DecodeCase cases[] = {
            {"two-byte character", "\xC3\xA9", true, {0x00E9}},
            {"three-byte character", "\xE2\x82\xAC", true, {0x20AC}},
            {"four-byte character becomes U+FFFD", "\xF0\x9F\x98\x80", true, {0xFFFD}},
            {"truncated tail is dropped", "a\xC3", true, {'a'}},
            {"truncated three-byte tail", "ab\xE2\x82", true, {'a', 'b'}},
            {"empty", "", true, {}},
            {"ascii", "Orvix", true, {'O', 'r', 'v', 'i', 'x'}},
            {"stray continuation byte", "a\x80" "b", false, {}},
            {"overlong form", "\xC0\xAF", false, {}},
            {"encoded surrogate", "\xED\xA0\x80", false, {}},
            {"overlong three-byte", "\xE0\x80\xAF", false, {}},
            {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
            {"five-byte lead", "\xF8\x88\x80\x80\x80", false, {}},
            {"lead byte 0xFF", "\xFF\x80\x80\x80\x80\x80", false, {}},
            {"bad continuation", "\xC3\x28", false, {}},
            {"ill-formed after good units", "ok\xC3\x28", false, {}},
        };
        for (const DecodeCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // No sequence in the table yields more units than it has bytes, so the byte count is
            // enough capacity. The extra slot is a guard holding a value that no row decodes to;
            // for the empty text it is the only slot.
            std::vector<uint16_t> output(c.bytes.size() + 1, 0xAAAA);
            // No row expects 99, so a converter that left the count unset on failure would be
            // noticed.
            size_t count = 99;
            EXPECT_EQ(DecodeUTF8ToUTF16(c.bytes.data(), c.bytes.size(), output.data(), c.bytes.size(), &count), c.ok);
            // Must be an ASSERT, since the loop below indexes c.units up to count.
            ASSERT_EQ(count, c.units.size());
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(output[i], c.units[i]) << i;
            EXPECT_EQ(output[c.bytes.size()], 0xAAAA) << "nothing is written past the capacity";
        }
    }

    TEST(UTF8, DecodeNeverWritesPastTheCapacity)
    {
        const std::string text = "abcdef";
        uint16_t output[8];
        for (uint16_t& unit : output)
            unit = 0xBEEF;
        size_t count = 99;
        EXPECT_FALSE(DecodeUTF8ToUTF16(text.data(), text.size(), output, 3, &count)) << "too small an output is a failure, not a silent cut";
        EXPECT_EQ(count, 0u);
        // Starts at the capacity of 3: the slots before it may hold partial output after a
        // failure, and the test leaves that open.
        for (size_t i = 3; i < 8; ++i)
            EXPECT_EQ(output[i], 0xBEEF) << i;
        EXPECT_TRUE(DecodeUTF8ToUTF16(text.data(), text.size(), output, 6, &count));
        EXPECT_EQ(count, 6u);
    }

    // Has no success flag because the encoder accepts each row, lone surrogates included.
    struct EncodeCase
    {
        const char* what;
        std::vector<uint16_t> units;
        std::string bytes;
    };

    TEST(UTF8, EncodeTable)
    {
        // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes. A surrogate
        // without its partner is encoded alone in three bytes, such as ED A0 80 for D800, which
        // the decoder rejects, so those rows cannot round-trip. U+0000 needs the counted string
        // constructor because a literal would end at the zero.
        const EncodeCase cases[] = {
            {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
            {"lone high surrogate", {0xD800}, "\xED\xA0\x80"},
            {"high surrogate last", {'a', 0xDBFF}, "a\xED\xAF\xBF"},
            {"high surrogate before a non-surrogate", {0xD800, 'x'}, "\xED\xA0\x80x"},
            {"lone low surrogate", {0xDC00, 'y'}, "\xED\xB0\x80y"},
            {"two high surrogates then a low", {0xD800, 0xD83D, 0xDE00}, "\xED\xA0\x80\xF0\x9F\x98\x80"},
            {"empty", {}, ""},
            {"one to three bytes", {0x41, 0xE9, 0x20AC}, "A\xC3\xA9\xE2\x82\xAC"},
            {"U+FFFF", {0xFFFF}, "\xEF\xBF\xBF"},
            {"U+0000", {0x0000}, std::string(1, '\0')},
        };
        for (const EncodeCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // A single unit takes at most three bytes and a pair takes four for two units, so four
            // per unit is ample. The last byte is the guard.
            std::vector<char> output(c.units.size() * 4 + 1, '\x55');
            size_t count = 99;
            EXPECT_TRUE(EncodeUTF16ToUTF8(c.units.data(), c.units.size(), output.data(), c.units.size() * 4, &count));
            EXPECT_EQ(std::string(output.data(), count), c.bytes);
            EXPECT_EQ(output[c.units.size() * 4], '\x55');
        }
    }

    TEST(UTF8, EncodeStopsAtTheOutputBound)
    {
        // One byte for 'a' plus three for the euro sign make four, one more than the bound of 3
        // used below.
        const uint16_t units[] = {'a', 0x20AC};
        char output[8] = {};
        size_t count = 99;
        EXPECT_FALSE(EncodeUTF16ToUTF8(units, 2, output, 3, &count)) << "the euro sign does not fit after 'a'";
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(output[1], 0) << "the unit that did not fit was not started";

        // The lower-level call advances the pointers it is given, so a caller can see how far it
        // got: one unit read and one byte written. EncodeUTF16ToUTF8 reports a count of 0 for the
        // same input.
        const uint16_t* source = units;
        uint8_t bytes[3];
        uint8_t* position = bytes;
        EXPECT_EQ(TranscodeUTF16ToUTF8(source, units + 2, position, bytes + 3), kTranscodeOutputFull);
        EXPECT_EQ(source, units + 1) << "positions stop before the unit that did not fit";
        EXPECT_EQ(position, bytes + 1);
    }

    TEST(UTF8, TranscodeStatusesAndPositions)
    {
        // DecodeUTF8ToUTF16 accepts this kind of ending and drops it; here the status tells a
        // cut-off sequence from a finished text, so a caller could supply the remaining bytes and
        // continue.
        const std::string truncated = "a\xE2\x82";
        const uint8_t* source = reinterpret_cast<const uint8_t*>(truncated.data());
        uint16_t units[4];
        uint16_t* output = units;
        EXPECT_EQ(TranscodeUTF8ToUTF16(source, source + truncated.size(), output, units + 4), kTranscodeSourceExhausted);
        EXPECT_EQ(output - units, 1);
        EXPECT_EQ(reinterpret_cast<const char*>(source), truncated.data() + 1) << "the incomplete sequence is left unconverted";

        const std::string bad = "ab\x80";
        source = reinterpret_cast<const uint8_t*>(bad.data());
        // Rewound because the previous call moved it.
        output = units;
        EXPECT_EQ(TranscodeUTF8ToUTF16(source, source + bad.size(), output, units + 4), kTranscodeIllFormed);
        EXPECT_EQ(reinterpret_cast<const char*>(source), bad.data() + 2) << "the offending byte is left unconsumed";
    }

    TEST(UTF8, WellFormedSequences)
    {
        struct Case
        {
            std::string bytes;
            bool wellFormed;
        };
        // Most rows sit on either side of a limit: C2 80 is U+0080, the first two-byte character,
        // while C1 BF would be an overlong U+007F. ED 9F BF is U+D7FF, just below the surrogates,
        // and F4 8F BF BF is U+10FFFF. An empty sequence is not well-formed, although decoding an
        // empty text succeeds.
        const Case cases[] = {
            {"A", true}, {"\x80", false}, {"\xC1\xBF", false}, {"\xC2\x80", true}, {"\xE0\x9F\x80", false}, {"\xE0\xA0\x80", true},
            {"\xED\x9F\xBF", true}, {"\xED\xA0\x80", false}, {"\xF0\x8F\xBF\xBF", false}, {"\xF0\x90\x80\x80", true},
            {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false}, {"\xE2\x28\xA1", false},
            {"\xF8\x88\x80\x80\x80", false}, {"", false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(IsWellFormedUTF8Sequence(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.wellFormed)
                << testing::PrintToString(c.bytes);
    }

    TEST(UTF8, RoundTripOfTheBasicPlane)
    {
        std::vector<uint16_t> units;
        // Starting at 1 in steps of 7 lands exactly on 0xFFFF (1 + 7 * 9362). The counter is 32
        // bits wide because a 16-bit one would wrap and never leave the loop. Surrogates are
        // skipped since their encoded form does not decode.
        for (uint32_t c = 1; c <= 0xFFFF; c += 7)
            if (c < 0xD800 || c > 0xDFFF)
                units.push_back(static_cast<uint16_t>(c));
        std::vector<char> bytes(units.size() * 4);
        size_t byteCount = 0;
        ASSERT_TRUE(EncodeUTF16ToUTF8(units.data(), units.size(), bytes.data(), bytes.size(), &byteCount));
        // Each unit came from at least one byte, so the byte count is a sufficient capacity; the
        // vector is trimmed to the real count before comparing.
        std::vector<uint16_t> back(byteCount);
        size_t unitCount = 0;
        ASSERT_TRUE(DecodeUTF8ToUTF16(bytes.data(), byteCount, back.data(), back.size(), &unitCount));
        back.resize(unitCount);
        EXPECT_EQ(back, units);
    }
}
