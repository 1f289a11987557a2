// GfxDeviceMetal's textures: the entry pool behind the texture-ID map, the format tables, uploads
// and the render surfaces.
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include <algorithm>
#include <vector>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Blocks of 255 entries with a one-byte free list: a free entry's first byte is the next free index.
    struct EntryBlock
    {
        // A free entry's first byte holds an index, not live data, so code that walks this array
        // must skip free entries, as ReleaseAllTextures does.
        TextureEntryMetal entries[255];
        EntryBlock* next;
        // Index of the first free entry, 0 to 254. The value 255 ends the list, which is why a
        // block holds 255 entries rather than 256.
        uint8_t head;
        uint8_t freeCount;
    };

    // Hands out entries whose addresses never change, because TextureIdMap stores them as raw
    // pointers. Blocks are added when all are full and freed only with the pool. There is no
    // locking here.
    class TextureEntryPoolMetal
    {
    public:
        // Frees the blocks without releasing any texture. ReleaseAllTextures has to run first for
        // entries still handed out.
        ~TextureEntryPoolMetal()
        {
            for (EntryBlock* b = m_First; b != nullptr;)
            {
                // The link is read before the block that holds it is freed.
                EntryBlock* next = b->next;
                ORVIX_FREE(kMemGfxDevice, b);
                b = next;
            }
        }

        // Pops the head of a block's free list. It tries the block used last, then scans from the
        // oldest, and adds a block when none has room.
        TextureEntryMetal* Allocate()
        {
            EntryBlock* block = m_NextAlloc != nullptr && m_NextAlloc->freeCount > 0 ? m_NextAlloc : nullptr;
            for (EntryBlock* b = m_First; block == nullptr && b != nullptr; b = b->next)
            {
                if (b->freeCount > 0)
                    block = b;
            }
            if (block == nullptr)
                block = NewBlock();
            m_NextAlloc = block;
            TextureEntryMetal* entry = &block->entries[block->head];
            // The next free index lies inside the entry itself, so it must be read before the
            // entry is reset below. In a new block the first call returns entry 0 and head becomes
            // 1.
            block->head = *reinterpret_cast<uint8_t*>(entry);
            --block->freeCount;
            *entry = TextureEntryMetal();
            return entry;
        }

        // Pushes the entry onto its block's free list, so it is the next one that block hands out.
        // The first byte is overwritten, so the caller must release the texture beforehand, as
        // UnregisterTextureMetal does.
        void Free(TextureEntryMetal* entry)
        {
            // Tries the block of the previous free first, which spares the scan when neighbouring
            // entries are freed in a row.
            EntryBlock* block = m_LastFree != nullptr && Contains(m_LastFree, entry) ? m_LastFree : nullptr;
            for (EntryBlock* b = m_First; block == nullptr && b != nullptr; b = b->next)
            {
                if (Contains(b, entry))
                    block = b;
            }
            // A pointer that lies in no block is ignored.
            if (block == nullptr)
                return;
            m_LastFree = block;
            *reinterpret_cast<uint8_t*>(entry) = block->head;
            block->head = uint8_t(entry - block->entries);
            ++block->freeCount;
        }

        // Releases and clears the texture of every entry still handed out: entries that outlive the
        // texture-ID map (it goes with the device) would keep their textures forever. The entries
        // themselves stay, so a map that is kept still points at valid (empty) ones.
        void ReleaseAllTextures()
        {
            for (EntryBlock* b = m_First; b != nullptr; b = b->next)
            {
                // Free entries are marked by following the list, since nothing in an entry itself
                // tells whether it is in use. Reading the texture of a free one could yield a
                // pointer damaged by the list index.
                bool free[255] = {};
                uint8_t index = b->head;
                // Two limits end the walk: the free count, and the end index 255, which would fall
                // outside both arrays.
                for (int k = 0; k < b->freeCount && index < 255; ++k)
                {
                    free[index] = true;
                    index = *reinterpret_cast<const uint8_t*>(&b->entries[index]);
                }
                for (int i = 0; i < 255; ++i)
                {
                    if (!free[i])
                    {
                        mtl::Release(b->entries[i].texture);
                        // Cleared so that a later UnregisterTextureMetal or RegisterTextureMetal
                        // on this entry does not release the same texture again.
                        b->entries[i].texture = nullptr;
                    }
                }
            }
        }

        // Entries in use are the block count times 255 minus this number: 2 blocks with 500 free
        // means 10 in use.
        size_t GetFreeCount() const
        {
            size_t n = 0;
            for (EntryBlock* b = m_First; b != nullptr; b = b->next)
                n += b->freeCount;
            return n;
        }

        // Blocks stay until the pool is destroyed, so this number never falls while the pool
        // lives.
        size_t GetBlockCount() const
        {
            size_t n = 0;
            for (EntryBlock* b = m_First; b != nullptr; b = b->next)
                ++n;
            return n;
        }

    private:
        static bool Contains(const EntryBlock* b, const TextureEntryMetal* e)
        {
            return e >= b->entries && e < b->entries + 255;
        }

        // The memory comes raw, without constructors, so every field is set here. Allocate
        // constructs each entry's value when it is handed out.
        EntryBlock* NewBlock()
        {
            EntryBlock* block = static_cast<EntryBlock*>(ORVIX_MALLOC_ALIGNED(kMemGfxDevice, sizeof(EntryBlock), 16));
            // Links each entry to the one after it. Entry 0 holds 1, and entry 254 holds 255, the
            // end of the list.
            for (int i = 0; i < 255; ++i)
                *reinterpret_cast<uint8_t*>(&block->entries[i]) = uint8_t(i + 1);
            block->next = nullptr;
            block->head = 0;
            block->freeCount = 255;
            // Walks the links by address, so an empty pool needs no special case. New blocks go at
            // the end, which keeps the scans running from oldest to newest.
            EntryBlock** tail = &m_First;
            while (*tail != nullptr)
                tail = &(*tail)->next;
            *tail = block;
            return block;
        }

        EntryBlock* m_First = nullptr;
        // Search hints only: both may be null, and a wrong guess costs a scan, not correctness.
        EntryBlock* m_NextAlloc = nullptr;
        EntryBlock* m_LastFree = nullptr;
    };

    // One pool for the whole process, built at the first call.
    TextureEntryPoolMetal& GetPool()
    {
        static TextureEntryPoolMetal pool;
        return pool;
    }

    // One engine format: the format its data is converted to before upload, and the Metal pixel
    // formats for linear and sRGB use. Where engine and upload are equal, the bytes go up
    // unchanged.
    struct FormatRow
    {
        int16_t engine;
        int16_t upload;
        uint16_t linear;
        uint16_t srgb;
    };
    // Several rows may share a Metal format. UploadTextureSubData2D searches by that column and
    // takes the first match, so the order of rows matters.
    const FormatRow kTextureFormats[] = {
        {1, 1, 1, 1}, {2, 13, 42, 42}, {3, 4, 70, 71}, {4, 4, 70, 71}, {5, 4, 70, 71}, {6, 6, 125, 125}, {7, 7, 40, 40}, {8, 4, 70, 71},
        {9, 9, 20, 20}, {13, 13, 42, 42}, {14, 14, 80, 81}, {15, 15, 25, 25}, {16, 16, 65, 65}, {17, 17, 115, 115}, {18, 18, 55, 55},
        {19, 19, 105, 105}, {20, 20, 125, 125}, {30, 30, 160, 161}, {31, 31, 164, 165}, {32, 32, 162, 163}, {33, 33, 166, 167},
        {41, 41, 170, 170}, {42, 42, 172, 172}, {43, 43, 174, 174}, {44, 44, 176, 176}, {45, 45, 180, 181}, {46, 46, 182, 183},
        {47, 47, 178, 179},
    };
    // Indexed directly by the render-texture format, with linear first and sRGB second. A pair of
    // zeros marks a format without a Metal counterpart, and equal numbers mean the colour space
    // makes no difference.
    const uint16_t kRenderFormats[22][2] = {
        {80, 81}, {0, 0}, {115, 115}, {0, 0}, {40, 40}, {42, 42}, {41, 41}, {70, 71}, {90, 90}, {92, 92}, {0, 0},
        {125, 125}, {105, 105}, {65, 65}, {55, 55}, {25, 25}, {10, 11}, {123, 123}, {103, 103}, {53, 53}, {80, 81}, {0, 0},
    };

    // The largest edge a Metal texture may have.
    const int32_t kMaxTextureEdgeMetal = 16384;

    // Descriptor of a surface's texture; one reference owned by the caller.
    mtl::TextureDescriptor* CreateSurfaceTextureMetal(RenderSurfaceMetal* surface, int32_t dimension, uint32_t pixelFormat)
    {
        mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(GetMetalClass(kMTLTextureDescriptor));
        if (d == nullptr)
            return nullptr;
        // A cube ignores the sample count when the type is chosen. Otherwise two or more samples
        // select the multisample type.
        d->textureType = dimension == 4 ? mtl::kTextureTypeCube : surface->samples < 2 ? mtl::kTextureType2D : mtl::kTextureType2DMultisample;
        d->width = uint32_t(surface->width);
        d->height = uint32_t(surface->height);
        d->depth = 1;
        d->pixelFormat = pixelFormat;
        d->arrayLength = 1;
        d->mipmapLevelCount = (surface->createFlags & kMetalSurfaceHasMips) ? uint32_t(GetMipCount(surface->width, surface->height, 1)) : 1;
        d->sampleCount = uint32_t(std::min(surface->samples, 4));
        mtl::Release(surface->texture);
        surface->texture = mtl::Send(GetMetalState().device, &mtl::Device::NewTextureWithDescriptor, d);
        // The map entry takes its own reference, so the texture is then held by both the surface
        // and its ID.
        if (surface->texture != nullptr && surface->textureID != 0)
            RegisterTextureMetal(surface->textureID, surface->texture);
        // Returned so that the caller can copy it for a second texture of the same size: the
        // resolve texture of a colour surface or the stencil of a depth surface.
        return d;
    }

    void DestroySurfaceMetal(RenderSurfaceMetal* surface)
    {
        if (surface->textureID != 0)
        {
            // When the real device is a GfxDeviceMetal, this call already removes the entry, and
            // the one below then finds nothing and returns.
            GetRealGfxDevice().DeleteTexture(surface->textureID);
            UnregisterTextureMetal(surface->textureID);
        }
        mtl::Release(surface->texture);
        mtl::Release(surface->extra);
        surface->texture = surface->extra = nullptr;
        FreeRenderSurfaceMetal(surface);
    }
}

