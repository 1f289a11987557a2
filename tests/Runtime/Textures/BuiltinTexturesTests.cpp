// The built-in textures: the set made once, their pixels, formats and settings by device caps, the
// default table and the shader defaults bound in the device's built-in block.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"

namespace
{
    // Builds the built-in texture set on a recording device and compares the result with
    // hand-written tables. Device caps have to be set before InitBuiltinTextures(), because the
    // formats and the presence of volume textures are decided there. After that call, textures are
    // looked up by name among the live Texture objects, so a test needs no pointers from the code
    // it checks. The same textures are then reached by other routes, namely the default table by
    // dimension, the slots of the device's parameter block and the recorded uploads, and these
    // must agree with the lookup by name.
    class BuiltinTexturesTest : public TextureDeviceTest
    {
    protected:
        // Searches linearly through the live textures and returns the first one with this exact
        // name, or null when none has it. The null result is itself used as a check that a texture
        // was not made.
        Texture* Find(const char* name)
        {
            std::vector<Object*> textures;
            Object::FindObjectsOfType(Texture::kClassID, textures, false);
            for (Object* object : textures)
                if (std::strcmp(object->GetName(), name) == 0)
                    return static_cast<Texture*>(object);
            return nullptr;
        }
        Texture2D* Find2D(const char* name) { return static_cast<Texture2D*>(Find(name)); }
        // Counts the live textures of any kind, not just the built-in ones, so a test that makes a
        // texture of its own changes the number.
        size_t Count()
        {
            std::vector<Object*> textures;
            Object::FindObjectsOfType(Texture::kClassID, textures, false);
            return textures.size();
        }
        // The name must belong to an existing texture that still has its CPU data, since neither
        // pointer is checked. The result points into the texture and is not a copy.
        const uint8_t* Pixels(const char* name) { return Find2D(name)->GetTexData()->GetData(); }
    };

    TEST_F(BuiltinTexturesTest, MadeOnceWithTheirFormatsAndSettings)
    {
        InitBuiltinTextures();
        EXPECT_EQ(Count(), 16u);
        // The second call must neither add nor duplicate a texture, so the count stays at 16: the
        // twelve in the table below plus OrvixBlack, OrvixGrey, OrvixDefaultCube and
        // OrvixRandomRotation.
        InitBuiltinTextures();
        EXPECT_EQ(Count(), 16u);

        const struct
        {
            const char* name;
            int32_t dimension, width, height, format, colorSpace, wrap, filter;
            bool mipmapped;
        } cases[] = {
            { "OrvixNormalMap", 2, 4, 4, kTexFormatRGBA32, 0, 0, 1, false },
            { "OrvixWhite", 2, 4, 4, kTexFormatRGBA32, 1, 0, 1, false },
            { "OrvixRed", 2, 4, 4, kTexFormatRGBA32, 1, 0, 1, true },
            { "OrvixGrayscaleRamp", 2, 256, 2, kTexFormatRGBA32, 0, 1, 1, false },
            { "OrvixHalo", 2, 64, 64, kTexFormatAlpha8, 0, 1, 1, false },
            { "OrvixAttenuation", 2, 1024, 1, kTexFormatR16, 0, 1, 1, false },
            { "OrvixNHxRoughness", 2, 256, 64, kTexFormatR16, 0, 1, 1, false },
            { "OrvixDitherMask2D", 2, 4, 64, kTexFormatAlpha8, 0, 0, 0, false },
            { "OrvixDefault2D", 2, 16, 16, kTexFormatRGBA32, 1, 0, 1, false },
            { "OrvixBlackCube", 4, 1, 1, kTexFormatRGBA32, 1, 1, 1, false },
            { "OrvixDefault3D", 3, 1, 1, kTexFormatRGBA32, 1, 0, 1, false },
            { "OrvixDitherMask3D", 3, 4, 4, kTexFormatAlpha8, 0, 0, 0, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            Texture* texture = Find(c.name);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetDimension(), c.dimension);
            EXPECT_EQ(texture->GetDataWidth(), c.width);
            EXPECT_EQ(texture->GetDataHeight(), c.height);
            EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
            EXPECT_EQ(texture->GetSettings().m_WrapMode, c.wrap);
            EXPECT_EQ(texture->GetSettings().m_FilterMode, c.filter);
            EXPECT_EQ(texture->HasMipMap(), c.mipmapped);
            EXPECT_EQ(texture->GetHideFlags(), 61u);
            // The volume class has its own format accessor, so dimension 3 needs a different cast.
            // Cube maps, dimension 4, go through the Texture2D branch.
            if (c.dimension == 3)
                EXPECT_EQ(static_cast<Texture3D*>(texture)->GetFormat(), c.format);
            else
                EXPECT_EQ(static_cast<Texture2D*>(texture)->GetTextureFormat(), c.format);
        }
        EXPECT_EQ(GetWhiteTexture(), Find("OrvixWhite"));
        EXPECT_EQ(GetBlackCubeTextureID(), Find("OrvixBlackCube")->GetTextureID());
    }

