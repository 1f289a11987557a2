// Tests of the keyword registry: the fixed built-in indices, new names, case, the 128-name limit
// and use before the registry exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Drives the process-wide keyword registry through its free functions, so the fixture drops
    // the registry and builds it again around each test. A lookup by name also registers an
    // unknown name, so the order of lookups inside a test decides the indices that it expects. New
    // names start at 31, right after the built-in ones, and stop at 127. A ShaderKeywordSet holds
    // these indices as bits, which is why parsing and formatting go through the registry too. The
    // lifetime test does without the fixture because it needs the registry to be absent.
    class ShaderKeywordsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            CleanupShaderKeywords();
            ClearLogMessagesOnce();
            InitShaderKeywords();
        }
        void TearDown() override { CleanupShaderKeywords(); }
    };
}

TEST_F(ShaderKeywordsTest, BuiltinKeywordsHaveFixedIndicesAndNewNamesFollow)
{
    const struct
    {
        const char* name;
        int32_t index;
    } builtins[] = {
        { "SPOT", 0 }, { "SHADOWS_DEPTH", 6 }, { "SHADOWS_SCREEN", 7 }, { "SHADOWS_CUBE", 8 },
        { "LIGHTMAP_ON", 14 }, { "FOG_LINEAR", 20 }, { "_EMISSION", 23 }, { "ORVIX_HDR_ON", 28 }, { "LOD_FADE_CROSSFADE", 30 },
    };
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount);
    for (const auto& entry : builtins)
    {
        EXPECT_EQ(GetShaderKeywordIndex(entry.name), entry.index) << entry.name;
        EXPECT_STREQ(GetShaderKeywordName(entry.index), entry.name);
    }

    EXPECT_EQ(GetShaderKeywordIndex("_NORMALMAP"), 31);
    EXPECT_EQ(GetShaderKeywordIndex("fog_linear"), 32) << "names are case-sensitive";
    EXPECT_EQ(GetShaderKeywordIndex("_NORMALMAP"), 31);
    EXPECT_STREQ(GetShaderKeywordName(32), "fog_linear");
    // 31 and 32 are taken, so 33 is the first free index. Unused and negative indices give an
    // empty string, not null.
    EXPECT_STREQ(GetShaderKeywordName(33), "");
    EXPECT_STREQ(GetShaderKeywordName(-1), "");

    // Creating the registry again keeps what it holds.
    InitShaderKeywords();
    EXPECT_EQ(GetShaderKeywordCount(), 33);
}

TEST_F(ShaderKeywordsTest, The129thKeywordIsRefusedWithTheMessageAndJoinsNoSet)
{
    // Fills the 97 free places, K31 to K127. The number in each name is its index, which the K40
    // check at the end relies on.
    for (int i = kBuiltinShaderKeywordCount; i < kMaxShaderKeywords; ++i)
        ASSERT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);

    LogCapture log;
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), -1);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), -1);
    // The refused keyword must not switch on the 128th keyword's bit.
    ShaderKeywordSet parsed;
    ParseShaderKeywords("ONE_TOO_MANY SPOT", parsed);
    EXPECT_FALSE(parsed.IsEnabled(kMaxShaderKeywords - 1));
    // SPOT follows the refused name in the text and still counts, so parsing goes on after a
    // refusal.
    EXPECT_EQ(CountShaderKeywords(parsed), 1);
    EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
    const std::vector<std::string> messages = log.Messages();
    // Three refusals, two by lookup and one by parsing, leave a single message.
    ASSERT_EQ(messages.size(), 1u);
    const std::string& message = messages[0];
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(message.rfind("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\n"
                            "You will have to delete some shaders or make them use less keywords.\nKeywords used in project now: ", 0), 0u);
    // The registered names follow in byte order: "DIRECTIONAL" before "K100" before "SPOT" before "_EMISSION".
    const size_t directional = message.find(" DIRECTIONAL ");
    const size_t k100 = message.find(" K100 ");
    const size_t spot = message.find(" SPOT ");
    const size_t emission = message.find(" _EMISSION");
    ASSERT_NE(directional, std::string::npos);
    ASSERT_NE(k100, std::string::npos);
    ASSERT_NE(spot, std::string::npos);
    ASSERT_NE(emission, std::string::npos);
    EXPECT_LT(directional, k100);
    EXPECT_LT(k100, spot);
    EXPECT_LT(spot, emission);
    // Registered names keep their own indices.
    EXPECT_EQ(GetShaderKeywordIndex("K40"), 40);
}

TEST(ShaderKeywordsLifetimeTest, LookupsNeedTheRegistryAndNameQueriesCreateIt)
{
    CleanupShaderKeywords();
    ASSERT_FALSE(AreShaderKeywordsInitialized());
    {
        LogCapture log;
        // An index lookup doesn't create the registry: even a built-in name gives -1, and one
        // message is logged.
        EXPECT_EQ(GetShaderKeywordIndex("SPOT"), -1);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    EXPECT_STREQ(GetShaderKeywordName(3), "POINT");
    EXPECT_TRUE(AreShaderKeywordsInitialized());
    CleanupShaderKeywords();
    EXPECT_FALSE(AreShaderKeywordsInitialized());
    // Counting doesn't bring the registry back: the result is 0, not 31.
    EXPECT_EQ(GetShaderKeywordCount(), 0);
}

TEST_F(ShaderKeywordsTest, TextsParseAtSpacesOnlyAndFormatSorted)
{
    const struct
    {
        const char* text;
        const char* formatted;
        int32_t count;
    } cases[] = {
        { "", "", 0 },
        { "FOG_LINEAR  SHADOWS_DEPTH", "FOG_LINEAR SHADOWS_DEPTH", 2 },
        { " SHADOWS_DEPTH FOG_LINEAR ", "FOG_LINEAR SHADOWS_DEPTH", 2 },
        { "SPOT\tPOINT", "SPOT\tPOINT", 1 },
        { "_B _A _B", "_A _B", 2 },
    };
    for (const auto& c : cases)
    {
        ShaderKeywordSet set;
        // Bit 100 is set beforehand to show that parsing replaces the set's contents; the empty
        // text must leave a count of 0.
        set.Enable(100);
        ParseShaderKeywords(c.text, set);
        EXPECT_EQ(CountShaderKeywords(set), c.count) << c.text;
        std::string text = "stale";
        ShaderKeywordsToString(set, text);
        // Sorting goes by name, not by index: "_B _A _B" registers _B before _A, yet formats as
        // "_A _B".
        EXPECT_EQ(text, c.formatted) << c.text;
    }
    ShaderKeywordSet set;
    set.Enable(20);
    set.Enable(6);
    std::vector<std::string> names = { "stale" };
    GetShaderKeywordNames(set, names);
    EXPECT_EQ(names, (std::vector<std::string>{ "FOG_LINEAR", "SHADOWS_DEPTH" }));
    // Indices below 32 lie in the first word, each at the bit of its own number.
    EXPECT_EQ(set.bits[0], (1u << 20) | (1u << 6));
}
