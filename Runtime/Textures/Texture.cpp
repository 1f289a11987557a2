// The texture base class's default operations and the texture-ID map.
#include "Runtime/Textures/Texture.h"

#include <functional>
#include <map>
#include <utility>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Maps each ID to one texture. The pointers are not owned: erasing an entry or deleting the
    // map leaves the textures alive.
    typedef std::map<TextureID, Texture*, std::less<TextureID>, LabelAllocator<std::pair<const TextureID, Texture*>, kMemTexture>> TextureIDMap;

    // Main thread only, like every texture operation.
    TextureIDMap* s_TextureIDMap = nullptr;

    // Last mode given to SetAnisotropicFiltering, kept so that an unforced call with the same mode
    // can return early.
    int32_t s_AnisoMode = 1;
    int32_t s_MasterTextureLimit = 0;

    // Procedural textures reload through their materials.
    const int32_t kProceduralTextureClassID = 186;

    void CollectLoadedTextures(std::vector<Object*>& out)
    {
        Object::FindObjectsOfType(Texture::kClassID, out, true);
    }
}

Texture::Texture(MemLabelId label)
    : NamedObject(label)
{
    // With no device yet the ID stays 0, which means "none" throughout this file; EnsureTextureID
    // can still fetch one later.
    if (IsGfxDeviceCreated())
        m_TexID = GetRealGfxDevice().CreateTextureID();
}

TextureID Texture::EnsureTextureID()
{
    if (m_TexID == 0 && IsGfxDeviceCreated())
        m_TexID = GetRealGfxDevice().CreateTextureID();
    return m_TexID;
}

int32_t Texture::GetActiveTextureColorSpace() const
{
    // The stored colour space counts only while the active colour space is 1; otherwise the device
    // is given 0, whatever SetSRGBFlag stored.
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    if (IsGfxDeviceCreated())
        ApplySettingsTo(GetGfxDevice());
}