    TEST_F(BuiltinTexturesTest, PixelsHoldTheirTables)
    {
        InitBuiltinTextures();
        const uint8_t* normal = Pixels("OrvixNormalMap");
        EXPECT_EQ(std::vector<uint8_t>(normal, normal + 4), (std::vector<uint8_t> { 127, 127, 255, 127 }));
        const uint8_t* ramp = Pixels("OrvixGrayscaleRamp");
        // The alpha byte of texel 200 in the first row holds 200, and the next line reads the
        // first byte of texel 17 in the second row. Together they show that the value is the
        // column, in both rows.
        EXPECT_EQ(ramp[200 * 4 + 3], 200);
        EXPECT_EQ(ramp[(256 + 17) * 4], 17);

        // The halo: 0 at the corners, 255 at the four centre pixels.
        const uint8_t* halo = Pixels("OrvixHalo");
        EXPECT_EQ(halo[0], 0);
        EXPECT_EQ(halo[63 * 64 + 63], 0);
        for (int32_t y : { 31, 32 })
            for (int32_t x : { 31, 32 })
                EXPECT_EQ(halo[y * 64 + x], 255);

        // Attenuation in 16 bits: 1 at 0, 1/(1 + 25 t) before the fade, 0 at the end.
        const uint16_t* attenuation = reinterpret_cast<const uint16_t*>(Pixels("OrvixAttenuation"));
        EXPECT_EQ(attenuation[0], 65535);
        // Texel 256 of 1024 stands for t = 0.25, which gives 1 / 7.25 = 0.1379. Scaled by 65535
        // and rounded, that is 9039.
        EXPECT_EQ(attenuation[256], static_cast<uint16_t>(1.0f / (1.0f + 25.0f * 0.25f) * 65535.0f + 0.5f));
        // The plain formula no longer holds inside the fade, so LightAttenuate() supplies the
        // expected value. The last texel lies at 1023/1024 and not at 1, hence the separate upper
        // limit of 100 instead of an exact 0.
        EXPECT_EQ(attenuation[1023], static_cast<uint16_t>(LightAttenuate(1023.0f / 1024.0f) * 65535.0f + 0.5f));
        EXPECT_LT(attenuation[1023], 100);

        // Dither pattern p lights p texels up to 7 and p + 1 from 8.
        const uint8_t* dither = Pixels("OrvixDitherMask2D");
        // Sixteen patterns of 4 x 4 texels lie one after another, so pattern p starts at byte p *
        // 16. The count of 8 is skipped, which lets sixteen patterns run from fully dark to all 16
        // texels lit.
        const int expectedLit[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16 };
        for (int32_t p = 0; p < 16; ++p)
        {
            int lit = 0;
            for (int32_t j = 0; j < 16; ++j)
                lit += dither[p * 16 + j] == 255;
            EXPECT_EQ(lit, expectedLit[p]) << "pattern " << p;
        }
        Texture3D* dither3D = static_cast<Texture3D*>(Find("OrvixDitherMask3D"));
        // The 256 bytes are 16 patterns of 16 texels, so each 4 x 4 slice of the volume must equal
        // the pattern with the same index in the 2D texture.
        EXPECT_EQ(std::memcmp(dither3D->GetVoxelData(), dither, 256), 0);

        // The random rotations are unit vectors packed to bytes, the same in every run.
        const uint8_t* rotation = Pixels("OrvixRandomRotation");
        for (int32_t i = 0; i < 256; ++i)
        {
            // Undoes the packing of -1..1 into a byte: 0 becomes -1 and 255 becomes 1.
            const float c = rotation[i * 4] / 255.0f * 2.0f - 1.0f;
            const float s = rotation[i * 4 + 2] / 255.0f * 2.0f - 1.0f;
            // One byte step is 2/255, about 0.008, in each component. Being off by a full step in
            // both moves the squared length by about 0.022, which the tolerance of 0.03 still
            // covers.
            EXPECT_NEAR(c * c + s * s, 1.0f, 0.03f);
            EXPECT_EQ(rotation[i * 4], rotation[i * 4 + 3]);
        }

        const uint16_t* roughness = reinterpret_cast<const uint16_t*>(Pixels("OrvixNHxRoughness"));
        // The first column is 0 for every roughness; the top right is the brightest of its row.
        EXPECT_EQ(roughness[0], 0);
        EXPECT_GT(roughness[63 * 256 + 254], roughness[63 * 256 + 100]);
    }

