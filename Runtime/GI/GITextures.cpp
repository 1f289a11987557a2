/*
 * Creates the GI's hidden, zero-filled textures and presents cube maps to the kit as updatable GPU
 * textures. The allocator makes a cube map, an updater caches the addresses of its six faces, and
 * a texture object hands that updater to the kit. The kit writes through the face pointers and
 * calls Commit to upload. Ownership is a chain: releasing the texture releases the updater, which
 * destroys the cube map.
 */
#include "Runtime/GI/GITextures.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    const uint32_t kGIHideFlags = 61;

    // Object::Produce yields a bare object, so it is awakened as one created from code before it
    // is used. Null when production fails, which both factories pass on.
    template<class T>
    T* ProduceTexture()
    {
        Object* object = Object::Produce(T::kClassID, 0, kMemTexture, kCreateNormal);
        if (object == nullptr)
            return nullptr;
        T* texture = static_cast<T*>(object);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->SetHideFlags(kGIHideFlags);
        return texture;
    }

    void ZeroPixels(Texture2D& texture)
    {
        // Must precede the memset, which would otherwise clear pixels that another texture may
        // share.
        texture.UnshareTextureData();
        SharedTextureData* data = texture.GetTexData();
        if (data != nullptr && data->GetData() != nullptr)
            std::memset(data->GetData(), 0, size_t(data->GetDataSize()));
    }
}

Cubemap* CreateGICubemap(int32_t faceSize, int32_t format, int32_t usageMode, int32_t mipFlags)
{
    Cubemap* cubemap = ProduceTexture<Cubemap>();
    if (cubemap == nullptr)
        return nullptr;
    if (!cubemap->InitTexture(faceSize, faceSize, format, mipFlags, 6, -1, 0))
    {
        // The object exists even though its pixels could not be set up, so it has to be destroyed
        // here or it would leak.
        DestroySingleObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(2);
    cubemap->SetName("Orvix GI cubemap");
    cubemap->SetUsageMode(usageMode);
    ZeroPixels(*cubemap);
    // After the zeroing, so that the first upload carries zeroes and not whatever the new pixel
    // memory held.
    cubemap->Apply(false, false);
    return cubemap;
}

Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t format, int32_t usageMode, const char* name)
{
    Texture2D* texture = ProduceTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(width, height, format, 0, 1, 1, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetUsageMode(usageMode);
    // Clamped: a system at the atlas's edge must not filter in the texels of the opposite edge.
    texture->SetWrapMode(kTexWrapClamp);
    ZeroPixels(*texture);
    texture->Apply(false, false);
    return texture;
}

// Takes ownership of the cube map, which must not be null. The face pointers are read once here,
// so the pixel data must stay in place for the updater's lifetime.
OrvixGPUCubeMapTextureUpdater::OrvixGPUCubeMapTextureUpdater(Cubemap* cubemap, int32_t tag) : m_Cubemap(cubemap), m_Tag(tag)
{
    m_RowPitch = int32_t(GetRowBytes(cubemap->GetDataWidth(), cubemap->GetTextureFormat()));
    SharedTextureData* data = cubemap->GetTexData();
    if (data != nullptr && data->GetData() != nullptr)
    {
        // Faces lie one after another, GetImageSize bytes apart: with 1000 bytes a face, face 2
        // starts at byte 2000.
        const size_t faceBytes = size_t(data->GetImageSize());
        for (int i = 0; i < 6; ++i)
            m_Faces[i] = data->GetData() + i * faceBytes;
    }
    // Reports at least one mip, also when there is no texture data.
    m_MipCount = data != nullptr && data->GetMipCount() > 1 ? data->GetMipCount() : 1;
}

OrvixGPUCubeMapTextureUpdater::~OrvixGPUCubeMapTextureUpdater()
{
    DestroySingleObject(m_Cubemap);
}

void* OrvixGPUCubeMapTextureUpdater::GetFaceData(int32_t face)
{
    // Also null for a valid face when the cube map had no pixel data at construction.
    return face >= 0 && face < 6 ? m_Faces[face] : nullptr;
}

void OrvixGPUCubeMapTextureUpdater::Commit()
{
    m_Cubemap->Apply(false, false);
}

OrvixGPUTexture::~OrvixGPUTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}

Enlighten::IGpuTexture* OrvixGPUTextureAllocator::CreateDynamicCubeMap(int32_t faceSize, int32_t tag)
{
    Cubemap* cubemap = CreateGICubemap(faceSize, 4, 2, 1);
    if (cubemap == nullptr)
    {
        LogMessage("Error allocating texture for dynamic cubemap.", 0, "", 0, kError, 0);
        return nullptr;
    }
    // The caller owns the result and gives it back through Release.
    return new OrvixGPUTexture(new OrvixGPUCubeMapTextureUpdater(cubemap, tag));
}
