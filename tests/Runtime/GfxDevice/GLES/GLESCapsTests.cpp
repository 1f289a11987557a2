// The capabilities of a real Mesa context at both API levels: the report, the command-line keys, the
// vendor paths, the render-texture probe and the upload-format rule.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

// Starts contexts under different options and compares the filled GraphicsCaps with what the
// level, the options, the renderer string or GL itself call for. Except in the upload-format test,
// which sets a GraphicsCaps by hand, data flows from GLESStartOptions through InitTestGLES into
// caps, and the expectations read caps afterwards. The console capture is created before
// InitTestGLES because the report is written during start-up. Tests that loop over levels, keys or
// renderers build a new api and caps on each pass, so no capability carries over from the pass
// before.
TEST(GLESCaps, ReportsTheContextAtEachLevel)
{
    for (int level : {1, 2})
    {
        GLESEntryPoints api;
        GraphicsCaps caps;
        ConsoleCapture console;
        if (!InitTestGLES(api, caps, level))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
        const std::string& text = console.Text();
        EXPECT_NE(text.find("Renderer: llvmpipe"), std::string::npos) << text;
        EXPECT_NE(text.find("Vendor:   "), std::string::npos);
        EXPECT_NE(text.find("Version:  OpenGL ES 3"), std::string::npos);
        EXPECT_NE(text.find("GLES:     3\n"), std::string::npos);
        EXPECT_NE(text.find("GL_KHR_debug"), std::string::npos);
        EXPECT_EQ(caps.gles.level, level);
        // The level is the feature set in use, not the context's version: level 1 also runs on an
        // ES 3 context, so there level is 1 while the major version is 3.
        EXPECT_EQ(caps.gles.glesMajorVersion, 3);
        EXPECT_EQ(caps.shaderLevel, level == 1 ? 30 : 40);
        EXPECT_EQ(caps.isES20Level, level == 1);
        // Deferred shading needs four colour targets: ES 2.0 cameras fall back to forward.
        EXPECT_EQ(caps.hasDeferredShading, level != 1);
        EXPECT_EQ(caps.hasDeferredPassesInRuntimeShaders, level != 1);
        EXPECT_TRUE(caps.hasDeferredRenderLoops);
        // The OES extension and core ES 3 define different enum values for the half-float type, so
        // the stored value has to follow the level.
        EXPECT_EQ(caps.gles.halfFloatType, level == 1 ? 0x8D61u : 0x140Bu);
        EXPECT_EQ(caps.gles.maxTransformFeedbackBuffers, level == 1 ? 0 : 1);
        EXPECT_EQ(caps.gles.copyTargetIndex, level == 1 ? 1 : 2);
        EXPECT_GE(caps.maxTextureSize, 2048);
        EXPECT_GT(caps.maxTexUnits, 0);
        EXPECT_LE(caps.maxTexUnits, 32);
        EXPECT_LE(caps.gles.maxVertexAttribs, 11);
        // llvmpipe names no GPU vendor: no vendor path is taken.
        EXPECT_FALSE(caps.gles.isPowerVR || caps.gles.isMali || caps.gles.isAdreno || caps.gles.isTegra);
        EXPECT_FALSE(caps.gles.clearDontCare);
        EXPECT_FALSE(caps.gles.bufferTargetsByKind);
        // Mesa lacks these, so their software paths run.
        EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
        EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatATC_RGB]);
        EXPECT_FALSE(caps.gles.hasMultisampleRenderToTexture);
        EXPECT_EQ(caps.gles.hasTextureStorage, level != 1);
        EXPECT_EQ(caps.gles.backBufferFormat, 0);
        // GL counts uniform vectors of four components while caps count single components: 256
        // vectors would have to appear as 1024.
        GLint vectors = 0;
        reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv))(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
        if (level == 1)
        {
            EXPECT_EQ(caps.gles.maxVertexUniformComponents, vectors * 4);
        }
    }
}

