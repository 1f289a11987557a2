// The flare manager: entries, per-camera brightness, visibility rays and the element quads.
#include "Runtime/Lighting/FlareManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    FlareManager* s_FlareManager = nullptr;

    constexpr float kDirectionalRayLength = 10000.0f;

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

    // True when nothing of the scene's physics lies on the segment; always true without a physics
    // module.
    bool RayIsClear(const Vector3f& origin, const Vector3f& direction, float length, int32_t ignoreLayers)
    {
        IRaycast* raycast = GetRaycastModule();
        if (raycast == nullptr)
            return true;
        RaycastSegment segment;
        segment.userWord = 0;
        segment.start = origin;
        segment.end = origin + direction * length;
        RaycastSegmentHit hit;
        return raycast->CastSegments(&segment, 1, &hit, 1, ~uint32_t(ignoreLayers), false, 0) == 0;
    }

    bool InsideViewport(const Vector3f& p)
    {
        return p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f;
    }
}

FlareManager::FlareManager()
    : m_Material(nullptr)
    , m_MaterialTried(false)
{
}

FlareManager::~FlareManager() = default;

int32_t FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used == 0)
        {
            m_Flares[i].used = 1;
            for (auto& camera : m_CameraBrightness)
                camera.second[i] = 0.0f;
            return int32_t(i);
        }
    }
    m_Flares.push_back(FlareEntry());
    for (auto& camera : m_CameraBrightness)
        camera.second.push_back(0.0f);
    return int32_t(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int32_t index, const Flare* flare, const Vector3f& position, bool directional, float brightness,
    const ColorRGBAf& color, float fadeSpeed, int32_t layerMask, int32_t ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[size_t(index)];
    entry.flareAsset = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.directional = directional ? 1 : 0;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int32_t index)
{
    if (index >= 0 && size_t(index) < m_Flares.size())
        m_Flares[size_t(index)].used = 0;
}

void FlareManager::AddCamera(const Camera& camera)
{
    BrightnessList& list = m_CameraBrightness[&camera];
    list.clear();
    list.resize(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_CameraBrightness.erase(&camera);
}

const FlareManager::BrightnessList* FlareManager::GetCameraBrightness(const Camera& camera) const
{
    auto it = m_CameraBrightness.find(&camera);
    return it != m_CameraBrightness.end() ? &it->second : nullptr;
}

void FlareManager::UpdateVisibility(Camera& camera, float deltaTime)
{
    auto it = m_CameraBrightness.find(&camera);
    if (it == m_CameraBrightness.end())
        return;
    BrightnessList& brightness = it->second;
    const Vector3f eye = camera.GetPosition();
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        if (entry.used == 0)
            continue;
        const float step = entry.fadeSpeed * deltaTime;
        float target = 0.0f;
        if (entry.directional != 0)
        {
            const Vector3f p = camera.WorldToViewportPoint(eye + entry.position);
            if (InsideViewport(p))
                target = RayIsClear(eye, -entry.position, kDirectionalRayLength, entry.ignoreLayers) ? 1.0f : 0.0f;
        }
        else
        {
            const Vector3f p = camera.WorldToViewportPoint(entry.position);
            // Behind the camera a point projects through the eye onto the screen; it is not seen.
            if (p.z > 0.0f && p.z < camera.GetFar() && InsideViewport(p))
            {
                const Vector3f toFlare = entry.position - eye;
                const float distance = Magnitude(toFlare);
                const Vector3f direction = distance > 0.0f ? toFlare / distance : Vector3f(0.0f, 0.0f, 1.0f);
                target = RayIsClear(eye, direction, distance, entry.ignoreLayers) ? 1.0f : 0.0f;
            }
        }
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + step, 1.0f);
        else if (target < b)
            b = std::max(b - step * 0.5f, 0.0f);
    }
}

Orvix::Material* FlareManager::GetMaterial()
{
    if (m_Material == nullptr && !m_MaterialTried)
    {
        // Looked up once: a build without the shader draws no flares rather than searching every frame.
        m_MaterialTried = true;
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Internal-Flare") : nullptr;
        if (shader != nullptr)
            m_Material = Orvix::Material::CreateMaterial(shader, 0x3D);
    }
    return m_Material;
}

