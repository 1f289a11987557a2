// Plain values of the software Metal layer: pixel formats by their numeric values, the enumerations
// the engine's device sends, regions, and the storage rules of each pixel format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mtl
{
    enum PixelFormat : uint32_t
    {
        kPixelFormatInvalid = 0,
        kPixelFormatA8Unorm = 1,
        kPixelFormatR8Unorm = 10,
        kPixelFormatR8Unorm_sRGB = 11,
        kPixelFormatR16Unorm = 20,
        kPixelFormatR16Float = 25,
        kPixelFormatB5G6R5Unorm = 40,
        kPixelFormatA1BGR5Unorm = 41,
        kPixelFormatABGR4Unorm = 42,
        kPixelFormatR32Sint = 53,
        kPixelFormatR32Float = 55,
        kPixelFormatRG16Float = 65,
        kPixelFormatRGBA8Unorm = 70,
        kPixelFormatRGBA8Unorm_sRGB = 71,
        kPixelFormatBGRA8Unorm = 80,
        kPixelFormatBGRA8Unorm_sRGB = 81,
        kPixelFormatRGB10A2Unorm = 90,
        kPixelFormatRG11B10Float = 92,
        kPixelFormatRG32Sint = 103,
        kPixelFormatRG32Float = 105,
        kPixelFormatRGBA16Float = 115,
        kPixelFormatRGBA32Sint = 123,
        kPixelFormatRGBA32Float = 125,
        kPixelFormatPVRTC_RGB_2BPP = 160,
        kPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
        kPixelFormatEAC_R11Unorm = 170,
        kPixelFormatETC2_RGB8A1_sRGB = 183,
        kPixelFormatDepth32Float = 252,
        kPixelFormatStencil8 = 253,
    };

    // How a pixel format is stored: bytes per pixel, or bytes per block of blockWidth x
    // blockHeight pixels with a minimum level size (PVRTC keeps at least two blocks each way).
    struct PixelFormatInfo
    {
        uint32_t format;
        uint8_t bytesPerUnit;
        uint8_t blockWidth;
        uint8_t blockHeight;
        uint8_t minBlocks;
        bool compressed;
    };
    // Null for a value that is no pixel format of the layer.
    const PixelFormatInfo* GetPixelFormatInfo(uint32_t format);
    // Bytes of one w x h image of the format (0 for an unknown format).
    size_t GetImageBytes(uint32_t format, uint32_t width, uint32_t height);
    size_t GetRowBytes(uint32_t format, uint32_t width);

    // The largest texture the device makes: edge of 1D, 2D and cube textures; depth of 3D
    // textures and array length.
    enum { kMaxTextureEdge = 16384, kMaxTextureDepth = 2048 };

    enum TextureType : uint32_t
    {
        kTextureType1D = 0,
        kTextureType2D = 2,
        kTextureType2DMultisample = 4,
        kTextureTypeCube = 5,
        kTextureType3D = 7,
    };
    enum LoadAction : uint32_t { kLoadActionDontCare = 0, kLoadActionLoad = 1, kLoadActionClear = 2 };
    enum StoreAction : uint32_t { kStoreActionDontCare = 0, kStoreActionStore = 1, kStoreActionMultisampleResolve = 2 };
    enum VertexFormat : uint32_t
    {
        kVertexFormatInvalid = 0,
        kVertexFormatUChar4Normalized = 9,
        kVertexFormatFloat = 28,
        kVertexFormatFloat4 = 31,
    };
    enum VertexStepFunction : uint32_t { kStepFunctionConstant = 0, kStepFunctionPerVertex = 1 };
    enum PrimitiveType : uint32_t { kPrimitivePoint = 0, kPrimitiveLine = 1, kPrimitiveLineStrip = 2, kPrimitiveTriangle = 3, kPrimitiveTriangleStrip = 4 };
    enum IndexType : uint32_t { kIndexTypeUInt16 = 0, kIndexTypeUInt32 = 1 };

    struct Origin
    {
        uint32_t x = 0, y = 0, z = 0;
    };
    struct Size
    {
        uint32_t width = 0, height = 0, depth = 1;
    };
    struct Region
    {
        Origin origin;
        Size size;
    };
    inline Region MakeRegion(uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth)
    {
        Region r;
        r.origin = {x, y, z};
        r.size = {width, height, depth};
        return r;
    }
    struct ClearColor
    {
        double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
    };
    struct Viewport
    {
        double originX = 0.0, originY = 0.0, width = 0.0, height = 0.0, znear = 0.0, zfar = 1.0;
    };
    struct ScissorRect
    {
        uint32_t x = 0, y = 0, width = 0, height = 0;
    };
}
