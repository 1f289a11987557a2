// The video texture cache's pool on OpenGL ES and its recorder textures on Metal.
#include "Classes/Orvix/VideoTextureCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"

// Pixel buffers are copied into textures that come from a reusable pool and are handed out as
// small records. MakeCacheTextureFromImage picks a pool entry by size, uploads through the GLES or
// the Metal path and stores the entry's index in the record. Releasing a record only marks it; the
// flush deletes marked records and frees their entries for later images of the same size, so
// without flushes the pool keeps growing. Pool textures are deleted only with the whole cache. GLF
// looks up a GL function through whatever GLESEntryPoints variable is named api where it is used.
#define GLF(name) reinterpret_cast<decltype(&::name)>(api.GetFunction(kGLES_##name))

namespace
{
    // Both codes appear only in the logged line; the caller just gets null.
    const int kCacheCreateFailed = -6660;
    const int kTextureCreateFailed = -6661;
#ifndef GL_BGRA_EXT
    const GLenum GL_BGRA_EXT = 0x80E1;
#endif

    // One texture of a fixed size. texture holds a GL name or an mtl::Texture pointer, depending
    // on the cache's api, and is 0 until an upload creates it.
    struct PoolEntry
    {
        intptr_t texture = 0;
        int32_t width = 0;
        int32_t height = 0;
        // Held by a cache texture, or released but not flushed yet.
        bool busy = false;
    };
}

// The caller's handle. It keeps an index, not a pointer into the pool, because growing the vector
// may move the entries. cache becomes null when the cache is deleted before the handle.
struct VideoCacheTexture
{
    VideoTextureCache* cache = nullptr;
    size_t entry = 0;
    bool released = false;
};

struct VideoTextureCache
{
    int api = 0;
    bool bgraUploads = false;
    int32_t maxTextureSize = 0;
    std::vector<PoolEntry> pool;
    // Records handed out and not flushed yet, including those already marked as released.
    std::vector<VideoCacheTexture*> live;
    // The swizzled rows when the context cannot take BGRA.
    std::vector<uint8_t> scratch;
};

namespace
{
    // Takes a free texture of the size, or makes one; answers its index in the pool.
    size_t TakeEntry(VideoTextureCache& cache, int32_t width, int32_t height, bool& fresh)
    {
        // The size must match exactly, as a reused texture is overwritten whole and never resized:
        // a free 640x480 entry does not serve a 640x360 image.
        for (size_t i = 0; i < cache.pool.size(); ++i)
        {
            PoolEntry& entry = cache.pool[i];
            if (!entry.busy && entry.width == width && entry.height == height)
            {
                entry.busy = true;
                fresh = false;
                return i;
            }
        }
        // The entry starts busy with texture 0, which tells the upload to create one. This may
        // move the pool, so references into it must be taken after this call.
        cache.pool.push_back(PoolEntry { 0, width, height, true });
        fresh = true;
        return cache.pool.size() - 1;
    }

