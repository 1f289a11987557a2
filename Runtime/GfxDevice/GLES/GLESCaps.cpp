// The capabilities of an OpenGL ES context.
#include "Runtime/GfxDevice/GLES/GLESCaps.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // The match is case-sensitive and may start anywhere in the text. Null text, as from a failed
    // string query, counts as no match.
    bool Contains(const char* text, const char* word)
    {
        return text != nullptr && std::strstr(text, word) != nullptr;
    }

    // Shortens the many tests in InitCapsGLES. It is filled by position with a braced list, so the
    // member order matters, and it holds a reference to the entry points rather than a copy.
    struct CapsContext
    {
        GLESEntryPoints& api;
        bool clamped;
        PFNGLGETINTEGERVPROC getIntegerv;

        // Used where the extension counts even in force-clamped mode, or where the caller has
        // already dealt with clamping.
        bool Ext(const char* name) const { return api.HasExtension(name); }
        // An extension test the force-clamped mode skips.
        bool ExtNC(const char* name) const { return !clamped && api.HasExtension(name); }
        // GL leaves the output alone when it does not know the name, so an unsupported query reads
        // as 0, as does a missing entry point. Callers that need a larger minimum apply it
        // themselves.
        int Get(GLenum name) const
        {
            GLint value = 0;
            if (getIntegerv != nullptr)
                getIntegerv(name, &value);
            return value;
        }
    };

    // Splits at spaces into at most four words; "OpenGL ES <n> <driver>" gives the major version and
    // the driver word.
    void ParseVersion(const char* version, GraphicsCaps& caps)
    {
        // The defaults go in first, so a null string or one of another shape leaves "n/a" and
        // version 0.
        caps.driverVersionString = "n/a";
        caps.gles.glesMajorVersion = 0;
        if (version == nullptr)
            return;
        // For example, "OpenGL ES 3.2 build 7" becomes "OpenGL", "ES", "3.2" and "build 7", which
        // gives major version 3 and the driver string "build 7".
        std::vector<std::string> words;
        const char* p = version;
        while (*p != '\0' && words.size() < 4)
        {
            while (*p == ' ')
                ++p;
            // Trailing spaces end the loop here instead of adding an empty word.
            if (*p == '\0')
                break;
            const char* end = p;
            while (*end != '\0' && *end != ' ')
                ++end;
            // The fourth word keeps the rest of the text, so a driver name with spaces survives.
            if (words.size() == 3)
                end = p + std::strlen(p);
            words.emplace_back(p, end);
            p = end;
        }
        // A desktop string such as "4.6.0 Driver" does not start with these two words, so its ES
        // major version stays 0.
        if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
        {
            // atoi stops at the dot, so "3.2" yields 3.
            caps.gles.glesMajorVersion = std::atoi(words[2].c_str());
            if (words.size() >= 4)
                caps.driverVersionString = words[3].c_str();
        }
    }
}

