// The pool of temporary render textures: callers borrow a render texture of a size and format for a
// while and give it back; given-back textures keep their surfaces for the next request of the same
// parameters and are destroyed once they have gone unused for a number of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Core/Memory/LabelAllocator.h"

class RenderTexture;

// Request flags of GetTempBuffer.
enum TempBufferFlags : uint32_t
{
    kTempBufferCubeMap = 1,
    // The surfaces are made on first use; a reused texture's contents are discarded.
    kTempBufferDontCreate = 2,
    kTempBufferDepthSurfaceOption = 4,
};

// Read/write modes of GetTempBuffer.
enum TempBufferReadWrite
{
    kTempBufferReadWriteDefault = 0,
    kTempBufferReadWriteLinear = 1,
    kTempBufferReadWriteSRGB = 2,
};

class RenderBufferManager
{
public:
    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Made during engine start-up; CleanupClass frees the bookkeeping at shut-down (Cleanup has
    // destroyed the textures by then). Initialising twice keeps the first instance.
    static void InitializeClass();
    static void CleanupClass();

    // A width or height below 1 makes the size the current camera's pixel size divided by -value
    // (by 1 for 0). Null for an invalid request, and for a texture whose surfaces could not be
    // made: drawing into it would land on the screen.
    RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
        int32_t readWrite, int32_t antiAliasing);
    // Null is ignored; a texture that is not a borrowed temporary is a logged error.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame and destroys the free textures released more than framesToKeep frames ago.
    void GarbageCollect(int32_t framesToKeep);
    // Destroys every temporary texture, borrowed or free.
    void Cleanup();

    size_t GetFreeCount() const { return m_FreeCount; }
    size_t GetTakenCount() const { return m_Taken.size(); }
    int32_t GetFrame() const { return m_Frame; }

private:
    struct FreeEntry;
    void Unlink(FreeEntry* entry);

    // Oldest release first.
    FreeEntry* m_FreeHead = nullptr;
    FreeEntry* m_FreeTail = nullptr;
    size_t m_FreeCount = 0;
    std::set<int32_t, std::less<int32_t>, LabelAllocator<int32_t, kMemTexture>> m_Taken;
    int32_t m_TempBufferCounter = 0;
    int32_t m_Frame = 0;
};

// Null before InitializeClass and after CleanupClass.
RenderBufferManager* GetRenderBufferManagerPtr();
RenderBufferManager& GetRenderBufferManager();
