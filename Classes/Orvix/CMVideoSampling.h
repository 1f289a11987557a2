// The video sampling state the video player and camera capture share: a texture cache, the cache
// texture of the last frame and that frame's pixel buffer, and the operations that turn a sample
// buffer into a texture of the renderer. Main thread.
#pragma once

#include <cstdint>

#include "Classes/Orvix/VideoTextureCache.h"
#include "Platform/Host/HostPixelBuffer.h"

struct CMVideoSampling
{
    VideoTextureCache* cvTextureCache = nullptr;
    VideoCacheTexture* cvTextureCacheTexture = nullptr;
    HostPixelBufferRef cvImageBuffer;
};

// Clears the three fields and makes the cache.
void InitVideoSampling(CMVideoSampling* sampling);
// Releases the image buffer, the cache texture and the cache, in this order.
void ReleaseVideoSampling(CMVideoSampling* sampling);
// The texture for the sample's image (0 when none could be made); its size goes to the outputs.
intptr_t SampleVideoFrame(CMVideoSampling* sampling, const HostSampleBuffer& sample, int32_t* outWidth, int32_t* outHeight);
// The texture of the current cache texture (0 for none).
intptr_t LastSampledVideoTexture(const CMVideoSampling* sampling);
