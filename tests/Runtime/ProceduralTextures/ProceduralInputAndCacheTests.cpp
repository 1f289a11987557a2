// The value rules of procedural inputs and the output cache's names and files.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "Runtime/ProceduralTextures/ProceduralTypes.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Sets what the value rules look at and leaves the value itself to the test, which gives it a
    // known start before calling ApplyInputValue().
    ProceduralInput MakeInput(int32_t type, int32_t internalType, uint32_t flags, float minimum, float maximum)
    {
        ProceduralInput input;
        input.name = "input";
        input.type = type;
        input.internalType = internalType;
        input.flags = flags;
        input.minimum = minimum;
        input.maximum = maximum;
        return input;
    }

    ProceduralValue Value(float x, float y = 0.0f)
    {
        ProceduralValue value;
        value.scalar[0] = x;
        value.scalar[1] = y;
        return value;
    }
}

TEST(ProceduralInputValue, RoundsClampsAndSnapsByKind)
{
    struct Case
    {
        const char* name;
        int32_t type, internalType;
        uint32_t flags;
        float given[2];
        // The second component is untouched by kinds of one.
        float held[2];
    };
    // The range is 0 to 2 in each row. 2.6 rounds to 3 and is then clamped to 2; without the clamp
    // flag the 3 stays, although it is above the maximum. In the pair, 1.4 becomes 1 and 9 becomes
    // 2.
    const Case cases[] = {
        { "clamped integer above", 1, 4, kInputClamp, { 2.6f, 0 }, { 2.0f, 1.0f } },
        { "clamped integer below", 1, 4, kInputClamp, { -1.0f, 0 }, { 0.0f, 1.0f } },
        { "unclamped integer rounds", 1, 4, 0, { 2.6f, 0 }, { 3.0f, 1.0f } },
        { "integer pair, both rounded and clamped", 1, 8, kInputClamp, { 1.4f, 9.0f }, { 1.0f, 2.0f } },
        { "clamped float", 1, 1, kInputClamp, { -0.5f, 2.5f }, { 0.0f, 2.0f } },
        { "unclamped float kept, one component", 1, 0, 0, { 2.6f, 7.0f }, { 2.6f, 1.0f } },
    };
    for (const Case& c : cases)
    {
        ProceduralInput input = MakeInput(c.type, c.internalType, c.flags, 0.0f, 2.0f);
        // Both components start at 1, so a held second value of 1 shows it was not written. In the
        // pair row the first component also ends at 1, and the change comes from the second alone.
        input.value.scalar[0] = input.value.scalar[1] = 1.0f;
        bool changed = false;
        ASSERT_TRUE(ApplyInputValue(input, Value(c.given[0], c.given[1]), 0, changed)) << c.name;
        EXPECT_TRUE(changed) << c.name;
        EXPECT_FLOAT_EQ(c.held[0], input.value.scalar[0]) << c.name;
        EXPECT_FLOAT_EQ(c.held[1], input.value.scalar[1]) << c.name;
        // The raw 2.6 still differs from the held 2, so the comparison has to use the value after
        // rounding and clamping. The flag comes in as true and must be cleared by the call.
        ASSERT_TRUE(ApplyInputValue(input, Value(c.given[0], c.given[1]), 0, changed)) << c.name;
        EXPECT_FALSE(changed) << c.name << ": the same value again changes nothing";
    }
}

TEST(ProceduralInputValue, EnumerationsTakeTheFirstItemForAValueThatIsNone)
{
    ProceduralInput input = MakeInput(kProceduralEnumType, 4, 0, -100.0f, 100.0f);
    // 7.2 rounds to the item 7. 6 lies between the items and becomes 5 because that is the first
    // one, not because it is nearest. The wide range plays no part in either result.
    input.enumValues = { { 5, "five" }, { 7, "seven" } };
    bool changed = false;
    ASSERT_TRUE(ApplyInputValue(input, Value(7.2f), 0, changed));
    EXPECT_FLOAT_EQ(7.0f, input.value.scalar[0]);
    ASSERT_TRUE(ApplyInputValue(input, Value(6.0f), 0, changed));
    EXPECT_FLOAT_EQ(5.0f, input.value.scalar[0]);
}