// Maps an engine format to its Metal format and reports which format the bytes must have. For
// format 3 it gives 70, or 71 with sRGB, and an upload format of 4. A format without a row gives 0
// and leaves the upload format equal to the input.
uint32_t GetMetalTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat)
{
    for (const FormatRow& row : kTextureFormats)
    {
        if (row.engine == format)
        {
            if (uploadFormat != nullptr)
                *uploadFormat = row.upload;
            return sRGB ? row.srgb : row.linear;
        }
    }
    if (uploadFormat != nullptr)
        *uploadFormat = format;
    return 0;
}

// An index outside the table gives 0, the same answer as a format that has no Metal counterpart.
uint32_t GetMetalRenderTextureFormat(int32_t format, bool sRGB)
{
    return format >= 0 && format < 22 ? kRenderFormats[format][sRGB ? 1 : 0] : 0;
}

int32_t GetReadbackFormatMetal(uint32_t pixelFormat)
{
    // The engine format whose bytes the Metal format holds. Reading any other format as BGRA32
    // would hand back its bytes as the wrong pixels, so those have no read-back format.
    switch (pixelFormat)
    {
        case 1: return kTexFormatAlpha8;
        case 25: return kTexFormatRHalf;
        case 40: return kTexFormatRGB565;
        case 42: return kTexFormatRGBA4444;
        case 55: return kTexFormatRFloat;
        case 65: return kTexFormatRGHalf;
        // The linear and sRGB variants store the same bytes, so both read back as one engine
        // format.
        case 70: case 71: return kTexFormatRGBA32;
        case 80: case 81: return kTexFormatBGRA32;
        case 105: return kTexFormatRGFloat;
        case 115: return kTexFormatRGBAHalf;
        case 125: return kTexFormatRGBAFloat;
        default: return -1;
    }
}

