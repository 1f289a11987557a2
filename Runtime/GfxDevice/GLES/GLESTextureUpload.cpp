// Texture uploads with format fallbacks.
#include "Runtime/GfxDevice/GLES/GLESTextureUpload.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // One mode is picked per upload and applied to all its faces and levels. With kWorkNone no
    // scratch buffer exists and the caller's bytes go to GL directly.
    enum WorkMode
    {
        kWorkNone,
        kWorkConvert,
        kWorkDecompress,
    };

    // Grey opaque pixels stand in for compressed families without a software decoder.
    void FillPlaceholder(uint8_t* out, int width, int height)
    {
        // Writes four bytes per pixel, so out must hold width * height * 4 bytes. A volume can be
        // filled in one call by passing height times depth as the height.
        for (int i = 0; i < width * height; ++i)
        {
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = 128;
            out[i * 4 + 3] = 255;
        }
    }

    // Bytes of one face with its mip levels packed back to back. Each dimension halves per level
    // and stops at 1, so a 4 x 4 image with 3 levels at 4 bytes per pixel takes 64 + 16 + 4 = 84
    // bytes; a cube map needs six times that.
    int64_t FaceChainSize(int width, int height, int depth, int format, int mipCount)
    {
        int64_t size = 0;
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            size += GetMipLevelSize(w, h, format) * d;
        }
        return size;
    }
}

// Checks the arguments and the data size before touching GL, then binds the texture, creates
// immutable storage where the format row allows it, and walks the faces and levels, converting or
// decoding into one scratch buffer when the context cannot take the format as it is.
bool UploadTextureGLES(GLESEntryPoints& api, uint32_t textureName, int dimension, int format, const void* data,
    size_t dataSize, int width, int height, int depth, int mipCount, bool sRGB, bool storageMade)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLESEnumTables& tables = api.GetTables();
    if (dimension != 2 && dimension != 3 && dimension != 4)
    {
        ErrorString(Format("Texture upload: dimension %d has no upload", dimension));
        return false;
    }
    // Depth counts only for dimension 3. Resetting it before the checks lets a caller pass 0 for
    // the other dimensions and keeps it out of the size sums.
    if (dimension != 3)
        depth = 1;
    // The range test must come first, because format later indexes tables.formats.
    if (format <= 0 || format >= kGLESTextureFormatCount || !IsValidTextureFormat(format) || width < 1 || height < 1
        || depth < 1 || mipCount < 1 || mipCount > GetMipCount(width, height, depth) || data == nullptr)
    {
        ErrorString(Format("Texture upload: format %d, %d x %d x %d with %d mip levels cannot be uploaded", format, width,
            height, depth, mipCount));
        return false;
    }
    const int faces = dimension == 4 ? 6 : 1;
    const int64_t required = FaceChainSize(width, height, depth, format, mipCount) * faces;
    // Extra bytes are accepted and ignored; only a shortfall is refused, since the loop below
    // would read past the end of data.
    if (int64_t(dataSize) < required)
    {
        ErrorString(Format("Texture upload: %zu bytes given where format %d at %d x %d x %d with %d mip levels needs %lld; nothing is uploaded",
            dataSize, format, width, height, depth, mipCount, static_cast<long long>(required)));
        return false;
    }

    // The glTexStorage calls below take a target rather than a name, so the texture has to be
    // bound before them.
    api.BindTexture(0, textureName, dimension);
    const int uploadFormat = GetUploadFormat(caps, format);
    // The row's swizzle describes the stored bytes; converted data is already in the upload order.
    if (caps.gles.textureSwizzle == 2 && uploadFormat == format
        && (format == kTexFormatAlpha8 || format == kTexFormatBGR24 || format == kTexFormatR16 || format == kTexFormatBGRA32))
        api.SetTextureSwizzle(dimension, int(tables.formats[format].swizzle));

    // The row belongs to the upload format, not the source format, so the storage matches the
    // texels that are really sent.
    const GLESFormatRow& row = tables.formats[uploadFormat];
    if (row.linear == kGLESUnsupported)
    {
        ErrorString(Format("Texture upload: format %d has no GL form on this context", uploadFormat));
        return false;
    }
    const uint32_t target2D = dimension == 3 ? GL_TEXTURE_3D : (dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    int levels = mipCount;
    if (caps.gles.hasTextureStorage && (row.flags & kGLESFormatStorage))
    {
        // No level may be smaller than the format allows.
        const int minimum = GetGLESMinimumMipSize(sRGB ? row.sRGB : row.linear, dimension == 2);
        // Drops levels from the small end until both sides reach the minimum, but keeps at least
        // one. A 16 x 16 texture with 5 levels and a minimum of 4 ends with 3: 16, 8 and 4. This
        // runs even when storageMade is set, because the upload loop needs the same count to know
        // which levels exist.
        while (levels > 1 && (std::max(width >> (levels - 1), 1) < minimum || std::max(height >> (levels - 1), 1) < minimum))
            --levels;
        auto texStorage2D = reinterpret_cast<PFNGLTEXSTORAGE2DPROC>(api.GetFunction(kGLES_glTexStorage2D));
        auto texStorage3D = reinterpret_cast<PFNGLTEXSTORAGE3DPROC>(api.GetFunction(kGLES_glTexStorage3D));
        if (!storageMade && dimension == 3)
            texStorage3D(target2D, levels, sRGB ? row.sRGB : row.linear, width, height, depth);
        else if (!storageMade)
            texStorage2D(target2D, levels, sRGB ? row.sRGB : row.linear, width, height);
    }

    WorkMode mode = kWorkNone;
    // Tested before the format comparison, since an unsupported compressed format can also have a
    // different upload format and would then be sent to the image converter.
    if (IsCompressedFormatUnsupported(caps, format))
        mode = kWorkDecompress;
    else if (uploadFormat != format)
        mode = kWorkConvert;

    uint8_t* scratch = nullptr;
    if (mode != kWorkNone)
    {
        // Sized for level 0 and reused by every later level and face, none of which is larger.
        // Sides are raised to a whole block because the decoder writes whole blocks: a 2 x 2
        // texture with a block size of 4 needs room for 4 x 4 pixels.
        const int block = std::max(GetTextureFormatBlockSize(format), 1);
        const int64_t scratchSize = GetMipLevelSize(std::max(width, block), std::max(height, block), uploadFormat) * depth;
        scratch = static_cast<uint8_t*>(ORVIX_MALLOC(kMemTexture, size_t(scratchSize)));
        if (scratch == nullptr)
        {
            ErrorString("Texture upload: no memory for the conversion buffer");
            return false;
        }
    }

    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (int face = 0; face < faces; ++face)
    {
        // The six cube face targets are consecutive GL enum values, so the face index is simply
        // added.
        const uint32_t target = dimension == 4 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + uint32_t(face) : target2D;
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            const int64_t sourceSize = GetMipLevelSize(w, h, format) * d;
            const void* pixels = source;
            if (mode == kWorkDecompress)
            {
                if (IsPVRTCTextureFormat(format))
                {
                    // The decoder works on whole blocks; the level's own pixels are then packed tight.
                    const int block = GetTextureFormatBlockSize(format);
                    const int dw = std::max(w, block), dh = std::max(h, block);
                    // A failed decode does not fail the upload. The placeholder covers the same dw
                    // x dh area, so the packing below works on either result.
                    if (!DecodePVRTC(format, dw, dh, source, size_t(sourceSize), dw, scratch))
                        FillPlaceholder(scratch, dw, dh);
                    // Needed only when the width was rounded up; otherwise the first h rows are
                    // already tight. Rows move towards the start in ascending order, so no row is
                    // overwritten before it is read, and memmove is used because a row's old and
                    // new places can overlap.
                    for (int y = 0; y < h && dw != w; ++y)
                        std::memmove(scratch + size_t(y) * w * 4, scratch + size_t(y) * dw * 4, size_t(w) * 4);
                }
                else
                    FillPlaceholder(scratch, w, h * d);
                pixels = scratch;
            }
            else if (mode == kWorkConvert)
            {
                // Source and destination have their own row sizes, and slices follow each other
                // without gaps in both, so slice n starts at row size * h * n.
                const int64_t sourceRow = GetRowBytes(w, format), destinationRow = GetRowBytes(w, uploadFormat);
                for (int slice = 0; slice < d; ++slice)
                {
                    ImageView from(w, h, int32_t(sourceRow), format, const_cast<uint8_t*>(source) + sourceRow * h * slice);
                    ImageView to(w, h, int32_t(destinationRow), uploadFormat, scratch + destinationRow * h * slice);
                    BlitImage(to, from, 0);
                }
                pixels = scratch;
            }
            // Levels cut from the immutable storage have nowhere to go and are skipped. Without
            // such storage levels still equals mipCount and everything is sent.
            if (level < levels || !(caps.gles.hasTextureStorage && (row.flags & kGLESFormatStorage)))
                api.TexSubImage(target, dimension, level, uploadFormat, sRGB, w, h, d, pixels);
            // Advances by the size in the source format, for skipped levels too; otherwise the
            // next cube face would start reading inside this one's chain.
            source += sourceSize;
        }
    }
    if (scratch != nullptr)
        ORVIX_FREE(kMemTexture, scratch);
    return true;
}

