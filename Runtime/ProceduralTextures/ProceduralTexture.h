// A 2D texture holding one output of a procedural material: a placeholder until something is
// generated, baked pixels stored with it, or a result the procedural system hands over.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/ProceduralTextures/ProceduralTypes.h"
#include "Runtime/Textures/Texture.h"

class ClassRegistry;
class ProceduralMaterial;

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 62;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "TextureParameters"; }
};

class ProceduralTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int32_t kClassID = 186;
    static constexpr const char* kClassName = "ProceduralTexture";
    static constexpr bool kIsAbstract = false;
    // The format of nothing uploaded.
    static constexpr int32_t kNoFormat = 62;

    explicit ProceduralTexture(MemLabelId label);
    ~ProceduralTexture() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    int32_t GetDimension() const override { return 2; }
    bool ExtractImage(Bitmap& image, int32_t frame) const override;
    int32_t GetDataWidth() const override { return m_DataWidth; }
    int32_t GetDataHeight() const override { return m_DataHeight; }
    bool HasMipMap() const override { return m_DataMipCount != 1; }
    int32_t CountMipmaps() const override { return m_DataMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    static ProceduralTexture* Create(AwakeFromLoadMode mode);
    // A new texture for material that takes source's description, name, usage mode and the place of
    // its texture ID in the material's properties.
    static ProceduralTexture* CreateFrom(ProceduralTexture& source, ProceduralMaterial* material);

    // Takes the description from the material but keeps its own flags word and upload state.
    void SetDescription(const ProceduralOutputDesc& desc);
    const ProceduralOutputDesc& GetDescription() const { return m_Desc; }
    ProceduralOutputDesc& GetDescription() { return m_Desc; }
    void UploadResult(const ProceduralKit::GeneratedTexture& result);
    // False (logged, placeholder shown) when the baked bytes do not hold the chain they describe.
    bool UploadBaked();
    void UploadPlaceholder();
    void Unload();
    // Back to no size and no format, off the device (a reload of the procedural materials).
    void ResetForReload();
    void BindToMaterial();

    ProceduralMaterial* GetMaterial() const { return m_Material; }
    void SetMaterial(ProceduralMaterial* material) { m_Material = material; }
    PPtr<ProceduralMaterial> GetMaterialReference() const { return m_ProceduralMaterial; }
    void SetMaterialReference(ProceduralMaterial* material);
    bool HasBakedData() const { return !m_BakedData.empty(); }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    // The data builder's bake: the whole chain and what it is.
    void SetBakedData(std::vector<uint8_t> bytes, const TextureParameters& parameters);
    int32_t GetDataFormat() const { return m_DataFormat; }
    TextureID GetReplacedTextureID() const { return m_ReplacedTextureID; }

private:
    void ChooseDeviceFormat();
    void FinishUpload(int32_t width, int32_t height, int32_t mipCount, int32_t format);

    PPtr<ProceduralMaterial> m_ProceduralMaterial;
    ProceduralMaterial* m_Material = nullptr;
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
    int32_t m_DataMipCount = 0;
    int32_t m_DataFormat = kNoFormat;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_ReplacedTextureID = 0;
    ProceduralOutputDesc m_Desc;
};

// The device texture format of an output's Format setting. The kit writes 8-bit RGBA only, so every
// setting uploads as RGBA32.
int32_t GetProceduralDeviceFormat(int32_t format);
// Bytes of a mip chain of a format; -1 when it does not fit.
int64_t GetProceduralChainSize(int32_t width, int32_t height, int32_t mipCount, int32_t format);

void RegisterProceduralTextureClass(ClassRegistry& registry);
