// Texture uploads with fallbacks on a real context: software PVRTC decoding, RGB24 conversion, and
// data too short for what the arguments describe.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <vector>

#include "Runtime/GfxDevice/GLES/GLESTextureUpload.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs uploads on the process-wide context with a fresh entry-point table and capabilities for
    // each test. Tests then look at the outcome through GL itself: ReadBack fetches the pixels of
    // level 0, and LevelParameter asks what GL stored for it. The context is shared by the whole
    // process, so each test deletes the textures it generates.
    class GLESTextureUploadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ConsoleCapture console;
            // A fatal failure in SetUp makes gtest skip the test body, so no test calls through an
            // entry-point table that was not loaded.
            if (!InitTestGLES(api, caps, 2))
                FAIL() << "no OpenGL ES context on the EGL surfaceless display";
        }

        // Reads level 0 of a 2D texture back through a framebuffer.
        std::vector<uint8_t> ReadBack(uint32_t texture, int width, int height)
        {
            GLuint framebuffer = 0;
            reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers))(1, &framebuffer);
            api.BindFramebuffer(kGLESFramebufferDraw, framebuffer);
            api.BindFramebuffer(kGLESFramebufferRead, framebuffer);
            // The attachment goes to the read target because glReadPixels takes its pixels from
            // the framebuffer bound there.
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(api.GetFunction(kGLES_glFramebufferTexture2D))(
                GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            // Four bytes per pixel, so 4x2 gives 32 bytes. The cast widens the product before it
            // can overflow int. With an incomplete framebuffer nothing is read and the zeros are
            // returned.
            std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
            if (api.CheckFramebufferStatus(framebuffer))
                reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(0, 0, width, height, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
            int32_t name = int32_t(framebuffer);
            api.DeleteFramebuffer(name);
            return pixels;
        }

        // The bind needs the whole texture's dimension (2, or 4 for a cube map), while the query
        // names a single face, so any target other than GL_TEXTURE_2D is bound as a cube map.
        int LevelParameter(uint32_t texture, GLenum target, GLenum name)
        {
            api.BindTexture(0, texture, target == GL_TEXTURE_2D ? 2 : 4);
            GLint value = 0;
            // Looked up by name because OpenGL ES has this query only from 3.1 on; without it the
            // result stays 0.
            auto getLevel = reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLint*)>(GetGLProcAddress("glGetTexLevelParameteriv"));
            if (getLevel != nullptr)
                getLevel(target, 0, name, &value);
            return value;
        }

        GLESEntryPoints api;
        GraphicsCaps caps;
    };
}

TEST_F(GLESTextureUploadTest, OnePixelPVRTCDecodesToRGBA32AfterTheWarningTwice)
{
    std::vector<uint8_t> blocks(GetPVRTCDataSize(kTexFormatPVRTC_RGBA4, 1, 1), 0x5A);
    std::vector<uint8_t> expected(8 * 8 * 4);
    // The blocks sized for a 1x1 image are decoded here as 8x8, so this also requires that the 1x1
    // size covers a full 8x8 image.
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, blocks.data(), blocks.size(), 8, expected.data()));

    int32_t texture = int32_t(api.GenTexture(2));
    ConsoleCapture console;
    ASSERT_TRUE(UploadTextureGLES(api, uint32_t(texture), 2, kTexFormatPVRTC_RGBA4, blocks.data(), blocks.size(), 1, 1, 1, 1, false));
    const std::string warning = "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    const std::string& text = console.Text();
    const size_t first = text.find(warning);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(warning, first + 1), std::string::npos);
    // No third warning may follow. With only one warning the inner search gives npos, npos + 1
    // wraps to 0, and the outer search finds the first one again, so that case fails too.
    EXPECT_EQ(text.find(warning, text.find(warning, first + 1) + 1), std::string::npos);

    EXPECT_EQ(LevelParameter(uint32_t(texture), GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    const std::vector<uint8_t> pixel = ReadBack(uint32_t(texture), 1, 1);
    // The 1x1 texture must hold the first texel of the 8x8 decode, which is its first four bytes.
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.begin() + 4), pixel);
    api.DeleteGLTexture(texture);
}

TEST_F(GLESTextureUploadTest, ConvertsFormatsWithoutAGLFormAcrossTheMipChain)
{
    // BGR24 has no upload of its own here: it goes up as RGB24, level by level.
    std::vector<uint8_t> data(GetMipChainSize(4, 2, kTexFormatBGR24));
    for (size_t i = 0; i < data.size(); i += 3)
    {
        data[i] = 10;  // blue
        data[i + 1] = 20;
        data[i + 2] = 30; // red
    }
    int32_t texture = int32_t(api.GenTexture(2));
    // Three levels: 4x2, 2x1 and 1x1, or 8 + 2 + 1 = 11 pixels.
    ASSERT_TRUE(UploadTextureGLES(api, uint32_t(texture), 2, kTexFormatBGR24, data.data(), data.size(), 4, 2, 1, 3, false));
    const std::vector<uint8_t> pixels = ReadBack(uint32_t(texture), 4, 2);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Red and blue have changed places compared with the source bytes, and alpha reads as 255
        // because an RGB texture has none.
        EXPECT_EQ(pixels[i], 30);
        EXPECT_EQ(pixels[i + 1], 20);
        EXPECT_EQ(pixels[i + 2], 10);
        EXPECT_EQ(pixels[i + 3], 255);
    }
    api.DeleteGLTexture(texture);
}

TEST_F(GLESTextureUploadTest, RefusesDataShorterThanTheChain)
{
    struct Case
    {
        int dimension, format, width, height, mips;
    };
    const Case cases[] = {{2, kTexFormatRGBA32, 8, 8, 4}, {4, kTexFormatRGB24, 4, 4, 1}, {2, kTexFormatPVRTC_RGB4, 16, 16, 1}};
    for (const Case& c : cases)
    {
        const int faces = c.dimension == 4 ? 6 : 1;
        // One byte short of what is needed. The 4x4 RGB24 cube needs 48 bytes for each of 6 faces,
        // 288 in all, and gets 287, so only its last face is incomplete.
        std::vector<uint8_t> data(size_t(GetMipChainSize(c.width, c.height, c.format)) * faces - 1, 0);
        if (c.mips == 1)
            data.resize(size_t(GetMipLevelSize(c.width, c.height, c.format)) * faces - 1);
        int32_t texture = int32_t(api.GenTexture(c.dimension));
        LogCapture log;
        ConsoleCapture console;
        EXPECT_FALSE(UploadTextureGLES(api, uint32_t(texture), c.dimension, c.format, data.data(), data.size(), c.width,
            c.height, 1, c.mips, false)) << c.format;
        EXPECT_TRUE(log.Contains("nothing is uploaded")) << c.format;
        // Nothing reached GL: the texture has no level 0.
        const GLenum target = c.dimension == 4 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
        // GL reports width 0 for a level that was never specified; storage allocated ahead of the
        // size check would show here.
        EXPECT_EQ(LevelParameter(uint32_t(texture), target, GL_TEXTURE_WIDTH), 0) << c.format;
        api.DeleteGLTexture(texture);
    }
}
