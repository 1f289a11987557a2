// The texture format table's conditional rows and the blit program drawing on a real context.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include "Runtime/GfxDevice/GLES/GLESBlitter.h"
#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/LogCapture.h"

// Checks which GL enums the texture format table answers under given conditions, then draws with
// the blitter on a real context and reads pixels back. The table test needs no context: it fills
// plain arrays and compares chosen rows. The drawing tests share a fixture that starts a level 2
// context, makes single-colour textures and reads one pixel at a time; they run Prepare, then Blit
// or BlitRect, then Release. The compile-failure test starts its own context, because its function
// lookup has to be in the options before start-up.
TEST(GLESFormatTable, RowsFollowTheConditions)
{
    GLESFormatRow es2[kGLESTextureFormatCount], es3[kGLESTextureFormatCount], noSwizzle[kGLESTextureFormatCount];
    GLESFormatConditions c;
    c.level = 1;
    GetGLESTextureFormatTable(c, es2);
    c.level = 2;
    c.storage = true;
    c.swizzleMode = 2;
    GetGLESTextureFormatTable(c, es3);
    // Level 2 and storage stay set from the request above, so a difference between es3 and
    // noSwizzle comes from the swizzle mode alone.
    c.swizzleMode = 0;
    GetGLESTextureFormatTable(c, noSwizzle);

    EXPECT_EQ(es2[4].linear, uint32_t(GL_RGBA));
    EXPECT_EQ(es2[4].sRGB, uint32_t(GL_SRGB_ALPHA_EXT));
    EXPECT_EQ(es3[4].linear, uint32_t(GL_RGBA8));
    EXPECT_EQ(es3[4].sRGB, uint32_t(GL_SRGB8_ALPHA8));
    EXPECT_EQ(es3[4].flags, 4u);
    EXPECT_EQ(es2[4].flags, 0u);
    // With swizzling, row 1 keeps its one channel in red and names a swizzle to go with it; with
    // mode 0 nothing can move the channel, so the row stays GL_ALPHA.
    EXPECT_EQ(es3[1].linear, uint32_t(GL_R8));
    EXPECT_EQ(es3[1].format, uint32_t(GL_RED));
    EXPECT_EQ(es3[1].swizzle, 7u);
    EXPECT_EQ(noSwizzle[1].linear, uint32_t(GL_ALPHA));
    EXPECT_EQ(es2[17].type, uint32_t(GL_HALF_FLOAT_OES));
    EXPECT_EQ(es3[17].type, uint32_t(GL_HALF_FLOAT));
    // ETC2 decoders also read ETC1 data, so level 2 can give row 34 the core ETC2 enum where level
    // 1 needs the OES extension's.
    EXPECT_EQ(es3[34].linear, uint32_t(GL_COMPRESSED_RGB8_ETC2));
    EXPECT_EQ(es2[34].linear, uint32_t(GL_ETC1_RGB8_OES));
    EXPECT_EQ(es3[34].flags, 7u);
    EXPECT_EQ(es3[33].flags, 5u);
    EXPECT_EQ(es2[33].flags, 1u);
    for (int format : {21, 22, 24, 25, 26, 27, 28, 29, 37, 38, 39, 40, 60, 61})
    {
        EXPECT_EQ(es3[format].sized, kGLESUnsupported) << format;
        EXPECT_EQ(es3[format].type, kGLESUnsupported) << format;
        EXPECT_EQ(es3[format].flags, 0u) << format;
    }
    // A second request with the same conditions answers the same rows.
    GLESFormatRow again[kGLESTextureFormatCount];
    // The mode is still 0 from the noSwizzle request and must return to 2 before the conditions
    // equal those that filled es3.
    c.swizzleMode = 2;
    GetGLESTextureFormatTable(c, again);
    EXPECT_EQ(again[14].linear, es3[14].linear);
}

namespace
{
    class GLESBlitterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ConsoleCapture console;
            // A fatal failure in SetUp makes gtest skip the test body, so the tests below can use
            // api without checking it.
            if (!InitTestGLES(api, caps, 2))
                FAIL() << "no OpenGL ES context on the EGL surfaceless display";
        }

        uint32_t MakeTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        {
            // Only the size of this array is used: 4 x 4 texels of 4 bytes make 64, which the loop
            // fills in 16 steps.
            const uint8_t pixels[4 * 4 * 4] = {};
            uint8_t filled[sizeof(pixels)];
            for (size_t i = 0; i < sizeof(filled); i += 4)
            {
                filled[i] = r;
                filled[i + 1] = g;
                filled[i + 2] = b;
                filled[i + 3] = a;
            }
            const uint32_t texture = api.CreateTexture(2, 1, 4, false, 4, 4, 1, false);
            api.TexSubImage(texture, 2, 0, 4, 0, 0, 0, 4, 4, 1, sizeof(filled), filled);
            return texture;
        }

        void ReadPixel(int x, int y, uint8_t out[4])
        {
            reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
        }

        GLESEntryPoints api;
        GraphicsCaps caps;
    };
}

