// Turning sample buffers into textures through the video texture cache.
#include "Classes/Orvix/CMVideoSampling.h"

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"

namespace
{
    // Linear filtering and clamped edges, as a video frame is drawn.
    void SetVideoSamplingParameters(intptr_t texture)
    {
        GLESEntryPoints* table = GetGLESEntryPoints();
        // Texture 0 stands for no texture made; in OpenGL ES it names the default texture, whose
        // parameters must stay as they are.
        if (table == nullptr || texture == 0)
            return;
        GLESEntryPoints& api = *table;
        // The previous binding is handed back at the end, so no return may come between the two
        // calls.
        const GLESEntryPoints::TextureUnit previous = api.BindTextureForEdit(uint32_t(texture), 2);
        CheckGLESError(__FILE__, __LINE__);
        auto parameter = reinterpret_cast<decltype(&::glTexParameteri)>(api.GetFunction(kGLES_glTexParameteri));
        parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CheckGLESError(__FILE__, __LINE__);
        // The default minifying filter reads mipmaps, which would leave a texture with a single
        // level incomplete.
        parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CheckGLESError(__FILE__, __LINE__);
        // ES 2 treats a texture whose size is not a power of two, such as 1280x720, as incomplete
        // unless both directions clamp.
        parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CheckGLESError(__FILE__, __LINE__);
        parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CheckGLESError(__FILE__, __LINE__);
        api.RestoreTextureAfterEdit(previous);
        CheckGLESError(__FILE__, __LINE__);
    }
}

// Overwrites the pointers without releasing them, so a state already in use must go through
// ReleaseVideoSampling first.
void InitVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvTextureCache = MakeVideoTextureCache();
}

void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    ReleaseCacheTexture(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    ReleaseVideoTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

intptr_t SampleVideoFrame(CMVideoSampling* sampling, const HostSampleBuffer& sample, int32_t* outWidth, int32_t* outHeight)
{
    // Keeps the frame's image in the state until the next sample or release; a sample without an
    // image clears it and reports 0x0.
    sampling->cvImageBuffer = sample.image;
    *outWidth = sample.image != nullptr ? sample.image->width : 0;
    *outHeight = sample.image != nullptr ? sample.image->height : 0;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        // The id returned for the previous frame must not be used past this point. The first frame
        // has nothing to release and skips the flush.
        ReleaseCacheTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushVideoTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture = MakeCacheTextureFromImage(sampling->cvTextureCache, sampling->cvImageBuffer, *outWidth, *outHeight);
    const intptr_t texture = TextureOfCacheTexture(sampling->cvTextureCacheTexture);
    const int api = GetDisplayRenderingAPI();
    // With Metal the value is no OpenGL ES texture name, so these calls must not see it.
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        SetVideoSamplingParameters(texture);
    return texture;
}

intptr_t LastSampledVideoTexture(const CMVideoSampling* sampling)
{
    return TextureOfCacheTexture(sampling->cvTextureCacheTexture);
}
