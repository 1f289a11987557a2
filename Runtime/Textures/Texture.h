// Texture: the abstract base of every texture object, with the device texture ID, the sampler
// settings and the mip count its subclasses share, and the map from texture ID to texture.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Utilities/TextureSettings.h"

class ClassRegistry;
struct Bitmap;

// The texture's name on the graphics device; 0 means none.
typedef uint32_t TextureID;

enum TextureDimension
{
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
};

class Texture : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 27;
    static constexpr const char* kClassName = "Texture";
    static constexpr bool kIsAbstract = true;

    explicit Texture(MemLabelId label);
    // Leaves the texture-ID map before the named-object part goes, so the map never holds a
    // texture that is being destroyed.
    ~Texture() override;

    int32_t GetClassIDVirtual() const override;

    // The texture's own operations, in their fixed order after Object's.
    virtual int32_t GetDimension() const = 0;
    // Copies the texels of a frame, scaled to the image's size, into the caller's image.
    virtual bool ExtractImage(Bitmap& image, int32_t frame) const = 0;
    virtual TextureID GetUnscaledTextureID() const;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual bool IsNonPowerOfTwoSupported() const;
    // The size as created on the device: the data size unless a subclass pads it.
    virtual int32_t GetGLWidth() const;
    virtual int32_t GetGLHeight() const;
    virtual bool HasMipMap() const;
    virtual int32_t CountMipmaps() const;

    TextureID GetTextureID() const { return m_TexID; }
    void SetTextureID(TextureID textureID) { m_TexID = textureID; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

protected:
    // The class's clean-up step for one texture: its ID leaves the texture-ID map and the texture
    // no longer has one. Running it twice is harmless.
    void CleanupTexture();

    TextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    // CPU pixel store of the subclasses that keep one.
    void* m_TexData = nullptr;
    // How texel values are encoded for shaders.
    int32_t m_UsageMode = 0;
    // 1: the texels are sRGB-encoded.
    int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
};

// The process-wide map from device texture ID to the texture that owns it; it exists from the
// class's registration to its clean-up.
void CreateTextureIDMap();
void DestroyTextureIDMap();
// An ID already present keeps its texture and the new pair is discarded. Without the map, or for
// ID 0, nothing is stored (logged).
void TextureIDMapInsert(TextureID textureID, Texture* texture);
void TextureIDMapErase(TextureID textureID);
// Null when the ID is not in the map.
Texture* TextureIDMapFind(TextureID textureID);

// Hands class 27 to the registry, with the creation and destruction of the texture-ID map.
void RegisterTextureClass(ClassRegistry& registry);
