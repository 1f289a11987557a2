// The temporary render-texture pool: matching, reuse, frame-based collection and its instance.
#include "Runtime/Textures/RenderBufferManager.h"

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

// One released texture: the frame it was released in and its instance ID. Two links and two words:
// 16 bytes with 32-bit pointers, and the pool's block size follows the pointer size from here.
struct RenderBufferManager::FreeEntry
{
    // Releases append at the tail, so the list runs from the oldest release at the head to the
    // newest.
    FreeEntry* previous;
    FreeEntry* next;
    int32_t releaseFrame;
    int32_t textureID;
};

namespace
{
    RenderBufferManager* s_Instance = nullptr;
    // Outlives every manager: the process-wide pool list frees it at exit.
    MemoryPool* s_EntryPool = nullptr;

    const size_t kEntryPoolBubbleSize = 32768;
    const uint32_t kTempBufferHideFlags = 61;

    // Made on the first release; blockSize counts only then, and later calls return the same pool.
    MemoryPool& EntryPool(size_t blockSize)
    {
        if (s_EntryPool == nullptr)
        {
            s_EntryPool = ORVIX_NEW(MemoryPool, kMemTexture)(kMemTexture, "mempoolalloc", blockSize, kEntryPoolBubbleSize);
            MemoryPool::RegisterStatic(s_EntryPool);
        }
        return *s_EntryPool;
    }

    // Clearing the lowest set bit leaves nothing for a power of two: 64 & 63 is 0, while 96 & 95
    // is 64.
    bool IsPositivePowerOfTwo(int32_t x)
    {
        return x > 0 && (x & (x - 1)) == 0;
    }

    // Textures are held by instance ID because one may be destroyed elsewhere while it is lent or
    // waiting; the lookup then gives null. The class test makes the cast valid.
    RenderTexture* FindTexture(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->GetClassID() == RenderTexture::kClassID ? static_cast<RenderTexture*>(object) : nullptr;
    }

    void DestroyTexture(int32_t instanceID)
    {
        if (RenderTexture* texture = FindTexture(instanceID))
            DestroySingleObject(texture);
    }
}

RenderBufferManager::RenderBufferManager() = default;

// Gives the list entries back to the pool but destroys no texture; Cleanup does that.
RenderBufferManager::~RenderBufferManager()
{
    while (m_FreeHead != nullptr)
        Unlink(m_FreeHead);
}

void RenderBufferManager::InitializeClass()
{
    if (s_Instance == nullptr)
        s_Instance = ORVIX_NEW(RenderBufferManager, kMemTexture)();
}

void RenderBufferManager::CleanupClass()
{
    ORVIX_DELETE(s_Instance, kMemTexture);
    s_Instance = nullptr;
}

// Returns the entry to the pool, so callers must read its next link and textureID beforehand.
// s_EntryPool is used directly because a listed entry can only have come from it.
void RenderBufferManager::Unlink(FreeEntry* entry)
{
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        m_FreeHead = entry->next;
    if (entry->next != nullptr)
        entry->next->previous = entry->previous;
    else
        m_FreeTail = entry->previous;
    --m_FreeCount;
    s_EntryPool->Deallocate(entry);
}