    bool UploadGLES(VideoTextureCache& cache, PoolEntry& entry, bool fresh, const HostPixelBuffer& image)
    {
        GLESEntryPoints* table = GetGLESEntryPoints();
        if (table == nullptr)
            return false;
        GLESEntryPoints& api = *table;
        if (entry.texture == 0)
        {
            GLuint name = 0;
            GLF(glGenTextures)(1, &name);
            CheckGLESError(__FILE__, __LINE__);
            entry.texture = intptr_t(name);
        }
        // The former binding is put back below whether or not the upload worked. A return added in
        // between would leave this texture bound for the renderer.
        const GLESEntryPoints::TextureUnit previous = api.BindTextureForEdit(uint32_t(entry.texture), 2);
        const uint8_t* pixels = image.bytes.data();
        GLenum format = GL_BGRA_EXT;
        if (!cache.bgraUploads)
        {
            // RGBA rows of our own: the context takes no BGRA.
            cache.scratch.resize(size_t(image.width) * image.height * 4);
            image.CopyAsRGBA(cache.scratch.data());
            pixels = cache.scratch.data();
            format = GL_RGBA;
        }
        else if (image.bytesPerRow != size_t(image.width) * 4)
        {
            // Core OpenGL ES 2 has no row length setting for uploads, so padded rows are packed
            // first. At width 100 a row needs 400 bytes; with 448 bytes per row the last 48 of
            // each are dropped.
            cache.scratch.resize(size_t(image.width) * image.height * 4);
            for (int32_t y = 0; y < image.height; ++y)
                std::copy(image.Row(y), image.Row(y) + size_t(image.width) * 4, cache.scratch.data() + size_t(y) * image.width * 4);
            pixels = cache.scratch.data();
        }
        // Rows are width * 4 bytes in each of the cases above, so an alignment of 4 adds no
        // padding.
        GLF(glPixelStorei)(GL_UNPACK_ALIGNMENT, 4);
        // BGRA texture storage is only BGRA internally on ES; RGBA storage takes the swizzled rows.
        const GLint internalFormat = cache.bgraUploads ? GLint(GL_BGRA_EXT) : GLint(GL_RGBA);
        // Only a fresh entry allocates storage; a later image of the same size replaces the pixels
        // in place.
        if (fresh)
            GLF(glTexImage2D)(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, format, GL_UNSIGNED_BYTE, pixels);
        else
            GLF(glTexSubImage2D)(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, format, GL_UNSIGNED_BYTE, pixels);
        // Read before the binding is restored, so an error from the restore does not count as a
        // failed upload.
        const GLenum error = GLF(glGetError)();
        api.RestoreTextureAfterEdit(previous);
        return error == GL_NO_ERROR;
    }

    bool UploadMetal(PoolEntry& entry, const HostPixelBuffer& image)
    {
        // No fresh flag is needed here: the texture is created once, and both new and reused
        // entries then take the same copy.
        if (entry.texture == 0)
        {
            mtl::TextureDescriptor descriptor;
            descriptor.pixelFormat = mtl::kPixelFormatBGRA8Unorm;
            descriptor.width = uint32_t(image.width);
            descriptor.height = uint32_t(image.height);
            entry.texture = reinterpret_cast<intptr_t>(new mtl::Texture(descriptor));
        }
        // Metal is given the stride, so padded rows need no packing, and the BGRA format matches
        // the buffer without a swizzle.
        reinterpret_cast<mtl::Texture*>(entry.texture)
            ->ReplaceRegion(mtl::MakeRegion(0, 0, 0, uint32_t(image.width), uint32_t(image.height), 1), 0, 0, image.bytes.data(), image.bytesPerRow, 0);
        return true;
    }

    void DeleteTexture(int api, intptr_t texture)
    {
        // An entry has no texture if its upload gave up before creating one.
        if (texture == 0)
            return;
        if (api == apiMetal)
        {
            mtl::Release(reinterpret_cast<mtl::Texture*>(texture));
            return;
        }
        if (GLESEntryPoints* table = GetGLESEntryPoints())
        {
            // This api hides the parameter on purpose of the macro: GLF expands to a use of that
            // name and needs the entry points, not the number.
            GLESEntryPoints& api = *table;
            const GLuint name = GLuint(texture);
            GLF(glDeleteTextures)(1, &name);
        }
    }
}

VideoTextureCache* MakeVideoTextureCache()
{
    const int api = GetDisplayRenderingAPI();
    GLESEntryPoints* table = GetGLESEntryPoints();
    // Metal does without the GL entry points; the two GLES versions cannot work without them.
    if (api != apiMetal && ((api != apiOpenGLES2 && api != apiOpenGLES3) || table == nullptr))
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", kCacheCreateFailed);
        return nullptr;
    }
    VideoTextureCache* cache = new VideoTextureCache();
    cache->api = api;
    if (api == apiMetal)
    {
        cache->maxTextureSize = 16384;
        return cache;
    }
    GLESEntryPoints& gl = *table;
    cache->bgraUploads = gl.HasExtension("GL_EXT_texture_format_BGRA8888");
    GLint maxSize = 0;
    // GLF does not fit here, as api is the renderer number in this function.
    reinterpret_cast<decltype(&::glGetIntegerv)>(gl.GetFunction(kGLES_glGetIntegerv))(GL_MAX_TEXTURE_SIZE, &maxSize);
    // maxSize is still 0 if the query wrote nothing, and 2048 is then the limit.
    cache->maxTextureSize = maxSize > 0 ? maxSize : 2048;
    return cache;
}

