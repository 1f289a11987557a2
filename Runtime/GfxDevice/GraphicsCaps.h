// The process-wide record of what the graphics device can do, filled when the device is created.
#pragma once

#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemGfxDevice>> GraphicsCapsString;

// OpenGL ES levels of the capabilities record.
enum GraphicsCapsGLESLevel
{
    kGLESLevelNone = 0,
    kGLESLevel20 = 1,
    kGLESLevel30 = 2,
    kGLESLevel31 = 3,
    kGLESLevel31AEP = 4,
};

struct GraphicsCaps
{
    GraphicsCapsString rendererString;
    GraphicsCapsString vendorString;
    GraphicsCapsString versionString;
    GraphicsCapsString driverVersionString;
    // As reported by the driver; CheckGPUSupport compares major * 10 + minor.
    int driverMajorVersion = 0;
    int driverMinorVersion = 0;
    int glesLevel = kGLESLevelNone;
    // Shader model times ten (30 for 3.0).
    int shaderLevel = 0;
    float videoMemoryMB = 0.0f;

    // sRGB reads and writes; the player settings' linear colour space needs it.
    bool hasSRGBReadWrite = false;
    // The two capability bytes the hardware statistics report encodes.
    bool hasRenderToTexture = false;
    bool hasShadowMaps = false;

    // ---- limits and feature flags an API device fills (defaults: the least any device offers) ----
    GraphicsCapsString fixedVersionString;
    int maxTextureUnits = 8;
    int maxTextureImageUnits = 8;
    int maxTextureCoords = 8;
    int maxTextureSize = 256;
    int maxCubeMapSize = 256;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;
    int maxAnisoLevel = 1;
    bool hasAnisoFilter = false;
    // 0 none, 1 restricted (no mip maps, clamp only), 2 full.
    int npot = 0;
    int npotRT = 0;
    bool hasStereo = false;
    bool hasRenderTargetMSAA = false;
    bool hasBlendMinMax = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasBlendSrcDstColor = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendLogicOps = false;
    bool hasS3TCCompression = false;
    bool hasTimerQuery = false;
    bool has3DTexture = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderTo3DTexture = false;
    bool hasPackedDepthStencil = false;
    bool hasStencilInDepthTexture = false;
    bool hasNativeDepthTexture = false;
    bool hasRenderToDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool hasShadowSamplers = true;
    bool hasHalfVertexData = false;
    bool hasStreamOut = false;
    bool isGLES20 = false;
    bool isDesktopGL = false;
    bool hasTextureMaxLevel = false;
    bool isNotGLES20 = false;
    bool hasDontCareLoads = false;
    uint32_t alwaysAcceptedChannelMask = 0;
    bool usesOpenGLTextureCoords = false;
    bool hasRenderToCubemap = false;
    bool hasMipmappedRenderTexture = false;
    bool hasClearOfPartialViewport = true;
    bool hasSRGBWrites = false;
    bool hasDeferredRenderLoops = false;
    bool hasDebugOutput = false;
    bool hasRenderToMipLevels = false;
    // Per engine texture format (0..61) and render-texture format (0..19).
    bool supportsTextureFormat[62] = {};
    bool supportsRenderTextureFormat[20] = {};
    bool supportsRandomWriteFormat[20] = {};

    GraphicsCapsGLES gles;

    GraphicsCaps();
};

// The one record, with its defaults until a device fills it.
GraphicsCaps& GetGraphicsCaps();
// Back to the defaults (when the device goes away).
void ResetGraphicsCaps();
