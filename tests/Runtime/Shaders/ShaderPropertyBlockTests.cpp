// Tests of property blocks: appending and in-place overwrites, the shape-mismatch message, colour
// conversion in linear space, the values-only hash and blocks over borrowed arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks a block that keeps a list of entries beside a flat array of 32-bit values, where an
    // entry's valueIndex says where its data starts. The Add methods append without looking for
    // the name, while the Set methods overwrite the first entry of that name or append one. Names
    // must be interned before use, so the fixture starts the name registry first. This function
    // stands in as the colour-space query of one test, where 1 means linear.
    int32_t LinearSpaceValue() { return 1; }

    class ShaderPropertyBlockTest : public testing::Test
    {
    protected:
        void SetUp() override { InitializePropertyNames(); }
        // The query is shared by the whole process; left installed, it would make later tests
        // convert their colours.
        void TearDown() override { SetActiveColorSpaceQuery(nullptr); }
    };

    const char* const kMismatch = "The material property is different from already stored property.";
}

TEST_F(ShaderPropertyBlockTest, AddsAppendSetsOverwriteTheFirstEntryOfTheName)
{
    ShaderPropertyBlock block;
    const FastPropertyName glossiness = MakePropertyName("_Glossiness");
    const FastPropertyName color = MakePropertyName("_Color");
    block.AddFloat(glossiness, 0.25f);
    block.AddFloat(glossiness, 0.75f);
    ASSERT_EQ(block.GetEntryCount(), 2u);
    ASSERT_NE(block.GetFloat(glossiness), nullptr);
    // Both entries carry the same name, and a read returns the first one, 0.25.
    EXPECT_EQ(*block.GetFloat(glossiness), 0.25f);

    block.SetFloat(glossiness, 0.5f);
    EXPECT_EQ(*block.GetFloat(glossiness), 0.5f);
    EXPECT_EQ(block.GetEntryCount(), 2u);

    const float red[4] = { 1, 0, 0, 1 };
    block.SetVector(color, red);
    const float green[4] = { 0, 1, 0, 0.5f };
    block.SetVector(color, green);
    ASSERT_EQ(block.GetEntryCount(), 3u);
    EXPECT_EQ(block.GetVector(color)[1], 1.0f);
    // The two floats take values 0 and 1, so the vector starts at 2 and the total is 2 + 4 = 6.
    // The second SetVector reused that place.
    EXPECT_EQ(block.GetEntries()[2].valueIndex, 2);
    EXPECT_EQ(block.GetValueCount(), 6u);
    // The name is present but holds a vector, so a float read gives null.
    EXPECT_EQ(block.GetFloat(color), nullptr);

    // A missing component property is added as a vector of zeros around the given component.
    const FastPropertyName tint = MakePropertyName("_Tint");
    block.SetComponent(tint, 3.0f, 4, 2);
    // The pointer leads into the block's own values, so read it before the next append, which may
    // move them.
    const float* value = block.GetVector(tint);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value[0], 0.0f);
    EXPECT_EQ(value[1], 0.0f);
    EXPECT_EQ(value[2], 3.0f);
    EXPECT_EQ(value[3], 0.0f);

    const FastPropertyName mainTex = MakePropertyName("_MainTex");
    block.SetTexture(mainTex, 2, 41);
    block.SetTexture(mainTex, 4, 42);
    const ShaderPropertyBlockEntry& texture = block.GetEntries()[block.GetEntryCount() - 1];
    // Overwriting a texture changes two places: the dimension in the entry and the id in the value
    // array.
    EXPECT_EQ(texture.textureDimension, 4);
    EXPECT_EQ(block.GetValues()[texture.valueIndex], 42u);
}

TEST_F(ShaderPropertyBlockTest, AnotherShapeIsLoggedAndKeepsTheStoredValue)
{
    ShaderPropertyBlock block;
    const FastPropertyName color = MakePropertyName("_Color");
    const float stored[4] = { 1, 2, 3, 4 };
    block.AddVector(color, stored);
    const FastPropertyName mainTex = MakePropertyName("_MainTex");
    block.AddTexture(mainTex, 2, 7);

    LogCapture log;
    block.SetFloat(color, 9.0f);
    block.SetComponent(color, 9.0f, 2, 0);
    block.SetTexture(color, 2, 9);
    const float other[4] = { 9, 9, 9, 9 };
    block.SetVector(mainTex, other);
    // Each call breaks the shape in another way: float on vector, two components on four, texture
    // on vector, vector on texture. Each one logs its own message.
    ASSERT_EQ(log.Messages().size(), 4u);
    for (const std::string& message : log.Messages())
        EXPECT_NE(message.find(kMismatch), std::string::npos) << message;
    EXPECT_EQ(std::memcmp(block.GetVector(color), stored, sizeof(stored)), 0);
    EXPECT_EQ(block.GetValues()[block.GetEntries()[1].valueIndex], 7u);
    EXPECT_EQ(block.GetEntryCount(), 2u);
}