int32_t WriteFlareVertices(Flare& flare, const Vector3f& view, float brightness, const FlareEntry& entry, float fogAmount, bool linear,
    FlareVertex* out)
{
    const float hx = flare.GetHalfTexelX();
    const float hy = flare.GetHalfTexelY();
    float dx = 1.0f, dy = 0.0f;
    const float lengthSq = view.x * view.x + view.y * view.y;
    if (lengthSq > 1e-5f)
    {
        const float inv = 1.0f / std::sqrt(lengthSq);
        dx = view.x * inv;
        dy = view.y * inv;
    }
    float b = brightness;
    if (flare.GetUseFog())
        b *= 1.0f - fogAmount;
    const float g = LinearToGammaSpace(b);
    const int32_t layout = flare.GetTextureLayout();
    int32_t n = 0;
    for (const FlareElement& element : flare.GetElements())
    {
        float rect[4];
        GetFlareImageRect(layout, element.m_ImageIndex, hx, hy, rect);
        const float uMin = rect[0], uMax = rect[1], vMin = rect[2], vMax = rect[3];
        const float s = element.m_Size * view.z * (element.m_Zoom ? b * 0.01f : 0.01f);
        float a = s, c = s;
        if (element.m_Rotate)
        {
            a = 1.4f * s * dx;
            c = 1.4f * s * dy;
        }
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
            color.r = ToLinearByte(color.r);
            color.g = ToLinearByte(color.g);
            color.b = ToLinearByte(color.b);
        }
        out[n++] = FlareVertex{ cx - a, cy - c, view.z, color, uMax, 1.0f - vMin };
        out[n++] = FlareVertex{ cx + c, cy - a, view.z, color, uMin, 1.0f - vMin };
        out[n++] = FlareVertex{ cx + a, cy + c, view.z, color, uMin, 1.0f - vMax };
        out[n++] = FlareVertex{ cx - c, cy + a, view.z, color, uMax, 1.0f - vMax };
    }
    return n;
}

void FlareManager::RenderFlares(ShaderPassContext& passContext)
{
    Orvix::Material* material = GetMaterial();
    Camera* camera = GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    PassForge::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const PassForge::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    if (subShader.GetPassCount() == 0)
        return;

    TimeManager* time = GetTimeManagerPtr();
    UpdateVisibility(*camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    auto it = m_CameraBrightness.find(camera);
    if (it == m_CameraBrightness.end())
        return;
    const BrightnessList& brightness = it->second;

    GfxDevice& device = GetGfxDevice();
    Matrix4x4f savedView, savedWorld, identity;
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool linear = GetActiveColorSpace() == 1;
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Texture* boundTexture = nullptr;
    const VertexChannelBindings* channels = nullptr;
    std::vector<FlareVertex> vertices;
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        if (entry.used == 0 || !(brightness[i] > 0.0f))
            continue;
        Flare* flare = PPtr<Flare>(entry.flareAsset).Dereference();
        if (flare == nullptr)
            continue;
        Vector3f view;
        if (entry.directional != 0)
            view = -worldToCamera.MultiplyVector3(entry.position) * (2.0f * camera->GetNear());
        else
            view = worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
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
        if (!vbo.GetChunk(sizeof(FlareVertex), uint32_t(count), 0, kPrimitiveQuads, chunk))
            continue;
        std::memcpy(chunk.vertexData, vertices.data(), size_t(count) * sizeof(FlareVertex));
        vbo.ReleaseChunk(chunk, uint32_t(count), 0);
        vbo.DrawChunk(chunk, *channels, device.GetVertexDeclaration(FlareVertexLayout()), 0, 0, 0, 0, 0);
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

FlareManager& GetFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = ORVIX_NEW(FlareManager, kMemRenderer)();
    return *s_FlareManager;
}

FlareManager* GetFlareManagerPtr()
{
    return s_FlareManager;
}

void ReleaseFlareManager()
{
    ORVIX_DELETE(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}
