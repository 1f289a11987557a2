// Renderer ids, rendering-API numbers and the records that cross the graphics device interface.
// The threaded command stream copies several of them byte for byte, so their layouts are fixed.
#pragma once

#include <cstdint>

// The engine's renderer ids; the build settings' graphics-API list stores the same values.
enum GfxDeviceRenderer
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// The shell's rendering-API numbers; 0 when none was selected.
enum RenderingAPI
{
    kRenderingAPINone = 0,
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// API 2, 3, 4 to renderer 8, 11, 16; -1 for any other value (0 among them).
int GfxRendererFromRenderingAPI(int api);
// Renderer 8, 11, 16 to API 2, 3, 4; kRenderingAPINone for any other id.
int RenderingAPIFromGfxRenderer(int renderer);
// True for the renderers the OpenGL ES device serves (8, 11 and 17).
bool IsGLESRenderer(int renderer);

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

// Primitives drawn from n indices (or vertices when not indexed): triangles n / 3, strip n - 2,
// quads n / 4 * 2, lines n / 2, line strip n - 1, points n; 0 for other topologies and short counts.
int32_t GetPrimitiveCount(int32_t topology, int32_t n);

typedef int32_t TextureID;
typedef int32_t ComputeBufferID;

enum ClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

struct RectInt
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Colour write mask bits: 3 red, 2 green, 1 blue, 0 alpha.
struct GfxBlendState
{
    uint32_t writeMask = 15;
    uint8_t srcBlend = 1;
    uint8_t dstBlend = 0;
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    uint8_t alphaToMask = 0;

    // Field by field: the padding byte holds nothing.
    bool operator==(const GfxBlendState&) const = default;
};
static_assert(sizeof(GfxBlendState) == 12, "blend descriptions are copied byte for byte");

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    // Compare function 0 to 8; 0 disables the depth test.
    uint8_t depthFunc = 4;

    bool operator==(const GfxDepthState&) const = default;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = 8;
    uint8_t stencilPassOpFront = 0;
    uint8_t stencilFailOpFront = 0;
    uint8_t stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8;
    uint8_t stencilPassOpBack = 0;
    uint8_t stencilFailOpBack = 0;
    uint8_t stencilZFailOpBack = 0;

    bool operator==(const GfxStencilState&) const = default;
};
static_assert(sizeof(GfxStencilState) == 11, "stencil descriptions are copied byte for byte");

struct GfxRasterState
{
    // 0 off, 1 front, 2 back.
    int32_t cullMode = 2;
    int32_t depthBias = 0;
    float slopeDepthBias = 0.0f;

    bool operator==(const GfxRasterState&) const = default;
};

// Device state objects, one per distinct description, owned by the device that made them; each
// API device derives its own with the API's values. Callers compare them by pointer.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// The common start of every device's surface record.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t createFlags;
    uint8_t loadState;
    uint8_t discardPending;
    bool isColor;
    bool isBackBuffer;
};
static_assert(sizeof(RenderSurfaceBase) == 28, "the surface description is copied byte for byte");

typedef RenderSurfaceBase* RenderSurfaceHandle;

enum { kMaxSupportedRenderTargets = 8 };

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubeFace;
    // 1 colour contents not needed, 2 depth contents not needed, 8 and 16 passed on for the device.
    uint32_t flags;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets];
    uint8_t colorStoreAction[kMaxSupportedRenderTargets];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;

    bool operator==(const RenderTargetSetup&) const = default;
};

// One bound texture of SetTextures.
struct GfxTextureParam
{
    int32_t textureUnit;
    int32_t samplerIndex;
    TextureID textureID;
};

class VertexBuffer;
class IndexBuffer;
struct VertexDeclaration;

struct VertexStreamSource
{
    VertexBuffer* buffer;
    uint32_t stride;
};

struct DrawBuffersRange
{
    int32_t topology = kPrimitiveTriangles;
    // Byte offset into the index buffer.
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t instanceCount = 1;
};
static_assert(sizeof(DrawBuffersRange) == 28, "draw ranges are copied byte for byte");

// Which vertex components feed which shader vertex inputs.
struct VertexChannelBindings
{
    enum { kMaxTargets = 28 };

    uint32_t targetMask;
    uint32_t sourceMask;
    int8_t sourceOfTarget[kMaxTargets];

    VertexChannelBindings() { Init(); }
    // Both masks 0, every input unbound (-1).
    void Init();
    // Input target reads component source; target -1 only marks the component as used.
    void Bind(int32_t source, int32_t target);
};
static_assert(sizeof(VertexChannelBindings) == 36, "channel bindings are copied byte for byte");

// The component index of a shader channel name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD",
// "TEXCOORD1" .. "TEXCOORD3", "TANGENT"), compared after ASCII upper-casing; -1 when none matches.
int32_t GetShaderChannelFromName(const char* name);