// The map's value is the entry's address. The result is null both without a map and for an ID
// whose stored value is 0.
TextureEntryMetal* FindTextureEntryMetal(TextureID id)
{
    return TextureIdMap::Exists() ? reinterpret_cast<TextureEntryMetal*>(TextureIdMap::Query(id)) : nullptr;
}

// Points the ID at a texture and takes a reference for the entry; the caller keeps its own.
// Without a texture-ID map nothing is registered.
void RegisterTextureMetal(TextureID id, mtl::Texture* texture)
{
    if (TextureEntryMetal* entry = FindTextureEntryMetal(id))
    {
        // The entry is reused rather than replaced, so the filter, wrap and aniso values from
        // SetTextureParams survive a change of texture.
        mtl::Assign(entry->texture, texture);
        return;
    }
    if (!TextureIdMap::Exists())
        return;
    TextureEntryMetal* entry = GetPool().Allocate();
    entry->texture = mtl::Retain(texture);
    TextureIdMap::Update(id, reinterpret_cast<intptr_t>(entry));
}

// Releases the entry's reference and gives the entry back to the pool. An unknown ID does nothing,
// so a second call is harmless.
void UnregisterTextureMetal(TextureID id)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(id);
    if (entry == nullptr)
        return;
    // This must come before Free, which overwrites the entry's first byte with a list index.
    mtl::Release(entry->texture);
    GetPool().Free(entry);
    TextureIdMap::Remove(id);
}

