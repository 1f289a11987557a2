// The realtime GI environment's fill and its face conversion.
#include "Runtime/RealtimeGIInput/GIEnvironment.h"

#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/RealtimeGIInput/GIInputHashes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

// Fills the six cube faces with linear radiance, choosing the source by ambient mode.
// FillGIEnvironment either has the skybox drawn and read back face by face, paints three ambient
// colours through small 8-bit images, or writes one flat colour straight into the buffer. The
// first two routes meet in AddGIEnvironmentFace, which converts an image to linear and stores it
// at the face's place. Face numbers index the view table, the pass table and the buffer alike, so
// their orders must stay in step. The capture borrows the device and restores the target, viewport
// and matrices it changed.
const int32_t kGIEnvironmentSixSidedPass[6] = { 2, 3, 4, 5, 0, 1 };

namespace
{
    // Right, up and back of each face; the capture looks along −back.
    const float kFaceBasis[6][3][3] = {
        { { 0, 0, -1 }, { 0, -1, 0 }, { -1, 0, 0 } },
        { { 0, 0, 1 }, { 0, -1, 0 }, { 1, 0, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },
        { { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
        { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
    };

    // Written as a negated test so that NaN gives 0 too. Values from 1 up give 255, and the rest
    // round to nearest: 0.5 becomes 127.5 + 0.5, so 128.
    uint8_t ToByte(float v)
    {
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return uint8_t(v * 255.0f + 0.5f);
    }

    // Colours brighter than 1 are clamped by the 8-bit step, which the flat colour path does not
    // go through.
    void FillFace(float* buffer, int32_t r, int32_t face, const ColorRGBAf& c)
    {
        // Through 8 bits, as an ARGB32 image of the colour would be.
        std::vector<uint8_t> pixels(size_t(r) * size_t(r) * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            // The byte order is A, R, G, B, and AddGIEnvironmentFace reads the colour from bytes 1
            // to 3. The alpha stored here is not used, as that function writes 1.
            pixels[i] = ToByte(c.a);
            pixels[i + 1] = ToByte(c.r);
            pixels[i + 2] = ToByte(c.g);
            pixels[i + 3] = ToByte(c.b);
        }
        const ImageView image(r, r, r * 4, kTexFormatARGB32, pixels.data());
        AddGIEnvironmentFace(buffer, r, 1.0f, image, face);
    }

    // Every failing return comes before the first write to the buffer, so on false its contents
    // are unchanged.
    bool CaptureSkybox(GfxDevice* onDevice, int32_t r, float* buffer, Orvix::Material* skybox, float intensity)
    {
        if (onDevice == nullptr || !RenderTexture::IsEnabled())
            return false;
        GfxDevice& device = *onDevice;
        // A frame is begun, and later ended, just when the caller has none open; a caller's own
        // frame stays open.
        const bool beganFrame = !device.IsInsideFrame();
        if (beganFrame)
        {
            device.BeginFrame();
            // BeginFrame can fail, so the state is asked again. No EndFrame is due in that case.
            if (!device.IsInsideFrame())
                return false;
        }
        // Decides the target format and, below, the readback format: half-float targets are read
        // as four floats, 16 bytes a texel, the others as 4 bytes. The two choices have to agree.
        const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
        RenderBufferManager& pool = GetRenderBufferManager();
        RenderTexture* target = pool.GetTempBuffer(r, r, 0, half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, kTempBufferReadWriteDefault, 1);
        if (target == nullptr)
        {
            if (beganFrame)
                device.EndFrame();
            return false;
        }
        Matrix4x4f savedWorld, savedView, savedProjection;
        std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
        std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
        std::memcpy(savedProjection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
        const RectInt savedViewport = device.GetViewport();
        RenderTexture* savedTarget = RenderTexture::GetActive();
        Camera* savedCamera = GetCurrentCamera();

        RenderTexture::SetActive(target, 0, -1, 0);
        RectInt viewport;
        viewport.width = r;
        viewport.height = r;
        device.SetViewport(viewport);
        const bool savedBackface = device.GetUserBackfaceMode();
        device.SetUserBackfaceMode(true);
        Matrix4x4f projection;
        // Ninety degrees at aspect 1 makes the six views meet edge to edge and cover all
        // directions.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        // The sun's local -Z in world space, which points towards the light. Without a sun the
        // unrotated axis is used. ComputeSkyboxMaterialHash derives the same direction, so a turn
        // of the sun also shows in the hash.
        Vector3f sunDirection(0.0f, 0.0f, -1.0f);
        const RenderSettings* settings = GetRenderSettingsPtr();
        if (Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
            if (sun->GetGameObjectPtr() != nullptr)
                if (Transform* transform = static_cast<Transform*>(sun->GetGameObject().GetTransformPtr()))
                    sunDirection = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        // A w of 0 marks a direction rather than a position.
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(sunDirection.x, sunDirection.y, sunDirection.z, 0.0f));
        values.SetVector(kLightVecLightColor0Pixel, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

        const bool sixSided = skybox->GetPassCount() == 6;
        const int32_t format = half ? kTexFormatARGBFloat : kTexFormatARGB32;
        const int32_t bytesPerTexel = half ? 16 : 4;
        std::vector<uint8_t> pixels(size_t(r) * size_t(r) * size_t(bytesPerTexel));
        Matrix4x4f identity;
        identity.SetIdentity();
        const float clear[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        for (int32_t face = 0; face < 6; ++face)
        {
            Matrix4x4f view;
            GetGIEnvironmentFaceView(face, view);
            device.SetViewMatrix(view.GetPtr());
            device.SetWorldMatrix(identity.GetPtr());
            // All faces share one target, so each starts by clearing the one before.
            device.Clear(kClearColor | kClearDepth | kClearStencil, clear, 1.0f, 0);
            // A six-pass skybox has one pass per side, and the table picks the one for this face:
            // face 0 draws pass 2, face 4 draws pass 0. Any other pass count hands over -1.
            DrawSkyboxPasses(device, skybox, sixSided ? kGIEnvironmentSixSidedPass[face] : -1);
            // If the readback writes nothing, the face comes out black and not as a copy of the
            // previous one.
            std::fill(pixels.begin(), pixels.end(), 0);
            ImageView image(r, r, r * bytesPerTexel, format, pixels.data());
            device.ReadbackImage(image, 0, 0, r, r, 0, 0);
            AddGIEnvironmentFace(buffer, r, intensity, image, face);
        }
        device.SetUserBackfaceMode(savedBackface);
        RenderTexture::SetActive(savedTarget, 0, -1, 0);
        device.SetViewport(savedViewport);
        device.SetProjectionMatrix(savedProjection);
        device.SetViewMatrix(savedView.GetPtr());
        device.SetWorldMatrix(savedWorld.GetPtr());
        SetCurrentCamera(savedCamera);
        // Given back to the pool after the saved target is active again, so the device is no
        // longer drawing into it.
        pool.ReleaseTempBuffer(target);
        if (beganFrame)
            device.EndFrame();
        return true;
    }
}

// The rows are the face's axes, so a world direction is turned by three dot products: for face 0,
// (1, 0, 0) becomes (0, 0, -1), straight ahead. The face must be 0 to 5, as it indexes the table
// directly.
void GetGIEnvironmentFaceView(int32_t face, Matrix4x4f& view)
{
    view.SetIdentity();
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            view.Get(row, column) = kFaceBasis[face][row][column];
}

// Overwrites the face's texels and does not sum. An image larger than r gives its first r rows and
// columns; a smaller one leaves the buffer as it was.
void AddGIEnvironmentFace(float* buffer, int32_t r, float scale, const ImageView& image, int32_t face)
{
    if (image.data == nullptr || image.width < r || image.height < r || face < 0 || face >= 6)
        return;
    const float s = GammaToLinearSpace(scale);
    // Faces lie one after another without gaps: with r = 8, face 2 starts at float 2 × 64 × 4 =
    // 512.
    float* out = buffer + size_t(face) * size_t(r) * size_t(r) * 4;
    if (image.format == kTexFormatARGB32)
    {
        for (int32_t y = 0; y < r; ++y)
        {
            const uint8_t* row = image.data + size_t(y) * size_t(image.rowBytes);
            for (int32_t x = 0; x < r; ++x, out += 4)
            {
                const uint8_t* t = row + size_t(x) * 4;
                out[0] = GammaToLinearSpace(float(t[1]) / 255.0f) * s;
                out[1] = GammaToLinearSpace(float(t[2]) / 255.0f) * s;
                out[2] = GammaToLinearSpace(float(t[3]) / 255.0f) * s;
                out[3] = 1.0f;
            }
        }
    }
    else if (image.format == kTexFormatARGBFloat)
    {
        // Float texels are taken as linear already when the active colour space is 1, while the
        // 8-bit branch converts in either case.
        const bool linear = GetActiveColorSpace() == 1;
        for (int32_t y = 0; y < r; ++y)
        {
            const uint8_t* row = image.data + size_t(y) * size_t(image.rowBytes);
            for (int32_t x = 0; x < r; ++x, out += 4)
            {
                float t[4];
                // Copied out because the rows are raw bytes, which must not be read through a
                // float pointer.
                std::memcpy(t, row + size_t(x) * 16, 16);
                for (int c = 0; c < 3; ++c)
                    out[c] = (linear ? t[c + 1] : GammaToLinearSpace(t[c + 1])) * s;
                out[3] = 1.0f;
            }
        }
    }
}

bool FillGIEnvironment(GfxDevice* device, int32_t r, float* buffer)
{
    if (buffer == nullptr || r <= 0)
        return false;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const int32_t mode = settings != nullptr ? settings->GetAmbientMode() : kAmbientFlat;
    Orvix::Material* skybox = settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
    // Skybox mode without a material falls through to the flat colour.
    if (mode == kAmbientSkybox && skybox != nullptr)
        return CaptureSkybox(device, r, buffer, skybox, settings->GetAmbientIntensity());
    if (mode == kAmbientTrilight)
    {
        const ColorRGBAf sky = GetScaledAmbientSkyColor(), equator = GetScaledAmbientEquatorColor(), ground = GetScaledAmbientGroundColor();
        // In face order: +Y takes the sky colour, -Y the ground, and the four sides the equator.
        const ColorRGBAf faces[6] = { equator, equator, sky, ground, equator, equator };
        for (int32_t face = 0; face < 6; ++face)
            FillFace(buffer, r, face, faces[face]);
        return true;
    }
    // Without render settings this colour is all zero, so the buffer is filled with black and the
    // result is still true. Alpha is passed on here, unlike in the image routes, which write 1.
    const ColorRGBAf c = GetScaledAmbientSkyColor();
    const float texel[4] = { GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a };
    for (size_t i = 0; i < size_t(6) * size_t(r) * size_t(r); ++i)
        std::memcpy(buffer + i * 4, texel, sizeof(texel));
    return true;
}