// Fills caps from the level, the start options and the driver's answers. Later assignments read
// earlier ones (the version words, vendor flags, S3TC, depth and swizzle results), so moving a
// line can change what another sees. Needs a current context; InitRenderTextureFormatsGLES builds
// on the result.
void InitCapsGLES(GLESEntryPoints& api, GraphicsCaps& caps, int level)
{
    const GLESStartOptions& options = api.GetOptions();
    GraphicsCapsGLES& g = caps.gles;
    // Only the GLES part is reset. Fields of caps outside it keep their old value unless something
    // below assigns them.
    g = GraphicsCapsGLES();
    g.level = level;
    g.forceClamped = options.forceClamped;
    CapsContext c = {api, options.forceClamped, reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv))};

    const bool desktop = IsGLESDesktopLevel(level);
    const bool es3 = IsGLES3Level(level);
    const bool es2 = level == 1;

    const char* renderer = api.GetString(1);
    const char* vendor = api.GetString(0);
    const char* version = api.GetString(2);
    caps.rendererString = renderer != nullptr ? renderer : "";
    caps.vendorString = vendor != nullptr ? vendor : "";
    caps.versionString = version != nullptr ? version : "";
    // A version string that already starts with "OpenGL" is kept as it is; "4.5.0" becomes "OpenGL
    // 4.5.0".
    caps.fixedVersionString = std::strncmp(caps.versionString.c_str(), "OpenGL", 6) == 0
        ? caps.versionString
        : GraphicsCapsString("OpenGL ") + caps.versionString;
    // Takes the driver's raw pointer rather than caps.versionString, in which null has already
    // become an empty string.
    ParseVersion(version, caps);

    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    PrintConsole("GLES:     %d\n", g.glesMajorVersion);
    // The whole string is fetched for the log alone. The tests below ask HasExtension by name, so
    // an empty string here does not stop the set-up.
    const std::string extensions = api.GetExtensionString();
    if (extensions.empty())
        PrintConsole("glGetString(GL_EXTENSIONS) - failure");
    else
        PrintConsoleWrapped(extensions.c_str(), -1);

    // Vendor flags follow the renderer string; a GPU that names none of them gets no vendor path.
    const char* vendorRenderer = options.rendererOverride != nullptr ? options.rendererOverride : renderer;
    // An override steers these flags only; caps.rendererString still shows what the driver
    // reported. With neither text present, all the flags are false.
    g.isPowerVR = Contains(vendorRenderer, "PowerVR");
    g.isMali = Contains(vendorRenderer, "Mali");
    g.isAdreno = Contains(vendorRenderer, "Adreno");
    g.isTegra = Contains(vendorRenderer, "Tegra");
    g.isIntel = Contains(vendorRenderer, "Intel");
    g.isAMD = Contains(vendorRenderer, "AMD") || Contains(vendorRenderer, "ATI");
    g.isVivante = Contains(vendorRenderer, "Vivante");
    g.invalidateDontCare = g.isAdreno;
    g.clearDontCare = g.isPowerVR || g.isMali;
    g.bufferTargetsByKind = g.isMali;
    // ES 2.0 leaves highp in fragment shaders optional, so at that level it is granted by GPU
    // family.
    g.highpInFragment = !es2 || g.isTegra || g.isAdreno;

    // The levels left for 50 include 3, 4 and 11 to 13, the same ones whose compute shaders are
    // taken for granted below.
    if (level == 1 || level == 5)
        caps.shaderLevel = 30;
    else if (level == 2 || (level >= 6 && level <= 10))
        caps.shaderLevel = 40;
    else
        caps.shaderLevel = 50;
    // Start-up may leave the physical memory unknown (0); then the machine's own is asked, as the
    // Metal layer does, since the shadow maps' memory budget is a share of this figure.
    int physicalMemoryMB = options.physicalMemoryMB;
    if (physicalMemoryMB <= 0)
    {
        // sysconf returns -1 when it cannot answer, so both values must be positive; otherwise the
        // size stays 0.
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // The product is formed in 64 bits because long may have 32: 1048576 pages of 4096 bytes
        // are 2^32 bytes, which the shift turns into 4096 MB. The upper bound keeps the result
        // within int.
        physicalMemoryMB = pages > 0 && pageSize > 0 ? int(std::min<int64_t>((int64_t(pages) * pageSize) >> 20, 1 << 30)) : 0;
    }
    // The graphics share is a quarter of the memory after rounding up to a power of two: 3000 MB
    // rounds to 4096 and gives 1024.
    caps.videoMemoryMB = float(NextPowerOfTwo(std::max(physicalMemoryMB, 0))) / 4.0f;

    // The limit is queried only where an extension defines its name. A value of 1 means no
    // anisotropic filtering, which is what hasAnisoFilter tests.
    if (c.ExtNC("GL_EXT_texture_filter_anisotropic") || c.Ext("WEBKIT_EXT_texture_filter_anisotropic"))
        caps.maxAnisoLevel = c.Get(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    else
        caps.maxAnisoLevel = 1;
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;

    // All three unit counts share one figure, capped at 32: a driver reporting 96 combined units
    // gives 32.
    const int units = std::min(c.Get(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = units;
    caps.maxTextureSize = c.Get(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = c.Get(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // Render textures are limited by the renderbuffer size, which may differ from the texture
    // limit above.
    caps.maxRenderTextureSize = c.Get(GL_MAX_RENDERBUFFER_SIZE);

    // The two NV extensions count only as a pair: one supplies the draw buffer call, the other the
    // colour attachments beyond the first.
    g.hasDrawBuffers = (level >= 2 && level != 5) || c.Ext("WEBGL_draw_buffers")
        || (c.Ext("GL_NV_draw_buffers") && c.Ext("GL_NV_fbo_color_attachments"));
    // The clamp turns a failed query, which reads 0, into one target and holds larger answers to
    // 8.
    caps.maxRenderTargets = g.hasDrawBuffers ? std::clamp(c.Get(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;

    // Core ES 2.0 takes non-power-of-two textures only with clamped addressing and without
    // mipmaps, so the higher value needs an extension there.
    if (desktop || es3)
        caps.npot = 2;
    else
        caps.npot = (c.ExtNC("GL_OES_texture_npot") || c.ExtNC("GL_ARB_texture_non_power_of_two")) ? 2 : 1;
    caps.npotRenderTextures = caps.npot;
    // GL_STEREO is a desktop name, so the level is tested first and an ES context is not asked for
    // it.
    caps.hasStereo = desktop && c.Get(GL_STEREO) == 1;

    g.hasMultisampleRenderToTexture = c.ExtNC("GL_EXT_multisampled_render_to_texture")
        || c.ExtNC("GL_IMG_multisampled_render_to_texture");
    caps.hasMSAARenderTargets = (level >= 2 && level <= 4) || desktop || g.hasMultisampleRenderToTexture
        || c.ExtNC("GL_ARB_framebuffer_object") || c.ExtNC("GL_APPLE_framebuffer_multisample")
        || (c.ExtNC("GL_NV_framebuffer_multisample") && c.ExtNC("GL_NV_framebuffer_blit"));
    // Min and max blending are core from ES 3.0, so the extension matters to ES 2.0 alone.
    caps.hasBlendMinMax = !(es2 && !c.Ext("GL_EXT_blend_minmax"));
    // Level 4 accepts these extensions even when clamped; other levels lose them. That is why the
    // next line can use the plain test.
    const bool advancedAllowed = level == 4 || !c.clamped;
    caps.hasAdvancedBlend = advancedAllowed && (c.Ext("GL_KHR_blend_equation_advanced") || c.Ext("GL_NV_blend_equation_advanced"));
    caps.hasAdvancedBlendCoherent = c.ExtNC("GL_KHR_blend_equation_advanced_coherent") || c.ExtNC("GL_NV_blend_equation_advanced_coherent");
    caps.hasS3TC = c.ExtNC("GL_EXT_texture_compression_s3tc") || c.ExtNC("WEBGL_compressed_texture_s3tc")
        || c.ExtNC("WEBKIT_WEBGL_compressed_texture_s3tc");
    caps.hasTimerQuery = (level >= 7 && level <= 13) || c.ExtNC("GL_ARB_timer_query") || c.ExtNC("GL_NV_timer_query")
        || c.ExtNC("GL_EXT_disjoint_timer_query") || c.ExtNC("GL_INTEL_timer_query");
    caps.has3DTextures = es2 ? c.Ext("GL_OES_texture_3D") : true;
    // Outside the listed levels compute needs all three extensions: the shaders, image access and
    // storage buffers. Clamped mode ignores them.
    caps.hasComputeShaders = level == 3 || level == 4 || (level >= 11 && level <= 13)
        || (c.ExtNC("GL_ARB_compute_shader") && c.ExtNC("GL_ARB_shader_image_load_store") && c.ExtNC("GL_ARB_shader_storage_buffer_object"));
    caps.hasInstancing = desktop || es3 || c.ExtNC("GL_NV_draw_instanced") || c.ExtNC("GL_EXT_draw_instanced")
        || c.ExtNC("GL_ARB_draw_instanced");
    caps.has3DRenderTextures = caps.has3DTextures && caps.hasComputeShaders;
    // Has to be known before the depth-stencil texture decision below, which reads it for ES 2.0.
    caps.hasPackedDepthStencil = es2 ? (c.Ext("GL_OES_packed_depth_stencil") || c.Ext("GL_EXT_packed_depth_stencil")) : true;
    g.hasPackedDepthStencil = caps.hasPackedDepthStencil;
    // On ES 2.0 the packed format is enough by itself, except on Adreno, where the depth cube map
    // extension is required as well.
    if (level >= 2 && level <= 13 && level != 5)
        caps.hasDepthStencilTextures = true;
    else if (es2)
        caps.hasDepthStencilTextures = caps.hasPackedDepthStencil && (g.isAdreno ? c.Ext("GL_OES_depth_texture_cube_map") : true);
    caps.hasDepthTextures = es2
        ? (c.Ext("GL_OES_depth_texture") || c.Ext("GL_GOOGLE_depth_texture") || c.Ext("WEBGL_depth_texture")
              || c.Ext("GL_WEBGL_depth_texture") || c.Ext("GL_ARB_depth_texture"))
        : true;
    // Needs both kinds: a context with depth textures but no depth-stencil textures gets no depth
    // render textures.
    caps.hasDepthRenderTextures = caps.hasDepthTextures && caps.hasDepthStencilTextures;
    caps.hasShadowMaps = es2 ? c.Ext("GL_EXT_shadow_samplers") : true;
    caps.hasShadowSamplers2 = caps.hasShadowMaps;
    // Native comparison and the screen-space resolve go together here: the collection pass samples
    // the cascaded map with the comparison sampler. Point-light depth goes into a colour cube map.
    caps.supportsScreenSpaceShadows = caps.hasScreenSpaceShadows = caps.hasShadowMaps;
    caps.hasCascadedShadowMaps = caps.hasShadowMaps;
    caps.doubleSpotShadowBias = true;
    caps.needsColorCubeShadowMap = true;
    caps.hasHalfFloatVertexData = desktop || es3 || c.ExtNC("GL_OES_vertex_half_float");
    caps.isES20Level = es2;
    caps.isDesktopGL = desktop;
    g.hasTextureMaxLevel = es2 ? c.Ext("GL_APPLE_texture_max_level") : true;
    caps.hasTextureMaxLevel = g.hasTextureMaxLevel;
    caps.isNotES20 = !es2;
    caps.hasDontCareLoads = true;
    caps.alwaysAcceptedChannelMask = 4;
    caps.usesOpenGLConventions = true;
    caps.hasRenderToTexture = true;
    caps.hasMipmappedRenderTextures = true;
    caps.hasCubeRenderTextures = true;
    caps.hasPartialViewportClear = false;
    caps.hasSRGBWriteFlag2 = false;
    caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSubtract = true;
    caps.hasBlendLogicOps = false;
    caps.hasDeferredRenderLoops = true;
    // The G-buffer takes four colour targets at once; ES 2.0 never has them.
    caps.hasMultipleRenderTargets = g.hasDrawBuffers && caps.maxRenderTargets >= 4;
    // The ES 2.0 test is not redundant: WEBGL_draw_buffers or the NV pair can give such a context
    // four targets above.
    caps.hasDeferredShading = !es2 && caps.hasMultipleRenderTargets;
    caps.hasDeferredPassesInRuntimeShaders = caps.hasDeferredShading;
    // ES 3 gives the paths a depth target of their own, ES 2 the light prepass's base-pass depth;
    // both need depth textures to sample.
    caps.deferredPathsSupplyDepthTexture = caps.hasDepthTextures;
    caps.hasDebugOutput = false;
    caps.hasRenderToMipLevels = true;

    // The entry points' own attribute limit applies too, so code that loops to this count stays
    // within it.
    g.maxVertexAttribs = std::min(c.Get(GL_MAX_VERTEX_ATTRIBS), int(GLESEntryPoints::kMaxVertexAttribs));
    g.vertexTextures = c.Get(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    g.hasUniformBuffer = es3 || desktop || c.ExtNC("GL_ARB_uniform_buffer_object");
    // Without uniform buffers the two limits keep their reset values, and names the context may
    // not know are not queried.
    if (g.hasUniformBuffer)
    {
        g.maxUniformBufferBindings = std::min(c.Get(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
        g.maxUniformBlockSize = c.Get(GL_MAX_UNIFORM_BLOCK_SIZE);
    }
    // Levels 8 to 13 ask the driver and take at most 4 buffers. Other desktop and ES 3 levels get
    // one, and with none stream output is off.
    if (level >= 8 && level <= 13)
        g.maxTransformFeedbackBuffers = std::min(c.Get(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        g.maxTransformFeedbackBuffers = (desktop || es3) ? 1 : 0;
    caps.hasStreamOutput = g.maxTransformFeedbackBuffers > 0;
    if (caps.hasComputeShaders)
    {
        g.maxShaderStorageBindings = std::min(c.Get(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBindings = std::min(c.Get(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    // ES 2.0 counts uniforms in vectors of four, so 256 vectors become 1024 components, the unit
    // the other levels report directly.
    g.maxVertexUniformComponents = es2 ? c.Get(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : c.Get(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // The ARB form is tested before the EXT one, so a driver offering both gets 2. With neither,
    // the reset value stays.
    if (level == 13)
        g.directStateAccess = 2;
    else if (c.ExtNC("GL_ARB_direct_state_access"))
        g.directStateAccess = 2;
    else if (c.ExtNC("GL_EXT_direct_state_access"))
        g.directStateAccess = 1;

    g.hasES2Compatibility = desktop && c.Ext("GL_ARB_ES2_compatibility");
    g.hasES3Compatibility = desktop && c.Ext("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && c.Ext("GL_ARB_ES3_1_compatibility");
    // Each entry is written at the current count, which then grows, so the list has no gaps. A
    // desktop context with both compatibility extensions ends with three: "glcore ", "gles ",
    // "gles3 ".
    g.shaderTargetCount = 0;
    if (desktop)
    {
        g.shaderTargets[g.shaderTargetCount++] = "glcore ";
        if (g.hasES2Compatibility)
            g.shaderTargets[g.shaderTargetCount++] = "gles ";
        if (g.hasES3Compatibility)
            g.shaderTargets[g.shaderTargetCount++] = "gles3 ";
    }
    else if (es2)
        g.shaderTargets[g.shaderTargetCount++] = "gles ";
    else if (es3)
        g.shaderTargets[g.shaderTargetCount++] = "gles3 ";

    // The IMG extension has its own enum for the sample limit, so the name to query is kept beside
    // the result.
    g.maxSamplesQuery = c.Ext("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES;
    // At least 1 even when the query fails and reads 0.
    if (caps.hasMSAARenderTargets || g.hasMultisampleRenderToTexture)
        g.maxSamples = std::max(c.Get(g.maxSamplesQuery), 1);
    // The OES half-float constant has a different value from the core one, and ES 2.0 accepts only
    // the OES one.
    g.halfFloatType = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // The ES 2.0 extension defines an unsized sRGB format, while later contexts take the sized
    // one.
    g.sRGBFormat = es2 ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;

    g.hasSRGB = desktop || es3 || c.ExtNC("GL_EXT_sRGB") || c.ExtNC("GL_EXT_texture_sRGB");
    caps.hasSRGBReadWrite = g.hasSRGB;
    g.hasSRGBDecode = c.ExtNC("GL_EXT_texture_sRGB_decode");
    // On desktop the sRGB block formats follow S3TC support, so hasS3TC has to be set before this.
    g.hasSRGBFormats = desktop ? caps.hasS3TC : c.Ext("GL_NV_sRGB_formats");
    g.hasSRGBDXT = g.hasSRGBFormats;
    g.hasPVRTCSRGB = level >= 1 && level <= 4 && c.Ext("GL_EXT_pvrtc_sRGB");
    // Every desktop level qualifies here, while tessellation below starts at level 8. On ES both
    // go by extension, and clamped mode keeps that test for level 4 alone.
    g.hasGeometryShader = desktop || ((level == 4 || !c.clamped)
        && (c.Ext("GL_ARB_geometry_shader4") || c.Ext("GL_OES_geometry_shader") || c.Ext("GL_EXT_geometry_shader")));
    g.hasTessellation = (level >= 8 && level <= 13) || ((level == 4 || !c.clamped)
        && (c.Ext("GL_ARB_tessellation_shader") || c.Ext("GL_OES_tessellation_shader") || c.Ext("GL_EXT_tessellation_shader")));
    g.hasDebugLabel = c.Ext("GL_EXT_debug_label");
    g.hasFramebufferBlit = desktop || es3 || (c.ExtNC("GL_NV_framebuffer_blit") && c.ExtNC("GL_NV_read_buffer"))
        || c.ExtNC("GL_ARB_framebuffer_blit");
    g.hasMultisampleFramebuffer = desktop || g.hasFramebufferBlit || c.Ext("GL_APPLE_framebuffer_multisample");
    g.hasReadDrawFramebuffer = g.hasFramebufferBlit;
    g.hasSRGBWriteControl = desktop || c.ExtNC("GL_EXT_sRGB_write_control") || c.ExtNC("GL_ARB_framebuffer_sRGB");
    g.hasScaledMultisampleBlit = c.ExtNC("GL_EXT_framebuffer_multisample_blit_scaled");
    g.hasInvalidateFramebuffer = (level >= 11 && level <= 13) || es3 || c.ExtNC("GL_ARB_invalidate_subdata")
        || c.ExtNC("GL_EXT_discard_framebuffer");
    // Desktop GL without ES2 compatibility calls a framebuffer incomplete when its draw buffer
    // names a missing attachment, as with a depth-only target. Intel and AMD keep the flag even
    // with the extension.
    if (desktop)
        g.requireDrawBufferNone = g.hasES2Compatibility ? (g.isIntel || g.isAMD) : true;
    g.hasDepth24 = es2 ? c.Ext("GL_OES_depth24") : true;
    // Tested from most to least capable: 2 is general swizzling, 1 only the BGRA formats. At 1,
    // BGRA32 textures are supported but R16 is not.
    if (level >= 2 && level <= 13 && level != 5)
        g.textureSwizzle = 2;
    else if (c.ExtNC("GL_ARB_texture_swizzle") || c.ExtNC("GL_EXT_texture_swizzle"))
        g.textureSwizzle = 2;
    else if (c.ExtNC("GL_APPLE_texture_format_BGRA8888") || c.ExtNC("GL_EXT_texture_format_BGRA8888")
        || c.ExtNC("GL_IMG_texture_format_BGRA8888"))
        g.textureSwizzle = 1;
    if ((level >= 2 && level <= 4) || (level >= 10 && level <= 13))
        g.hasTextureStorage = true;
    else if (c.ExtNC("GL_ARB_texture_storage"))
        g.hasTextureStorage = true;
    else if (c.ExtNC("GL_EXT_texture_storage"))
        g.hasTextureStorage = !es2 || c.Ext("GL_APPLE_texture_max_level") || g.glesMajorVersion > 2;
    g.hasES2TextureStorage = es2 && g.hasTextureStorage;
    g.hasSRGBBGRA = false;
    g.isNotDesktop = !desktop;
    g.hasHalfFloatLinear = es2 ? (c.Ext("GL_OES_texture_half_float_linear") || c.Ext("GL_ARB_texture_float")) : true;
    g.hasFloatLinear = desktop || c.Ext("GL_OES_texture_float_linear") || c.Ext("GL_ARB_texture_float");
    g.hasMultisampledTexture = desktop || level == 3 || level == 4 || c.ExtNC("GL_ARB_texture_multisample");
    g.isDesktopContext = desktop || options.forceDesktopContext;
    g.hasSamplerObjects = (level >= 7 && level <= 13) || es3 || c.ExtNC("GL_ARB_sampler_objects");
    g.hasMapBuffer = desktop || c.ExtNC("GL_OES_mapbuffer") || c.ExtNC("GL_ARB_vertex_buffer_object");
    g.hasMapBufferRange = desktop || es3 || c.ExtNC("GL_EXT_map_buffer_range") || c.ExtNC("GL_ARB_map_buffer_range");
    g.hasBufferCopy = desktop || es3 || c.ExtNC("GL_ARB_copy_buffer");
    g.copyTargetIndex = g.hasBufferCopy ? 2 : 1;
    g.hasIndirectParameters = c.ExtNC("GL_ARB_indirect_parameters");
    g.hasQueryBufferObject = level == 12 || level == 13 || c.ExtNC("GL_ARB_query_buffer_object") || c.ExtNC("GL_AMD_query_buffer_object");
    g.hasComputeLevelES = desktop || level == 3 || level == 4;
    g.hasDrawIndirect = (level >= 8 && level <= 13) || level == 3 || level == 4 || c.ExtNC("GL_ARB_draw_indirect");
    g.hasMultiDrawIndirect = (level >= 11 && level <= 13) || c.ExtNC("GL_EXT_multi_draw_indirect") || c.ExtNC("GL_ARB_multi_draw_indirect");
    g.hasBaseVertex = desktop || c.ExtNC("GL_EXT_draw_elements_base_vertex") || c.ExtNC("GL_OES_draw_elements_base_vertex")
        || c.ExtNC("GL_ARB_draw_elements_base_vertex");
    g.hasStencilTexturing = (level >= 11 && level <= 13) || level == 3 || level == 4 || c.ExtNC("GL_ARB_stencil_texturing");
    g.hasInternalFormatQuery = (level >= 11 && level <= 13) || c.ExtNC("GL_ARB_internalformat_query2");
    g.hasNVDepthNonlinear = c.ExtNC("GL_NV_depth_nonlinear");
    g.hasNVCoverageSample = c.ExtNC("GL_NV_coverage_sample");
    // Levels 1 to 4 have this whatever the GPU; on the remaining levels Intel is excluded.
    if (level >= 1 && level <= 4)
        g.hasImplementationReadFormat = true;
    else if (level >= 9 && level <= 13)
        g.hasImplementationReadFormat = !g.isIntel;
    else
        g.hasImplementationReadFormat = c.ExtNC("GL_ARB_ES2_compatibility") && !g.isIntel;
    // ES 2.0 has no GL_MAJOR_VERSION or GL_MINOR_VERSION query, so its numbers are fixed here.
    if (es2)
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        g.majorVersion = c.Get(GL_MAJOR_VERSION);
        g.minorVersion = c.Get(GL_MINOR_VERSION);
    }
    caps.driverMajorVersion = g.majorVersion;
    caps.driverMinorVersion = g.minorVersion;
    // Adreno is left out even when it has uniform buffers; hasUniformBuffer itself stays true for
    // it.
    g.uniformBufferSkinning = g.hasUniformBuffer && !g.isAdreno;
    g.hasPolygonMode = desktop;
    g.hasSeamlessCubemap = desktop;
    g.hasClearDepthFloat = !desktop;
    g.hasVertexArrayObject = !es2 || c.Ext("GL_OES_vertex_array_object");
    g.hasTextureLodBias = desktop;

    // Texture formats.
    caps.supportsTextureFormat[kTexFormatARGB4444] = false;
    caps.supportsTextureFormat[kTexFormatARGB32] = false;
    caps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    caps.supportsTextureFormat[kTexFormatBGR24] = desktop;
    // The extension or a level above 4 is not enough by itself: R16 also needs general swizzling.
    caps.supportsTextureFormat[kTexFormatR16] = (level > 4 || c.Ext("GL_EXT_texture_norm16")) && g.textureSwizzle == 2;
    const bool dxt = caps.hasS3TC;
    // Full S3TC covers all three DXT formats. Without it each one can still be enabled by an
    // extension of its own.
    caps.supportsTextureFormat[kTexFormatDXT1] = dxt || c.ExtNC("GL_EXT_texture_compression_dxt1") || c.ExtNC("GL_ANGLE_texture_compression_dxt1");
    caps.supportsTextureFormat[kTexFormatDXT3] = dxt || c.ExtNC("GL_CHROMIUM_texture_compression_dxt3") || c.ExtNC("GL_ANGLE_texture_compression_dxt3");
    caps.supportsTextureFormat[kTexFormatDXT5] = dxt || c.ExtNC("GL_CHROMIUM_texture_compression_dxt5") || c.ExtNC("GL_ANGLE_texture_compression_dxt5");
    caps.supportsTextureFormat[kTexFormatBGRA32] = g.textureSwizzle != 0;
    g.hasHalfFloatTexture = desktop || es3 || c.ExtNC("GL_OES_texture_half_float") || c.ExtNC("GL_ARB_texture_float");
    g.hasFloatTexture = desktop || es3 || c.ExtNC("GL_OES_texture_float") || c.ExtNC("GL_ARB_texture_float");
    g.hasRGTexture = desktop || es3 || c.ExtNC("GL_EXT_texture_rg") || c.ExtNC("GL_ARB_texture_rg");
    // One- and two-channel float formats need the RG extension besides the float one. The
    // four-channel formats need only the float support.
    caps.supportsTextureFormat[kTexFormatRHalf] = caps.supportsTextureFormat[kTexFormatRGHalf] = g.hasHalfFloatTexture && g.hasRGTexture;
    caps.supportsTextureFormat[kTexFormatRGBAHalf] = g.hasHalfFloatTexture;
    caps.supportsTextureFormat[kTexFormatRFloat] = caps.supportsTextureFormat[kTexFormatRGFloat] = g.hasFloatTexture && g.hasRGTexture;
    caps.supportsTextureFormat[kTexFormatRGBAFloat] = g.hasFloatTexture;
    const bool pvrtc = c.ExtNC("GL_IMG_texture_compression_pvrtc") || c.ExtNC("WEBGL_compressed_texture_pvrtc");
    // The loop relies on the PVRTC values being contiguous in the enum. The EAC/ETC2 and ASTC
    // loops below do the same for their ranges.
    for (int format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        caps.supportsTextureFormat[format] = pvrtc;
    // AMD is excluded even at levels that otherwise include ETC2.
    const bool etc2 = !g.isAMD && (es3 || (level >= 11 && level <= 13) || c.ExtNC("GL_ARB_ES3_compatibility")
        || c.ExtNC("WEBGL_compressed_texture_es3"));
    // ETC2 decoders also read ETC1 data, so ETC2 support implies this one.
    caps.supportsTextureFormat[kTexFormatETC1_RGB] = etc2 || c.ExtNC("GL_OES_compressed_ETC1_RGB8_texture")
        || c.ExtNC("WEBGL_compressed_texture_etc1");
    const bool atc = c.ExtNC("GL_AMD_compressed_ATC_texture") || c.ExtNC("GL_ATI_texture_compression_atitc")
        || c.ExtNC("WEBGL_compressed_texture_atc");
    caps.supportsTextureFormat[kTexFormatATC_RGB] = caps.supportsTextureFormat[kTexFormatATC_RGBA] = atc;
    for (int format = kTexFormatEAC_R11; format <= kTexFormatETC2_RGBA; ++format)
        caps.supportsTextureFormat[format] = etc2;
    const bool astc = (level == 4 || !c.clamped)
        && (c.Ext("GL_KHR_texture_compression_astc_ldr") || c.Ext("WEBGL_compressed_texture_astc_ldr"));
    for (int format = kTexFormatASTC_RGB_4x4; format <= kTexFormatASTC_RGBA_12x12; ++format)
        caps.supportsTextureFormat[format] = astc;

    // True for ES 3 without asking for an extension. For most float render textures this only
    // permits the probe, and the driver's completeness check decides.
    g.hasFloatColorBuffer = desktop || es3 || c.ExtNC("GL_EXT_color_buffer_float") || c.ExtNC("GL_ARB_texture_float")
        || c.ExtNC("WEBGL_color_buffer_float");
    g.hasHalfFloatColorBuffer = desktop || es3 || c.ExtNC("GL_EXT_color_buffer_half_float") || c.ExtNC("GL_ARB_texture_float");

    // Cleared explicitly because caps as a whole is not reset; only some formats are switched on
    // again below.
    for (int format = 0; format < 20; ++format)
        caps.supportsRandomWriteFormat[format] = false;
    if (caps.hasComputeShaders)
    {
        for (int format : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteFormat[format] = true;
        // With the common list, desktop ends up with formats 0, 2, 8 and 11 to 19.
        if (desktop)
        {
            for (int format : {8, 12, 13, 15, 16, 18})
                caps.supportsRandomWriteFormat[format] = true;
        }
    }

    // Back buffer: a 5-6-5 default framebuffer is render-texture format 4.
    g.backBufferFormat = 0;
    if (!desktop)
    {
        GLESFramebufferBits bits;
        // All three channel sizes have to match; an 8-8-8 framebuffer keeps format 0.
        api.QueryFramebufferBits(bits);
        if (bits.red == 5 && bits.green == 6 && bits.blue == 5)
            g.backBufferFormat = 4;
    }
}

namespace
{
    // Renders nothing but asks the driver whether a 16 x 16 colour attachment of the format is complete.
    bool ProbeRenderTexture(GLESEntryPoints& api, const GraphicsCaps& caps, int format)
    {
        // A format without a table entry is turned down before any GL object exists.
        const uint32_t internalFormat = api.GetTables().imageFormats[format];
        if (internalFormat == kGLESUnsupported)
            return false;
        auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers));
        auto framebufferTexture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(api.GetFunction(kGLES_glFramebufferTexture2D));
        auto texImage = reinterpret_cast<PFNGLTEXIMAGE2DPROC>(api.GetFunction(kGLES_glTexImage2D));
        // Also checked before anything is created or bound, so the early returns have nothing to
        // undo.
        if (genFramebuffers == nullptr || framebufferTexture == nullptr || texImage == nullptr)
            return false;

        const int level = caps.gles.level;
        const uint32_t external = GetGLESExternalFormat(internalFormat);
        const uint32_t type = GetGLESPixelType(internalFormat, level);
        // In ES 2.0 glTexImage2D takes an unsized internal format, so the sized one from the table
        // is converted. Other levels pass it directly.
        const uint32_t passedFormat = level == 1 ? GetGLESUnsizedInternalFormat(internalFormat, caps.gles.hasTextureStorage) : internalFormat;

        // Both bindings are saved because the probe works on the live context and has to leave it
        // as it was.
        const uint32_t previousFramebuffer = api.GetFramebufferBinding(kGLESFramebufferDraw);
        GLuint framebuffer = 0;
        genFramebuffers(1, &framebuffer);
        api.BindFramebuffer(kGLESFramebufferDraw, framebuffer);
        // A negative active unit means none is recorded, so unit 0 is asked instead.
        const uint32_t previousTexture = api.GetBoundTexture(api.GetActiveTextureUnit() < 0 ? 0 : api.GetActiveTextureUnit());
        int32_t texture = int32_t(api.GenTexture(2));
        api.BindTextureOnActiveUnit(uint32_t(texture), 2);
        // Null data allocates the storage without an upload, which is enough for a completeness
        // check.
        texImage(GL_TEXTURE_2D, 0, GLint(passedFormat), 16, 16, 0, external, type, nullptr);
        framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        const bool complete = api.CheckFramebufferStatus(framebuffer);

        // The old bindings return before the deletes, since GL resets a binding to 0 when the
        // object bound there is deleted.
        api.BindTextureOnActiveUnit(previousTexture, 2);
        api.BindFramebuffer(kGLESFramebufferDraw, previousFramebuffer);
        api.DeleteGLTexture(texture);
        int32_t framebufferName = int32_t(framebuffer);
        api.DeleteFramebuffer(framebufferName);
        return complete;
    }
}

// Run this after InitCapsGLES, whose flags it reads. The flags stand before each probe, so a
// format already ruled out costs no GL work.
void InitRenderTextureFormatsGLES(GLESEntryPoints& api, GraphicsCaps& caps)
{
    const GraphicsCapsGLES& g = caps.gles;
    bool* rt = caps.supportsRenderTextureFormat;
    auto probe = [&](int format) { return ProbeRenderTexture(api, caps, format); };
    rt[0] = true;
    // Depth and shadow formats follow the capability flags; the probe attaches its texture as
    // colour and could not test them.
    rt[1] = caps.hasDepthTextures;
    rt[2] = g.hasHalfFloatColorBuffer && probe(2);
    rt[3] = caps.hasShadowMaps;
    rt[4] = probe(4);
    rt[5] = probe(5);
    rt[6] = probe(6);
    // Only ES 2.0 needs the packed 2-10-10-10 type extension, and the driver still has to accept
    // the attachment.
    rt[8] = (g.level == 1 ? api.HasExtension("GL_EXT_texture_type_2_10_10_10_REV") : true) && probe(8);
    rt[10] = false;
    rt[11] = g.hasFloatColorBuffer && probe(11);
    rt[12] = g.hasRGTexture && g.hasFloatColorBuffer && probe(12);
    rt[14] = g.hasRGTexture && g.hasFloatColorBuffer && probe(14);
    rt[13] = g.hasRGTexture && g.hasHalfFloatColorBuffer && probe(13);
    rt[15] = g.hasRGTexture && g.hasHalfFloatColorBuffer && probe(15);
    // Follows RG support alone, without a probe.
    rt[16] = g.hasRGTexture;
    for (int format = 17; format <= 19; ++format)
        rt[format] = g.level != 1 && probe(format);
}

// True means the data has to be decompressed before upload. Each true answer also logs a warning,
// so repeated calls repeat the message. The ranges depend on the order of the format enum.
bool IsCompressedFormatUnsupported(const GraphicsCaps& caps, int format)
{
    const bool compressed = (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA)
        || (format >= kTexFormatEAC_R11 && format <= kTexFormatETC2_RGBA)
        || (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        || (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12);
    // The support table is indexed only for values inside the compressed ranges; any other format
    // returns before the lookup.
    if (!compressed || caps.supportsTextureFormat[format])
        return false;
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatETC1_RGB)
        PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA)
        PrintConsole("WARNING: ETC2 texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatATC_RGB || format == kTexFormatATC_RGBA)
        PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    else
        PrintConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
    return true;
}

// Gives the format the texture data should have when handed to GL. A result different from the
// argument means the pixels have to be converted first.
int GetUploadFormat(const GraphicsCaps& caps, int format)
{
    if (IsCompressedFormatUnsupported(caps, format))
        return kTexFormatRGBA32;
    const bool fullSwizzle = caps.gles.textureSwizzle == 2;
    switch (format)
    {
    // Alpha8 is widened only on desktop GL without general swizzling; ES keeps it either way.
    case kTexFormatAlpha8: return (!fullSwizzle && caps.isDesktopGL) ? kTexFormatRGBA32 : format;
    case kTexFormatARGB4444: return kTexFormatRGBA4444;
    case kTexFormatARGB32: return kTexFormatRGBA32;
    // InitCapsGLES marks this format unsupported, so with its result the answer is RGBA32 and the
    // float range is not kept.
    case kTexFormatARGBFloat: return caps.supportsTextureFormat[format] ? format : kTexFormatRGBA32;
    case kTexFormatBGR24: return kTexFormatRGB24;
    // Stays as it is when the swizzle level is 1 or 2; at 0 the channels have to be reordered to
    // RGBA32.
    case kTexFormatBGRA32: return caps.supportsTextureFormat[format] ? format : kTexFormatRGBA32;
    default: return format;
    }
}
