// The texture script API from script code: textures made by script are readable until Apply makes
// them not, after which the pixel calls raise; whole-image SetPixels per mip level; PNG, JPEG and
// junk bytes through LoadImage; creation with invalid parameters; the built-in white texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/Texture.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"
#include "tests/Support/JpegTestFiles.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Color;
    // The native class is also called Texture2D, in the global namespace. These aliases stand for
    // the script side, and the native side is written with a leading :: throughout.
    typedef OrvixEngine::Texture2D ScriptTexture;
    typedef OrvixEngine::TextureFormat ScriptFormat;

    ::Texture2D& NativeOf(ScriptTexture* texture)
    {
        // The pointer is followed without a null check, so call this only on a texture whose
        // creation succeeded.
        return *static_cast<::Texture2D*>(texture->m_CachedPtr);
    }

    // LoadImage takes a script array, so the bytes are copied into a new one. An empty vector
    // gives an array of length zero.
    Tarmic::Array<uint8_t>* BytesOf(const std::vector<uint8_t>& bytes)
    {
        Tarmic::Array<uint8_t>* array = Tarmic::Array<uint8_t>::New(static_cast<uint32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            array->Data()[i] = bytes[i];
        return array;
    }
}

TEST(TextureScriptAPI, ScriptTexturesAreReadableUntilApplyMakesThemNot)
{
    // Declared first, so it is destroyed after every other local of the test.
    GraphicsScriptWorld world;
    ScriptTexture* texture = ScriptTexture::New(4, 2);
    ASSERT_NE(texture->m_CachedPtr, nullptr);
    // The exception text expected further down quotes this name, so it has to be set before the
    // calls that raise.
    NativeOf(texture).SetName("Painted");
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 2);
    EXPECT_EQ(NativeOf(texture).GetTextureFormat(), 5);
    EXPECT_EQ(NativeOf(texture).GetStoredColorSpace(), 1) << "script textures hold sRGB data";
    // The object is allocated by itself and the internal call then fills it in, which lets the
    // test pass the creation arguments directly. With true before the final null, the stored
    // colour space reads 0 instead of 1.
    ScriptTexture* linear = static_cast<ScriptTexture*>(Tarmic::ObjectNew(ScriptTexture::Class()));
    OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Texture2D_Internal_Create>(linear, 4, 4, ScriptFormat::RGBA32, false, true, nullptr);
    EXPECT_EQ(NativeOf(linear).GetStoredColorSpace(), 0);
    EXPECT_EQ(NativeOf(linear).GetTextureFormat(), 4);

    texture->SetPixel(1, 1, Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
    texture->Apply();
    // Bilinear sampling has no half-texel offset: texel (1, 1) sits at (1/4, 1/2).
    const Color red = texture->GetPixelBilinear(1.0f / 4.0f, 1.0f / 2.0f);
    // 1/4 of width 4 and 1/2 of height 2 land exactly on texel (1, 1), so no neighbour is mixed
    // in. A half-texel offset would give (0.5, 0.5) and blend four texels.
    EXPECT_NEAR(red.r, 1.0f, 1e-3f);
    EXPECT_NEAR(red.g, 0.0f, 1e-3f);

    // The Apply without arguments left the texture readable, as the sampling after it shows. This
    // one ends that, so it has to follow every check that reads pixels.
    texture->Apply(true, true);
    EXPECT_FALSE(NativeOf(texture).IsReadable());
    const std::string expected = "Texture 'Painted' is not readable, the texture memory can not be accessed from scripts. Mark the texture readable when the data is built.";
    // Each call gets its own boundary, so one raise does not keep the next from running. The array
    // of 8 colours matches the 4 x 2 image, leaving readability as the reason for SetPixels to
    // raise.
    TarmicObject* raised[] = {
        Tarmic::CatchAtBoundary([&] { texture->SetPixel(0, 0, Color::get_white()); }),
        Tarmic::CatchAtBoundary([&] { texture->GetPixelBilinear(0.5f, 0.5f); }),
        Tarmic::CatchAtBoundary([&] { texture->SetPixels(Tarmic::Array<Color>::New(8)); }),
        Tarmic::CatchAtBoundary([&] { texture->Apply(); }),
    };
    for (TarmicObject* exception : raised)
    {
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, OrvixEngine::OrvixException::Class());
        EXPECT_EQ(ScriptExceptionMessage(exception), expected);
    }

    TarmicObject* invalid = Tarmic::CatchAtBoundary([] { ScriptTexture::New(-4, 4); });
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->m_Class, OrvixEngine::OrvixException::Class());
    EXPECT_EQ(ScriptExceptionMessage(invalid), "Failed to create texture because of invalid parameters.");

    // The white texture is fetched between this call and the cleanup at the end. Comparing
    // pointers shows that a second get returns the same script object, not a new wrapper.
    InitBuiltinTextures();
    ScriptTexture* white = ScriptTexture::get_whiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->get_width(), 4);
    EXPECT_EQ(ScriptTexture::get_whiteTexture(), white);
    CleanupBuiltinTextures();
}

