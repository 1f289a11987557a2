// Render textures: their parameters and setters, surface creation against the device's
// capabilities, release, the global list, memory accounting and the stored form.
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTargetBinding.h"

namespace
{
    // The global list of render textures, oldest link first; the textures carry the links. Main thread only.
    struct RenderTextureListHead
    {
        // first and last are null together exactly when count is 0; LinkIntoList and
        // UnlinkFromList keep the three in step.
        RenderTexture* first = nullptr;
        RenderTexture* last = nullptr;
        size_t count = 0;
    };
    RenderTextureListHead s_RenderTextures;

    bool IsPowerOfTwoOrZero(int32_t x)
    {
        // A power of two shares no bits with the number below it: 8 & 7 is 0, while 12 & 11 is 8.
        // Zero passes too, so Create rejects sizes below 1 before it relies on this.
        return ((x - 1) & x) == 0;
    }

    // Bytes per pixel by format, as the memory accounting counts them.
    const int32_t kColorBytes[kRTFormatCount] = { 4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4 };

    // The capabilities render textures read, under the names the capabilities record gives them.
    // The record's "GL conventions" flag is what render textures call top-down targets: such a
    // device renders into textures the way it samples them, so nothing is flipped.
    bool SupportsRenderTextureFormat(const GraphicsCaps& caps, int32_t format)
    {
        // The range is checked first because the format indexes the table, and a placeholder
        // format may lie outside it.
        return format >= 0 && format < kCapsRenderTextureFormatCount && caps.supportsRenderTextureFormat[format];
    }
    bool SupportsNativeDepthTexture(const GraphicsCaps& caps) { return caps.hasDepthRenderTextures; }
    bool SupportsNativeShadowMap(const GraphicsCaps& caps) { return caps.hasShadowMaps; }
    bool SupportsDepthSurfaceTexture(const GraphicsCaps& caps) { return caps.hasDepthRenderTextures; }

    bool RenderTextureMipmapsAllowed(const GraphicsCaps& caps, int32_t dimension)
    {
        // The general capability is required, and cube and volume textures can each be excluded on
        // top of it.
        return caps.hasMipmappedRenderTextures && !(dimension == kTexDimCube && caps.noCubeRenderTextureMipmaps)
            && !(dimension == kTexDim3D && caps.no3DRenderTextureMipmaps);
    }

    bool IsNativeDepth(const GraphicsCaps& caps, int32_t format)
    {
        // For these formats the depth surface itself is what gets sampled, so Create attaches the
        // main texture ID to it and the colour surface is a placeholder.
        return (format == kRTFormatDepth && SupportsNativeDepthTexture(caps)) || (format == kRTFormatShadowMap && SupportsNativeShadowMap(caps));
    }

    // The default formats as the device answers them (without a device, ARGB32 and ARGBHalf).
    int32_t ResolveFormat(GfxDevice* device, int32_t format)
    {
        if (device == nullptr)
            return format == kRTFormatDefault ? 0 : format == kRTFormatDefaultHDR ? 2 : format;
        if (format == kRTFormatDefaultHDR)
            return device->GetDefaultHDRRenderTextureFormat();
        if (format == kRTFormatDefault)
            return device->GetDefaultRenderTextureFormat();
        return format;
    }

    // Stored sides may be anything; a size past 64 bits counts as the largest.
    int64_t Multiply(int64_t a, int64_t b)
    {
        int64_t product = 0;
        // Callers clamp their factors to 0 or more, so an overflow can just mean too large.
        // Wrapping would give a small or negative size and corrupt the device's memory counter.
        return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
    }

    int64_t Add(int64_t a, int64_t b)
    {
        int64_t sum = 0;
        return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
    }

    uint32_t SampleMask(const uint32_t* row, int32_t format)
    {
        // A format outside the table has no supported sample counts, which makes Create fall back
        // to one sample.
        return format >= 0 && format < kCapsSampleCountFormatCount ? row[format] : 0;
    }
}

