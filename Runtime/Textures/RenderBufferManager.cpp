// The temporary render-texture pool and its engine-wide instance.
#include "Runtime/Textures/RenderBufferManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"

namespace
{
    RenderBufferManager* s_RenderBufferManager = nullptr;

    int32_t TimeManagerFrameCount()
    {
        const TimeManager* timeManager = GetTimeManagerPtr();
        return timeManager != nullptr ? timeManager->GetFrameCount() : 0;
    }

    bool IsValidAntiAliasing(int32_t antiAliasing)
    {
        return antiAliasing == 1 || antiAliasing == 2 || antiAliasing == 4 || antiAliasing == 8;
    }
}

RenderBufferManager::RenderBufferManager()
    : m_FrameCountQuery(&TimeManagerFrameCount)
    , m_NextID(1)
{
}

RenderBufferManager::~RenderBufferManager()
{
    ReleaseAllTemporaryBuffers();
}

TemporaryRenderTexture* RenderBufferManager::GetTempBuffer(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t antiAliasing)
{
    if (width < 1 || height < 1)
    {
        ErrorString(Format("A temporary render texture of size %dx%d cannot be made", width, height));
        return nullptr;
    }
    if (!IsValidAntiAliasing(antiAliasing))
    {
        ErrorString(Format("A temporary render texture cannot use the anti-aliasing value %d (1, 2, 4 or 8)", antiAliasing));
        return nullptr;
    }
    const int32_t frame = GetCurrentFrame();
    for (TemporaryRenderTexture* texture : m_Textures)
    {
        if (!texture->inUse && texture->width == width && texture->height == height && texture->depthBits == depthBits
            && texture->format == format && texture->antiAliasing == antiAliasing)
        {
            texture->inUse = true;
            texture->lastUsedFrame = frame;
            return texture;
        }
    }
    TemporaryRenderTexture* texture = ORVIX_NEW(TemporaryRenderTexture, kMemTexture)();
    texture->width = width;
    texture->height = height;
    texture->depthBits = depthBits;
    texture->format = format;
    texture->antiAliasing = antiAliasing;
    texture->lastUsedFrame = frame;
    texture->inUse = true;
    texture->id = m_NextID++;
    m_Textures.push_back(texture);
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(TemporaryRenderTexture* texture)
{
    if (texture == nullptr || !Owns(texture))
    {
        ErrorString("Releasing a texture that is not a temporary render texture");
        return;
    }
    if (!texture->inUse)
    {
        ErrorString("Releasing a temporary render texture that was already released");
        return;
    }
    texture->inUse = false;
    texture->lastUsedFrame = GetCurrentFrame();
}

void RenderBufferManager::GarbageCollect(int32_t framesToKeep)
{
    const int32_t frame = GetCurrentFrame();
    for (size_t i = m_Textures.size(); i-- > 0;)
    {
        const TemporaryRenderTexture* texture = m_Textures[i];
        if (texture->inUse)
            continue;
        // In 64 bits, so extreme frame numbers cannot overflow. A last use ahead of the current
        // frame means the frame count started again (a new time manager): such a texture counts
        // as old, or it would never be collected.
        const int64_t unusedFrames = static_cast<int64_t>(frame) - static_cast<int64_t>(texture->lastUsedFrame);
        if (framesToKeep <= 0 || unusedFrames > framesToKeep || unusedFrames < 0)
            DestroyTexture(i);
    }
}

void RenderBufferManager::ReleaseAllTemporaryBuffers()
{
    for (size_t i = m_Textures.size(); i-- > 0;)
        DestroyTexture(i);
}

size_t RenderBufferManager::GetFreeTextureCount() const
{
    return static_cast<size_t>(std::count_if(m_Textures.begin(), m_Textures.end(), [](const TemporaryRenderTexture* texture) { return !texture->inUse; }));
}

bool RenderBufferManager::Owns(const TemporaryRenderTexture* texture) const
{
    return std::find(m_Textures.begin(), m_Textures.end(), texture) != m_Textures.end();
}

void RenderBufferManager::SetFrameCountQuery(FrameCountQuery query)
{
    m_FrameCountQuery = query != nullptr ? query : &TimeManagerFrameCount;
}

int32_t RenderBufferManager::GetCurrentFrame() const
{
    return m_FrameCountQuery();
}

void RenderBufferManager::DestroyTexture(size_t index)
{
    TemporaryRenderTexture* texture = m_Textures[index];
    m_Textures.erase(m_Textures.begin() + static_cast<std::ptrdiff_t>(index));
    ORVIX_DELETE(texture, kMemTexture);
}

void CreateRenderBufferManager()
{
    if (s_RenderBufferManager != nullptr)
    {
        ErrorString("The render buffer manager already exists");
        return;
    }
    s_RenderBufferManager = ORVIX_NEW(RenderBufferManager, kMemTexture)();
}

void DestroyRenderBufferManager()
{
    if (s_RenderBufferManager == nullptr)
        return;
    ORVIX_DELETE(s_RenderBufferManager, kMemTexture);
    s_RenderBufferManager = nullptr;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return s_RenderBufferManager;
}

RenderBufferManager& GetRenderBufferManager()
{
    return *s_RenderBufferManager;
}
