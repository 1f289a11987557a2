// Cubemap: a Texture2D whose CPU image holds six square faces, uploaded as one cube without quality
// skipping or padded copies; and Texture3D: one block of uncompressed voxels with its mip chain.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

class Cubemap : public Texture2D
{
public:
    typedef Texture2D Super;
    static constexpr int32_t kClassID = 89;
    static constexpr const char* kClassName = "Cubemap";
    static constexpr bool kIsAbstract = false;

    explicit Cubemap(MemLabelId label);
    ~Cubemap() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    int32_t GetDimension() const override { return kTexDimCube; }
    // Sides must be equal powers of two; the image count is always 6.
    bool InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
        intptr_t nativeTexture) override;
    // Refuses, logged, a CPU image that is not six square faces.
    void UploadTexture(bool forceFull) override;
    void RebuildMipMap() override;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

class Texture3D : public Texture
{
public:
    typedef Texture Super;
    static constexpr int32_t kClassID = 117;
    static constexpr const char* kClassName = "Texture3D";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kMaxSide = 2048;

    explicit Texture3D(MemLabelId label);
    ~Texture3D() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void Reset() override;

    int32_t GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(Bitmap& image, int32_t frame) const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Power-of-two sides up to 2048 and a format from 1 to 9; a volume whose bytes leave 32 bits is
    // refused and the old one is kept whole.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmapped);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    // False when the device has no 3D textures.
    bool UploadTexture(bool forceFull);

    uint8_t* GetVoxelData() { return m_VoxelData; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    void FreeVoxels();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_VoxelData = nullptr;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};

// The bytes of all levels of a volume, 64-bit.
int64_t GetTexture3DDataSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount);

void RegisterCubemapClass(ClassRegistry& registry);
void RegisterTexture3DClass(ClassRegistry& registry);