TEST_F(ShaderPropertyBlockTest, LinearSpaceConvertsAnimatedComponentsAndColorReads)
{
    ShaderPropertyBlock block;
    const FastPropertyName color = MakePropertyName("_Color");
    block.SetAnimatedComponent(color, 0.5f, 4, 0);
    // No query is installed yet, so 0.5 is stored unconverted.
    EXPECT_EQ(block.GetVector(color)[0], 0.5f);

    SetActiveColorSpaceQuery(LinearSpaceValue);
    block.SetAnimatedComponent(color, 0.5f, 4, 1);
    // The animated setter converts component 3 like the others, so about 0.2140 is stored here as
    // well.
    block.SetAnimatedComponent(color, 0.5f, 4, 3);
    EXPECT_NEAR(block.GetVector(color)[1], 0.2140f, 1e-4f);
    float read[4] = {};
    // Component 0 was stored before the switch, so the read converts its plain 0.5. Component 1
    // went in as 0.2140 and comes back as 0.5.
    ASSERT_TRUE(block.GetColor(color, read));
    // r, g, b come back as sRGB; alpha is stored and read as given.
    EXPECT_NEAR(read[0], LinearToGammaSpace(0.5f), 1e-6f);
    EXPECT_NEAR(read[1], 0.5f, 1e-3f);
    // The read leaves component 3 unconverted, so the stored 0.2140 comes out.
    EXPECT_NEAR(read[3], 0.2140f, 1e-4f);

    float untouched[4] = { 7, 7, 7, 7 };
    EXPECT_FALSE(block.GetColor(MakePropertyName("_Missing"), untouched));
    // A failed read must not touch the caller's array.
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST_F(ShaderPropertyBlockTest, HashCoversValuesOnly)
{
    ShaderPropertyBlock first;
    ShaderPropertyBlock second;
    // A new block already has a hash, that of zero bytes with the same seed.
    EXPECT_EQ(first.GetHash(), MurmurHash2A(nullptr, 0, 0x9747B28Cu));
    const float values[4] = { 0.5f, 1, 2, 3 };
    first.AddVector(MakePropertyName("_A"), values);
    second.AddVector(MakePropertyName("_B"), values);
    // The names differ and the four values match, so the hashes must be equal.
    EXPECT_EQ(first.ComputeHash(), second.ComputeHash());
    EXPECT_EQ(first.GetHash(), MurmurHash2A(values, sizeof(values), 0x9747B28Cu));
    // Changes the last component from 3 to 4, enough to alter the hash.
    second.SetComponent(MakePropertyName("_B"), 4.0f, 4, 3);
    EXPECT_NE(second.ComputeHash(), first.GetHash());
    second.Clear();
    // Clear also resets the stored hash; no ComputeHash call is needed after it.
    EXPECT_EQ(second.GetHash(), ShaderPropertyBlock::GetEmptyHash());
    EXPECT_EQ(second.GetEntryCount(), 0u);
}

TEST_F(ShaderPropertyBlockTest, BlocksOverBorrowedArraysCopyThemBeforeGrowing)
{
    const FastPropertyName glossiness = MakePropertyName("_Glossiness");
    ShaderPropertyBlockEntry entries[1] = { { glossiness.index, 1, 1, 0, 0, 1, 0 } };
    const float stored = 0.25f;
    uint32_t values[1];
    std::memcpy(values, &stored, sizeof(stored));

    ShaderPropertyBlock block(entries, 1, values, 1);
    EXPECT_FALSE(block.OwnsStorage());
    // Equal pointers show that the block reads the caller's array directly.
    EXPECT_EQ(block.GetFloat(glossiness), reinterpret_cast<const float*>(values));
    block.SetFloat(glossiness, 0.5f);
    float written;
    std::memcpy(&written, values, sizeof(written));
    // An overwrite needs no room, so it goes through to the borrowed array.
    EXPECT_EQ(written, 0.5f);

    // The borrowed arrays hold one entry and one value, so appending moves the block to storage of
    // its own, taking the 0.5 along.
    block.AddFloat(MakePropertyName("_Cutoff"), 0.75f);
    EXPECT_TRUE(block.OwnsStorage());
    EXPECT_EQ(block.GetEntryCount(), 2u);
    EXPECT_EQ(*block.GetFloat(glossiness), 0.5f);
    EXPECT_EQ(*block.GetFloat(MakePropertyName("_Cutoff")), 0.75f);
    // The recorded arrays are left as they were.
    EXPECT_EQ(entries[0].valueIndex, 0);

    const ShaderPropertyBlock copy(block);
    EXPECT_EQ(*copy.GetFloat(MakePropertyName("_Cutoff")), 0.75f);
    // The copy has its own values, so the two blocks don't share storage.
    EXPECT_NE(copy.GetValues(), block.GetValues());
}