TEST(GLESCaps, NoExtensionsAndForceClampedTurnExtensionCapsOff)
{
    GLESEntryPoints plainApi;
    GraphicsCaps plain;
    {
        ConsoleCapture console;
        if (!InitTestGLES(plainApi, plain, 1))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
    }
    // Mesa lists these on its ES 3.2 context, so the level-1 context has them from extensions.
    ASSERT_TRUE(plain.gles.hasRGTexture);
    ASSERT_TRUE(plain.gles.hasVertexArrayObject);
    ASSERT_TRUE(plain.has3DTextures);
    ASSERT_TRUE(plain.gles.hasFloatTexture);
    ASSERT_TRUE(plain.gles.hasMapBufferRange);

    for (int key = 0; key < 2; ++key)
    {
        GLESEntryPoints api;
        GraphicsCaps caps;
        GLESStartOptions options;
        // Pass 0 sets only noExtensions and pass 1 only forceClamped, so the key printed with a
        // failure tells which option was active.
        options.noExtensions = key == 0;
        options.forceClamped = key == 1;
        ConsoleCapture console;
        ASSERT_TRUE(InitTestGLES(api, caps, 1, options));
        EXPECT_FALSE(caps.gles.hasRGTexture) << key;
        EXPECT_FALSE(caps.gles.hasFloatTexture) << key;
        EXPECT_FALSE(caps.gles.hasMapBufferRange) << key;
        EXPECT_FALSE(caps.hasS3TC) << key;
        EXPECT_FALSE(caps.hasAdvancedBlend) << key;
        EXPECT_FALSE(caps.gles.hasTextureStorage) << key;
        EXPECT_FALSE(caps.supportsRenderTextureFormat[11]) << key;
        // Format 0 has to survive both options, which shows that they remove the extension formats
        // and not render textures as a whole.
        EXPECT_TRUE(caps.supportsRenderTextureFormat[0]) << key;
        EXPECT_EQ(caps.gles.forceClamped, key == 1);
        // Tests that the clamped mode does not skip still see the extension list.
        EXPECT_EQ(caps.has3DTextures, key == 1) << key;
        EXPECT_EQ(caps.gles.hasVertexArrayObject, key == 1) << key;
    }
}

TEST(GLESCaps, VendorFlagsFollowTheRendererString)
{
    struct Case
    {
        const char* renderer;
        bool powerVR, mali, adreno;
    };
    const Case cases[] = {{"PowerVR Rogue GE8320", true, false, false}, {"Mali-G72", false, true, false},
        {"Adreno (TM) 640", false, false, true}};
    for (const Case& c : cases)
    {
        GLESEntryPoints api;
        GraphicsCaps caps;
        GLESStartOptions options;
        // The context stays the same and only the renderer string is replaced, so the flags below
        // can come from nothing but the string.
        options.rendererOverride = c.renderer;
        ConsoleCapture console;
        if (!InitTestGLES(api, caps, 2, options))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
        EXPECT_EQ(caps.gles.isPowerVR, c.powerVR) << c.renderer;
        EXPECT_EQ(caps.gles.isMali, c.mali) << c.renderer;
        EXPECT_EQ(caps.gles.isAdreno, c.adreno) << c.renderer;
        // The derived flags follow from the vendor. For "Mali-G72", clearDontCare,
        // bufferTargetsByKind and uniformBufferSkinning are expected true and invalidateDontCare
        // false; for the Adreno string all four are the reverse.
        EXPECT_EQ(caps.gles.clearDontCare, c.powerVR || c.mali) << c.renderer;
        EXPECT_EQ(caps.gles.bufferTargetsByKind, c.mali) << c.renderer;
        EXPECT_EQ(caps.gles.invalidateDontCare, c.adreno) << c.renderer;
        EXPECT_EQ(caps.gles.uniformBufferSkinning, !c.adreno) << c.renderer;
    }
}

TEST(GLESCaps, RenderTextureProbeFollowsFramebufferCompleteness)
{
    GLESEntryPoints api;
    GraphicsCaps caps;
    int readyCalls = 0;
    // The lambda below captures nothing, so it cannot name the local counter and reaches it
    // through this static pointer, which must be set before start-up runs the callback.
    static int* s_ReadyCalls = nullptr;
    s_ReadyCalls = &readyCalls;
    GLESStartOptions options;
    options.capsReady = [](const GraphicsCaps& ready) {
        ++*s_ReadyCalls;
        // The shader level must already be filled in when the callback runs, so this is checked
        // inside it and not after InitTestGLES returns.
        EXPECT_EQ(ready.shaderLevel, 40);
    };
    ConsoleCapture console;
    if (!InitTestGLES(api, caps, 2, options))
        FAIL() << "no OpenGL ES context on the EGL surfaceless display";
    EXPECT_EQ(readyCalls, 1);

    // The answer a direct attempt gives, format by format.
    auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(api.GetFunction(kGLES_glFramebufferTexture2D));
    auto texImage = reinterpret_cast<PFNGLTEXIMAGE2DPROC>(api.GetFunction(kGLES_glTexImage2D));
    auto status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(api.GetFunction(kGLES_glCheckFramebufferStatus));
    int probed = 0;
    for (int format : {2, 4, 5, 6, 8, 11, 12, 13, 14, 15, 17, 18, 19})
    {
        // The internal format comes from the api's own tables, so the direct attempt uses the same
        // enum for a format number as the api does.
        const uint32_t internal = api.GetTables().imageFormats[format];
        GLuint framebuffer = 0;
        // Each format gets its own framebuffer, so an attachment left from the previous format
        // cannot affect the status.
        gen(1, &framebuffer);
        api.BindFramebuffer(kGLESFramebufferDraw, framebuffer);
        int32_t texture = int32_t(api.GenTexture(2));
        api.BindTexture(0, uint32_t(texture), 2);
        // The null pointer allocates storage without uploading pixels; completeness depends on the
        // format and size, not on the content.
        texImage(GL_TEXTURE_2D, 0, GLint(internal), 16, 16, 0, GetGLESExternalFormat(internal), GetGLESPixelType(internal, 2), nullptr);
        // GL treats GL_FRAMEBUFFER as the draw target here, so the attachment and the status check
        // act on the framebuffer bound through kGLESFramebufferDraw.
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        const bool complete = status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], complete) << "render-texture format " << format;
        probed += complete ? 1 : 0;
        // The default framebuffer is bound again before the texture and framebuffer are deleted,
        // so neither is in use when it goes.
        api.BindFramebuffer(kGLESFramebufferDraw, 0);
        api.DeleteGLTexture(texture);
        int32_t name = int32_t(framebuffer);
        api.DeleteFramebuffer(name);
    }
    // At least six of the thirteen formats have to be complete; otherwise the comparison could
    // pass with every answer false on both sides.
    EXPECT_GT(probed, 5);
    // Formats 10 and 7 are not in the loop, so their answers are fixed here instead of being
    // compared with a direct attempt.
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
}