// The pointer is borrowed from the entry. A caller that keeps it beyond the next change to this ID
// must retain it.
mtl::Texture* GetTextureObjectMetal(TextureID id)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(id);
    return entry != nullptr ? entry->texture : nullptr;
}

void ReleaseTextureEntriesMetal()
{
    GetPool().ReleaseAllTextures();
}

size_t GetTextureEntryPoolBlockCount()
{
    return GetPool().GetBlockCount();
}

size_t GetTextureEntryPoolFreeCount()
{
    return GetPool().GetFreeCount();
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t)
{
    RegisterTextureMetal(texture, reinterpret_cast<mtl::Texture*>(nativeTexture));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    UnregisterTextureMetal(texture);
}

// Shared path of the 2D, cube and 3D uploads. It checks size and data, picks the Metal format,
// makes a texture if the present one does not fit, then writes each face, level and slice,
// converting where Metal needs another format. Dimension 3 is a volume, 4 a cube, and others are
// treated as 2D.
void GfxDeviceMetal::UploadTextureMetal(TextureID id, int32_t dimension, int32_t format, const uint8_t* data, int32_t dataSize, int32_t faceStride,
    int32_t width, int32_t height, int32_t depth, int32_t mipCount, int32_t colorSpace)
{
    if (width <= 0 || height <= 0 || depth <= 0 || width > kMaxTextureEdgeMetal || height > kMaxTextureEdgeMetal || depth > kMaxTextureEdgeMetal
        || mipCount < 1 || mipCount > GetMipCount(width, height, dimension == 3 ? depth : 1))
    {
        ErrorString(Format("Metal: texture %d upload refused: %dx%dx%d with %d mip levels", id, width, height, depth, mipCount));
        return;
    }
    int32_t uploadFormat = format;
    const uint32_t pixelFormat = GetMetalTextureFormat(format, colorSpace == 1, &uploadFormat);
    // Smallest edge that still gets a level of its own. Cubes in upload formats 32 and 33 use 16
    // instead of the format's block size.
    const int32_t block = dimension == 4 && (uploadFormat == 32 || uploadFormat == 33) ? 16 : GetTextureFormatBlockSize(uploadFormat);
    const int32_t small = GetMipCount(block, block, 1);
    // Drops the levels smaller than one block. A 256x256 texture with 9 levels and a block of 4
    // has small = 3, so 7 levels remain, from 256 down to 4. With a block of 16, small is 5 and 5
    // levels remain, down to 16. At least one level is kept.
    const int32_t levels = mipCount > small - 1 ? mipCount - small + 1 : 1;
    const int32_t faces = dimension == 4 ? 6 : 1;

    // The data must hold every level this upload reads, for every face.
    int64_t needed = 0;
    for (int32_t l = 0; l < levels; ++l)
        needed += GetMipLevelSize(std::max(width >> l, 1), std::max(height >> l, 1), format) * std::max(depth >> l, 1);
    // The last face needs its levels but no padding up to the stride. With a stride of 1024 and
    // 1000 bytes needed, the total is 5 * 1024 + 1000 = 6120. The stride is widened to 64 bits
    // first so that the product cannot overflow.
    const int64_t total = dimension == 4 ? int64_t(faceStride) * 5 + needed : needed;
    if (data == nullptr || dataSize < total || (dimension == 4 && faceStride < needed))
    {
        ErrorString(Format("Metal: texture %d upload refused: %d bytes given, %lld needed", id, dataSize, static_cast<long long>(total)));
        return;
    }

    mtl::Texture* texture = GetTextureObjectMetal(id);
    const uint32_t type = dimension == 3 ? mtl::kTextureType3D : dimension == 4 ? mtl::kTextureTypeCube : mtl::kTextureType2D;
    // A texture of another size, format, level count or kind is made again rather than written past.
    if (texture != nullptr && (texture->GetWidth() != uint32_t(width) || texture->GetHeight() != uint32_t(height) || texture->GetPixelFormat() != pixelFormat
        || texture->GetMipmapLevelCount() != uint32_t(levels) || texture->GetTextureType() != type || (dimension == 3 && texture->GetDepth() != uint32_t(depth))))
        texture = nullptr;
    if (texture == nullptr)
    {
        mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(GetMetalClass(kMTLTextureDescriptor));
        if (d != nullptr)
        {
            d->width = uint32_t(width);
            d->height = uint32_t(height);
            d->depth = uint32_t(depth);
            d->pixelFormat = pixelFormat;
            d->arrayLength = 1;
            d->mipmapLevelCount = uint32_t(levels);
            d->textureType = type;
        }
        texture = mtl::Send(m_Device, &mtl::Device::NewTextureWithDescriptor, d);
        mtl::Release(d);
        if (texture == nullptr)
        {
            // The ID loses its entry too, so a failed upload does not leave an older texture,
            // unfit for this data, bound to it.
            UnregisterTextureMetal(id);
            return;
        }
        RegisterTextureMetal(id, texture);
        mtl::Release(texture);
    }
    // Sized for one slice of level 0, the largest, and reused for all the smaller ones.
    const bool convert = uploadFormat != format;
    std::vector<uint8_t> temporary;
    if (convert)
        temporary.resize(size_t(GetMipLevelSize(width, height, uploadFormat)));
    const bool pvrtc = uploadFormat >= 30 && uploadFormat <= 33;
    for (int32_t f = 0; f < faces; ++f)
    {
        // Each face starts at its own stride, because the levels read may end before the face's
        // data does.
        const uint8_t* source = data + int64_t(f) * faceStride;
        for (int32_t l = 0; l < levels; ++l)
        {
            const int32_t w = std::max(width >> l, 1), h = std::max(height >> l, 1), d = std::max(depth >> l, 1);
            // Metal expects zero for both strides with PVRTC data. For the rest, the size of a
            // level of height 1 is the stride of one row.
            const size_t rowBytes = pvrtc ? 0 : size_t(GetMipLevelSize(w, 1, uploadFormat));
            const size_t imageBytes = pvrtc ? 0 : size_t(GetMipLevelSize(w, h, uploadFormat));
            for (int32_t z = 0; z < d; ++z)
            {
                const uint8_t* bytes = source;
                if (convert)
                {
                    BlitImage(ImageView(w, h, int32_t(GetRowBytes(w, uploadFormat)), uploadFormat, temporary.data()),
                        ImageView(w, h, int32_t(GetRowBytes(w, format)), format, const_cast<uint8_t*>(source)), kImageBlitCopy);
                    bytes = temporary.data();
                }
                texture->ReplaceRegion(mtl::MakeRegion(0, 0, uint32_t(z), uint32_t(w), uint32_t(h), 1), uint32_t(l), uint32_t(f), bytes, rowBytes, imageBytes);
                // Advances by the size in the source format, not the upload format, since the
                // input is still unconverted. A volume of depth 4 with 3 levels takes 4 + 2 + 1 =
                // 7 such steps.
                source += GetMipLevelSize(w, h, format);
            }
        }
    }
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
    int32_t format, int32_t mipCount, uint32_t, int32_t, int32_t colorSpace)
{
    // An empty texture is skipped silently here, whereas UploadTextureMetal would log an error.
    if (width != 0 && height != 0)
        UploadTextureMetal(texture, dimension, format, data, dataSize, 0, width, height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size, int32_t format,
    int32_t mipCount, uint32_t, int32_t colorSpace)
{
    UploadTextureMetal(texture, 4, format, data, dataSize, faceDataSize, size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth,
    int32_t format, int32_t mipCount, uint32_t)
{
    // Colour space 0 selects the linear column, so volumes are never created as sRGB through this
    // call.
    UploadTextureMetal(texture, 3, format, data, dataSize, 0, width, height, depth, mipCount, 0);
}

// Writes a rectangle into one level of an existing texture and never creates one. An ID without a
// texture is ignored, while bad arguments are logged.
void GfxDeviceMetal::UploadTextureSubData2D(TextureID id, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
    int32_t width, int32_t height, int32_t format, int32_t colorSpace)
{
    mtl::Texture* texture = GetTextureObjectMetal(id);
    if (texture == nullptr)
        return;
    int32_t uploadFormat = format;
    const uint32_t pixelFormat = GetMetalTextureFormat(format, colorSpace == 1, &uploadFormat);
    const int64_t needed = GetMipLevelSize(width, height, format);
    if (data == nullptr || width <= 0 || height <= 0 || dataSize < needed || mipLevel < 0 || uint32_t(mipLevel) >= texture->GetMipmapLevelCount())
    {
        ErrorString(Format("Metal: sub-upload into texture %d refused (%d bytes for %dx%d at level %d)", id, dataSize, width, height, mipLevel));
        return;
    }
    // The data is converted to the texture's own format, and written into the level it names.
    std::vector<uint8_t> converted;
    const uint8_t* bytes = data;
    int32_t rowFormat = format;
    // The bytes go up untouched only if the Metal format matches, colour space included, and the
    // format needs no conversion. Format 3 into a texture of format 70 matches but uploads as 4,
    // so it is converted.
    if (pixelFormat != texture->GetPixelFormat() || uploadFormat != format)
    {
        rowFormat = -1;
        for (const FormatRow& row : kTextureFormats)
        {
            if (row.linear == texture->GetPixelFormat() || row.srgb == texture->GetPixelFormat())
            {
                rowFormat = row.upload;
                break;
            }
        }
        // No row means the texture's Metal format is not an upload format, such as 90 from the
        // render table. Block-compressed data cannot go through this pixel conversion on either
        // side.
        if (rowFormat < 0 || IsCompressedTextureFormat(rowFormat) || IsCompressedTextureFormat(format))
        {
            ErrorString(Format("Metal: sub-upload into texture %d refused: format %d cannot be converted to the texture's", id, format));
            return;
        }
        converted.resize(size_t(GetMipLevelSize(width, height, rowFormat)));
        BlitImage(ImageView(width, height, int32_t(GetRowBytes(width, rowFormat)), rowFormat, converted.data()),
            ImageView(width, height, int32_t(GetRowBytes(width, format)), format, const_cast<uint8_t*>(data)), kImageBlitCopy);
        bytes = converted.data();
    }
    // The stride follows the format of the bytes actually passed, which after a conversion is the
    // texture's and not the caller's.
    texture->ReplaceRegion(mtl::MakeRegion(uint32_t(x), uint32_t(y), 0, uint32_t(width), uint32_t(height), 1), uint32_t(mipLevel), bytes, size_t(GetRowBytes(width, rowFormat)));
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    UnregisterTextureMetal(texture);
}

// Stores the settings in the entry without touching the Metal texture. Each value is cut to one
// byte. Bit 0 of the flags records whether there are mips, and the other bits are kept.
void GfxDeviceMetal::SetTextureParams(TextureID texture, int32_t, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel, float, bool hasMipMaps, int32_t)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(texture);
    if (entry == nullptr)
        return;
    entry->filter = uint8_t(filterMode);
    entry->wrap = uint8_t(wrapMode);
    entry->aniso = uint8_t(anisoLevel);
    entry->flags = hasMipMaps ? uint8_t(entry->flags | 1) : uint8_t(entry->flags & ~1);
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return reinterpret_cast<intptr_t>(GetTextureObjectMetal(texture));
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    if (mtl::Texture* t = GetTextureObjectMetal(texture); t != nullptr && name != nullptr)
        t->SetLabel(name);
}

// Makes a blank surface without size or texture, to be filled by CopyRenderSurface and freed by
// DeallocRenderSurface.
RenderSurfaceBase* GfxDeviceMetal::AllocRenderSurface(bool)
{
    return InitRenderSurfaceMetal(nullptr, false, 0, 0, {0, 0, 1, false});
}

void GfxDeviceMetal::CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    RenderSurfaceMetal* d = AsMetal(destination);
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(source);
    // Copies the base part alone. The two texture pointers go through Assign so that each surface
    // holds its own references and both can be released independently.
    static_cast<RenderSurfaceBase&>(*d) = static_cast<const RenderSurfaceBase&>(*s);
    mtl::Assign(d->texture, s->texture);
    mtl::Assign(d->extra, s->extra);
}

