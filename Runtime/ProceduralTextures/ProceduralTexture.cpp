// Procedural textures: their stored form, the placeholder, baked and generated uploads, pixel
// reading and their place in their material's texture properties.
#include "Runtime/ProceduralTextures/ProceduralTexture.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // UploadResult picks between these two: replace when the texture already has the result's
    // size, level count and format, new texture otherwise. UploadBaked passes the second every
    // time.
    const uint32_t kUploadReplace = 0;
    const uint32_t kUploadNewTexture = 2;
    const uint32_t kUploadPlaceholderFlags = 1;
}

template<class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

// The setting is ignored, so baked pixels stored in another format never match a generated result
// in UploadResult, and the first result makes the texture anew.
int32_t GetProceduralDeviceFormat(int32_t)
{
    return kTexFormatRGBA32;
}

// Sums the levels from the largest down. A 4 x 2 RGBA32 chain of 3 levels is 32 + 8 + 4 = 44
// bytes. Callers treat any negative answer as a refusal and must test it before using it as a
// length.
int64_t GetProceduralChainSize(int32_t width, int32_t height, int32_t mipCount, int32_t format)
{
    if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide || !IsValidTextureFormat(format))
        return -1;
    // The upper bound keeps the shifts below within the chain's real length.
    if (mipCount < 1 || mipCount > GetMipCount(width, height, 1))
        return -1;
    int64_t total = 0;
    // The short side reaches zero before the long one does, so each side is held at 1: level 2 of
    // 4 x 2 is 1 x 1, not 1 x 0.
    for (int32_t level = 0; level < mipCount; ++level)
        total += GetMipLevelSize(std::max(1, width >> level), std::max(1, height >> level), format);
    return total;
}

ProceduralTexture::ProceduralTexture(MemLabelId label) : Texture(label)
{
}

ProceduralTexture::~ProceduralTexture() = default;

int32_t ProceduralTexture::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // The name lives behind GetName and SetName, so it passes through a local and is written back
    // only when reading.
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    // One function serves reading and writing, so the order of these calls and the Align calls fix
    // the binary layout; moving one shifts the fields after it.
    transfer.Align();
    transfer.Transfer(m_ProceduralMaterial, "m_ProceduralMaterial");
    transfer.Transfer(m_Desc.textureUID, "m_ProceduralTextureUID");
    transfer.Transfer(m_Desc.type, "Type");
    transfer.Transfer(m_Desc.alphaSource, "AlphaSource");
    transfer.Transfer(m_Desc.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Desc.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_Desc.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Desc.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Desc.format, "Format");
    // A stored format above 3 falls back to 0: 3 stays 3, 7 becomes 0.
    if constexpr (TransferFunction::IsReading())
        if (m_Desc.format > 3)
            m_Desc.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    // The usage mode is stored under this older-looking key, which must stay as it is for existing
    // data to be read.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ProceduralTexture)

ProceduralTexture* ProceduralTexture::Create(AwakeFromLoadMode mode)
{
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(Object::Produce(kClassID, 0, kMemTexture, kCreateNormal));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeFromLoad(mode);
    return texture;
}

