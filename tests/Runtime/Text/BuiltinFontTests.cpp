// The built-in font read from a built-in resource file the data writer writes, as the player reads
// it: it sets itself up from its own bytes and caches a text of Latin, Greek, Cyrillic and CJK
// characters (the ideographs from the installed WenQuanYi collection) into its texture, which is
// compared with a reference picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"

using namespace TextRenderingPrivate;

namespace
{
class BuiltinFontData : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        EnsureGlyphCacheClassesRegistered();
        CreateTextureIDMap();
        m_Device = ORVIX_NEW(FontTextureDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        InitializeFontEngine();
    }

    void TearDown() override
    {
        m_Resources.DestroyAllResources();
        for (int32_t classID : {Font::kClassID, Texture::kClassID, Orvix::Material::kClassID, Shader::kClassID})
        {
            std::vector<Object*> objects;
            Object::FindObjectsOfType(classID, objects, false);
            for (Object* object : objects)
                DestroySingleObject(object);
        }
        CleanupShaderRuntime();
        CleanupFontEngine();
        ResetOSFontIndex();
        DestroyGfxDevice();
        DestroyTextureIDMap();
        ResetGraphicsCaps();
        PersistentManagerTest::TearDown();
    }

    BuiltinResourceManager m_Resources;
    FontTextureDevice* m_Device = nullptr;
};

// The texture as a grey picture, its row 0 at the top (images keep their bottom row first).
std::vector<uint8_t> TexturePicture(const FontTextureDevice::Image& image)
{
    std::vector<uint8_t> picture(size_t(image.width) * image.height * 4, 255);
    for (int32_t row = 0; row < image.height; ++row)
        for (int32_t column = 0; column < image.width; ++column)
        {
            const size_t at = (size_t(image.height - 1 - row) * image.width + column) * 4;
            std::fill(picture.begin() + at, picture.begin() + at + 3, image.bytes[size_t(row) * image.width + column]);
        }
    return picture;
}

TEST_F(BuiltinFontData, TheBuiltinFontCachesAMixedScriptTextAsTheReferenceShows)
{
    InstalledTestFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    ASSERT_TRUE(WriteBuiltinResourcesFile(m_Folder.Path()));
    Manager().SetPathRemap(kBuiltinResourcePathName, m_Folder.Child(kBuiltinResourceFileName));
    m_Resources.RegisterBuiltinResources();
    Font* font = dynamic_cast<Font*>(m_Resources.GetResource(Font::kClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->m_FontNames.empty());
    EXPECT_EQ(font->m_FontNames.front(), "DejaVu Sans");
    EXPECT_NE(font->GetFaceTable().Get(FontKey("DejaVu Sans", kStyleNormal)), nullptr);
    Texture2D* texture = dynamic_cast<Texture2D*>(font->m_Texture.Dereference());
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Arial.ttf");
    EXPECT_EQ(font->m_FontSize, 16);
    EXPECT_EQ(font->GetTileSize(), 128u);

    std::vector<uint16_t> text;
    for (char32_t c : std::u32string(U"Hello Ωмир 日本"))
        text.push_back(static_cast<uint16_t>(c));
    ASSERT_TRUE(font->CacheFontForText(text.data(), static_cast<int32_t>(text.size()), 32, kStyleBold, std::vector<FormatChange>()));
    for (uint16_t c : text)
        EXPECT_TRUE(font->IsCharacterInTexture(c, 32, kStyleBold)) << c;
    for (uint16_t c : {uint16_t(0x65E5), uint16_t(0x672C)})
    {
        Rectf uv, vert;
        bool flipped = false;
        font->GetCharacterRenderInfo(c, 32, kStyleBold, uv, vert, flipped);
        EXPECT_GT(vert.width, 20.0f) << "no CJK face drew " << c;
    }
    const FontTextureDevice::Image& image = m_Device->images[texture->GetTextureID()];
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);
    EXPECT_EQ(m_Device->outOfBounds, 0);

    const std::vector<uint8_t> actual = TexturePicture(image);
    const std::string reference = std::string(BuildPaths::kTextGoldenDir) + "/MixedScriptGlyphs.png";
    std::ifstream file(reference, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> expected(actual.size(), 0);
    bool loaded = false;
    if (!png.empty())
    {
        PngDecoder decoder;
        decoder.SetMemorySource(png.data(), png.size());
        if (!decoder.HasError() && decoder.GetWidth() == 256 && decoder.GetHeight() == 256)
        {
            decoder.Decode(expected.data(), 256 * 4, true, kTexFormatRGBA32);
            loaded = !decoder.HasError();
        }
    }
    // FreeType's anti-aliasing may move a few edge pixels a little between builds.
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < actual.size(); i += 4)
    {
        const int difference = std::abs(int(actual[i]) - int(expected[i]));
        worst = std::max(worst, difference);
        differing += difference > 8;
    }
    if (!loaded || differing > 64)
    {
        const std::string written = (std::filesystem::current_path() / "MixedScriptGlyphs-actual.png").string();
        std::vector<uint8_t> encoded;
        EncodeImageToPNG(ImageView(256, 256, 256 * 4, kTexFormatRGBA32, const_cast<uint8_t*>(actual.data())), encoded);
        std::ofstream(written, std::ios::binary).write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
        ADD_FAILURE() << (loaded ? std::to_string(differing) + " pixels differ from the reference by more than 8 (worst " +
                                       std::to_string(worst) + ")"
                                 : "no 256 x 256 reference at " + reference)
                      << "; the texture is in " << written;
    }
}
} // namespace
