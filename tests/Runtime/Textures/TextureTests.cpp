// The texture base class: its default operations, its registration with the texture-ID map, and
// the clean-up its destructor runs.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The smallest concrete texture: a data size and a mip count set by the test.
    class SizedTexture : public Texture
    {
    public:
        SizedTexture(int32_t width, int32_t height, int32_t mipCount)
            : Texture(kMemTexture), m_Width(width), m_Height(height)
        {
            m_MipCount = mipCount;
        }

        int32_t GetDimension() const override { return kTexDim2D; }
        bool ExtractImage(Bitmap&, int32_t) const override { return false; }
        int32_t GetDataWidth() const override { return m_Width; }
        int32_t GetDataHeight() const override { return m_Height; }
        void UnloadFromGfxDevice(bool) override {}
        void UploadToGfxDevice() override {}

    private:
        int32_t m_Width;
        int32_t m_Height;
    };

    TEST(Texture, DefaultOperationsAnswerFromTheTexturesState)
    {
        const struct
        {
            int32_t width, height, mipCount;
            bool hasMipMap;
        } cases[] = {
            { 64, 32, 1, false },
            { 64, 32, 7, true },
            { 3, 5, 2, true },
            { 0, 0, 0, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.mipCount);
            SizedTexture texture(c.width, c.height, c.mipCount);
            texture.SetTextureID(40 + static_cast<TextureID>(c.mipCount));
            // The device size follows the subclass's data size.
            EXPECT_EQ(texture.GetGLWidth(), c.width);
            EXPECT_EQ(texture.GetGLHeight(), c.height);
            EXPECT_EQ(texture.HasMipMap(), c.hasMipMap);
            EXPECT_EQ(texture.CountMipmaps(), c.mipCount);
            EXPECT_EQ(texture.GetUnscaledTextureID(), 40 + static_cast<TextureID>(c.mipCount));
            EXPECT_FALSE(texture.IsNonPowerOfTwoSupported());
            EXPECT_EQ(texture.GetClassIDVirtual(), 27);
        }
    }

    TEST(Texture, NewTextureHasTheSharedDefaults)
    {
        SizedTexture texture(8, 8, 1);
        EXPECT_EQ(texture.GetTextureID(), 0);
        EXPECT_EQ(texture.GetUsageMode(), 0);
        EXPECT_EQ(texture.GetStoredColorSpace(), 0);
        EXPECT_EQ(texture.GetTexelSizeX(), 1.0f);
        EXPECT_EQ(texture.GetTexelSizeY(), 1.0f);
        EXPECT_EQ(texture.GetSettings().m_FilterMode, kTexFilterBilinear);
        EXPECT_EQ(texture.GetSettings().m_Aniso, 1);
        EXPECT_EQ(texture.GetSettings().m_MipBias, 0.0f);
        EXPECT_EQ(texture.GetSettings().m_WrapMode, kTexWrapRepeat);
    }

    // The map lives between the class's registration and its clean-up.
    class TextureIDMapTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            RegisterTextureClass(m_Registry);
            m_Registry.BuildClassTables();
            m_Registry.CallClassPostRegistration();
        }
        void TearDown() override { m_Registry.CleanupClassRegistrations(); }

        ClassRegistry m_Registry;
    };

    TEST_F(TextureIDMapTest, RegistrationDescribesAnAbstractNamedObject)
    {
        const ClassInfo* info = m_Registry.GetClassInfo(Texture::kClassID);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, "Texture");
        EXPECT_TRUE(info->isAbstract);
        ASSERT_NE(info->base, nullptr);
        EXPECT_EQ(info->base->classID, NamedObject::kClassID);
        EXPECT_EQ(m_Registry.GetClassInfo(NamedObject::kClassID)->base->classID, 18);
    }

    TEST_F(TextureIDMapTest, DestroyedTextureLeavesTheMap)
    {
        SizedTexture* first = ORVIX_NEW(SizedTexture, kMemTexture)(4, 4, 1);
        first->SetTextureID(9);
        TextureIDMapInsert(9, first);
        EXPECT_EQ(TextureIDMapFind(9), first);

        // A second texture with the same ID keeps the first entry, and its destruction leaves it.
        {
            SizedTexture second(4, 4, 1);
            second.SetTextureID(9);
            TextureIDMapInsert(9, &second);
            EXPECT_EQ(TextureIDMapFind(9), first);
        }
        EXPECT_EQ(TextureIDMapFind(9), first);

        ORVIX_DELETE(first, kMemTexture);
        EXPECT_EQ(TextureIDMapFind(9), nullptr);
        EXPECT_EQ(TextureIDMapFind(10), nullptr);
    }

    TEST_F(TextureIDMapTest, EntriesNeedATextureAndAnID)
    {
        SizedTexture texture(1, 1, 1);
        LogCapture log;
        TextureIDMapInsert(0, &texture);
        TextureIDMapInsert(3, nullptr);
        EXPECT_EQ(log.Messages().size(), 2u);
        EXPECT_EQ(TextureIDMapFind(0), nullptr);
        EXPECT_EQ(TextureIDMapFind(3), nullptr);
    }

    TEST(TextureIDMap, WithoutTheClassNothingIsStored)
    {
        SizedTexture texture(1, 1, 1);
        texture.SetTextureID(5);
        LogCapture log;
        TextureIDMapInsert(5, &texture);
        EXPECT_TRUE(log.Contains("Texture ID 5 cannot be registered"));
        EXPECT_EQ(TextureIDMapFind(5), nullptr);
        TextureIDMapErase(5);
    }
}
