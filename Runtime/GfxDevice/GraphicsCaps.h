// The process-wide record of what the graphics device can do, filled when the device is created
// over the construction defaults below; API devices leave the fields they do not know as they are.
#pragma once

#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemGfxDevice>> GraphicsCapsString;

// OpenGL ES levels of the capabilities record; the GL API levels 1 to 4 of the GLES device.
enum GraphicsCapsGLESLevel
{
    kGLESLevelNone = 0,
    kGLESLevel20 = 1,
    kGLESLevel30 = 2,
    kGLESLevel31 = 3,
    kGLESLevel31AEP = 4,
};

enum
{
    // Engine texture formats 0 .. 61 and render-texture formats 0 .. 19.
    kCapsTextureFormatCount = 62,
    kCapsRenderTextureFormatCount = 20,
    // Sample-count masks cover every render-texture format number, 0 .. 21.
    kCapsSampleCountFormatCount = 22,
    kCapsDepthFormatCount = 3,
    // Bits 1, 2, 4 and 8: every sample count a render texture asks for.
    kCapsAllSampleCounts = 0x116,
};

struct GraphicsCaps
{
    GraphicsCaps();

    GraphicsCapsString rendererString;
    GraphicsCapsString vendorString;
    GraphicsCapsString versionString;
    GraphicsCapsString fixedVersionString;
    GraphicsCapsString driverVersionString;
    // As reported by the driver; CheckGPUSupport compares major * 10 + minor.
    int driverMajorVersion = 0;
    int driverMinorVersion = 0;
    // Shader model times ten (30 for 3.0).
    int shaderLevel = 0;
    float videoMemoryMB = 0.0f;

    // Limits: small until a device reports its own.
    int maxAnisoLevel = 1;
    bool hasAnisoFilter = false;
    int maxTexUnits = 1;
    int maxTexImageUnits = 1;
    int maxTexCoords = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxRenderTargets = 1;
    // 0 none, 1 restricted, 2 full; the second copy is what render textures read.
    int npot = 0;
    int npotRenderTextures = 0;
    // With restricted support, compressed textures still need power-of-two sides.
    bool npotCompressedNeedsPOT = false;

    bool hasStereo = false;
    bool hasMSAARenderTargets = false;
    bool hasImplicitMSAAResolve = false;
    bool hasBlendMinMax = false;
    bool hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false;
    bool hasBlendLogicOps = false;
    bool hasBlendSrcDstColor = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasS3TC = false;
    bool hasTimerQuery = false;
    bool has3DTextures = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool has3DRenderTextures = false;
    bool hasPackedDepthStencil = false;
    bool hasPackedDepthStencil2 = false;
    bool hasDepthStencilTextures = false;
    bool hasDepthTextures = false;
    bool hasDepthRenderTextures = false;
    // Native shadow-map comparison, and the second copy that is on by default.
    bool hasShadowMaps = false;
    bool hasShadowSamplers2 = true;
    // Shadow features: cascades in one atlas; screen-space receivers (the camera gathers them and
    // renders its depth texture) and, apart from that, the collection of directional shadows into
    // a screen-space texture (without it receivers sample the single-cascade map themselves); a
    // spot bias the device wants doubled; a colour cube map (format 0) for point-light depth;
    // whether native maps must (or must never) be filtered; no soft shadows at all.
    bool hasCascadedShadowMaps = false;
    bool supportsScreenSpaceShadows = false;
    bool hasScreenSpaceShadows = false;
    bool doubleSpotShadowBias = false;
    bool needsColorCubeShadowMap = false;
    bool needsFilteredShadowMaps = false;
    bool noShadowMapFiltering = false;
    bool noSoftShadows = false;
    bool hasHalfFloatVertexData = false;
    bool hasStreamOutput = false;
    bool isES20Level = false;
    // Desktop OpenGL: the general flag and the two fields that are on by default.
    bool isDesktopGL = false;
    bool isDesktopGL2 = true;
    bool isDesktopGL3 = true;
    bool hasTextureMaxLevel = false;
    bool isNotES20 = false;
    bool hasDontCareLoads = false;
    // Shader channels every vertex-format lookup lets through.
    unsigned alwaysAcceptedChannelMask = 0;
    // When set, projections keep the GL clip conventions and vertical UV scales are not flipped.
    bool usesOpenGLConventions = false;
    // Pixel-exact projections are shifted by half a texel (devices whose pixel centres sit on corners).
    bool usesHalfTexelOffset = false;
    bool hasRenderToTexture = false;
    bool hasMipmappedRenderTextures = false;
    bool hasCubeRenderTextures = false;
    bool hasPartialViewportClear = false;
    // sRGB reads and writes; the player settings' linear colour space needs it.
    bool hasSRGBReadWrite = false;
    bool hasSRGBWriteFlag2 = false;
    bool hasSRGBWriteFlag3 = false;
    bool hasDeferredRenderLoops = false;
    bool hasDeferredShading = false;
    bool hasDeferredPassesInRuntimeShaders = false;
    // The deferred paths draw the camera's depth texture themselves (their own depth target, or
    // the light prepass's base-pass depth), so the camera does not draw one before them.
    bool deferredPathsSupplyDepthTexture = false;
    bool hasDebugOutput = false;
    bool hasDebugOutput2 = false;
    bool hasDebugOutput3 = false;
    bool hasNativeQuads = false;
    bool useDynamicVBOForImmediate = false;
    bool immediateOnGenericAttributes = false;
    bool hasMultipleRenderTargets = false;
    bool hasRenderToMipLevels = false;

    // Render textures: the sample counts each colour format allows (row 0 linear, row 1 sRGB) and
    // each depth format allows, bit n for n samples. A device that limits samples itself leaves
    // them all allowed.
    uint32_t renderTextureSampleCounts[2][kCapsSampleCountFormatCount];
    uint32_t depthSampleCounts[kCapsDepthFormatCount];
    bool noCubeRenderTextureMipmaps = false;
    bool no3DRenderTextureMipmaps = false;
    // A device that samples depth surfaces badly sets it; the depth surface then gets no texture.
    bool avoidDepthSurfaceTexture = false;

    bool supportsTextureFormat[kCapsTextureFormatCount] = {};
    bool supportsRenderTextureFormat[kCapsRenderTextureFormatCount] = {};
    bool supportsRandomWriteFormat[kCapsRenderTextureFormatCount] = {};

    GraphicsCapsGLES gles;
};

// The one record, with its defaults until a device fills it.
GraphicsCaps& GetGraphicsCaps();
// Back to the defaults (when the device goes away).
void ResetGraphicsCaps();