int64_t GetRenderTextureMemorySize(int32_t width, int32_t height, int32_t volumeDepth, int32_t format, int32_t depthFormat,
    int32_t dimension, bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int64_t bytes = format >= 0 && format < kRTFormatCount ? kColorBytes[format] : 0;
    // A native depth texture has no colour storage; its bytes are counted through depthFormat
    // below.
    if ((format == kRTFormatDepth && SupportsNativeDepthTexture(caps)) || (format == kRTFormatShadowMap && SupportsNativeShadowMap(caps)))
        bytes = 0;
    // Negative sides count as 0, so a bad size gives 0 bytes and not a positive product of two
    // negatives.
    const int64_t pixels = Multiply(std::max(width, 0), std::max(height, 0));
    int64_t color = Multiply(bytes, pixels);
    // The faces or slices multiply the colour part alone; depth is counted once per pixel of one
    // face.
    if (dimension == kTexDimCube)
        color = Multiply(color, 6);
    else if (dimension == kTexDim3D)
        color = Multiply(color, std::max(volumeDepth, 0));
    // Each level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... approaches
    // 1/3. A 256 x 256 texture of 4 bytes per pixel goes from 262144 to 349525 bytes.
    if (caps.hasMipmappedRenderTextures && mipmapped)
        color = Add(color, color / 3);
    // 24-bit depth is counted as 4 bytes per pixel.
    const int64_t depthBytes = depthFormat == kDepthFormat16 ? 2 : depthFormat == kDepthFormat24 ? 4 : 0;
    return Add(color, Multiply(depthBytes, pixels));
}

RenderTexture::RenderTexture(MemLabelId label)
    : Texture(label)
{
    // Without a device the ID stays 0 and Create makes it later.
    if (IsGfxDeviceCreated())
        m_SecondaryTexID = GetRealGfxDevice().CreateTextureID();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    if (m_SecondaryTexID != 0 && IsGfxDeviceCreated())
        GetRealGfxDevice().FreeTextureID(m_SecondaryTexID);
    // A texture deleted without the clean-up step still must not stay in the list.
    UnlinkFromList();
}

int32_t RenderTexture::GetClassIDVirtual() const
{
    return kClassID;
}

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

void RenderTexture::SetWidth(int32_t width)
{
    // The surfaces and the registered memory were made from these values, so this setter and those
    // below refuse changes while the surfaces exist. Release destroys the surfaces, after which
    // the values can be set again.
    if (IsCreated())
    {
        ErrorStringObject("Setting width of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(int32_t height)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting height of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int32_t antiAliasing)
{
    // Powers of two suit Create, which halves the count until the device supports it: 8, 4, 2, 1.
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting anti-aliasing of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_AntiAliasing = antiAliasing;
}

void RenderTexture::SetDepthFormat(int32_t depthFormat)
{
    // The unsigned cast turns a negative value into a huge one, so one comparison covers both ends
    // of the range.
    if (uint32_t(depthFormat) > uint32_t(kDepthFormat24))
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting depth format of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(int32_t format)
{
    // This placeholder is resolved at once when a device exists. kRTFormatDefaultHDR is not
    // replaced here and goes to the range check as it is.
    if (format == kRTFormatDefault && IsGfxDeviceCreated())
        format = GetGfxDevice().GetDefaultRenderTextureFormat();
    if (uint32_t(format) >= uint32_t(kRTFormatCount))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting color format of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_ColorFormat = format;
    // ApplySettingsTo does this again, because loading writes m_ColorFormat without passing
    // through this setter.
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int32_t dimension)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting dimension of already created render texture is not supported!", GetInstanceID());
        return;
    }
    // Stored unchecked; Create decides whether the size, format and device allow it.
    m_Dimension = dimension;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting mipmap mode of already created render texture is not supported!", GetInstanceID());
        return;
    }
    // The answer depends on the current dimension, so the dimension has to be set before this
    // call. A request the device cannot meet is turned off without a message.
    m_MipMap = mipMap && RenderTextureMipmapsAllowed(GetGraphicsCaps(), m_Dimension);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generateMips)
{
    // The request is changed, not refused: a mipmapped texture with a depth buffer ends up with
    // automatic generation.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generateMips)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generateMips = true;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting mipmap generation of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_GenerateMips = generateMips;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting sRGB mode of already created render texture is not supported!", GetInstanceID());
        return;
    }
    // Compares with the colour format of this moment, so the format has to be set first. A request
    // made in another colour space or with the default HDR format is dropped silently.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != ResolveFormat(IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr, kRTFormatDefaultHDR);
}

bool RenderTexture::IsPowerOfTwoSize() const
{
    return IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height);
}

void RenderTexture::FailCreate(const char* message)
{
    ErrorStringObject(message, GetInstanceID());
}