    TEST_F(BuiltinTexturesTest, WithoutR16AndWithout3DSupport)
    {
        // Both caps are changed before the set is made. The R16 tables then fall back to Alpha8,
        // and the two volume textures are left out, which takes the count from 16 to 14.
        Caps().supportsTextureFormat[kTexFormatR16] = false;
        Caps().has3DTextures = false;
        InitBuiltinTextures();
        EXPECT_EQ(Count(), 14u);
        EXPECT_EQ(Find("OrvixDefault3D"), nullptr);
        EXPECT_EQ(Find2D("OrvixAttenuation")->GetTextureFormat(), kTexFormatAlpha8);
        EXPECT_EQ(Pixels("OrvixAttenuation")[0], 255);
        // The same point of the curve as in the 16-bit test, now scaled by 255: 255 / 7.25 =
        // 35.17, stored as 35.
        EXPECT_EQ(Pixels("OrvixAttenuation")[256], static_cast<uint8_t>(1.0f / (1.0f + 25.0f * 0.25f) * 255.0f + 0.5f));
        EXPECT_EQ(Find2D("OrvixNHxRoughness")->GetTextureFormat(), kTexFormatAlpha8);
        EXPECT_EQ(GetDefaultTextureID(3), 0);
        // Slot 15 is where the 3D dither mask is bound when volumes are supported. Without them it
        // must hold 0, not a texture of another dimension.
        EXPECT_EQ(Device().GetBuiltinParamValues().textures[15].effectiveTextureID, 0);
    }

    TEST_F(BuiltinTexturesTest, DefaultsAndShaderBindings)
    {
        InitBuiltinTextures();
        EXPECT_EQ(GetDefaultTextureID(0), 0);
        EXPECT_EQ(GetDefaultTextureID(2), Find("OrvixDefault2D")->GetTextureID());
        EXPECT_EQ(GetDefaultTextureID(3), Find("OrvixDefault3D")->GetTextureID());
        EXPECT_EQ(GetDefaultTextureID(4), Find("OrvixDefaultCube")->GetTextureID());
        // A dimension without a default of its own, here 5, gets the 2D default, while dimension 0
        // gets no texture.
        EXPECT_EQ(GetDefaultTextureID(5), GetDefaultTextureID(2));

        const struct
        {
            int32_t slot;
            const char* texture;
        } bindings[] = {
            { 0, "OrvixWhite" }, { 1, "OrvixBlack" }, { 2, "OrvixRed" }, { 4, "OrvixGrey" }, { 6, "OrvixGrayscaleRamp" },
            { 7, "OrvixNormalMap" }, { 8, "OrvixBlackCube" }, { 12, "OrvixBlack" }, { 15, "OrvixDitherMask3D" },
            { 16, "OrvixDitherMask2D" }, { 17, "OrvixRandomRotation" }, { 18, "OrvixNHxRoughness" }, { 19, "OrvixBlackCube" },
        };
        const BuiltinShaderParamValues& block = Device().GetBuiltinParamValues();
        for (const auto& b : bindings)
        {
            SCOPED_TRACE(b.texture);
            Texture* texture = Find(b.texture);
            EXPECT_EQ(block.textures[b.slot].effectiveTextureID, texture->GetTextureID());
            EXPECT_EQ(block.textures[b.slot].dimension, texture->GetDimension());
        }
        // Slot 20 lies just past the last slot in the table and must stay unbound.
        EXPECT_EQ(block.textures[20].effectiveTextureID, 0);
        // Everything was uploaded; only the red one with mip maps.
        for (const Upload2D& upload : Device().uploads2D)
            EXPECT_EQ(upload.mipCount > 1, upload.textureID == Find("OrvixRed")->GetTextureID());
    }
}
