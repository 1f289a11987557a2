// Drawing the lens flares: each flare's elements as screen-facing quads in the flare material,
// faded by the current camera's brightness of the flare and the fog at its depth.
#include "Runtime/Rendering/FlareRendering.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"

namespace
{
    // This layout has to match FlareVertex field for field: WriteFlareVertices fills view-space
    // quads of that struct, and RenderFlares copies them byte for byte into a dynamic chunk drawn
    // with the declaration made from here.
    const VertexChannelsLayout& FlareVertexLayout()
    {
        // Position, colour and one UV in their default formats, one stream.
        return GetMeshVertexFormatManager()
            .GetDefaultVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0))
            ->GetChannels();
    }

    FastPropertyName FlareTextureName()
    {
        static const FastPropertyName name = MakePropertyName("_FlareTexture");
        return name;
    }

    // The first test is written so that NaN gives 0, as zero and negatives do. Clamping comes
    // before the cast because converting an out-of-range float to an integer is undefined. Adding
    // 0.5 rounds, so 0.5 becomes 128.
    uint8_t ToByte(float v)
    {
        if (!(v > 0.0f))
            return 0;
        if (v > 1.0f)
            return 255;
        return uint8_t(v * 255.0f + 0.5f);
    }

    uint8_t ToLinearByte(uint8_t value)
    {
        return ToByte(GammaToLinearSpace(float(value) / 255.0f));
    }
}

// Writes four corners per element and returns the number written, so out needs room for four times
// the element count. Here view is the flare's position in view space, and the elements are strung
// along the line from it through the view axis.
int32_t WriteFlareVertices(Flare& flare, const Vector3f& view, float brightness, const FlareEntry& entry, float fogAmount, bool linear,
    FlareVertex* out)
{
    const float hx = flare.GetHalfTexelX();
    const float hy = flare.GetHalfTexelY();
    float dx = 1.0f, dy = 0.0f;
    const float lengthSq = view.x * view.x + view.y * view.y;
    // Close to the view axis there is no usable direction, so it stays (1, 0) and a division by
    // nearly zero is avoided.
    if (lengthSq > 1e-5f)
    {
        const float inv = 1.0f / std::sqrt(lengthSq);
        dx = view.x * inv;
        dy = view.y * inv;
    }
    float b = brightness;
    if (flare.GetUseFog())
        b *= 1.0f - fogAmount;
    // Colours fade by this gamma-space value, while zooming elements scale their size by b itself.
    const float g = LinearToGammaSpace(b);
    const int32_t layout = flare.GetTextureLayout();
    int32_t n = 0;
    for (const FlareElement& element : flare.GetElements())
    {
        float rect[4];
        GetFlareImageRect(layout, element.m_ImageIndex, hx, hy, rect);
        const float uMin = rect[0], uMax = rect[1], vMin = rect[2], vMax = rect[3];
        // The half size grows with depth, which cancels perspective: size 10 gives -2 at z = -20
        // and -4 at z = -40, the same size on screen. With negative z the sign also mirrors the
        // corners, putting uMax on the +x side of an unrotated quad.
        const float s = element.m_Size * view.z * (element.m_Zoom ? b * 0.01f : 0.01f);
        float a = s, c = s;
        if (element.m_Rotate)
        {
            // (a, c) is the quad's half diagonal. Unrotated it is (s, s), about 1.41 times s long,
            // so the factor 1.4 keeps nearly the same size while the diagonal turns towards the
            // flare.
            a = 1.4f * s * dx;
            c = 1.4f * s * dy;
        }
        // Position 0 lies on the flare, 1 on the view axis and 2 mirrored beyond it: view.x = 3
        // gives 3, 0 and -3.
        const float cx = (1.0f - element.m_Position) * view.x;
        const float cy = (1.0f - element.m_Position) * view.y;
        ColorRGBAf k;
        if (element.m_UseLightColor)
        {
            const float f = element.m_Fade ? g : 1.0f;
            k = ColorRGBAf(entry.color.r * f, entry.color.g * f, entry.color.b * f, entry.color.a * f);
        }
        else
        {
            k = ColorRGBAf(g, g, g, g);
        }
        ColorRGBA32 color(ToByte(element.m_Color.r * k.r), ToByte(element.m_Color.g * k.g), ToByte(element.m_Color.b * k.b),
            ToByte(element.m_Color.a * k.a));
        if (linear)
        {
            // Only the colour channels are converted; alpha stays as computed.
            color.r = ToLinearByte(color.r);
            color.g = ToLinearByte(color.g);
            color.b = ToLinearByte(color.b);
        }
        // Each corner is the half diagonal turned a further 90 degrees, so the four run around the
        // quad in order.
        out[n++] = FlareVertex{ cx - a, cy - c, view.z, color, uMax, 1.0f - vMin };
        out[n++] = FlareVertex{ cx + c, cy - a, view.z, color, uMin, 1.0f - vMin };
        out[n++] = FlareVertex{ cx + a, cy + c, view.z, color, uMin, 1.0f - vMax };
        out[n++] = FlareVertex{ cx - c, cy + a, view.z, color, uMax, 1.0f - vMax };
    }
    return n;
}