TEST(ProceduralInputValue, NonFiniteComponentsAreRefusedAndTheValueStays)
{
    for (float bad : { std::nanf(""), INFINITY, -INFINITY })
    {
        ProceduralInput input = MakeInput(1, 1, 0, 0.0f, 1.0f);
        input.value.scalar[0] = 0.25f;
        LogCapture log;
        bool changed = true;
        // The bad number is in the second component and the first is a good 0.5. That 0.25 stays
        // shows that both are checked before either is stored.
        EXPECT_FALSE(ApplyInputValue(input, Value(0.5f, bad), 7, changed));
        EXPECT_FALSE(changed);
        EXPECT_FLOAT_EQ(0.25f, input.value.scalar[0]);
        EXPECT_TRUE(log.Contains("not finite"));
    }
}

TEST(ProceduralCacheFiles, FolderNamesNeverShareAFolder)
{
    // Decimal bytes without separators made 1, 23 and 12, 3 one folder.
    Hash128 a, b;
    a.SetByte(0, 1);
    a.SetByte(1, 23);
    b.SetByte(0, 12);
    b.SetByte(1, 3);
    EXPECT_NE(GetProceduralCacheFolderName(a), GetProceduralCacheFolderName(b));
    // Each byte takes two hexadecimal digits, so 1 and 23 give 01 and 17, and the 16 bytes make 32
    // digits. The fixed width keeps neighbouring bytes apart without separators.
    EXPECT_EQ("0117000000000000" "0000000000000000", GetProceduralCacheFolderName(a));
    // File names use the plain decimal number, unlike the folder names.
    EXPECT_EQ("17.cache", GetProceduralCacheFileName(17));
}

TEST(ProceduralCacheFiles, OnlyAnExactChainOfExactlyNPlusTwelveBytesIsRead)
{
    std::vector<uint8_t> pixels(GetGeneratedChainSize(4, 2, 0));
    // A level count of 0 stands for the whole chain: 4 x 2, 2 x 1 and 1 x 1 at four bytes a texel,
    // 32 + 8 + 4 = 44 bytes.
    ASSERT_EQ(size_t(4 * 2 * 4 + 2 * 1 * 4 + 4), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    ProceduralCacheHeader header;
    header.width = 4;
    header.height = 2;
    header.format[0] = ProceduralKit::kFormatRGBA8;
    header.mipCount = 0;
    header.dataSize = uint32_t(pixels.size());
    std::vector<uint8_t> file = WriteProceduralCacheFile(header, pixels.data());
    ProceduralCacheHeader read;
    const uint8_t* at = nullptr;
    ASSERT_TRUE(ParseProceduralCacheFile(file.data(), file.size(), read, at));
    EXPECT_EQ(4, read.width);
    EXPECT_EQ(0, read.mipCount);
    EXPECT_EQ(pixels, std::vector<uint8_t>(at, at + read.dataSize));

    struct Case
    {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
    };
    // Byte 4 holds the format, byte 6 the level count and byte 8 the low byte of the data size.
    // The third row lowers that size from 44 to 40 and cuts the file to match, so the two agree
    // and only the comparison with the chain can refuse it.
    const Case cases[] = {
        { "one byte longer", [](std::vector<uint8_t>& f) { f.push_back(0); } },
        { "one byte shorter", [](std::vector<uint8_t>& f) { f.pop_back(); } },
        { "N short of the chain", [](std::vector<uint8_t>& f) { f[8] -= 4; f.resize(f.size() - 4); } },
        { "a chain of more levels than the size has", [](std::vector<uint8_t>& f) { f[6] = 9; } },
        { "a format the kit never writes", [](std::vector<uint8_t>& f) { f[4] = 7; } },
        { "header only", [](std::vector<uint8_t>& f) { f.resize(8); } },
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each row, so that a file has one fault only.
        std::vector<uint8_t> spoiled = file;
        c.spoil(spoiled);
        EXPECT_FALSE(ParseProceduralCacheFile(spoiled.data(), spoiled.size(), read, at)) << c.name;
        // The pointer is still set from the good file when the first row runs, so null here means
        // the failed read cleared it.
        EXPECT_EQ(nullptr, at) << c.name;
    }
}
