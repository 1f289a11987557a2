// The pool of temporary render textures: callers borrow a texture of a size and format for a
// while and give it back; given-back textures are kept for reuse and destroyed once they have gone
// unused for a number of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

// One temporary render texture the pool owns. The GPU surface is made by the graphics device when
// the texture is first drawn into; the pool keeps the description and the bookkeeping.
struct TemporaryRenderTexture
{
    int32_t width;
    int32_t height;
    int32_t depthBits;
    int32_t format;
    int32_t antiAliasing;
    // The frame it was last borrowed or given back in.
    int32_t lastUsedFrame;
    bool inUse;
    // Unique for the pool's life, so a stale handle is never mistaken for a newer texture.
    int32_t id;
};

class RenderBufferManager
{
public:
    typedef int32_t (*FrameCountQuery)();

    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // A free texture of exactly that description is reused, else a new one is made. Sizes below 1
    // and anti-aliasing other than 1, 2, 4 or 8 are refused with a logged error (null).
    TemporaryRenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t antiAliasing);
    // Gives a borrowed texture back; null, a texture the pool does not own and a texture already
    // given back are logged errors that change nothing.
    void ReleaseTempBuffer(TemporaryRenderTexture* texture);

    // Destroys the free textures not used for more than framesToKeep frames; 0 destroys every
    // free one. Borrowed textures are never destroyed here.
    void GarbageCollect(int32_t framesToKeep);
    // Gives back every borrowed texture and destroys every texture of the pool.
    void ReleaseAllTemporaryBuffers();

    size_t GetTextureCount() const { return m_Textures.size(); }
    size_t GetFreeTextureCount() const;
    bool Owns(const TemporaryRenderTexture* texture) const;

    // The frame numbers "last used" refers to; the default reads the time manager's frame count
    // (0 while there is none).
    void SetFrameCountQuery(FrameCountQuery query);
    int32_t GetCurrentFrame() const;

private:
    typedef std::vector<TemporaryRenderTexture*, LabelAllocator<TemporaryRenderTexture*, kMemTexture>> TextureArray;

    void DestroyTexture(size_t index);

    TextureArray m_Textures;
    FrameCountQuery m_FrameCountQuery;
    int32_t m_NextID;
};

// The engine-wide pool: made at engine start without graphics, destroyed at clean-up. Creating it
// twice keeps the first one.
void CreateRenderBufferManager();
void DestroyRenderBufferManager();
// Null before CreateRenderBufferManager and after DestroyRenderBufferManager.
RenderBufferManager* GetRenderBufferManagerPtr();
RenderBufferManager& GetRenderBufferManager();
