// The GLES enumeration tables and the 62-row texture format table.
#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Translates engine enumeration values into GL values, partly through constant arrays indexed
// directly by the engine value and partly through tables filled from a context's capabilities.
// BuildGLESEnumTables fills the capability-dependent set. For texture formats it first reduces the
// capabilities to a small set of conditions, then copies out a table that is built once per
// distinct set and kept in a process-wide list behind a mutex. The functions at the end go the
// other way, starting from a GL internal format to find its upload format, pixel type or smallest
// mip. None of this calls GL, so it needs filled-in capabilities but no current context.
const uint32_t kGLESCompareFunctions[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
    GL_GEQUAL, GL_ALWAYS};
const uint32_t kGLESStencilOps[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const uint32_t kGLESBlendFactors[11] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// The index is the engine's blend operation, so the gap must stay: 0 to 4 are the basic equations,
// 5 to 20 have no GL form here, and 21 to 35 are the KHR advanced equations. Removing the sixteen
// placeholders would move GL_MULTIPLY_KHR from 21 to 5.
const uint32_t kGLESBlendOps[36] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported,
    kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported,
    kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, GL_MULTIPLY_KHR, GL_SCREEN_KHR,
    GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR,
    GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR,
    GL_HSL_LUMINOSITY_KHR};
const uint32_t kGLESShaderStages[6] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
const uint32_t kGLESTopologies[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLESUnsupported, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Color attachment n sits at index n + 3, so attachment 0 is entry 3 and attachment 7 is entry 10.
const uint32_t kGLESDrawBuffers[11] = {GL_NONE, kGLESUnsupported, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
    GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6,
    GL_COLOR_ATTACHMENT7};
const uint32_t kGLESMinFilterMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
// The third filter blends between mips, which has no meaning without them, so it is unsupported
// here, while kGLESMagFilters maps it to GL_LINEAR because magnification reads one level.
const uint32_t kGLESMinFilterNoMips[3] = {GL_NEAREST, GL_LINEAR, kGLESUnsupported};
const uint32_t kGLESMagFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kGLESWrapModes[2] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
// Entry 3 combines color and depth; stencil is not part of it and has to be added from entry 2.
const uint32_t kGLESBufferMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
const uint32_t kGLESCapabilities[27] = {GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT,
    GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP, GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH,
    GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH,
    GL_PRIMITIVE_RESTART, GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE};
// The index is not the bit position: 0x10 is skipped, so entry 4 is 0x20 and entry 12 is 0x2000.
const uint32_t kGLESMemoryBarriers[13] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
// The swizzle field of a format row selects a row here. Row 7, for example, returns zero for the
// colors and takes alpha from red, which lets a one-channel red texture stand in for an alpha
// texture.
const uint32_t kGLESSwizzles[9][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},
    {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA},
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
    {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE},
};

namespace
{
    // Only the five GL values carry the marker; flags and swizzle are 0, so test one of the GL
    // values to detect an unsupported format.
    const GLESFormatRow kUnsupportedRow = {kGLESUnsupported, kGLESUnsupported, kGLESUnsupported, kGLESUnsupported,
        kGLESUnsupported, 0, 0};

    constexpr uint32_t Pick(bool condition, uint32_t a, uint32_t b) { return condition ? a : b; }

