// RenderTexture: a texture the engine renders into, whose pixels live only on the graphics device in
// up to three surfaces (colour, single-sample resolve of a multisampled colour, depth). The object
// keeps the creation parameters; the surfaces are made on demand against the device's capabilities,
// after which the parameters are frozen.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

// Colour formats; 7 and 9 stand for the device's default and default HDR formats.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    kRTFormatReserved21 = 21,
    kRTFormatCount = 22,
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

// Surface creation flags the render textures hand the device.
enum RenderSurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x02,
    kSurfaceCreateSRGB = 0x04,
    kSurfaceCreateShadowMap = 0x08,
    kSurfaceCreateDepthOption = 0x20,
    kSurfaceCreateNeverUsed = 0x40,
    kSurfaceCreateAutoGenMips = 0x80,
    kSurfaceCreateResolveTarget = 0x200,
};

// Bytes of colour and depth of one sample of a render texture; int64 so no size overflows.
int64_t GetRenderTextureMemorySize(int32_t width, int32_t height, int32_t volumeDepth, int32_t format, int32_t depthFormat,
    int32_t dimension, bool mipmapped);

class GfxDevice;

class RenderTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int32_t kClassID = 84;
    static constexpr const char* kClassName = "RenderTexture";
    static constexpr bool kIsAbstract = false;

    explicit RenderTexture(MemLabelId label);
    ~RenderTexture() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // The device bytes this texture takes: its memory size times m_AntiAliasing.
    int32_t GetMemoryUsage() const override;
    int64_t GetRuntimeMemorySize() const;

    int32_t GetDimension() const override { return m_Dimension; }
    bool ExtractImage(Bitmap&, int32_t) const override { return false; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    void ApplySettingsTo(GfxDevice& device) override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Each refuses, logged, once the texture is created.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetAntiAliasing(int32_t antiAliasing);
    void SetDepthFormat(int32_t depthFormat);
    void SetColorFormat(int32_t format);
    void SetDimension(int32_t dimension);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generateMips);
    void SetSRGBReadWrite(bool sRGB);
    // Only the temporary-texture pool sets it; it rides along as a depth-surface creation flag.
    void SetDepthSurfaceOption(bool option) { m_DepthSurfaceOption = option; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetAntiAliasing() const { return m_AntiAliasing; }
    int32_t GetVolumeDepth() const { return m_VolumeDepth; }
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceOption; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    int64_t GetRegisteredMemorySize() const { return m_RegisteredMemorySize; }

    // Render textures are usable only where the device can render to textures.
    static bool IsEnabled();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    // Makes the surfaces; may shrink the size, lower the sample count or drop mipmaps. False, with
    // the reason logged, when the device cannot make them.
    bool Create();
    // The texture, created, or null.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Frees the surfaces; the parameters stay and a later Create makes new ones.
    void Release();
    // Frees the surfaces on the device that made them (none: only forgets them).
    void DestroySurfaces(GfxDevice* device);
    // After the device lost its resources: the back buffer becomes the target and every render
    // texture is released.
    static void ReleaseAll();

    // Resolves the multisampled colour into its resolve surface on the device.
    void ResolveAntiAliasedSurface(GfxDevice& device);
    // No texture means the back buffer.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContents();
    void DiscardContents(bool color, bool depth);
    // Copies a rectangle of the current render target into this texture.
    void GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height);

    void UpdateTexelSizeAndMipCount(bool mipmapped);

    // Entry 0 of the device's active render textures.
    static RenderTexture* GetActive();
    // Binds one texture (created on demand) or, for null or a texture that cannot be created, the
    // back buffer. The mip level counts only for a mipmapped texture. False when nothing was bound
    // or the texture could not be created.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, uint32_t flags);
    // Several colour surfaces (null entries mean the back buffer's) and one depth surface.
    static bool SetRenderTargetSurfaces(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
        RenderTexture* const* textures, int32_t mipLevel, int32_t cubeFace, uint32_t flags);
    static bool SetRenderTargets(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags);

    RenderTexture* GetNextInList() const { return m_ListNext; }

private:
    void LinkIntoList();
    void UnlinkFromList();
    bool IsPowerOfTwoSize() const;
    void FailCreate(const char* message);

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatARGB32;
    int32_t m_DepthFormat = kDepthFormat24;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_DepthSurfaceOption = false;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    // What Create added to the device's counter, deducted again when the surfaces go.
    int64_t m_RegisteredMemorySize = 0;
    RenderTexture* m_ListPrevious = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_SecondaryTexIDUsed = false;
};

// The render textures that went through AwakeFromLoad, oldest first; for tests and statistics.
size_t GetRenderTextureListCount();
RenderTexture* GetRenderTextureListEntry(size_t index);

// The engine side of the script API's "OrvixEngine.RenderTexture::Internal_GetWidth" and
// "Internal_GetHeight": the stored size (0 for no texture; the binding raises for null first).
int32_t RenderTexture_Internal_GetWidth(const RenderTexture* texture);
int32_t RenderTexture_Internal_GetHeight(const RenderTexture* texture);

void RegisterRenderTextureClass(ClassRegistry& registry);