// The early returns come before the view matrix is replaced, so they have nothing to undo.
void RenderFlares(const DrawContext& draw, FlareManager& manager, ShaderPassContext& passContext)
{
    Orvix::Material* material = manager.GetMaterial();
    Camera* camera = draw.camera;
    if (material == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    const PassForge::SubShader* activeSubShader = shader != nullptr ? shader->GetActiveSubShader() : nullptr;
    if (activeSubShader == nullptr || activeSubShader->GetPassCount() == 0)
        return;
    const PassForge::SubShader& subShader = *activeSubShader;

    TimeManager* time = GetTimeManagerPtr();
    // Runs before the brightness list is fetched, so the list read below reflects this update.
    manager.UpdateVisibility(*camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    const FlareManager::BrightnessList* cameraBrightness = manager.GetCameraBrightness(*camera);
    if (cameraBrightness == nullptr)
        return;
    const FlareManager::BrightnessList& brightness = *cameraBrightness;
    const std::vector<FlareEntry>& flares = manager.GetFlares();

    GfxDevice& device = draw.device;
    Matrix4x4f savedView, savedWorld, identity;
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    identity.SetIdentity();
    // The vertices are already in view space, so the view matrix must not transform them again.
    device.SetViewMatrix(identity.GetPtr());

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool linear = GetActiveColorSpace() == 1;
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Texture* boundTexture = nullptr;
    const VertexChannelBindings* channels = nullptr;
    std::vector<FlareVertex> vertices;
    // Brightness is matched to flares by index; the double bound stops at the shorter list.
    for (size_t i = 0; i < flares.size() && i < brightness.size(); ++i)
    {
        const FlareEntry& entry = flares[i];
        // Written so that a NaN brightness is skipped along with zero and negative ones.
        if (entry.used == 0 || !(brightness[i] > 0.0f))
            continue;
        Flare* flare = PPtr<Flare>(entry.flareAsset).Dereference();
        if (flare == nullptr)
            continue;
        Vector3f view;
        // A directional flare has a direction in position, so it is placed against that direction
        // at twice the near distance: with near 0.3, a unit direction lands 0.6 away. Size scales
        // with depth, so this choice does not change how large it looks.
        if (entry.directional != 0)
            view = -worldToCamera.MultiplyVector3(entry.position) * (2.0f * camera->GetNear());
        else
            view = worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // The texture goes into the properties before the pass is set. Consecutive flares with one
        // texture share that pass and its channels.
        if (texture != boundTexture)
        {
            passContext.properties.SetTexture(FlareTextureName(), texture);
            channels = material->SetPassWithShader(subShader.GetPass(0), passContext, shader);
            boundTexture = texture;
        }
        if (channels == nullptr || flare->GetElements().empty())
            continue;
        vertices.resize(flare->GetElements().size() * 4);
        const float fog = settings != nullptr ? settings->GetFogAmount(view.z) : 0.0f;
        const int32_t count = WriteFlareVertices(*flare, view, entry.brightness * brightness[i], entry, fog, linear, vertices.data());
        DynamicVBOChunkHandle chunk;
        // Without a chunk only this flare is lost; the loop carries on.
        if (!vbo.GetChunk(sizeof(FlareVertex), uint32_t(count), 0, kPrimitiveQuads, chunk))
            continue;
        std::memcpy(chunk.vertexData, vertices.data(), size_t(count) * sizeof(FlareVertex));
        // Writing has to be finished, with the vertex count given, before the chunk is drawn.
        vbo.ReleaseChunk(chunk, uint32_t(count), 0);
        vbo.DrawChunk(chunk, *channels, device.GetVertexDeclaration(FlareVertexLayout()), 0, 0, 0, 0, 0);
    }
    // The loop leaves a flare only by continue, so each route past the identity set-up comes
    // through here.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