    // Writes all 62 rows from the conditions alone. The result is cached by those conditions, so
    // reading any other state here would let one context receive a table meant for another.
    void BuildTable(const GLESFormatConditions& c, GLESFormatRow t[kGLESTextureFormatCount])
    {
        // Plain OpenGL ES 2.0 uploads want an unsized internal format equal to the external
        // format, whereas texture storage takes sized formats only. Level 1 with storage therefore
        // still gets sized values.
        const bool unsized = c.level == 1 && !c.storage;
        // These are GLESFormatFlags sums: P is storage or nothing, Q adds compressed (1 + 4 = 5),
        // and E adds compressed and ETC (1 + 2 + 4 = 7).
        const uint32_t P = c.storage ? 4 : 0;
        const uint32_t Q = c.storage ? 5 : 1;
        const uint32_t E = c.storage ? 7 : 3;
        // The OES half-float enumerant has a different numeric value from the core one, so the two
        // cannot be interchanged between levels.
        const uint32_t H = c.level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
        const bool desktop = c.level >= 6 && c.level <= 13;
        auto us = [unsized](uint32_t unsizedFormat, uint32_t sizedFormat) { return unsized ? unsizedFormat : sizedFormat; };

        // Rows not assigned below, such as 21, 22, 24 to 29 and 37 to 40, keep the unsupported
        // marker instead of uninitialized values.
        for (int i = 0; i < kGLESTextureFormatCount; ++i)
            t[i] = kUnsupportedRow;
        // Row 0 is all zeros rather than the marker, so a comparison with kGLESUnsupported does
        // not catch it.
        t[0] = {0, 0, 0, 0, 0, 0, 0};
        const bool r8 = c.swizzleMode == 2;
        // With full swizzle the alpha format is stored as red and swizzle 7 moves it to alpha:
        // level 3 with storage and mode 2 gives GL_R8 three times, GL_RED, GL_UNSIGNED_BYTE, flags
        // 4, swizzle 7. Unlike the rows using P, this one leaves the storage flag off on level 1.
        t[1] = {Pick(r8, GL_R8, GL_ALPHA8_EXT), Pick(r8, GL_R8, GL_ALPHA), Pick(r8, GL_R8, GL_ALPHA), Pick(r8, GL_RED, GL_ALPHA),
            GL_UNSIGNED_BYTE, (c.storage && c.level != 1) ? 4u : 0u, 7};
        t[2] = {GL_RGBA4, us(GL_RGBA, GL_RGBA4), us(GL_RGBA, GL_RGBA4), GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, P, 6};
        t[3] = {GL_RGB8, us(GL_RGB, GL_RGB8), us(GL_SRGB_EXT, GL_SRGB8), GL_RGB, GL_UNSIGNED_BYTE, P, 4};
        t[4] = {GL_RGBA8, us(GL_RGBA, GL_RGBA8), us(GL_SRGB_ALPHA_EXT, GL_SRGB8_ALPHA8), GL_RGBA, GL_UNSIGNED_BYTE, P, 4};
        // Rows 5 and 8 reuse the choices already made in rows 4 and 3, so they must be assigned
        // after them.
        t[5] = {GL_RGBA8, t[4].linear, t[4].sRGB, GL_RGBA, GL_UNSIGNED_BYTE, P, 8};
        t[6] = {GL_RGBA32F, us(GL_RGBA, GL_RGBA32F), us(GL_RGBA, GL_RGBA32F), GL_RGBA, GL_FLOAT, P, 4};
        t[7] = {GL_RGB565, us(GL_RGB, GL_RGB565), us(GL_RGB, GL_RGB565), GL_RGB, GL_UNSIGNED_SHORT_5_6_5, P, 3};
        t[8] = {GL_RGB8, t[3].linear, t[3].sRGB, GL_RGB, GL_UNSIGNED_BYTE, P, 5};
        t[9] = {GL_R16, GL_R16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, P, 7};
        // Compressed rows have format and type 0 because compressed uploads take neither. Without
        // the sRGB extension the sRGB column repeats the linear format, so sampling then does no
        // sRGB decode.
        t[10] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
            Pick(c.sRGBDXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 0, 0, Q, 4};
        t[11] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
            Pick(c.sRGBDXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT), 0, 0, Q, 4};
        t[12] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
            Pick(c.sRGBDXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 0, 0, Q, 4};
        t[13] = {GL_RGBA4, us(GL_RGBA, GL_RGBA4), us(GL_RGBA, GL_RGBA4), GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, P, 4};
        {
            // Starts from row 4, which must already be filled. With BGRA uploads (mode 1), desktop
            // levels keep GL_RGBA8 storage and describe only the incoming data as BGRA, while ES
            // needs a BGRA internal format: GL_BGRA8_EXT for storage, GL_BGRA_EXT otherwise.
            uint32_t linear = t[4].linear;
            if (c.swizzleMode == 1)
                linear = desktop ? GL_RGBA8 : (c.storage ? GL_BGRA8_EXT : GL_BGRA_EXT);
            const uint32_t sRGB = c.sRGBBGRA ? t[4].sRGB : t[4].linear;
            t[14] = {GL_BGRA8_EXT, linear, sRGB, Pick(c.swizzleMode == 1, GL_BGRA_EXT, GL_RGBA), GL_UNSIGNED_BYTE, P, 6};
        }
        // Float formats have no sRGB form, so both columns match. On level 1 without storage this
        // row becomes GL_R16F, GL_RED, GL_RED, GL_RED, GL_HALF_FLOAT_OES, flags 0, swizzle 1.
        t[15] = {GL_R16F, us(GL_RED, GL_R16F), us(GL_RED, GL_R16F), GL_RED, H, P, 1};
        t[16] = {GL_RG16F, us(GL_RG, GL_RG16F), us(GL_RG, GL_RG16F), GL_RG, H, P, 2};
        t[17] = {GL_RGBA16F, us(GL_RGBA, GL_RGBA16F), us(GL_RGBA, GL_RGBA16F), GL_RGBA, H, P, 4};
        t[18] = {GL_R32F, us(GL_RED, GL_R32F), us(GL_RED, GL_R32F), GL_RED, GL_FLOAT, P, 1};
        t[19] = {GL_RG32F, us(GL_RG, GL_RG32F), us(GL_RG, GL_RG32F), GL_RG, GL_FLOAT, P, 2};
        t[20] = {GL_RGBA32F, us(GL_RGBA, GL_RGBA32F), us(GL_RGBA, GL_RGBA32F), GL_RGBA, GL_FLOAT, P, 4};
        t[23] = {GL_RGB32F, us(GL_RGB, GL_RGB32F), us(GL_RGB, GL_RGB32F), GL_RGB, GL_FLOAT, P, 3};
        const uint32_t pvrtc[4][2] = {
            {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT},
            {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT},
            {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT},
            {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT},
        };
        // The array alternates RGB and RGBA, so odd i has alpha and takes swizzle 4, even i takes
        // 3. For i = 2, row 32 is the 4-bit RGB format with swizzle 3.
        for (int i = 0; i < 4; ++i)
            t[30 + i] = {pvrtc[i][0], pvrtc[i][0], c.sRGBPVRTC ? pvrtc[i][1] : pvrtc[i][0], 0, 0, Q, (i & 1) ? 4u : 3u};
        {
            // ETC2 decoders also read ETC1 data, so above level 1 the same texture bytes are
            // uploaded under the ETC2 name.
            const uint32_t etc1 = c.level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
            t[34] = {GL_ETC1_RGB8_OES, etc1, etc1, 0, 0, E, 3};
        }
        t[35] = {GL_ATC_RGB_AMD, GL_ATC_RGB_AMD, GL_ATC_RGB_AMD, 0, 0, Q, 3};
        t[36] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD,
            GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, Q, 4};
        // The second value of each pair is the swizzle index, which here equals the number of
        // channels.
        const uint32_t etc2[7][2] = {{GL_COMPRESSED_R11_EAC, 1}, {GL_COMPRESSED_SIGNED_R11_EAC, 1},
            {GL_COMPRESSED_RG11_EAC, 2}, {GL_COMPRESSED_SIGNED_RG11_EAC, 2}, {GL_COMPRESSED_RGB8_ETC2, 3},
            {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 4}, {GL_COMPRESSED_RGBA8_ETC2_EAC, 4}};
        for (int i = 0; i < 7; ++i)
            t[41 + i] = {etc2[i][0], etc2[i][0], etc2[i][0], 0, 0, E, etc2[i][1]};
        const uint32_t astc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
            GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
            GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        // Each block size fills two rows with the same GL format: i = 2 gives 6x6 in rows 50 and
        // 56. They differ only in swizzle, where 3 forces alpha to one and 4 keeps the stored
        // alpha.
        for (int i = 0; i < 6; ++i)
        {
            t[48 + i] = {astc[i], astc[i], astc[i], 0, 0, Q, 3};
            t[54 + i] = {astc[i], astc[i], astc[i], 0, 0, Q, 4};
        }
    }

    // Must compare every field that BuildTable reads. A field added to GLESFormatConditions but
    // left out here would make contexts that differ only in it share one table.
    bool SameConditions(const GLESFormatConditions& a, const GLESFormatConditions& b)
    {
        return a.level == b.level && a.storage == b.storage && a.swizzleMode == b.swizzleMode && a.sRGBDXT == b.sRGBDXT
            && a.sRGBPVRTC == b.sRGBPVRTC && a.sRGBBGRA == b.sRGBBGRA;
    }

    struct CachedTable
    {
        GLESFormatConditions conditions;
        GLESFormatRow rows[kGLESTextureFormatCount];
    };
}

