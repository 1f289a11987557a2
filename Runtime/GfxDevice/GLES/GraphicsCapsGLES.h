// The OpenGL ES part of the capabilities record: the API level and what the context and its driver
// offer beyond the generic fields, read by the GL wrapper and the GLES device.
#pragma once

#include <cstdint>

enum
{
    kGLESMaxShaderTargets = 10,
};

// A GL API level: 1 OpenGL ES 2.0, 2 to 4 OpenGL ES 3.x, 6 to 13 desktop core levels.
inline bool IsGLESDesktopLevel(int level) { return level >= 6 && level <= 13; }
inline bool IsGLES3Level(int level) { return level >= 2 && level <= 4; }

struct GraphicsCapsGLES
{
    int level = 0;
    bool forceClamped = false;

    int maxVertexAttribs = 0;
    int maxSamples = 1;
    bool vertexTextures = false;
    int maxUniformBufferBindings = 0;
    int maxTransformFeedbackBuffers = 0;
    int maxShaderStorageBindings = 0;
    int maxAtomicCounterBindings = 0;
    int maxUniformBlockSize = 0;
    int maxVertexUniformComponents = 0;
    int glesMajorVersion = 0;
    int majorVersion = 0;
    int minorVersion = 0;
    // 0 none, 1 the extension form, 2 core.
    int directStateAccess = 0;
    const char* shaderTargets[kGLESMaxShaderTargets] = {};
    int shaderTargetCount = 0;
    // Render-texture format of the default framebuffer: 4 for a 5-6-5 back buffer, else 0.
    int backBufferFormat = 0;
    uint32_t maxSamplesQuery = 0;
    uint32_t halfFloatType = 0;
    uint32_t sRGBFormat = 0;
    // Buffer kind every buffer binds on when bufferTargetsByKind is off: 2 copy-write, else 1 array.
    int copyTargetIndex = 1;

    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool invalidateDontCare = false;
    bool clearDontCare = false;
    bool bufferTargetsByKind = false;
    bool highpInFragment = false;
    bool uniformBufferSkinning = false;

    bool hasSRGB = false;
    bool hasSRGBDecode = false;
    bool hasSRGBFormats = false;
    bool hasPVRTCSRGB = false;
    bool hasSRGBDXT = false;
    bool hasSRGBBGRA = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasGeometryShader = false;
    bool hasTessellation = false;
    bool hasUniformBuffer = false;
    bool hasDebugLabel = false;
    bool hasFramebufferBlit = false;
    bool hasMultisampleFramebuffer = false;
    bool hasMultisampleRenderToTexture = false;
    bool hasSRGBWriteControl = false;
    bool hasScaledMultisampleBlit = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    bool requireDrawBufferNone = false;
    bool hasDepth24 = false;
    // 0 none, 1 BGRA uploads only, 2 full channel swizzle.
    int textureSwizzle = 0;
    bool hasTextureStorage = false;
    bool isNotDesktop = false;
    bool hasHalfFloatLinear = false;
    bool hasFloatLinear = false;
    bool hasHalfFloatTexture = false;
    bool hasFloatTexture = false;
    bool hasRGTexture = false;
    bool hasFloatColorBuffer = false;
    bool hasHalfFloatColorBuffer = false;
    bool hasMultisampledTexture = false;
    bool isDesktopContext = false;
    bool hasES2TextureStorage = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasBufferCopy = false;
    bool hasIndirectParameters = false;
    bool hasQueryBufferObject = false;
    bool hasComputeLevelES = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasBaseVertex = false;
    bool hasStencilTexturing = false;
    bool hasInternalFormatQuery = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasImplementationReadFormat = false;
    bool hasTextureMaxLevel = false;
    bool hasPackedDepthStencil = false;
    bool hasPolygonMode = false;
    bool hasSeamlessCubemap = false;
    bool hasClearDepthFloat = false;
    bool hasVertexArrayObject = false;
    bool hasReadDrawFramebuffer = false;
    bool hasTextureLodBias = false;
};