// Copies the source's description whole, then overwrites the parts that belong to one object:
// instance ID, flags, upload state and pixel mark. Without that the new texture would claim the
// source's upload as its own. Returns null when the object cannot be made.
ProceduralTexture* ProceduralTexture::CreateFrom(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(Object::Produce(kClassID, 0, kMemTexture, kCreateNormal));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetMaterialReference(material);
    // Set directly, because AwakeFromLoad does not resolve the stored reference in the mode used
    // below.
    texture->m_Material = material;
    texture->m_Desc = source.m_Desc;
    texture->m_Desc.textureInstanceID = texture->GetInstanceID();
    // The first generated result makes UploadResult call BindToMaterial, which clears this flag.
    texture->m_Desc.flags = ProceduralOutputDesc::kMustBind;
    texture->m_Desc.uploadState = ProceduralOutputDesc::kNothing;
    texture->m_Desc.hasPixels = false;
    // BindToMaterial looks for this ID in the material's properties to find the slots to take
    // over.
    texture->m_ReplacedTextureID = source.GetTextureID();
    texture->SetName(source.GetName());
    texture->m_UsageMode = source.m_UsageMode;
    texture->m_TextureSettings = source.m_TextureSettings;
    // Comes last, since it may upload the placeholder with the usage mode and texture settings
    // copied above.
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

void ProceduralTexture::SetMaterialReference(ProceduralMaterial* material)
{
    m_ProceduralMaterial = PPtr<ProceduralMaterial>(material);
}

// Only stores the bytes and their description. They are checked against each other in UploadBaked.
void ProceduralTexture::SetBakedData(std::vector<uint8_t> bytes, const TextureParameters& parameters)
{
    m_BakedData = std::move(bytes);
    m_BakedParameters = parameters;
}

void ProceduralTexture::CleanupBeforeDestroy()
{
    Unload();
    Super::CleanupBeforeDestroy();
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    m_Desc.textureInstanceID = GetInstanceID();
    // Objects created from code get their material pointer from their creator; loaded ones resolve
    // it here unless it is already set.
    if ((awakeMode & kInstantiateOrCreateFromCodeAwakeFromLoad) == 0 && m_Material == nullptr)
        m_Material = m_ProceduralMaterial.Dereference();
    if (m_BakedParameters.width > 0 && !m_BakedData.empty())
    {
        // At state 2 or above the texture already has its pixels, and waking it again must not
        // replace them.
        if (m_Desc.uploadState < 2)
            UploadBaked();
    }
    else if (m_Desc.uploadState == ProceduralOutputDesc::kNothing)
        UploadPlaceholder();
    ChooseDeviceFormat();
}

// Rewrites usage mode 3 to 4 in the member as well as the description. Running it again changes
// nothing, so repeated awakes are fine.
void ProceduralTexture::ChooseDeviceFormat()
{
    m_Desc.deviceFormat = GetProceduralDeviceFormat(m_Desc.format);
    if (m_UsageMode == 3)
        m_UsageMode = 4;
    m_Desc.usageMode = m_UsageMode;
}

void ProceduralTexture::SetDescription(const ProceduralOutputDesc& desc)
{
    // The flags and upload state describe this object's device texture. Taking the material's
    // values could lose kUploaded, which Unload needs, or a bind still to be done.
    uint32_t flags = m_Desc.flags;
    int32_t uploadState = m_Desc.uploadState;
    m_Desc = desc;
    m_Desc.flags = flags;
    m_Desc.uploadState = uploadState;
    m_Desc.hasPixels = m_DataWidth != 0;
}

// Does nothing unless kUploaded is set, so it can be called twice, and a state recorded without a
// device survives it. The data size and format are left alone; ResetForReload clears those.
void ProceduralTexture::Unload()
{
    if ((m_Desc.flags & ProceduralOutputDesc::kUploaded) == 0)
        return;
    if (IsGfxDeviceCreated() && m_TexID != 0)
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Desc.flags &= ~ProceduralOutputDesc::kUploaded;
    m_Desc.uploadState = ProceduralOutputDesc::kNothing;
}

void ProceduralTexture::ResetForReload()
{
    m_DataWidth = 0;
    m_DataHeight = 0;
    m_DataMipCount = 0;
    m_DataFormat = kNoFormat;
    // Cleared here because Unload does not touch it.
    m_Desc.hasPixels = false;
    Unload();
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    Unload();
}

// A texture without baked parameters has nothing to restore here. One whose bytes UploadBaked has
// already freed still has its parameters, and is read from its file again.
void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBaked();
    else
        GetPersistentManager().ReloadFromDisk(*this);
}

void ProceduralTexture::FinishUpload(int32_t width, int32_t height, int32_t mipCount, int32_t format)
{
    // Without a device (the data builder generating baked pixels) there is no ID to map.
    if (m_TexID != 0)
        TextureIDMapInsert(m_TexID, this);
    m_Desc.flags |= ProceduralOutputDesc::kUploaded;
    m_DataWidth = width;
    m_DataHeight = height;
    m_DataMipCount = mipCount;
    m_DataFormat = format;
    m_Desc.hasPixels = width != 0;
    // A 256-wide texture gets 1/256 = 0.00390625; a zero side gives 1 instead of a division by
    // zero.
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    m_MipCount = std::max(1, mipCount);
}