TEST_F(GLESBlitterTest, OpaqueModeWritesAlphaOneAndCopyModeKeepsIt)
{
    int32_t texture = int32_t(MakeTexture(200, 100, 50, 0));
    // Blit takes no rectangle, so the viewport decides where it lands; pixel (32, 32) is in the
    // middle of it.
    reinterpret_cast<PFNGLVIEWPORTPROC>(api.GetFunction(kGLES_glViewport))(0, 0, 64, 64);
    for (int mode : {GLESBlitter::kModeOpaque, GLESBlitter::kModeCopy})
    {
        GLESBlitter blitter;
        ASSERT_TRUE(blitter.Prepare(api, mode));
        // The clear alpha of 0.5 differs from both expected results, 255 and 0, so a blit that
        // left alpha unwritten would fail in either mode.
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.5f};
        api.ClearBuffers(GL_COLOR_BUFFER_BIT, clear, 1.0f, 0);
        blitter.Blit(api, uint32_t(texture));
        uint8_t pixel[4];
        ReadPixel(32, 32, pixel);
        EXPECT_EQ(pixel[0], 200) << mode;
        EXPECT_EQ(pixel[1], 100) << mode;
        EXPECT_EQ(pixel[2], 50) << mode;
        EXPECT_EQ(pixel[3], mode == GLESBlitter::kModeOpaque ? 255 : 0) << mode;
        blitter.Release(api);
        EXPECT_FALSE(blitter.IsPrepared());
    }
    api.DeleteGLTexture(texture);
}

TEST_F(GLESBlitterTest, BlitRectDrawsIntoTheRectangleAndRestoresViewportAndScissor)
{
    int32_t texture = int32_t(MakeTexture(0, 255, 0, 255));
    auto viewport = reinterpret_cast<PFNGLVIEWPORTPROC>(api.GetFunction(kGLES_glViewport));
    auto scissor = reinterpret_cast<PFNGLSCISSORPROC>(api.GetFunction(kGLES_glScissor));
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv));
    viewport(0, 0, 64, 64);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    api.ClearBuffers(GL_COLOR_BUFFER_BIT, black, 1.0f, 0);
    // The eight numbers are all different, so a restore that swapped two fields or mixed viewport
    // with scissor would show.
    viewport(3, 5, 40, 30);
    scissor(1, 2, 50, 60);
    api.Enable(kGLESCapScissorTest);

    GLESBlitter blitter;
    ASSERT_TRUE(blitter.Prepare(api, GLESBlitter::kModeOpaque));
    const int source[4] = {0, 0, 4, 4};
    const int destination[4] = {8, 8, 16, 16};
    blitter.BlitRect(api, uint32_t(texture), 4, 4, source, destination);

    GLint v[4], s[4];
    getIntegerv(GL_VIEWPORT, v);
    getIntegerv(GL_SCISSOR_BOX, s);
    EXPECT_EQ(v[0], 3); EXPECT_EQ(v[1], 5); EXPECT_EQ(v[2], 40); EXPECT_EQ(v[3], 30);
    EXPECT_EQ(s[0], 1); EXPECT_EQ(s[1], 2); EXPECT_EQ(s[2], 50); EXPECT_EQ(s[3], 60);
    // Asks GL itself, so the answer is the context's real state; the Disable below has to wait
    // until after this check.
    EXPECT_EQ(reinterpret_cast<PFNGLISENABLEDPROC>(api.GetFunction(kGLES_glIsEnabled))(GL_SCISSOR_TEST), GL_TRUE);
    api.Disable(kGLESCapScissorTest);

    uint8_t inside[4], outside[4];
    ReadPixel(15, 15, inside);
    // Pixel (30, 30) lies outside the destination but inside the caller's viewport (x 3 to 42, y 5
    // to 34) and scissor box, so drawing with the caller's viewport would turn it green.
    ReadPixel(30, 30, outside);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(outside[1], 0);
    blitter.Release(api);
    api.DeleteGLTexture(texture);
}

TEST(GLESBlitter, PrepareAnswersFalseWhenTheProgramDoesNotCompile)
{
    GLESEntryPoints api;
    GraphicsCaps caps;
    GLESStartOptions options;
    options.lookup = NoCompileLookup;
    {
        ConsoleCapture console;
        if (!InitTestGLES(api, caps, 2, options))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
    }
    // Capturing starts after start-up and just before Prepare, so the message looked for below
    // belongs to the blitter's own compile.
    LogCapture log;
    GLESBlitter blitter;
    EXPECT_FALSE(blitter.Prepare(api, GLESBlitter::kModeOpaque));
    EXPECT_FALSE(blitter.IsPrepared());
    EXPECT_TRUE(log.Contains("GLSL compilation failed, no infolog provided"));
}
