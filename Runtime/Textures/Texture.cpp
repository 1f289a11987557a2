// The texture base class's default operations and the texture-ID map.
#include "Runtime/Textures/Texture.h"

#include <functional>
#include <map>
#include <utility>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    typedef std::map<TextureID, Texture*, std::less<TextureID>, LabelAllocator<std::pair<const TextureID, Texture*>, kMemTexture>> TextureIDMap;

    // Main thread only, like every texture operation.
    TextureIDMap* s_TextureIDMap = nullptr;
}

Texture::Texture(MemLabelId label)
    : NamedObject(label)
{
}

Texture::~Texture()
{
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
    m_TexID = 0;
}

void CreateTextureIDMap()
{
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = ORVIX_NEW(TextureIDMap, kMemTexture)();
}

void DestroyTextureIDMap()
{
    ORVIX_DELETE(s_TextureIDMap, kMemTexture);
    s_TextureIDMap = nullptr;
}

void TextureIDMapInsert(TextureID textureID, Texture* texture)
{
    if (s_TextureIDMap == nullptr)
    {
        ErrorString(Format("Texture ID %u cannot be registered: the texture class is not set up.", textureID));
        return;
    }
    if (textureID == 0 || texture == nullptr)
    {
        ErrorString("A texture ID map entry needs a texture and a non-zero ID.");
        return;
    }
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
    const TextureIDMap::const_iterator found = s_TextureIDMap->find(textureID);
    return found != s_TextureIDMap->end() ? found->second : nullptr;
}

void RegisterTextureClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Texture::kClassID, &RegisterObjectClass<Texture>, &CreateTextureIDMap, nullptr, &DestroyTextureIDMap);
}