// Checks the parameters against the device, then makes the colour, resolve and depth surfaces, and
// registers memory and texture IDs last, so a failure has nothing to unregister. It can change the
// stored size and depth format to what the device accepts. Calling it again on a created texture
// succeeds without doing anything.
bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDeviceCreated())
        return false;
    if (IsCreated())
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    // A texture made before the device existed has no IDs yet; its surfaces would have no texture.
    EnsureTextureID();
    if (m_SecondaryTexID == 0)
        m_SecondaryTexID = GetRealGfxDevice().CreateTextureID();

    if (m_Width < 1 || m_Height < 1)
    {
        FailCreate("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    // Checked before the size is reduced: halving two equal powers of two keeps them equal, so the
    // reduced cube still meets the rule.
    if (m_Dimension == kTexDimCube && (!IsPowerOfTwoSize() || m_Width != m_Height))
    {
        FailCreate("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        // Just power-of-two sizes are reduced, since halving keeps them powers of two; other sizes
        // fail outright.
        if (!IsPowerOfTwoSize())
        {
            FailCreate("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // The loop below does not go under 4, so a limit of 3 or less could not be met.
        if (caps.maxRenderTextureSize <= 3)
        {
            FailCreate("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // Halving stops at 4 x 4: a device that refuses even that would otherwise keep the loop
        // running for ever.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
        {
            if (m_Width <= 4 && m_Height <= 4)
            {
                FailCreate("RenderTexture.Create failed: requested size is too large.");
                return false;
            }
            // The reduced size replaces the requested one, and later size queries report it. The
            // sides are limited separately: 8192 x 16 becomes 4096 x 8, then 2048 x 4, then 1024 x
            // 4.
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    if (!SupportsRenderTextureFormat(caps, m_ColorFormat))
    {
        FailCreate("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if (caps.npotRenderTextures == 0 && !IsPowerOfTwoSize())
    {
        FailCreate("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCube && (!caps.hasCubeRenderTextures || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        FailCreate("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && !(caps.has3DTextures && caps.has3DRenderTextures))
    {
        FailCreate("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }
    const bool nativeDepth = IsNativeDepth(caps, m_ColorFormat);
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.",
            GetInstanceID());
        // The depth surface is the sampled image here, so having none would leave nothing to read.
        // The stored format changes, which the memory accounting relies on.
        m_DepthFormat = kDepthFormat16;
    }

    // Resolved into a local, so m_ColorFormat keeps the format that was set.
    const int32_t format = ResolveFormat(&device, m_ColorFormat);
    int32_t samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.hasMSAARenderTargets)
        samples = 1;
    else
    {
        // Bit n of a mask stands for n samples, so 4 samples are tested with 1 << 4. Colour and
        // depth are drawn together and must share a count.
        const uint32_t colorMask = SampleMask(caps.renderTextureSampleCounts[m_SRGB ? 1 : 0], format);
        const uint32_t depthMask = m_DepthFormat >= 0 && m_DepthFormat < kCapsDepthFormatCount ? caps.depthSampleCounts[m_DepthFormat] : 0;
        // With 8 requested, colour supporting 2 and 4 and depth supporting 2, the common mask is
        // 0x4: 8 and 4 fail and 2 is taken. A loaded count of 3 that is unsupported drops to 1.
        while (samples >= 2 && ((colorMask & depthMask) & (1u << samples)) == 0)
            samples /= 2;
        samples = std::max(samples, 1);
    }
    if (m_Dimension != kTexDim2D)
        samples = 1;
    // Depends on the final sample count, so it must follow the reduction above. m_MipMap keeps the
    // request; this local is what the surfaces get.
    const bool mipmapped = m_MipMap && RenderTextureMipmapsAllowed(caps, m_Dimension) && IsPowerOfTwoSize() && samples < 2;

    // A multisampled surface then cannot serve as the sampled texture. It is made with texture 0,
    // and m_TexID goes to a second, single-sampled surface that ResolveAntiAliasedSurface fills.
    const bool separateResolve = samples > 1 && !caps.hasImplicitMSAAResolve;
    TextureID colorTexture = 0;
    TextureID depthTexture = 0;
    if (nativeDepth)
    {
        depthTexture = samples <= 1 ? m_TexID : 0;
        m_SecondaryTexIDUsed = false;
    }
    else
    {
        colorTexture = separateResolve ? 0 : m_TexID;
        // The depth buffer becomes readable as a texture of its own under these conditions.
        // Otherwise the depth surface gets texture 0 and the secondary ID stays out of the ID map.
        m_SecondaryTexIDUsed = m_Dimension == kTexDim2D && samples < 2 && m_DepthFormat != kDepthFormatNone && SupportsDepthSurfaceTexture(caps)
            && !caps.avoidDepthSurfaceTexture;
        depthTexture = m_SecondaryTexIDUsed ? m_SecondaryTexID : 0;
    }

    uint32_t colorFlags = 0;
    if (mipmapped)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    // The colour surface is made even when nothing will be stored in it, because the check below
    // requires a handle. The sample test keeps a multisampled surface out: its texture is 0 as
    // well, but it is drawn into.
    if (nativeDepth || (colorTexture == 0 && samples < 2))
        colorFlags |= kSurfaceCreateNeverUsed;
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, format, colorFlags);
    // It shares the colour flags, so the sRGB setting matches on both sides of the resolve.
    if (separateResolve)
        m_ResolvedColorHandle = device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension, format,
            colorFlags | kSurfaceCreateResolveTarget);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceCreateShadowMap;
    if (m_DepthSurfaceOption)
        depthFlags |= kSurfaceCreateDepthOption;
    // A texture without depth still gets a depth handle, marked as unused, so binding finds one
    // and does not fall back to the back buffer's depth.
    if (depthTexture == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceCreateNeverUsed;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);

    // Some of the surfaces may exist at this point; DestroySurfaces skips the null handles and
    // frees the rest.
    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr || (separateResolve && m_ResolvedColorHandle == nullptr))
    {
        FailCreate("RenderTexture.Create failed");
        // DestroySurfaces deducts only what was registered, which is nothing yet.
        m_RegisteredMemorySize = 0;
        DestroySurfaces(&device);
        return false;
    }

    // The amount is remembered so that DestroySurfaces deducts exactly what was added, whatever a
    // new calculation would give by then.
    m_RegisteredMemorySize = GetRuntimeMemorySize();
    device.GetRenderTextureMemoryCounter() += m_RegisteredMemorySize;
    TextureIDMapInsert(m_TexID, this);
    if (m_SecondaryTexIDUsed)
        TextureIDMapInsert(m_SecondaryTexID, this);

    device.SetRenderSurfaceName(m_ColorHandle, GetName());
    device.SetRenderSurfaceName(m_DepthHandle, GetName());
    SetStoredColorSpace(m_SRGB ? 1 : 0);
    // Takes the local and not m_MipMap, so the level count describes the surfaces that were really
    // made.
    UpdateTexelSizeAndMipCount(mipmapped);
    ApplySettingsTo(device);
    return true;
}

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    // The result is ignored because IsCreated answers the same question on the next line; for a
    // texture that already exists this costs just the check.
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetActiveRenderTextures()[0] : nullptr;
}

void RenderTexture::Release()
{
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    if (device != nullptr)
    {
        // Clearing entries in this array changes the device's record of active textures and binds
        // no other target.
        RenderTexture** active = device->GetActiveRenderTextures();
        if (active[0] == this)
        {
            ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
            std::fill(active, active + kMaxSupportedRenderTargets, nullptr);
        }
        // A texture bound as a further colour target must not stay behind as a stale pointer
        // either: binding would resolve through it after it is gone.
        std::replace(active, active + kMaxSupportedRenderTargets, this, static_cast<RenderTexture*>(nullptr));
    }
    DestroySurfaces(device);
}

void RenderTexture::DestroySurfaces(GfxDevice* onDevice)
{
    // With the device gone there is nothing to destroy the surfaces through, so the handles and
    // the registered size are just forgotten.
    if (onDevice == nullptr)
    {
        m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
        m_RegisteredMemorySize = 0;
        return;
    }
    GfxDevice& device = *onDevice;
    // Has to run before the loop clears the handles. Setting the size to 0 keeps a second call
    // from deducting it again.
    if (IsCreated())
    {
        device.GetRenderTextureMemoryCounter() -= m_RegisteredMemorySize;
        m_RegisteredMemorySize = 0;
    }
    RenderSurfaceHandle* handles[] = { &m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle };
    for (RenderSurfaceHandle* handle : handles)
    {
        if (*handle == nullptr)
            continue;
        // Cameras are pointed away before the surface is destroyed, so none keeps a dead handle.
        // One error is logged for each camera that was moved.
        const int32_t cameras = ResetCamerasTargetingSurface(*handle);
        for (int32_t i = 0; i < cameras; ++i)
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
        device.DestroyRenderSurface(*handle);
        *handle = nullptr;
    }
}

void RenderTexture::ReleaseAll()
{
    // Binds the back buffer first, so no texture is still active when its Release runs and the
    // active-texture error is not raised.
    SetActive(nullptr, 0, -1, 0);
    // Release destroys surfaces but leaves the texture linked, so m_ListNext is still valid after
    // the body.
    for (RenderTexture* texture = s_RenderTextures.first; texture != nullptr; texture = texture->m_ListNext)
        texture->Release();
}

void RenderTexture::CleanupBeforeDestroy()
{
    Release();
    UnlinkFromList();
    // The entry is removed just when it points to this texture: the ID may never have been
    // inserted. It must happen before the destructor gives the ID back to the device, which could
    // hand it out again.
    if (m_SecondaryTexID != 0 && TextureIDMapFind(m_SecondaryTexID) == this)
        TextureIDMapErase(m_SecondaryTexID);
    Super::CleanupBeforeDestroy();
}

void RenderTexture::LinkIntoList()
{
    // Makes linking repeatable: a texture awakened twice moves to the end of the list instead of
    // appearing twice, and the count stays right.
    UnlinkFromList();
    m_ListPrevious = s_RenderTextures.last;
    m_ListNext = nullptr;
    if (s_RenderTextures.last != nullptr)
        s_RenderTextures.last->m_ListNext = this;
    else
        s_RenderTextures.first = this;
    s_RenderTextures.last = this;
    ++s_RenderTextures.count;
}

void RenderTexture::UnlinkFromList()
{
    // A sole entry has two null links, just like an unlinked texture; the comparison with the
    // list's first entry tells them apart.
    const bool linked = m_ListPrevious != nullptr || m_ListNext != nullptr || s_RenderTextures.first == this;
    if (!linked)
        return;
    // With A, B, C in the list, removing B points A forward to C and C back to A. At either end,
    // the list's own first or last pointer takes the place of the missing neighbour.
    if (m_ListPrevious != nullptr)
        m_ListPrevious->m_ListNext = m_ListNext;
    else
        s_RenderTextures.first = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrevious = m_ListPrevious;
    else
        s_RenderTextures.last = m_ListPrevious;
    // Null links make a second call do nothing, as when the destructor follows
    // CleanupBeforeDestroy.
    m_ListPrevious = m_ListNext = nullptr;
    --s_RenderTextures.count;
}

size_t GetRenderTextureListCount()
{
    return s_RenderTextures.count;
}

RenderTexture* GetRenderTextureListEntry(size_t index)
{
    // Walks from the oldest entry, so the cost grows with the index; an index past the end gives
    // null. Going through the list with GetNextInList avoids starting over for each entry.
    RenderTexture* texture = s_RenderTextures.first;
    for (size_t i = 0; texture != nullptr && i < index; ++i)
        texture = texture->GetNextInList();
    return texture;
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // Loading writes the fields directly, without the setters' checks, so the values are brought
    // into range here. The clamp lets a count such as 3 through, which Create reduces if the
    // device does not support it.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Create insists on equal cube sides. This comes before the wrap-mode test, which would
    // otherwise judge a 256 x 100 cube by a height it is about to lose.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if (!IsPowerOfTwoSize() && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    LinkIntoList();
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mipmapped)
{
    // A zero side returns with one level and the earlier texel size, avoiding a division by zero.
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (mipmapped)
        m_MipCount = GetMipCount(m_Width, m_Height, 1);
}

void RenderTexture::ApplySettingsTo(GfxDevice& device)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsGLESRenderer(device.GetRenderer()))
    {
        // Without linear filtering for half or full float textures these formats are switched to
        // nearest. The stored setting itself changes, so later readers see the mode in use.
        if ((IsHalfOrDepthRenderTextureFormat(m_ColorFormat) && !caps.gles.hasHalfFloatLinear)
            || (IsFloatRenderTextureFormat(m_ColorFormat) && !caps.gles.hasFloatLinear))
            m_TextureSettings.m_FilterMode = kTexFilterNearest;
    }
    // The main and secondary textures share one set of settings, so a readable depth buffer turns
    // anisotropy off for the colour texture as well.
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_SecondaryTexIDUsed)
        m_TextureSettings.m_Aniso = 0;
    const int32_t colorSpace = GetActiveTextureColorSpace();
    const TextureSettings& settings = m_TextureSettings;
    if (m_TexID != 0)
        device.SetTextureParams(m_TexID, GetDimension(), settings.m_FilterMode, settings.m_WrapMode, settings.EffectiveAniso(),
            settings.m_MipBias, HasMipMap(), colorSpace);
    // The depth texture gets the same parameters as the main one, provided Create attached it to a
    // surface.
    if (m_SecondaryTexIDUsed && m_SecondaryTexID != 0)
        device.SetTextureParams(m_SecondaryTexID, GetDimension(), settings.m_FilterMode, settings.m_WrapMode, settings.EffectiveAniso(),
            settings.m_MipBias, HasMipMap(), colorSpace);
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    // In 64 bits: a large multisampled texture's size times its samples leaves 32.
    return Multiply(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap),
        std::max(m_AntiAliasing, 0));
}

int32_t RenderTexture::GetMemoryUsage() const
{
    // Limited to the largest 32-bit value; a plain cast of 3 GB would come out negative.
    return int32_t(std::min<int64_t>(GetRuntimeMemorySize(), INT32_MAX));
}

void RenderTexture::ResolveAntiAliasedSurface(GfxDevice& device)
{
    // Without a separate resolve surface there is nothing to copy: the texture has one sample, the
    // device resolves by itself, or the surfaces do not exist.
    if (m_ResolvedColorHandle != nullptr)
        device.ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // A null texture stands for the back buffer, as it does in SetActive.
    if (texture == nullptr)
    {
        RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
        RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
        if (color && backColor != nullptr)
            device.DiscardContents(backColor);
        if (depth && backDepth != nullptr)
            device.DiscardContents(backDepth);
        return;
    }
    if (color)
    {
        // A multisampled texture holds its colour twice, before and after the resolve, and both
        // copies are dropped.
        if (texture->m_ColorHandle != nullptr)
            device.DiscardContents(texture->m_ColorHandle);
        if (texture->m_ResolvedColorHandle != nullptr)
            device.DiscardContents(texture->m_ResolvedColorHandle);
    }
    if (depth && texture->m_DepthHandle != nullptr)
        device.DiscardContents(texture->m_DepthHandle);
}

void RenderTexture::DiscardContents()
{
    // A texture without surfaces has nothing to discard, and this call does not create them.
    if (IsCreated())
        DiscardContents(this, true, true);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardContents(this, color, depth);
}

void RenderTexture::GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!IsCreated())
        Create();
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (target == nullptr || !IsGfxDeviceCreated())
        return;
    // The part left of the texture is cut off while the right edge stays put: x = -10 with width
    // 100 becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Clipped against the texture from the rectangle's own corner: a rectangle starting inside
    // must not run past the right or top edge.
    width = std::min(width, m_Width - x);
    // With a texture 256 high, y = 200 and height 100 leave 56 rows. A rectangle wholly outside
    // ends at 0 or less and is rejected next: y = 300 leaves -44.
    height = std::min(height, m_Height - y);
    if (width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    device.GetFrameStats().AddRenderTargetSwitch();
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    // The name goes through a local string because the transfer may write to it; SetName stores it
    // when reading.
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // The three flags above may end between alignment boundaries, so the position is aligned
    // before the settings. Reading and writing share this sequence, so changing its order changes
    // the stored form.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        // Stored data may hold anything: formats outside their ranges fall back to the defaults,
        // so creation never indexes a table with them.
        if (uint32_t(m_ColorFormat) >= uint32_t(kRTFormatCount))
            m_ColorFormat = kRTFormatARGB32;
        // The unsigned comparison catches negative values as well as those above the last format.
        if (uint32_t(m_DepthFormat) > uint32_t(kDepthFormat24))
            m_DepthFormat = kDepthFormat24;
        m_TextureSettings.CheckConsistency();
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(RenderTexture)

int32_t RenderTexture_Internal_GetWidth(const RenderTexture* texture)
{
    // A null texture answers 0 here and for the height.
    return texture != nullptr ? texture->GetWidth() : 0;
}

int32_t RenderTexture_Internal_GetHeight(const RenderTexture* texture)
{
    return texture != nullptr ? texture->GetHeight() : 0;
}

void RegisterRenderTextureClass(ClassRegistry& registry)
{
    RegisterObjectClass<RenderTexture>(registry);
}
