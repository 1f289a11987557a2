// The texture base class: its default operations, its registration with the texture-ID map, the
// clean-up its destructor runs, and its process-wide state on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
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
            // The mip count is a member of the base class, so it is assigned here and cannot stand
            // in the initializer list.
            m_MipCount = mipCount;
        }

        int32_t GetDimension() const override { return kTexDim2D; }
        bool ExtractImage(Bitmap&, int32_t) const override { return false; }
        int32_t GetDataWidth() const override { return m_Width; }
        int32_t GetDataHeight() const override { return m_Height; }
        // Both device steps are empty, so the tests below can set IDs and sizes without causing an
        // upload.
        void UnloadFromGfxDevice(bool) override {}
        void UploadToGfxDevice() override {}

    private:
        int32_t m_Width;
        int32_t m_Height;
    };

    // Each row builds a texture and reads its state back through the base class. More than one
    // level counts as having mipmaps: 7 and 2 give true, 1 and 0 give false.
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
            // The ID depends on the row, 41, 47, 42 and 40 in turn, so an answer fixed in the code
            // could not pass them all.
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
        // Uses a registry of its own, so the process-wide one is untouched. The tables are built
        // before the post-registration step, after which the ID map is ready for the tests.
        void SetUp() override
        {
            RegisterTextureClass(m_Registry);
            m_Registry.BuildClassTables();
            m_Registry.CallClassPostRegistration();
        }
        void TearDown() override { m_Registry.CleanupClassRegistrations(); }

        ClassRegistry m_Registry;
    };

    // The fixture asks only for the texture class, yet its base classes must be found as well. The
    // ASSERT lines stop the test before a null pointer would be followed.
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
        // Made on the heap so that the test chooses when it is destroyed, while the map is still
        // there to be checked.
        SizedTexture* first = ORVIX_NEW(SizedTexture, kMemTexture)(4, 4, 1);
        first->SetTextureID(9);
        TextureIDMapInsert(9, first);
        EXPECT_EQ(TextureIDMapFind(9), first);

        // A second texture with the same ID keeps the first entry, and its destruction leaves it.
        {
            // Lives only to the end of this block. Its destructor runs with ID 9 while the map's
            // entry for 9 belongs to the first texture, so removal has to depend on the texture as
            // well as on the ID.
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

    // An ID of 0 and a null texture are each refused with one message, which gives the count of
    // two, and neither leaves an entry behind.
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

    // Runs without a fixture and relies on no ID map existing at that moment. Inserting then logs
    // a message, finding gives null, and the closing erase only has to return.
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


namespace
{
    class TextureStateTest : public TextureDeviceTest
    {
    protected:
        void TearDown() override
        {
            // The anisotropy mode is process-wide and the base fixture does not restore it. It is
            // set back first, while the textures and the device still exist.
            SetAnisotropicFiltering(1, true);
            TextureDeviceTest::TearDown();
        }
        // The settings are written before the upload, so they are in place when the texture first
        // reaches the device. The caller need not destroy the result, since the base TearDown
        // removes every texture.
        Texture2D* Uploaded(int32_t size, int32_t aniso, int32_t filter = kTexFilterBilinear)
        {
            Texture2D* texture = Make<Texture2D>();
            texture->GetSettings().m_Aniso = aniso;
            texture->GetSettings().m_FilterMode = filter;
            texture->InitTexture(size, size, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0);
            texture->UpdateImageDataDontTouchMipmap();
            return texture;
        }
        // The anisotropy of the last SetTextureParams line.
        int32_t LastAniso()
        {
            // Reads the fifth number of the newest line, so it depends on the order in which the
            // recording device writes the arguments. With no line it gives -1, which matches none
            // of the expected values below.
            const std::vector<std::string> lines = Device().CallsNamed("SetTextureParams");
            if (lines.empty())
                return -1;
            int id, dimension, filter, wrap, aniso;
            std::sscanf(lines.back().c_str(), "SetTextureParams %d, %d, %d, %d, %d", &id, &dimension, &filter, &wrap, &aniso);
            return aniso;
        }
    };

    // Mode 2 keeps the value between 9 and 16: 1 becomes 9, 12 stays and 20 becomes 16. Mode 1
    // keeps 12 but raises 0 to 1, and nearest filtering brings 16 down to 1. Mode 0 gives 1 even
    // for a trilinear texture asking for 12.
    TEST_F(TextureStateTest, AnisotropyModesSetTheLimitsEveryTextureApplies)
    {
        const struct
        {
            int32_t mode, aniso, filter, applied;
        } cases[] = {
            { 1, 16, kTexFilterNearest, 1 },
            { 1, 0, kTexFilterBilinear, 1 },
            { 1, 12, kTexFilterBilinear, 12 },
            { 2, 1, kTexFilterBilinear, 9 },
            { 2, 12, kTexFilterBilinear, 12 },
            { 2, 20, kTexFilterBilinear, 16 },
            { 0, 12, kTexFilterTrilinear, 1 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " aniso " << c.aniso);
            Texture2D* texture = Uploaded(8, c.aniso, c.filter);
            // Drops the lines from the upload, so the one read below can only come from the mode
            // change.
            Device().ClearRecords();
            // The second argument forces the settings out even when the mode is unchanged.
            // Neighbouring rows share a mode, so without it a row such as mode 1, aniso 0 would
            // record nothing.
            SetAnisotropicFiltering(c.mode, true);
            EXPECT_EQ(LastAniso(), c.applied);
            // The stored setting is never changed by the clamp.
            EXPECT_EQ(texture->GetSettings().m_Aniso, c.aniso);
            // Leaves one texture alive per row; otherwise the last recorded line might belong to a
            // texture from an earlier row.
            DestroySingleObject(texture);
        }
    }

    TEST_F(TextureStateTest, AnisotropyAndLimitChangesApplyOnlyWhenTheyChange)
    {
        Uploaded(8, 4);
        Uploaded(8, 4);
        // Puts the mode at 1 whatever it was before, so the unforced call below is truly a repeat.
        SetAnisotropicFiltering(1, true);
        Device().ClearRecords();
        SetAnisotropicFiltering(1, false);
        EXPECT_TRUE(Device().CallsNamed("SetTextureParams").empty());
        // A forced repeat sends one line for each of the two live textures.
        SetAnisotropicFiltering(1, true);
        EXPECT_EQ(Device().CallsNamed("SetTextureParams").size(), 2u);

        Device().ClearRecords();
        // Here true does not force anything: the limit is already 0, so no texture is uploaded
        // again. Moving it to 1 uploads both.
        SetMasterTextureLimit(0, true);
        EXPECT_TRUE(Device().CallsNamed("UploadTexture2D").empty());
        Device().uploads2D.clear();
        SetMasterTextureLimit(1, true);
        ASSERT_EQ(Device().uploads2D.size(), 2u);
        // The device is still handed the full width of 8 under a limit of 1; the limit does not
        // shrink the size passed to it.
        EXPECT_EQ(Device().uploads2D[0].width, 8);
        EXPECT_EQ(GetMasterTextureLimit(), 1);
    }

    // Mixes two 2D textures with a cubemap, because cubemaps reach the device through another call
    // and so do not appear in uploads2D.
    TEST_F(TextureStateTest, ReloadAllTexturesUploadsEachTextureOnce)
    {
        Texture2D* first = Uploaded(8, 1);
        Texture2D* second = Uploaded(16, 1);
        Cubemap* cube = Make<Cubemap>();
        cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
        cube->UpdateImageDataDontTouchMipmap();
        Device().ClearRecords();
        // Cleared separately, because ClearRecords belongs to the base device and does not know
        // this list.
        Device().uploads2D.clear();
        ReloadAllTextures(true, true, false);

        // Each texture once, in instance-ID order.
        ASSERT_EQ(Device().uploads2D.size(), 2u);
        // Comparing sets shows that the two uploads belong to different textures, whatever order
        // they came in. A texture uploaded twice would leave one ID missing.
        const std::set<TextureID> uploaded = { Device().uploads2D[0].textureID, Device().uploads2D[1].textureID };
        EXPECT_EQ(uploaded, (std::set<TextureID> { first->GetTextureID(), second->GetTextureID() }));
        EXPECT_EQ(Device().CallsNamed("UploadTextureCube").size(), 1u);
        // One deletion for each of the three textures, the cubemap included.
        EXPECT_EQ(Device().CallsNamed("DeleteTexture").size(), 3u);
    }

    TEST_F(TextureStateTest, SettersApplyOnlyOnAChange)
    {
        Texture2D* texture = Uploaded(8, 1);
        Device().ClearRecords();
        // These five calls repeat values the texture already holds, so no settings line may be
        // recorded.
        texture->SetFilterMode(kTexFilterBilinear);
        texture->SetWrapMode(kTexWrapRepeat);
        texture->SetMipMapBias(0.0f);
        texture->SetUsageMode(0);
        texture->SetSRGBFlag(0);
        EXPECT_TRUE(Device().CallsNamed("SetTextureParams").empty());
        texture->SetWrapMode(kTexWrapClamp);
        texture->SetMipMapBias(0.5f);
        EXPECT_EQ(Device().CallsNamed("SetTextureParams").size(), 2u);
        // The colour space does change here, yet the count stays at two: storing it sends no
        // settings to the device.
        texture->SetStoredColorSpace(1);
        EXPECT_EQ(Device().CallsNamed("SetTextureParams").size(), 2u);
        // Writing through GetSettings goes round the setters, so out-of-range values can be
        // stored. CheckConsistency then pulls them to the nearest end of the range: 7 becomes 2
        // and -3 becomes 0.
        texture->GetSettings().m_FilterMode = 7;
        texture->GetSettings().m_WrapMode = -3;
        texture->CheckConsistency();
        EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
        EXPECT_EQ(texture->GetSettings().m_WrapMode, 0);
    }

    // Checks the decode values with and without an intensity. Usage 1 and 2 multiply x directly, 2
    // * 3 = 6 and 5 * 2 = 10, while usage 4 and 6 ignore the intensity. Usage 5 raises it to 2.2
    // first, so 2 gives about 4.59 * 34.49.
    TEST(TextureDecodeValues, FollowTheUsageModeAndColourSpace)
    {
        const struct
        {
            int32_t usage;
            bool linear;
            float intensity;
            Vector4f plain, scaled;
        } cases[] = {
            { 0, false, 0.5f, Vector4f(1, 0.01f, 0, 0), Vector4f(0.5f, 0.01f, 0, 0) },
            { 0, true, 0.5f, Vector4f(1, 0.01f, 0, 0), Vector4f(std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 0.01f, 0, 0) },
            { 1, true, 3.0f, Vector4f(2, 0.01f, 0, 0), Vector4f(6, 0.01f, 0, 0) },
            { 2, false, 2.0f, Vector4f(5, 1, 0, 0), Vector4f(10, 1, 0, 0) },
            { 5, true, 2.0f, Vector4f(34.493244f, 2.2f, 0, 0), Vector4f(std::pow(2.0f, 2.2f) * 34.493244f, 2.2f, 0, 0) },
            { 4, true, 3.0f, Vector4f(2, 0.01f, -1, 0), Vector4f(2, 0.01f, -1, 0) },
            { 6, false, 3.0f, Vector4f(1, 0.01f, 0, 0), Vector4f(1, 0.01f, 0, 0) },
            { 0, true, 0.02f, Vector4f(1, 0.01f, 0, 0), Vector4f(0.02f / 12.92f, 0.01f, 0, 0) },
        };
        // For usage 0 in linear space the intensity is converted from sRGB, and two rows cover
        // both parts of that curve: 0.5 takes the power part and gives about 0.214, 0.02 takes the
        // straight part, 0.02 / 12.92. Without linear space 0.5 is used as it is.
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "usage " << c.usage << " linear " << c.linear);
            const Vector4f plain = GetTextureDecodeValues(c.usage, c.linear);
            const Vector4f scaled = GetTextureDecodeValuesWithIntensity(c.usage, c.linear, c.intensity);
            // The float comparison allows a few units of rounding, which the results of pow need.
            // The w component is not compared.
            EXPECT_FLOAT_EQ(plain.x, c.plain.x);
            EXPECT_FLOAT_EQ(plain.y, c.plain.y);
            EXPECT_FLOAT_EQ(plain.z, c.plain.z);
            EXPECT_FLOAT_EQ(scaled.x, c.scaled.x);
            EXPECT_FLOAT_EQ(scaled.y, c.scaled.y);
            EXPECT_FLOAT_EQ(scaled.z, c.scaled.z);
        }
    }
}