// Drops this surface's references and memory but leaves the texture ID registered, unlike
// DestroySurfaceMetal.
void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal* s = AsMetal(surface);
    mtl::Release(s->texture);
    mtl::Release(s->extra);
    FreeRenderSurfaceMetal(s);
}

// Fills a surface from the description, allocating one if none is given. It creates no Metal
// texture.
RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* surface, bool isColor, TextureID texture, uint32_t createFlags, const RenderSurfaceMetalDesc& desc)
{
    if (surface == nullptr)
    {
        surface = static_cast<RenderSurfaceMetal*>(ORVIX_MALLOC_ALIGNED(kMemGfxDevice, sizeof(RenderSurfaceMetal), 16));
        // No constructor runs on this memory, so zeroing gives the texture pointers the null value
        // that later Assign and Release calls rely on.
        std::memset(static_cast<void*>(surface), 0, sizeof(RenderSurfaceMetal));
    }
    static_cast<RenderSurfaceBase&>(*surface) = RenderSurfaceBase();
    surface->isColor = isColor;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->isBackBuffer = desc.isBackBuffer;
    // A record-only surface carries size and kind but no texture ID, and its other flags are
    // dropped. The create functions test this flag and return before making textures.
    if (createFlags & kMetalSurfaceRecordOnly)
    {
        surface->samples = 1;
        surface->createFlags = kMetalSurfaceRecordOnly;
        return surface;
    }
    // Requests are forced into 1 to 4: 0 becomes 1 and 8 becomes 4.
    surface->samples = std::clamp(desc.samples, 1, 4);
    surface->createFlags = createFlags;
    surface->textureID = texture;
    return surface;
}