RenderTexture* RenderBufferManager::GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
    int32_t readWrite, int32_t antiAliasing)
{
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    // Placeholders are resolved first, since the pool search compares the concrete format a
    // texture holds.
    if (colorFormat == kRTFormatDefaultHDR && device != nullptr)
        colorFormat = device->GetDefaultHDRRenderTextureFormat();
    else if (colorFormat == kRTFormatDefault && device != nullptr)
        colorFormat = device->GetDefaultRenderTextureFormat();
    const int32_t hdrFormat = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    // The default HDR format is never marked sRGB, whatever readWrite asks for.
    const bool sRGB = (readWrite == kTempBufferReadWriteSRGB || readWrite == kTempBufferReadWriteDefault) && GetActiveColorSpace() == 1
        && colorFormat != hdrFormat;

    if (width < 1 || height < 1)
    {
        if (flags & kTempBufferCubeMap)
            return nullptr;
        RectInt camera;
        if (!GetCurrentCameraPixelRect(camera))
            return nullptr;
        // A negative size is a divisor of the camera's: -2 with a camera 1280 wide gives 640. Zero
        // takes the camera's full size. If either side is below one both are replaced, so width
        // 256 with height 0 also loses its 256.
        width = width < 0 ? camera.width / -width : camera.width;
        height = height < 0 ? camera.height / -height : camera.height;
    }
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    if ((flags & kTempBufferCubeMap) && (width != height || !IsPositivePowerOfTwo(width)))
        return nullptr;
    const int32_t dimension = (flags & kTempBufferCubeMap) ? kTexDimCube : kTexDim2D;
    const bool depthOption = (flags & kTempBufferDepthSurfaceOption) != 0;

    // Searches from the oldest release and takes the first exact match; nothing larger is
    // accepted. Entries whose texture is gone are skipped and left for GarbageCollect.
    for (FreeEntry* entry = m_FreeHead; entry != nullptr; entry = entry->next)
    {
        RenderTexture* texture = FindTexture(entry->textureID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat
            || texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != sRGB || texture->GetAntiAliasing() != antiAliasing
            || texture->GetDepthSurfaceOption() != depthOption || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // The ID is copied before Unlink gives the entry away.
        m_Taken.insert(entry->textureID);
        Unlink(entry);
        // A borrower sees the sampler a new texture would have, whatever the last one set.
        texture->GetSettings() = TextureSettings();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        texture->GetSettings().m_Aniso = 0;
        if (device != nullptr)
            texture->ApplySettingsTo(*device);
        if (flags & kTempBufferDontCreate)
            texture->DiscardContents();
        return texture;
    }

    ++m_TempBufferCounter;
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    if (texture == nullptr)
        return nullptr;
    // The description is set between Reset and AwakeFromLoad, and Create comes after both, as it
    // builds surfaces from these values.
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    texture->SetName(Format("TempBuffer %d %ix%i", m_TempBufferCounter, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceOption(depthOption);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // A texture without surfaces would make its borrower draw onto the screen: it is dropped
    // (Create has logged why) and the request fails.
    if ((flags & kTempBufferDontCreate) == 0 && !texture->Create())
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    // The erase is both check and removal: a texture never lent, or released twice, removes
    // nothing and is refused, so no texture gets two list entries.
    if (m_Taken.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    FreeEntry* entry = static_cast<FreeEntry*>(EntryPool(sizeof(FreeEntry)).Allocate());
    if (entry == nullptr)
    {
        // Without an entry the texture cannot wait for reuse; it goes now rather than leak.
        DestroySingleObject(texture);
        return;
    }
    entry->previous = m_FreeTail;
    entry->next = nullptr;
    entry->releaseFrame = m_Frame;
    entry->textureID = id;
    if (m_FreeTail != nullptr)
        m_FreeTail->next = entry;
    else
        m_FreeHead = entry;
    m_FreeTail = entry;
    ++m_FreeCount;
}

// Advances the frame counter by one per call, so ages count calls. With framesToKeep 2, a texture
// released at frame 10 survives 11 and 12 and goes at 13, when its age is 3.
void RenderBufferManager::GarbageCollect(int32_t framesToKeep)
{
    ++m_Frame;
    for (FreeEntry* entry = m_FreeHead; entry != nullptr;)
    {
        // Read now because Unlink frees the entry.
        FreeEntry* next = entry->next;
        // The subtraction is 64-bit so it cannot overflow, and a release frame ahead of the
        // counter gives a negative age, which is collected too.
        const int64_t age = int64_t(m_Frame) - int64_t(entry->releaseFrame);
        if (age > framesToKeep || age < 0)
        {
            const int32_t id = entry->textureID;
            // The entry goes first: destroying the texture must not find it still listed.
            Unlink(entry);
            DestroyTexture(id);
        }
        entry = next;
    }
}

void RenderBufferManager::Cleanup()
{
    // Taken textures go in ID order; the set is emptied before any is destroyed.
    std::set<int32_t, std::less<int32_t>, LabelAllocator<int32_t, kMemTexture>> taken;
    // A release triggered by a destruction finds m_Taken empty and cannot disturb the loop over
    // the local set.
    taken.swap(m_Taken);
    for (int32_t id : taken)
        DestroyTexture(id);
    // Starts from the head each time, so no link is held across a destruction.
    while (m_FreeHead != nullptr)
    {
        const int32_t id = m_FreeHead->textureID;
        Unlink(m_FreeHead);
        DestroyTexture(id);
    }
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return s_Instance;
}

// Valid only between InitializeClass and CleanupClass; GetRenderBufferManagerPtr gives null
// outside that span.
RenderBufferManager& GetRenderBufferManager()
{
    return *s_Instance;
}