VideoCacheTexture* MakeCacheTextureFromImage(VideoTextureCache* cache, const HostPixelBufferRef& image, int32_t width, int32_t height)
{
    // The order matters: the pointers are tested before they are read, and the sizes are known to
    // be positive before they are cast to size_t. The last two tests keep the upload's reads
    // inside the buffer. For 100 x 50 at 448 bytes per row, 448 covers the 400 needed and bytes
    // must hold at least 22400.
    const bool usable = cache != nullptr && image != nullptr && width > 0 && height > 0 && image->width == width &&
        image->height == height && width <= cache->maxTextureSize && height <= cache->maxTextureSize &&
        image->bytesPerRow >= size_t(width) * 4 && image->bytes.size() >= image->bytesPerRow * size_t(height);
    if (!usable)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kTextureCreateFailed);
        return nullptr;
    }
    bool fresh = false;
    const size_t index = TakeEntry(*cache, width, height, fresh);
    PoolEntry& entry = cache->pool[index];
    const bool uploaded = cache->api == apiMetal ? UploadMetal(entry, *image) : UploadGLES(*cache, entry, fresh, *image);
    if (!uploaded)
    {
        // No record refers to the entry yet, so a flush could not free it.
        entry.busy = false;
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kTextureCreateFailed);
        return nullptr;
    }
    VideoCacheTexture* texture = new VideoCacheTexture { cache, index, false };
    cache->live.push_back(texture);
    return texture;
}

intptr_t TextureOfCacheTexture(const VideoCacheTexture* texture)
{
    // A record that outlived its cache answers 0 as well.
    if (texture == nullptr || texture->cache == nullptr)
        return 0;
    return texture->cache->pool[texture->entry].texture;
}

void ReleaseCacheTexture(VideoCacheTexture* texture)
{
    if (texture == nullptr)
        return;
    // The live list went with the cache, so no flush will reach this record and it is deleted at
    // once.
    if (texture->cache == nullptr)
    {
        delete texture;
        return;
    }
    // The record and its texture stay valid until the next flush, and marking twice before then
    // changes nothing. After that flush the pointer is dangling.
    texture->released = true;
}

void FlushVideoTextureCache(VideoTextureCache* cache)
{
    if (cache == nullptr)
        return;
    // Records to keep are collected and swapped in afterwards, because erasing from live would
    // upset the loop over it.
    std::vector<VideoCacheTexture*> kept;
    for (VideoCacheTexture* texture : cache->live)
    {
        if (!texture->released)
        {
            kept.push_back(texture);
            continue;
        }
        // The texture itself stays in the pool with its old pixels until an image of the same size
        // takes it.
        cache->pool[texture->entry].busy = false;
        delete texture;
    }
    cache->live.swap(kept);
}

void ReleaseVideoTextureCache(VideoTextureCache* cache)
{
    if (cache == nullptr)
        return;
    // Released records are deleted now, as no flush will follow. Held ones are only detached:
    // their holder must still call ReleaseCacheTexture, which then deletes them.
    for (VideoCacheTexture* texture : cache->live)
    {
        if (texture->released)
            delete texture;
        else
            texture->cache = nullptr;
    }
    // Busy entries are deleted too, so a texture value fetched earlier by a holder is no longer
    // valid.
    for (const PoolEntry& entry : cache->pool)
        DeleteTexture(cache->api, entry.texture);
    delete cache;
}

size_t GetVideoTextureCachePoolSize(const VideoTextureCache* cache)
{
    return cache != nullptr ? cache->pool.size() : 0;
}

size_t GetVideoTextureCacheFreeCount(const VideoTextureCache* cache)
{
    // Released records count as busy until the flush. With three textures made and one released
    // the answer is 0, and after a flush it is 1.
    size_t count = 0;
    if (cache != nullptr)
    {
        for (const PoolEntry& entry : cache->pool)
            count += entry.busy ? 0 : 1;
    }
    return count;
}
