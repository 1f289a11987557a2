// Texture2D: one or more same-sized images, each a mip chain, kept on the CPU in shared texture data
// and uploaded to the device; the device size follows its non-power-of-two support, with scaled and
// padded copies where the image does not fit, and the loading thread queues uploads for the main
// thread.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Textures/Texture.h"

class SharedTextureData;
struct ImageView;

// Creation flags of Texture2D::InitTexture.
enum TextureInitFlags : int32_t
{
    kTextureInitMipmapped = 1,
    kTextureInitDeviceFlag4 = 8,
    kTextureInitUninitialised = 16,
    kTextureInitKeepDeviceTextures = 32,
    kTextureInitNoCPUCopy = 64,
};

// Upload flags handed to GfxDevice::UploadTexture2D.
enum TextureUploadFlags : uint32_t
{
    kUploadTextureAlways = 1,
    kUploadTextureFull = 2,
    kUploadTextureDeviceFlag = 4,
    kUploadTextureReadable = 16,
};

class Texture2D : public Texture
{
public:
    typedef Texture Super;
    static constexpr int32_t kClassID = 28;
    static constexpr const char* kClassName = "Texture2D";
    static constexpr bool kIsAbstract = false;
    // Stored sides above this are refused; so is every larger InitTexture.
    static constexpr int32_t kMaxSide = 16384;

    explicit Texture2D(MemLabelId label);
    ~Texture2D() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // On the loading thread: queues the upload for the main thread.
    void PrepareAfterLoad() override;
    void Reset() override;

    int32_t GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(Bitmap& image, int32_t frame) const override;
    TextureID GetUnscaledTextureID() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    bool IsNonPowerOfTwoSupported() const override;
    int32_t GetGLWidth() const override { return m_GLWidth; }
    int32_t GetGLHeight() const override { return m_GLHeight; }
    void ApplySettingsTo(GfxDevice& device) override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool forceFull);
    virtual int32_t GetTextureFormat() const { return m_TextureFormat; }
    // mipCount -1 derives the count from the flags. False, logged, for a side above 16384 or an
    // invalid format; false without a message when the pixel size does not fit 32 bits.
    virtual bool InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
        intptr_t nativeTexture);
    // RebuildMipMap, then upload.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // Pixel access; "frame" is the image index. Writers make the CPU image their own first; none
    // uploads (Apply does).
    // True when there is a CPU image of non-zero size; otherwise logs why, once per text.
    bool CheckReadable() const;
    void SetPixel(int32_t frame, int32_t x, int32_t y, const ColorRGBAf& color);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const ColorRGBAf* colors, int32_t colorCount,
        int32_t mipLevel, int32_t frame);
    ColorRGBAf GetPixelBilinear(int32_t frame, float u, float v) const;
    bool GetPixelBlock32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel, ColorRGBA32* out,
        int32_t frame) const;
    // Frame 0; compressed levels decode at the format's block-size minimum (PVRTC only).
    bool GetPixels32(int32_t mipLevel, ColorRGBA32* out, int32_t count) const;
    void SetPixels32(int32_t mipLevel, const ColorRGBA32* colors, int32_t count);
    // Copies a rectangle of the current render target (the active render texture, else the back
    // buffer) to (destX, destY), clipped to both.
    void ReadPixels(int32_t frame, int32_t x, int32_t y, int32_t width, int32_t height, int32_t destX, int32_t destY, bool flip,
        bool recalculateMipMaps);

    SharedTextureData* GetTexData() const { return static_cast<SharedTextureData*>(m_TexData); }
    // The format of the pixels, or the stored one (-1 counting as ARGB32) without them.
    int32_t GetEffectiveFormat() const;
    int32_t GetImageCount() const;
    bool GetImageView(ImageView& out, int32_t frame, int32_t mip) const;
    // Makes the pixels this texture's own before a write.
    void UnshareTextureData();
    // Replaces the CPU image (the texture takes the reference) and the sizes it implies.
    void SetTexData(SharedTextureData* data);

    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    bool IsPOT() const { return m_IsPOT; }
    TextureID GetPaddedTextureID() const { return m_UnscaledTexID; }

protected:
    void InitTextureInternal(int32_t width, int32_t height, int32_t format, int64_t imageSize, int32_t flags, int32_t imageCount,
        int32_t mipCount);
    // Releases the CPU image and deletes both device textures.
    void ReleaseTextureData();
    void ReleaseCPUImage();
    void DeleteGfxTextures();
    void UpdatePOTStatus();
    // Leaves the loading thread's queue.
    void RemoveFromPendingUploads();

    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = -1;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_InitFlags = 0;
    bool m_IsPOT = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID = 0;

private:
    // Main and padded images for the upload, each holding one reference the caller releases; true
    // when the main image's size becomes the device size.
    bool PrepareUploadImages(SharedTextureData*& main, SharedTextureData*& padded);
    SharedTextureData* CreatePaddedImageData(int32_t format) const;
    // A compressed format that cannot be scaled: its largest stored level the device takes as it
    // is, or the error image.
    SharedTextureData* CreateFittingLevelImage(SharedTextureData& source);
    // The read side of the stored form: checks the stored sizes before any pixel is taken.
    template<class TransferFunction>
    void ReadStoredImage(TransferFunction& transfer, int32_t width, int32_t height, int32_t completeImageSize, int32_t format,
        int32_t mipCount, int32_t imageCount);
};

// The device size of a side: rounded to the format's blocks, and to a power of two where the device
// needs it.
int32_t GetGLTextureSize(int32_t size, bool hasMipMap, int32_t format);

// Uploads a mip chain, skipping skipLevels top levels (never to a side below 8) and then the levels
// above the device's size limit; a texture too large even then becomes a 1 x 1 placeholder.
void UploadTexture2DData(TextureID textureID, const uint8_t* data, int64_t dataSize, int32_t width, int32_t height,
    int32_t mipCount, int32_t format, uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace, int32_t skipLevels);

// Main thread: uploads every texture the loading thread queued. Above 512 KiB of pixels the queue
// stays locked during the uploads, holding the loading thread back.
void ProcessPendingTextureUploads();
// Textures waiting in the queue, for tests and statistics.
size_t GetPendingTextureUploadCount();

// The 8 x 8 RGB24 error image: a red question mark on white, bottom row first.
const uint8_t* GetErrorImagePixels();
enum { kErrorImageSide = 8, kErrorImageBytes = 192 };

void RegisterTexture2DClass(ClassRegistry& registry);
