// The engine's side of the kit's texture interfaces (it can allocate dynamic cube maps only) and the
// two texture factories of the GI code.
#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKit.h"

class Cubemap;
class Texture2D;

// A cube map of hide flags 61, trilinear, named "Orvix GI cubemap", zero-filled and uploaded.
Cubemap* CreateGICubemap(int32_t faceSize, int32_t format, int32_t usageMode, int32_t mipFlags);
// A 2D texture of hide flags 61 without mips, with its own zero-filled pixels, uploaded.
Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t format, int32_t usageMode, const char* name);

class OrvixGPUCubeMapTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    OrvixGPUCubeMapTextureUpdater(Cubemap* cubemap, int32_t tag);
    ~OrvixGPUCubeMapTextureUpdater() override;
    void Release() override { delete this; }
    void* GetFaceData(int32_t face) override;
    int32_t GetRowPitch() override { return m_RowPitch; }
    int32_t GetDepthPitch() override { return -1; }
    int32_t GetMipCount() override { return m_MipCount; }
    void Commit() override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Discard() override {}
    bool HasTag(int32_t tag) override { return tag == m_Tag; }
    Cubemap* GetCubemap() const { return m_Cubemap; }

private:
    Cubemap* m_Cubemap;
    uint8_t* m_Faces[6] = {};
    int32_t m_RowPitch = 0;
    int32_t m_MipCount = 1;
    int32_t m_Tag;
};

class OrvixGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit OrvixGPUTexture(OrvixGPUCubeMapTextureUpdater* updater) : m_Updater(updater) {}
    ~OrvixGPUTexture() override;
    void Release() override { delete this; }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    OrvixGPUCubeMapTextureUpdater* m_Updater;
};

class OrvixGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateTexture2D(int32_t, int32_t, int32_t) override { return nullptr; }
    Enlighten::IGpuTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
    Enlighten::IGpuTexture* CreateDynamicCubeMap(int32_t faceSize, int32_t tag) override;
    int32_t GetTextureMemory() override { return 0; }
};
