// The video texture cache: textures that a pixel buffer's BGRA rows are uploaded into, for the video
// player and camera capture. On OpenGL ES a small pool of textures of the main context (uploaded as
// BGRA where the context has GL_EXT_texture_format_BGRA8888, else swizzled to RGBA on the CPU); on
// Metal recorder textures of pixel format BGRA8Unorm. A cache texture in use keeps its texture; a
// flush returns the textures nothing uses any more to the pool. Main thread, with the renderer's
// context current.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Host/HostPixelBuffer.h"

struct VideoTextureCache;
struct VideoCacheTexture;

// The cache for the selected renderer (OpenGL ES 2 or 3, or Metal); null with a logged
// "Error at CVOpenGLESTextureCacheCreate: %d" when there is no renderer to make textures for.
VideoTextureCache* MakeVideoTextureCache();
// Plane 0 of the pixel buffer as a texture of width x height; null with a logged
// "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" for a missing buffer, a size that is
// not the buffer's or one above the device's texture limit.
VideoCacheTexture* MakeCacheTextureFromImage(VideoTextureCache* cache, const HostPixelBufferRef& image, int32_t width, int32_t height);
// The GL texture name or the Metal texture (as an integer); 0 for none.
intptr_t TextureOfCacheTexture(const VideoCacheTexture* texture);
// The cache texture is no longer used; its texture goes back to the pool at the next flush.
void ReleaseCacheTexture(VideoCacheTexture* texture);
void FlushVideoTextureCache(VideoTextureCache* cache);
// Deletes the pool's textures; cache textures still held keep nothing valid.
void ReleaseVideoTextureCache(VideoTextureCache* cache);

// How many textures the cache holds (in use or free) and how many are free (tests).
size_t GetVideoTextureCachePoolSize(const VideoTextureCache* cache);
size_t GetVideoTextureCacheFreeCount(const VideoTextureCache* cache);