bool ProceduralTexture::UploadBaked()
{
    const TextureParameters& baked = m_BakedParameters;
    int64_t needed = GetProceduralChainSize(baked.width, baked.height, baked.mipLevels, baked.textureFormat);
    // The stored parameters come from a file: a chain longer than the bytes would be read past
    // their end.
    if (needed < 0 || int64_t(m_BakedData.size()) < needed)
    {
        ErrorStringObject(Format("Procedural texture '%s' has %zu bytes of baked data, less than its %d x %d chain of %d levels in format %d needs",
                              GetName(), m_BakedData.size(), baked.width, baked.height, baked.mipLevels, baked.textureFormat),
            GetInstanceID());
        UploadPlaceholder();
        return false;
    }
    Unload();
    if (IsGfxDeviceCreated() && EnsureTextureID() != 0)
    {
        // Passes the computed chain size, not the vector's, so bytes beyond the chain are not
        // sent.
        UploadTexture2DData(m_TexID, m_BakedData.data(), needed, baked.width, baked.height, baked.mipLevels, baked.textureFormat,
            kUploadNewTexture, m_UsageMode, GetActiveTextureColorSpace(), GetMasterTextureLimit());
        FinishUpload(baked.width, baked.height, baked.mipLevels, baked.textureFormat);
        m_Desc.uploadState = ProceduralOutputDesc::kBakedPixels;
        ApplySettings();
    }
    else
    {
        // Without a device the size is still recorded for callers that ask, but kUploaded stays
        // clear because there is nothing to delete.
        m_DataWidth = baked.width;
        m_DataHeight = baked.height;
        m_DataMipCount = baked.mipLevels;
        m_DataFormat = baked.textureFormat;
        m_Desc.uploadState = ProceduralOutputDesc::kBakedPixels;
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do. From here
    // HasBakedData is false while the parameters stay valid.
    std::vector<uint8_t>().swap(m_BakedData);
    return true;
}

void ProceduralTexture::UploadPlaceholder()
{
    Unload();
    // Set after Unload, which may reset the state to kNothing, and before the device test, so the
    // state holds without a device too.
    m_Desc.uploadState = ProceduralOutputDesc::kPlaceholder;
    if (!IsGfxDeviceCreated() || EnsureTextureID() == 0)
        return;
    static const uint8_t kPlaceholder[4] = { 0xFF, 0x00, 0x00, 0xFF };
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture2D(m_TexID, kTexDim2D, kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, kUploadPlaceholderFlags, m_UsageMode, 0);
    TextureIDMapInsert(m_TexID, this);
    m_Desc.flags |= ProceduralOutputDesc::kUploaded;
    device.SetTextureParams(m_TexID, kTexDim2D, m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode, m_TextureSettings.EffectiveAniso(),
        m_TextureSettings.m_MipBias, false, GetActiveTextureColorSpace());
}

void ProceduralTexture::UploadResult(const ProceduralKit::GeneratedTexture& result)
{
    int32_t width = result.width, height = result.height;
    // A count of 0 stands for the full chain, so 256 x 256 gets 9 levels.
    int32_t mipCount = result.mipCount == 0 ? GetMipCount(width, height, 1) : result.mipCount;
    int32_t format = m_Desc.deviceFormat;
    int64_t size = GetProceduralChainSize(width, height, mipCount, format);
    // Refused before Unload, so an unusable result leaves the current texture in place.
    if (size < 0 || result.pixels == nullptr)
        return;
    // Lets repeated results of one shape overwrite the texture; going from 256 to 512 wide deletes
    // the old one first.
    bool same = (m_Desc.flags & ProceduralOutputDesc::kUploaded) != 0 && width == m_DataWidth && height == m_DataHeight
        && mipCount == m_DataMipCount && format == m_DataFormat;
    if (!same)
        Unload();
    const uint8_t* pixels = static_cast<const uint8_t*>(result.pixels);
    if (IsGfxDeviceCreated() && EnsureTextureID() != 0)
        UploadTexture2DData(m_TexID, pixels, size, width, height, mipCount, format, same ? kUploadReplace : kUploadNewTexture, m_UsageMode,
            GetActiveTextureColorSpace(), GetMasterTextureLimit());
    FinishUpload(width, height, mipCount, format);
    // Keeps a copy for ExtractImage, since the result's pixels are not held after this call.
    if (m_Material != nullptr && (format == kTexFormatRGBA32 || format == kTexFormatARGB32) && m_Material->IsReadable())
    {
        // The first level only: its parameters say one level, so that an upload of the kept
        // pixels (a baked material) asks for no more bytes than they hold.
        m_BakedData.assign(pixels, pixels + size_t(width) * height * 4);
        m_BakedParameters = TextureParameters{ width, height, 1, format };
    }
    if ((m_Desc.flags & ProceduralOutputDesc::kMustBind) != 0)
        BindToMaterial();
    ApplySettings();
    // Written last, because Unload above may have reset it.
    m_Desc.uploadState = ProceduralOutputDesc::kGeneratedPixels;
}

// Puts this texture into each material slot that still holds the replaced ID. With no material it
// returns with kMustBind set, so the next result tries again.
void ProceduralTexture::BindToMaterial()
{
    ProceduralMaterial* material = m_Material;
    if (material == nullptr)
        return;
    if (material->GetProperties() == nullptr)
        material->BuildProperties();
    if (PassForge::PropertySheet* sheet = material->GetProperties())
    {
        // Names are gathered first because SetTexture works on the same material's properties and
        // could disturb the walk.
        std::vector<FastPropertyName> names;
        for (int32_t i = sheet->GetRangeStart(PassForge::kPropertyTexture); i < sheet->GetRangeStart(PassForge::kPropertyBuffer); ++i)
        {
            PassForge::TexturePropertyRecord record = sheet->GetTextureAt(sheet->GetOffset(i));
            if (record.texEnv != nullptr && record.texEnv->textureID == int32_t(m_ReplacedTextureID))
                names.push_back(sheet->GetName(i));
        }
        for (FastPropertyName name : names)
            material->SetTexture(name, this);
    }
    m_Desc.flags &= ~ProceduralOutputDesc::kMustBind;
}

// Needs format 1, a readable material and kept 32-bit pixels. The first two failures log their own
// warning, and every failure ends with the error below.
bool ProceduralTexture::ExtractImage(Bitmap& image, int32_t) const
{
    const char* materialName = m_Material != nullptr ? m_Material->GetName() : "";
    const TextureParameters& baked = m_BakedParameters;
    bool extracted = false;
    if (m_Desc.format != 1)
        WarningString(Format("Procedural %s should be set to RAW in order to use GetPixels32 on its texture outputs.", materialName));
    else if (m_Material == nullptr || !m_Material->IsReadable())
        WarningString(
            Format("The isReadable property of Procedural %s should be set to true in order to use GetPixels32 on its texture outputs.", materialName));
    else if (!m_BakedData.empty() && (baked.textureFormat == kTexFormatRGBA32 || baked.textureFormat == kTexFormatARGB32) && baked.width > 0
             && baked.height > 0 && m_BakedData.size() >= size_t(baked.width) * baked.height * 4)
    {
        // The view wants a mutable pointer; the pixels serve only as the blit's source.
        ImageView source(baked.width, baked.height, baked.width * 4, baked.textureFormat, const_cast<uint8_t*>(m_BakedData.data()));
        Bitmap from = source.AsBitmap();
        BlitPixelImage(image, from, 2);
        extracted = true;
    }
    if (!extracted)
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
    return extracted;
}

void RegisterProceduralTextureClass(ClassRegistry& registry)
{
    RegisterObjectClass<ProceduralTexture>(registry);
}