GLESFormatConditions GetGLESFormatConditions(const GraphicsCaps& caps)
{
    GLESFormatConditions c;
    c.level = caps.gles.level;
    c.storage = caps.gles.hasTextureStorage;
    c.swizzleMode = caps.gles.textureSwizzle;
    c.sRGBDXT = caps.gles.hasSRGBDXT;
    c.sRGBPVRTC = caps.gles.hasPVRTCSRGB;
    c.sRGBBGRA = caps.gles.hasSRGBBGRA;
    return c;
}

// Copies the rows out instead of returning a pointer into the list, since a later push_back may
// move the stored tables.
void GetGLESTextureFormatTable(const GLESFormatConditions& conditions, GLESFormatRow out[kGLESTextureFormatCount])
{
    static std::mutex s_Mutex;
    // Allocated once and never deleted, so no destructor runs on it at process exit.
    static std::vector<CachedTable>* s_Tables = new std::vector<CachedTable>();
    // Held through search, build and insertion, so two threads asking for the same new conditions
    // cannot both add a table, and no search runs while the vector grows.
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (const CachedTable& table : *s_Tables)
    {
        if (SameConditions(table.conditions, conditions))
        {
            std::memcpy(out, table.rows, sizeof(table.rows));
            return;
        }
    }
    CachedTable table;
    table.conditions = conditions;
    BuildTable(conditions, table.rows);
    s_Tables->push_back(table);
    // The size comes from the member array (62 rows of 28 bytes, 1736 in all); out is really a
    // pointer, so sizeof(out) would give only a pointer's size.
    std::memcpy(out, table.rows, sizeof(table.rows));
}