void Texture::ApplySettingsTo(GfxDevice& device)
{
    // Without an ID there is nothing on the device to configure. The settings stay in the object
    // and go out with the first ApplySettings after an ID exists.
    if (m_TexID == 0)
        return;
    device.SetTextureParams(m_TexID, GetDimension(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
        m_TextureSettings.EffectiveAniso(), m_TextureSettings.m_MipBias, HasMipMap(), GetActiveTextureColorSpace());
}

void Texture::CleanupBeforeDestroy()
{
    CleanupTexture();
    Super::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetUVScaleYPositive(bool positive)
{
    // Devices with the GL conventions render into textures the way they sample them.
    if (GetGraphicsCaps().usesOpenGLConventions)
        return;
    // Only the sign changes, never the size, and 0 stays 0. With 0.25 and positive false the value
    // becomes -0.25; a second identical call leaves it alone.
    if ((m_TexelSizeY > 0.0f) != positive && m_TexelSizeY != 0.0f)
        m_TexelSizeY = -m_TexelSizeY;
}

void Texture::SetFilterMode(int32_t mode)
{
    // An unchanged value costs no device call; the setters below follow the same pattern.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int32_t mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetSRGBFlag(int32_t colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

Texture::~Texture()
{
    // Harmless after CleanupBeforeDestroy, because the first cleanup sets the ID to 0 and the
    // second then returns at once.
    CleanupTexture();
}

int32_t Texture::GetClassIDVirtual() const
{
    return kClassID;
}

TextureID Texture::GetUnscaledTextureID() const
{
    return m_TexID;
}

bool Texture::IsNonPowerOfTwoSupported() const
{
    return false;
}

int32_t Texture::GetGLWidth() const
{
    return GetDataWidth();
}

int32_t Texture::GetGLHeight() const
{
    return GetDataHeight();
}

bool Texture::HasMipMap() const
{
    // The count includes the base level, so a count of 1 means no mipmaps.
    return m_MipCount > 1;
}

int32_t Texture::CountMipmaps() const
{
    return m_MipCount;
}

void Texture::CleanupTexture()
{
    if (m_TexID == 0)
        return;
    // Only this texture's own entry goes: another texture may have been given the ID first.
    if (TextureIDMapFind(m_TexID) == this)
        TextureIDMapErase(m_TexID);
    // The map entry is gone before the ID returns to the device, so a reissued ID cannot still
    // lead to this texture. With no device, the ID is only forgotten.
    if (IsGfxDeviceCreated())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
}

void SetAnisotropicFiltering(int32_t mode, bool force)
{
    // Passing force sends the limits and every loaded texture's settings again even when the mode
    // is unchanged.
    if (mode == s_AnisoMode && !force)
        return;
    // Mode 0 limits anisotropy to 1..1, mode 2 to 9..16, and any other value to 1..16. The limits
    // are set before the loop, so EffectiveAniso is evaluated after they change.
    s_AnisoMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(9, 16);
    else
        SetGlobalAnisoLimits(1, 16);
    std::vector<Object*> textures;
    CollectLoadedTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int32_t GetAnisotropicFiltering()
{
    return s_AnisoMode;
}

bool SetMasterTextureLimit(int32_t limit, bool reload)
{
    // An equal limit returns before reload is looked at: after (2, false), a call with (2, true)
    // reloads nothing and returns false. True means the textures were reloaded.
    if (limit == s_MasterTextureLimit)
        return false;
    // Stored before the reload, so an upload that reads GetMasterTextureLimit sees the new value.
    s_MasterTextureLimit = limit;
    if (!reload)
        return false;
    std::vector<Object*> textures;
    CollectLoadedTextures(textures);
    for (Object* object : textures)
    {
        if (object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    return true;
}

int32_t GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void ReloadAllTextures(bool unload, bool upload, bool forceUnloadAll)
{
    std::vector<Object*> textures;
    CollectLoadedTextures(textures);
    for (Object* object : textures)
    {
        if (object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        // The two flags are independent, so unloading and uploading can be done in separate calls.
        // With both set, each texture is finished before the next one starts.
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (upload)
            texture->UploadToGfxDevice();
    }
}

void CreateTextureIDMap()
{
    // A repeated call keeps the existing map and its entries.
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = ORVIX_NEW(TextureIDMap, kMemTexture)();
}

void DestroyTextureIDMap()
{
    ORVIX_DELETE(s_TextureIDMap, kMemTexture);
    // With the pointer null, later finds return null and erases do nothing, so a texture destroyed
    // after the map can still run CleanupTexture.
    s_TextureIDMap = nullptr;
}

void TextureIDMapInsert(TextureID textureID, Texture* texture)
{
    if (s_TextureIDMap == nullptr)
    {
        ErrorString(Format("Texture ID %d cannot be registered: the texture class is not set up.", textureID));
        return;
    }
    if (textureID == 0 || texture == nullptr)
    {
        ErrorString("A texture ID map entry needs a texture and a non-zero ID.");
        return;
    }
    // insert keeps an existing entry: if A and then B register ID 7, lookups still give A. That is
    // why CleanupTexture checks the entry's owner before erasing it.
    s_TextureIDMap->insert(std::make_pair(textureID, texture));
}

void TextureIDMapErase(TextureID textureID)
{
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->erase(textureID);
}

Texture* TextureIDMapFind(TextureID textureID)
{
    if (s_TextureIDMap == nullptr)
        return nullptr;
    // find is used rather than operator[], which would add a null entry for every unknown ID.
    const TextureIDMap::const_iterator found = s_TextureIDMap->find(textureID);
    return found != s_TextureIDMap->end() ? found->second : nullptr;
}

void RegisterTextureClass(ClassRegistry& registry)
{
    // Ties the map's lifetime to the class registration through the create and destroy callbacks;
    // inserting outside that span only logs an error.
    registry.RegisterClassCallback(Texture::kClassID, &RegisterObjectClass<Texture>, &CreateTextureIDMap, nullptr, &DestroyTextureIDMap);
}