// Passes the texture name straight to TexSubImage, without a BindTexture call here. The data holds
// just the rectangle, with rows of GetRowBytes(width, format) bytes, not a window into a larger
// image.
bool UploadTextureSubData2DGLES(GLESEntryPoints& api, uint32_t textureName, int level, int x, int y, int width,
    int height, int format, const void* data, size_t dataSize)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (format <= 0 || format >= kGLESTextureFormatCount || width < 1 || height < 1 || data == nullptr
        || int64_t(dataSize) < GetMipLevelSize(width, height, format))
    {
        ErrorString(Format("Texture upload: a %d x %d rectangle of format %d needs more than the %zu bytes given", width,
            height, format, dataSize));
        return false;
    }
    const int uploadFormat = GetUploadFormat(caps, format);
    // Compressed formats the context accepts also leave here, so the refusal below concerns only
    // those that would need decoding.
    if (uploadFormat == format)
    {
        api.TexSubImage(textureName, 2, level, format, x, y, 0, width, height, 1, dataSize, data);
        return true;
    }
    if (!IsValidTextureFormat(format) || IsCompressedTextureFormat(format))
    {
        ErrorString(Format("Texture upload: a rectangle of compressed format %d cannot be converted", format));
        return false;
    }
    // The converted size differs from dataSize: a 10 x 4 rectangle going from 3 to 4 bytes per
    // pixel grows from 120 to 160 bytes. That is why the call below passes size instead.
    const int64_t size = GetMipLevelSize(width, height, uploadFormat);
    uint8_t* scratch = static_cast<uint8_t*>(ORVIX_MALLOC(kMemTexture, size_t(size)));
    if (scratch == nullptr)
        return false;
    ImageView from(width, height, int32_t(GetRowBytes(width, format)), format, const_cast<void*>(data));
    ImageView to(width, height, int32_t(GetRowBytes(width, uploadFormat)), uploadFormat, scratch);
    BlitImage(to, from, 0);
    api.TexSubImage(textureName, 2, level, uploadFormat, x, y, 0, width, height, 1, size_t(size), scratch);
    ORVIX_FREE(kMemTexture, scratch);
    return true;
}