// Assigns every entry of t, so the caller need not clear it first.
void BuildGLESEnumTables(const GraphicsCaps& caps, GLESEnumTables& t)
{
    const GraphicsCapsGLES& g = caps.gles;
    const bool separate = g.hasReadDrawFramebuffer;
    // Without separate targets both kinds map to GL_FRAMEBUFFER, so binding one replaces the
    // other.
    t.framebufferTargets[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    t.framebufferTargets[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    t.textureTargets[0] = kGLESUnsupported;
    t.textureTargets[1] = kGLESUnsupported;
    t.textureTargets[2] = GL_TEXTURE_2D;
    t.textureTargets[3] = caps.has3DTextures ? GL_TEXTURE_3D : kGLESUnsupported;
    t.textureTargets[4] = GL_TEXTURE_CUBE_MAP;
    GetGLESTextureFormatTable(GetGLESFormatConditions(caps), t.formats);

    // Independent of the capabilities: an entry here does not show that the context can render to
    // that format. The list must stay at 22 values, as a shorter one would be padded with 0
    // instead of the marker.
    const uint32_t images[kGLESImageFormatCount] = {GL_RGBA8, kGLESUnsupported, GL_RGBA16F, kGLESUnsupported, GL_RGB565,
        GL_RGBA4, GL_RGB5_A1, kGLESUnsupported, GL_RGB10_A2, kGLESUnsupported, kGLESUnsupported, GL_RGBA32F, GL_RG32F,
        GL_RG16F, GL_R32F, GL_R16F, GL_R8, GL_RGBA32I, GL_RG32I, GL_R32I, GL_BGRA8_EXT, kGLESUnsupported};
    std::memcpy(t.imageFormats, images, sizeof(images));

    const uint32_t depth16 = g.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    t.depthFormats[0] = kGLESUnsupported;
    t.depthFormats[1] = depth16;
    // Falls back from packed depth-stencil to plain 24-bit and then to the 16-bit choice above.
    // With neither of the first two, entries 1 and 2 are equal and there is no stencil.
    t.depthFormats[2] = caps.hasPackedDepthStencil ? GL_DEPTH24_STENCIL8 : (g.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16);

    t.vertexTypes[0] = GL_FLOAT;
    t.vertexTypes[1] = g.level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    t.vertexTypes[2] = GL_UNSIGNED_BYTE;
    t.vertexTypes[3] = GL_BYTE;
    t.vertexTypes[4] = GL_UNSIGNED_INT;

    // Copied without a capability check, so callers must know that the context has a target before
    // binding it.
    const uint32_t buffers[14] = {GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        GL_PARAMETER_BUFFER_ARB, GL_QUERY_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    std::memcpy(t.bufferTargets, buffers, sizeof(buffers));

    const uint32_t labels[11] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT,
        GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT, GL_PROGRAM_PIPELINE_OBJECT_EXT, GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER};
    std::memcpy(t.labelIds, labels, sizeof(labels));
}

// Returns the first matching index. Index 0 is a valid result (GL_RGBA8), so compare with
// kGLESUnsupported, not with zero. The marker itself is rejected as input because it would
// otherwise match the placeholder at index 1.
uint32_t FindGLESImageFormat(const GLESEnumTables& tables, uint32_t glFormat)
{
    for (uint32_t i = 0; i < kGLESImageFormatCount; ++i)
    {
        if (tables.imageFormats[i] == glFormat && glFormat != kGLESUnsupported)
            return i;
    }
    return kGLESUnsupported;
}

// Pairs with GetGLESPixelType: GL_R11F_G11F_B10F gives GL_RGB here and
// GL_UNSIGNED_INT_10F_11F_11F_REV there. The default also takes unlisted values, so an unknown
// format is not reported.
uint32_t GetGLESExternalFormat(uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_R8: case GL_R16F: case GL_R32F: case GL_R16: return GL_RED;
    // Integer textures need the _INTEGER formats; GL rejects an upload that pairs them with GL_RED
    // or GL_RGBA.
    case GL_R32I: return GL_RED_INTEGER;
    case GL_RG8: case GL_RG16F: case GL_RG32F: return GL_RG;
    case GL_RG32I: return GL_RG_INTEGER;
    case GL_RGB8: case GL_RGB565: case GL_RGB32F: case GL_R11F_G11F_B10F: case GL_SRGB8: return GL_RGB;
    case GL_RGBA32I: return GL_RGBA_INTEGER;
    case GL_BGRA8_EXT: case GL_BGRA_EXT: return GL_BGRA_EXT;
    case GL_ALPHA8_EXT: case GL_ALPHA: return GL_ALPHA;
    case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT24: case GL_DEPTH_COMPONENT32F: return GL_DEPTH_COMPONENT;
    case GL_DEPTH24_STENCIL8: return GL_DEPTH_STENCIL;
    default: return GL_RGBA;
    }
}

uint32_t GetGLESPixelType(uint32_t internalFormat, int level)
{
    switch (internalFormat)
    {
    case GL_RGBA16F: case GL_RG16F: case GL_R16F: return level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    case GL_RGBA32F: case GL_RG32F: case GL_R32F: case GL_RGB32F: return GL_FLOAT;
    case GL_RGB565: return GL_UNSIGNED_SHORT_5_6_5;
    case GL_RGBA4: return GL_UNSIGNED_SHORT_4_4_4_4;
    case GL_RGB5_A1: return GL_UNSIGNED_SHORT_5_5_5_1;
    case GL_RGB10_A2: return GL_UNSIGNED_INT_2_10_10_10_REV;
    case GL_R11F_G11F_B10F: return GL_UNSIGNED_INT_10F_11F_11F_REV;
    case GL_RGBA32I: case GL_RG32I: case GL_R32I: return GL_INT;
    case GL_R16: return GL_UNSIGNED_SHORT;
    case GL_DEPTH_COMPONENT16: return GL_UNSIGNED_SHORT;
    case GL_DEPTH_COMPONENT24: return GL_UNSIGNED_INT;
    case GL_DEPTH_COMPONENT32F: return GL_FLOAT;
    // Depth and stencil share one 32-bit value, so this type is valid only with GL_DEPTH_STENCIL.
    case GL_DEPTH24_STENCIL8: return GL_UNSIGNED_INT_24_8;
    default: return GL_UNSIGNED_BYTE;
    }
}

uint32_t GetGLESUnsizedInternalFormat(uint32_t internalFormat, bool hasTextureStorage)
{
    // Tested before the general lookup, which would answer GL_BGRA_EXT. Other formats use their
    // external format, so GL_R16F becomes GL_RED.
    if (internalFormat == GL_BGRA8_EXT && !hasTextureStorage)
        return GL_RGBA;
    return GetGLESExternalFormat(internalFormat);
}

bool IsGLESFloatFormat(uint32_t f)
{
    return f == GL_R16F || f == GL_R32F || f == GL_RG16F || f == GL_RG32F || f == GL_RGBA32F || f == GL_RGB32F
        || f == GL_RGBA16F || f == GL_R11F_G11F_B10F;
}

bool IsGLESIntegerFormat(uint32_t f)
{
    return f == GL_R32I || f == GL_RG32I || f == GL_RGBA32I;
}

// PVRTC needs at least two blocks each way: 2-bit blocks are 8 texels wide, giving 16, and 4-bit
// blocks are 4 wide, giving 8, raised to 16 for textures that are not 2D. ETC and EAC use one 4x4
// block.
int GetGLESMinimumMipSize(uint32_t f, bool is2D)
{
    switch (f)
    {
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        return 16;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        return is2D ? 8 : 16;
    case GL_ETC1_RGB8_OES: case GL_COMPRESSED_R11_EAC: case GL_COMPRESSED_SIGNED_R11_EAC: case GL_COMPRESSED_RG11_EAC:
    case GL_COMPRESSED_SIGNED_RG11_EAC: case GL_COMPRESSED_RGB8_ETC2: case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
        return 4;
    default:
        return 1;
    }
}