TEST(GLESCaps, UploadFormatRule)
{
    GraphicsCaps caps;
    // With swizzling available Alpha8 is expected to stay as it is; the end of the test turns
    // swizzling off to get the other answer.
    caps.gles.textureSwizzle = 2;
    // What a context without float RGBA, DXT and ASTC textures reports.
    caps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    caps.supportsTextureFormat[kTexFormatDXT5] = false;
    ConsoleCapture console;
    struct Case
    {
        int format, upload;
    };
    // Three kinds of answer are covered: a reordered layout of the same depth, such as BGR24 to
    // RGB24; the format itself; and RGBA32 where the format cannot be used, as for float, DXT5 and
    // ASTC.
    const Case cases[] = {{kTexFormatARGB4444, kTexFormatRGBA4444}, {kTexFormatARGB32, kTexFormatRGBA32},
        {kTexFormatARGBFloat, kTexFormatRGBA32}, {kTexFormatBGR24, kTexFormatRGB24}, {kTexFormatAlpha8, kTexFormatAlpha8},
        {kTexFormatRGB24, kTexFormatRGB24}, {kTexFormatDXT5, kTexFormatRGBA32}, {kTexFormatASTC_RGB_4x4, kTexFormatRGBA32}};
    for (const Case& c : cases)
        EXPECT_EQ(GetUploadFormat(caps, c.format), c.upload) << c.format;
    // The warnings are a side effect of GetUploadFormat in the loop, so the capture has to exist
    // before it. DXT has its own wording, while the ASTC format is reported by number.
    EXPECT_NE(console.Text().find("WARNING: DXT texture format is not supported, decompressing texture\n"), std::string::npos);
    EXPECT_NE(console.Text().find("WARNING: Compressed texture format (48) is not supported, decompressing texture\n"), std::string::npos);
    // Both settings change together: on desktop GL without swizzling, Alpha8 has to be widened to
    // RGBA32.
    caps.gles.textureSwizzle = 0;
    caps.isDesktopGL = true;
    EXPECT_EQ(GetUploadFormat(caps, kTexFormatAlpha8), kTexFormatRGBA32);
}

// Shadows: native comparison and the screen-space resolve come together (and cascades with them),
// the spot bias is doubled, point-light depth goes into a colour cube, and with the start-up's
// physical memory unknown the video memory comes from the machine's.
TEST(GLESCaps, ShadowFeaturesFollowNativeComparison)
{
    for (int level : {1, 2})
    {
        GLESEntryPoints api;
        GraphicsCaps caps;
        ConsoleCapture console;
        if (!InitTestGLES(api, caps, level))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
        // The three features are compared with hasShadowMaps and not with true, because level 1
        // may lack native comparison; they then have to be off together.
        EXPECT_EQ(caps.supportsScreenSpaceShadows, caps.hasShadowMaps) << level;
        EXPECT_EQ(caps.hasScreenSpaceShadows, caps.hasShadowMaps) << level;
        EXPECT_EQ(caps.hasCascadedShadowMaps, caps.hasShadowMaps) << level;
        // OpenGL ES 3 always compares natively.
        if (level == 2)
        {
            EXPECT_TRUE(caps.hasShadowMaps);
        }
        EXPECT_TRUE(caps.doubleSpotShadowBias);
        EXPECT_TRUE(caps.needsColorCubeShadowMap);
        // The shadow budget is 30 % of this: far above the few kilobytes an unknown memory once gave.
        EXPECT_GE(caps.videoMemoryMB, 16.0f) << level;
    }
}
