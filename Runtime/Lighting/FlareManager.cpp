// The flare manager: entries, per-camera brightness and visibility rays.
#include "Runtime/Lighting/FlareManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Tracks the flares of the scene and how brightly each camera sees them. Flares live in
    // numbered slots, and each registered camera has a brightness list in which entry i belongs to
    // slot i, so adding a flare extends both together. Owners take an index from AddFlare, refresh
    // it through UpdateFlare and hand it back with DeleteFlare. UpdateVisibility then fades a
    // camera's entries up or down from viewport tests and physics rays. The single manager is
    // created on first use and lasts until ReleaseFlareManager.
    FlareManager* s_FlareManager = nullptr;

    constexpr float kDirectionalRayLength = 10000.0f;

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
        // The cast takes the layers to hit, so the ignored ones are inverted: ignoreLayers of 4
        // leaves every bit set but bit 2. One hit is enough to block the view, hence room for just
        // one.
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

// Reuses the first free slot before growing, so indices already handed out keep their meaning.
int32_t FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used == 0)
        {
            m_Flares[i].used = 1;
            // The slot still holds the brightness of its former flare; without the reset the new
            // one would start partly lit and skip its fade in.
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
    // Keeps the instance ID rather than the pointer, with 0 for no flare.
    entry.flareAsset = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.directional = directional ? 1 : 0;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
}

// Marks the slot free without erasing it, since erasing would shift the later flares and break the
// indices their owners hold.
void FlareManager::DeleteFlare(int32_t index)
{
    if (index >= 0 && size_t(index) < m_Flares.size())
        m_Flares[size_t(index)].used = 0;
}

// Adding a camera again restarts its fades from 0. The key is the camera's address, so it has to
// be removed before the camera goes away.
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

// Does nothing for a camera that was not added. The target is 1 for a visible flare and 0
// otherwise, and the stored brightness moves toward it a step per call.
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
                // A flare exactly at the eye has no direction; the fallback avoids dividing by
                // zero, and the ray then has zero length anyway.
                const Vector3f direction = distance > 0.0f ? toFlare / distance : Vector3f(0.0f, 0.0f, 1.0f);
                target = RayIsClear(eye, direction, distance, entry.ignoreLayers) ? 1.0f : 0.0f;
            }
        }
        // Fading out runs at half the speed of fading in. With fadeSpeed 2 and deltaTime 0.1 the
        // step is 0.2, so a full rise takes about 5 calls and a full fall about 10. The clamps
        // stop either from overshooting.
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + step, 1.0f);
        else if (target < b)
            b = std::max(b - step * 0.5f, 0.0f);
    }
}

// Can return null, and once a lookup has failed it keeps doing so for the life of this manager.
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

// Clearing the pointer lets a later GetFlareManager build a fresh manager, which starts with no
// flares and no cameras.
void ReleaseFlareManager()
{
    ORVIX_DELETE(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}
