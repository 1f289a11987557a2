// Texture: the abstract base of every texture object, with the device texture ID, the sampler
// settings and the mip count its subclasses share, and the map from texture ID to texture.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Textures/TextureDecodeValues.h"

class ClassRegistry;
class GfxDevice;
struct Bitmap;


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
    // Hands the sampler settings to the device for m_TexID: ApplySettings is where a settings change
    // from a script or a load reaches the device; code that holds the device hands it over.
    void ApplySettings();
    virtual void ApplySettingsTo(GfxDevice& device);
    // Frees the device copy (the ID stays); forceUnloadAll also frees textures that cannot reload.
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    void CleanupBeforeDestroy() override;
    // Filter and wrap modes back into their ranges.
    void CheckConsistency() override;
    // Usage mode and colour space back to 0.
    void Reset() override;

    // Each stores the value and re-applies the settings only when it changed.
    void SetFilterMode(int32_t mode);
    void SetUsageMode(int32_t mode);
    void SetSRGBFlag(int32_t colorSpace);
    void SetWrapMode(int32_t mode);
    void SetMipMapBias(float bias);
    void SetAnisoLevel(int32_t level);
    // Stored without applying.
    void SetStoredColorSpace(int32_t colorSpace) { m_ColorSpace = colorSpace; }
    // m_ColorSpace in a linear project, 0 otherwise: what uploads and sampler state pass.
    int32_t GetActiveTextureColorSpace() const;

    TextureID GetTextureID() const { return m_TexID; }
    void SetTextureID(TextureID textureID) { m_TexID = textureID; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // Textures rendered into are sampled upside down except where render targets keep the
    // conventions of the textures themselves; this makes the vertical texel size's sign fit.
    void SetUVScaleYPositive(bool positive);

protected:
    // The class's clean-up step for one texture: its ID leaves the texture-ID map, the device
    // forgets it and the texture no longer has one. Running it twice is harmless.
    void CleanupTexture();
    // A texture made before the device existed takes its ID at its first upload.
    TextureID EnsureTextureID();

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

// The global anisotropic filtering mode (0 off, 1 per texture, 2 forced on, initially 1). A change,
// or force, sets the global limits and re-applies every loaded texture's settings.
void SetAnisotropicFiltering(int32_t mode, bool force);
int32_t GetAnisotropicFiltering();

// How many top mip levels every 2D upload skips (initially 0). A change with reload re-uploads
// every loaded texture except procedural ones and answers true; the caller then reloads what is
// built on textures (procedural materials, sprites), which this library cannot reach.
bool SetMasterTextureLimit(int32_t limit, bool reload);
int32_t GetMasterTextureLimit();

// After the device lost its textures: every loaded texture except procedural ones is unloaded
// and/or uploaded again. What is built on textures (procedural materials, sprites) is the
// caller's to reload after it.
void ReloadAllTextures(bool unload, bool upload, bool forceUnloadAll);

// Hands class 27 to the registry, with the creation and destruction of the texture-ID map.
void RegisterTextureClass(ClassRegistry& registry);