TEST(TextureScriptAPI, WholeImageSetPixelsWritesTheMipLevelsBlock)
{
    GraphicsScriptWorld world;
    struct Case
    {
        // The block is the size shifted right by the mip, at least 1 per side: 8 x 16 at mip 3
        // gives 1 x 2.
        int32_t width, height, mip;
        int32_t blockWidth, blockHeight;
    };
    for (const Case c : { Case{ 4, 4, 2, 1, 1 }, Case{ 8, 16, 3, 1, 2 }, Case{ 8, 8, 0, 8, 8 } })
    {
        SCOPED_TRACE(c.mip);
        // The final true asks for a mip chain, without which levels 2 and 3 would not exist.
        ScriptTexture* texture = ScriptTexture::New(c.width, c.height, ScriptFormat::RGBA32, true);
        Tarmic::Array<Color>* colors = Tarmic::Array<Color>::New(static_cast<uint32_t>(c.blockWidth * c.blockHeight));
        for (uint32_t i = 0; i < colors->m_Length; ++i)
            (*colors)[i] = Color::Make(0.0f, 1.0f, 0.0f, 1.0f);
        // Capture starts after creation, so only messages from SetPixels can fail the check.
        LogCapture log;
        texture->SetPixels(colors, c.mip);
        EXPECT_TRUE(log.Messages().empty()) << "a block of exactly the level's size";
        ImageView level;
        ASSERT_TRUE(NativeOf(texture).GetImageView(level, 0, c.mip));
        EXPECT_EQ(level.width, c.blockWidth);
        EXPECT_EQ(level.height, c.blockHeight);
        // Byte 1 of an RGBA32 texel is green, and 1.0 is stored as 255.
        EXPECT_EQ(level.data[1], 255) << "green written";
    }
}

TEST(TextureScriptAPI, LoadImagePassesTheEnginesAnswerOn)
{
    GraphicsScriptWorld world;
    std::vector<uint8_t> rgba(6 * 3 * 4, 200);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(ImageView(6, 3, 6 * 4, kTexFormatRGBA32, rgba.data()), png));
    const std::vector<uint8_t> rgb(16 * 8 * 3, 90);
    const std::vector<uint8_t> jpeg = WriteTestJpeg(rgb.data(), 16, 8, false, false);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool answer;
        int32_t width, height, format;
    };
    // The junk row expects 8 x 8 in format 3 although the texture starts as 2 x 2: a failed load
    // returns false yet still replaces the image.
    const Case cases[] = {
        { "png", png, true, 6, 3, 5 },
        { "jpeg", jpeg, true, 16, 8, 3 },
        { "junk", { 1, 2, 3 }, false, 8, 8, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // No row expects 2 x 2, so the size checks prove that the load changed the texture.
        ScriptTexture* texture = ScriptTexture::New(2, 2);
        EXPECT_EQ(texture->LoadImage(BytesOf(c.bytes)), c.answer);
        EXPECT_EQ(texture->get_width(), c.width);
        EXPECT_EQ(texture->get_height(), c.height);
        EXPECT_EQ(NativeOf(texture).GetTextureFormat(), c.format);
        EXPECT_TRUE(NativeOf(texture).IsReadable());
    }
    // A null array raises, unlike undecodable bytes, which only make LoadImage return false.
    TarmicObject* raised = Tarmic::CatchAtBoundary([] { ScriptTexture::New(2, 2)->LoadImage(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ScriptExceptionMessage(raised), "(null)");
}