// Swaps the surface's texture and keeps its ID in step. The first non-null texture creates an ID.
// A null one leaves an existing ID registered but empty.
TextureID SetSurfaceTextureMetal(RenderSurfaceMetal* surface, mtl::Texture* texture)
{
    if (surface == nullptr)
        return 0;
    mtl::Assign(surface->texture, texture);
    if (surface->textureID == 0 && texture != nullptr)
        surface->textureID = GetRealGfxDevice().CreateTextureID();
    if (surface->textureID != 0)
        RegisterTextureMetal(surface->textureID, texture);
    return surface->textureID;
}

void FreeRenderSurfaceMetal(RenderSurfaceMetal* surface)
{
    if (surface != nullptr)
        ORVIX_FREE(kMemGfxDevice, surface);
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t,
    int32_t dimension, int32_t format, uint32_t createFlags)
{
    const uint32_t pixelFormat = GetMetalRenderTextureFormat(format, (createFlags & kMetalSurfaceSRGB) != 0);
    RenderSurfaceMetal* s = InitRenderSurfaceMetal(nullptr, true, texture, createFlags, {width, height, samples, false});
    if (s->createFlags & kMetalSurfaceRecordOnly)
        return s;
    mtl::TextureDescriptor* d = CreateSurfaceTextureMetal(s, dimension, pixelFormat);
    // Rendering goes to the multisampled texture, and extra is its single-sampled partner of the
    // same size and format, which ResolveColorSurface hands on.
    if (d != nullptr && s->samples > 1)
    {
        mtl::TextureDescriptor* single = d->Copy();
        single->sampleCount = 1;
        single->textureType = mtl::kTextureType2D;
        s->extra = mtl::Send(m_Device, &mtl::Device::NewTextureWithDescriptor, single);
        mtl::Release(single);
    }
    mtl::Release(d);
    return s;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t dimension,
    int32_t depthFormat, uint32_t createFlags)
{
    RenderSurfaceMetal* s = InitRenderSurfaceMetal(nullptr, false, texture, createFlags, {width, height, samples, false});
    if (s->createFlags & kMetalSurfaceRecordOnly)
        return s;
    mtl::TextureDescriptor* d = CreateSurfaceTextureMetal(s, dimension, depthFormat != 0 ? mtl::kPixelFormatDepth32Float : 0u);
    // Depth and stencil live in two separate textures. The copied descriptor gives the stencil in
    // extra the same size and sample count as the depth.
    if (d != nullptr && depthFormat == 2)
    {
        mtl::TextureDescriptor* stencil = d->Copy();
        stencil->pixelFormat = mtl::kPixelFormatStencil8;
        s->extra = mtl::Send(m_Device, &mtl::Device::NewTextureWithDescriptor, stencil);
        mtl::Release(stencil);
    }
    mtl::Release(d);
    return s;
}

// Back buffers are left alone and their handle stays valid. For other surfaces the caller's handle
// is cleared, so it cannot be used after the memory is gone.
void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr || surface->isBackBuffer)
        return;
    DestroySurfaceMetal(AsMetal(surface));
    surface = nullptr;
}

// Copies no pixels: the destination drops its texture and shares the source's extra. Its ID is
// then registered again, or lookups would still return the old texture.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    RenderSurfaceMetal* d = AsMetal(destination);
    mtl::Assign(d->texture, AsMetal(source)->extra);
    if (d->textureID != 0)
        RegisterTextureMetal(d->textureID, d->texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface != nullptr)
        surface->loadState = 2;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    RenderSurfaceMetal* s = AsMetal(surface);
    // Record-only surfaces are skipped because the create functions give them no textures to
    // label.
    if (s == nullptr || name == nullptr || (s->createFlags & kMetalSurfaceRecordOnly))
        return;
    mtl::Send(s->texture, &mtl::Texture::SetLabel, std::string(name));
    mtl::Send(s->extra, &mtl::Texture::SetLabel, std::string(name));
}
