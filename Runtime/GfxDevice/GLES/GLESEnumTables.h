// The tables that translate engine enumerations into GL values: the ones that depend on the context's
// capabilities (built per device, the texture format table among them) and the fixed translations.
#pragma once

#include <cstdint>

struct GraphicsCaps;

// Marks a value that has no GL form on the context.
constexpr uint32_t kGLESUnsupported = 0xBEEFBEEFu;

enum
{
    kGLESTextureFormatCount = 62,
    kGLESImageFormatCount = 22,
};

// One row per engine texture format.
struct GLESFormatRow
{
    uint32_t sized;
    uint32_t linear;
    uint32_t sRGB;
    uint32_t format;
    uint32_t type;
    uint32_t flags;
    uint32_t swizzle;
};

enum GLESFormatFlags
{
    kGLESFormatCompressed = 1,
    kGLESFormatETC = 2,
    kGLESFormatStorage = 4,
};

// What the texture format table depends on.
struct GLESFormatConditions
{
    int level = 0;
    bool storage = false;
    // 0 neither, 1 BGRA uploads, 2 full swizzle.
    int swizzleMode = 0;
    bool sRGBDXT = false;
    bool sRGBPVRTC = false;
    bool sRGBBGRA = false;
};

GLESFormatConditions GetGLESFormatConditions(const GraphicsCaps& caps);
// Computed once per distinct set of conditions in the process (they do not change while a context
// lives; a process that starts contexts of two levels gets one table per level) and copied out.
void GetGLESTextureFormatTable(const GLESFormatConditions& conditions, GLESFormatRow out[kGLESTextureFormatCount]);

struct GLESEnumTables
{
    // By framebuffer kind: 0 draw, 1 read.
    uint32_t framebufferTargets[2];
    // By texture dimension (2 2D, 3 3D, 4 cube); 0 and 1 unsupported.
    uint32_t textureTargets[5];
    GLESFormatRow formats[kGLESTextureFormatCount];
    // GL image-unit (and render-texture) formats by render-texture format.
    uint32_t imageFormats[kGLESImageFormatCount];
    // By depth format: 0 none, 1 16-bit, 2 24-bit (with stencil where packed).
    uint32_t depthFormats[3];
    // By vertex channel format: float, half, unsigned byte, byte, unsigned int.
    uint32_t vertexTypes[5];
    // By buffer kind (GLESBufferKind).
    uint32_t bufferTargets[14];
    // By object kind: buffer, shader, program, vertex array, query, pipeline, transform feedback,
    // sampler, texture, renderbuffer, framebuffer.
    uint32_t labelIds[11];
};

void BuildGLESEnumTables(const GraphicsCaps& caps, GLESEnumTables& tables);
// The render-texture format whose image format is glFormat, or kGLESUnsupported.
uint32_t FindGLESImageFormat(const GLESEnumTables& tables, uint32_t glFormat);

// Fixed translations, indexed by the engine value.
extern const uint32_t kGLESCompareFunctions[9];
extern const uint32_t kGLESStencilOps[8];
extern const uint32_t kGLESBlendFactors[11];
extern const uint32_t kGLESBlendOps[36];
extern const uint32_t kGLESShaderStages[6];
extern const uint32_t kGLESTopologies[6];
extern const uint32_t kGLESDrawBuffers[11];
extern const uint32_t kGLESMinFilterMips[3];
extern const uint32_t kGLESMinFilterNoMips[3];
extern const uint32_t kGLESMagFilters[3];
extern const uint32_t kGLESWrapModes[2];
extern const uint32_t kGLESBufferMasks[4];
extern const uint32_t kGLESCapabilities[27];
extern const uint32_t kGLESMemoryBarriers[13];
// Sources of red, green, blue, alpha by swizzle index.
extern const uint32_t kGLESSwizzles[9][4];

// GL format queries over internal formats.
uint32_t GetGLESExternalFormat(uint32_t internalFormat);
uint32_t GetGLESPixelType(uint32_t internalFormat, int level);
// The internal format to pass on OpenGL ES 2.0, where internal formats are unsized.
uint32_t GetGLESUnsizedInternalFormat(uint32_t internalFormat, bool hasTextureStorage);
bool IsGLESFloatFormat(uint32_t internalFormat);
bool IsGLESIntegerFormat(uint32_t internalFormat);
// Smallest mip side a compressed GL format allows.
int GetGLESMinimumMipSize(uint32_t internalFormat, bool is2D);
