// The temporary render textures one holder (a rendering command buffer) takes from the render-buffer
// manager while it executes: kept in the order taken, found again by their property name ID, and
// handed back in that order after the camera has rendered. With the holders' atomic count that
// decides which of them destroys the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class RenderTexture;

struct TemporaryRenderBuffer
{
    int32_t nameID;
    RenderTexture* texture;
};

class TemporaryRenderBufferList
{
public:
    TemporaryRenderBufferList() = default;
    // Frees the storage only: textures still listed are not handed back (every camera render has
    // released them already).
    ~TemporaryRenderBufferList() = default;
    TemporaryRenderBufferList(const TemporaryRenderBufferList&) = delete;
    TemporaryRenderBufferList& operator=(const TemporaryRenderBufferList&) = delete;

    void Add(int32_t nameID, RenderTexture* texture);
    // The texture taken under the name, the latest when there are several; null when none.
    RenderTexture* Find(int32_t nameID) const;
    // Takes the latest entry of the name off the list (the others keep their order) and answers its
    // texture, which the caller hands back; null when none.
    RenderTexture* Remove(int32_t nameID);

    // Hands every texture back to the render-buffer manager in the order taken, then frees the
    // storage (size and capacity 0). An empty list keeps its storage. A texture the manager did not
    // lend is reported by the manager and the release goes on with the next.
    void ReleaseTemporaries();

    size_t GetSize() const { return m_Entries.size(); }
    size_t GetCapacity() const { return m_Entries.capacity(); }
    const TemporaryRenderBuffer& GetEntry(size_t index) const { return m_Entries[index]; }

private:
    std::vector<TemporaryRenderBuffer, LabelAllocator<TemporaryRenderBuffer, kMemTexture>> m_Entries;
};

// The number of holders of a shared buffer, changed by atomic adds with full barriers: it starts
// at one holder, and the holder whose Release brings it to 0 destroys the buffer.
class HolderCount
{
public:
    void Retain();
    // True for exactly one caller: the one that dropped the last hold.
    bool Release();
    int32_t Get() const;

private:
    volatile int32_t m_Count = 1;
};
