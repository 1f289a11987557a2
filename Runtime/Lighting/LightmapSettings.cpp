// The lightmap settings and their two scene steps.
#include "Runtime/Lighting/LightmapSettings.h"

#include <algorithm>
#include <string>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Lighting/IEnlighten.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureDecodeValues.h"

namespace
{
    enum
    {
        // The first two values are buckets of the load queue, the next two are load modes.
        // Lightmap indices from kNoLightmap upwards, 0xFFFE and 0xFFFF, are reserved and are never
        // shifted.
        kManagerBucket = 0,
        kComponentBucket = 6,
        kLoadModeAdditive = 1,
        kLoadModeAdditiveWithoutLoading = 5,
        kNoLightmap = 0xFFFE,
    };

    // The realtime GI module loads a scene's GI data after the scene's lightmaps are claimed.
    void LoadSceneGI(int32_t sceneHandle)
    {
        if (IEnlighten* gi = GetIEnlighten())
            gi->LoadSceneGI(sceneHandle);
    }

    // Adds the shift to an index below the "no lightmap" values. A result that would reach them
    // (a stored index beyond its scene's own list) is refused: the index is kept, never wrapped.
    uint16_t Shifted(uint16_t index, int32_t shift, const char* kind)
    {
        if (index >= kNoLightmap || shift == 0)
            return index;
        // The sum is tested as a 32-bit value: 65530 shifted by 10 is 65540 and is refused, where
        // 16 bits would have wrapped it to 4. An index of 3 shifted by 5 simply becomes 8.
        if (int32_t(index) + shift >= kNoLightmap)
        {
            ErrorString(Format("A %s lightmap index %u shifted by %d would reach the reserved values; it is kept.", kind, unsigned(index), int(shift)));
            return index;
        }
        return uint16_t(index + shift);
    }
}

// OnSceneLoaded loads the scene's GI itself as its last step, so this does it only when there are
// no settings; either way it happens once.
void LightmapsAfterSceneAwake(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue, int32_t loadMode)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->OnSceneLoaded(sceneHandle, loadQueue, loadMode);
    else
        LoadSceneGI(sceneHandle);
}

void LightmapsAfterSceneUnloaded(int32_t sceneHandle)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->OnSceneUnloaded(sceneHandle);
}

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    // The two bools above are single bytes; this brings the stream back to its alignment before
    // the next field.
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Version 1 stored a bool in place of the lighting mode: true becomes mode 0 and false
        // mode 1.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool dynamicEnv = true;
            transfer.Transfer(dynamicEnv, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnv ? 0 : 1;
        }
    }
}

LightmapSettings::LightmapSettings(MemLabelId label)
    : Super(label)
    , m_LightmapsMode(1)
    , m_RuntimeCPUUsage(25)
{
}

LightmapSettings::~LightmapSettings() = default;

// Restores the scalar defaults, which must match the constructor's. The lightmaps, the light
// probes and the system mapping are not touched.
void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    // A remap pass is only interested in object references, so it visits those and skips the plain
    // values. A new reference field has to be added both here and in the full list below, or it
    // would not be remapped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (EnlightenRendererInformation& entry : m_EnlightenSceneMapping.EditRenderers())
            transfer.Transfer(entry.renderer, "renderer");
        transfer.Transfer(m_LightProbes, "m_LightProbes");
        for (LightmapData& data : m_Lightmaps)
        {
            transfer.Transfer(data.m_Lightmap, "m_Lightmap");
            transfer.Transfer(data.m_IndirectLightmap, "m_IndirectLightmap");
        }
        return;
    }
    else
    {
        // The order of these calls is the stored layout, so a field can't be moved without
        // changing the format.
        transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
        transfer.Transfer(m_LightProbes, "m_LightProbes");
        transfer.Transfer(m_Lightmaps, "m_Lightmaps");
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Align();
        transfer.Transfer(m_GISettings, "m_GISettings");
        transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // The version tests are cumulative: data of version 1 passes both, so it gets
            // lightmaps mode 1 and also has baked lightmaps switched on and realtime ones off.
            if (transfer.IsStoredVersionAtMost(3))
                m_LightmapsMode = 1;
            if (transfer.IsStoredVersionAtMost(1))
            {
                m_GISettings.m_EnableBakedLightmaps = true;
                m_GISettings.m_EnableRealtimeLightmaps = false;
            }
        }
        if constexpr (TransferFunction::IsReading())
        {
            // A stored list longer than the indices can name keeps only what they can name.
            if (m_Lightmaps.size() > size_t(kMaxLightmaps))
            {
                ErrorString(Format("The lightmap settings hold %zu lightmaps; only the first %d are kept.", m_Lightmaps.size(), kMaxLightmaps));
                m_Lightmaps.resize(size_t(kMaxLightmaps));
            }
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LightmapSettings)

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The texture IDs are not part of the stored data, so they are derived here from the
    // references just loaded.
    RebuildLightmapTextureIDs();
}

// Falls back to the black texture, so a missing lightmap adds no light and its entry still holds a
// usable ID.
int32_t GetTextureIDOrBlack(Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}

// Keeps one pair of IDs per lightmap at the same index. Each change to m_Lightmaps must be
// followed by this call, or the renderers' indices would name textures of the old list.
void LightmapSettings::RebuildLightmapTextureIDs()
{
    std::vector<LightmapTextureIDs> ids(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        ids[i].lightmap = GetTextureIDOrBlack(m_Lightmaps[i].m_Lightmap.Dereference());
        ids[i].indirect = GetTextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap.Dereference());
    }
    m_LightmapTextureIDs.swap(ids);
}

// Copies the triples, so the caller may free its array afterwards. A null pointer or a count of 0
// or less clears the list.
void LightmapSettings::SetRealtimeLightmapTextureIDs(const RealtimeLightmapTextureIDs* triples, int32_t count)
{
    if (triples == nullptr || count <= 0)
        m_RealtimeLightmapTextureIDs.clear();
    else
        m_RealtimeLightmapTextureIDs.assign(triples, triples + count);
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    if (m_Lightmaps.size() > size_t(kMaxLightmaps))
        m_Lightmaps.resize(size_t(kMaxLightmaps));
    // The new list belongs to no scene, so the ranges of the old one are dropped; a later
    // RemoveLightmaps then finds nothing to cut out of it.
    m_LightmapOwnerRanges.clear();
    RebuildLightmapTextureIDs();
}

// Adds all the lightmaps or none. On refusal no range is recorded either, so unloading the scene
// later removes nothing. Filling the list exactly to the limit is allowed.
void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const std::vector<LightmapData>& lightmaps)
{
    const int64_t n = int64_t(lightmaps.size());
    if (n <= 0)
        return;
    const int64_t count = int64_t(m_Lightmaps.size());
    if (count + n > kMaxLightmaps)
    {
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(n), int(kMaxLightmaps)));
        return;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    // With three lightmaps present, two new ones are recorded as first 3, count 2. Appending at
    // the end keeps the ranges in ascending order, which RemoveLightmaps relies on.
    m_LightmapOwnerRanges.push_back(SceneOwnerRange{ sceneHandle, int32_t(count), int32_t(n) });
    RebuildLightmapTextureIDs();
}

// Cuts out a scene's lightmaps and returns how the remaining indices move: the first old index
// affected and the amount to add. With ranges of 3, 2 and 4 lightmaps, removing the middle one
// returns 5 and -2. The pair -1, 0 means that no index changes, because the scene owned nothing or
// its range was the last.
std::pair<int32_t, int32_t> LightmapSettings::RemoveLightmaps(int32_t sceneHandle)
{
    size_t k = 0;
    while (k < m_LightmapOwnerRanges.size() && m_LightmapOwnerRanges[k].owner != sceneHandle)
        ++k;
    if (k == m_LightmapOwnerRanges.size())
        return { -1, 0 };
    const SceneOwnerRange range = m_LightmapOwnerRanges[k];
    // Both ends are kept inside the list, and the end is never before the start, so erase gets a
    // valid span even if the list is shorter than the range says.
    const int64_t first = std::clamp<int64_t>(range.first, 0, int64_t(m_Lightmaps.size()));
    const int64_t last = std::clamp<int64_t>(int64_t(range.first) + range.count, first, int64_t(m_Lightmaps.size()));
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + last);
    m_LightmapOwnerRanges.erase(m_LightmapOwnerRanges.begin() + int64_t(k));
    // After the erase, position k holds the range that followed the removed one. It and all later
    // ranges slide down by the removed count: a first index of 5 becomes 3 when two lightmaps go.
    for (size_t i = k; i < m_LightmapOwnerRanges.size(); ++i)
        m_LightmapOwnerRanges[i].first -= range.count;
    RebuildLightmapTextureIDs();
    if (k == m_LightmapOwnerRanges.size())
        return { -1, 0 };
    return { range.first + range.count, -range.count };
}

// After a non-additive load everything in these settings came with the one scene, so that scene
// becomes the owner of the whole list and of all systems. An empty list gets no range.
void LightmapSettings::ClaimSceneData(int32_t sceneHandle)
{
    m_EnlightenSceneMapping.ClaimAllSystems(sceneHandle);
    m_LightmapOwnerRanges.clear();
    if (!m_Lightmaps.empty())
        m_LightmapOwnerRanges.push_back(SceneOwnerRange{ sceneHandle, 0, int32_t(m_Lightmaps.size()) });
}

// Merges the settings object that came with an additively loaded scene into this one and then
// destroys it. The loaded renderers still hold indices into their own scene's lists, so they are
// moved up by the current list sizes.
void LightmapSettings::MergeLoadedScene(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue)
{
    const ClassRegistry& registry = ClassRegistry::Get();
    LightmapSettings* loaded = nullptr;
    // Takes the first settings object in the queue that is not this one. If the scene brought
    // none, there is nothing to merge and its renderers keep their indices.
    for (size_t i = 0; i < loadQueue.GetBucketSize(kManagerBucket) && loaded == nullptr; ++i)
    {
        const AwakeFromLoadQueue::Item& item = loadQueue.GetItem(kManagerBucket, i);
        if (item.object != nullptr && item.object != this && registry.IsDerivedFrom(item.classID, kClassID))
            loaded = static_cast<LightmapSettings*>(item.object);
    }
    if (loaded == nullptr)
        return;
    const bool hasSystems = loaded->m_EnlightenSceneMapping.HasSystems();
    if (!loaded->m_Lightmaps.empty() || hasSystems)
    {
        // A difference in mode is only reported; the current mode stays and the loaded data is
        // still merged.
        if (loaded->m_LightmapsMode != m_LightmapsMode)
        {
            WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %d. Loaded: %d. Will use: %d.",
                m_LightmapsMode, loaded->m_LightmapsMode, m_LightmapsMode));
        }
        // Both sizes are taken before anything is appended, since they are the shifts for the
        // loaded renderers: with four lightmaps present, a loaded index of 1 becomes 5.
        const int64_t l = int64_t(m_Lightmaps.size());
        const int64_t a = int64_t(m_EnlightenSceneMapping.GetSystemAtlases().size());
        // The capacity is checked before any renderer moves: a refused append leaves every index
        // as the level stored it.
        const bool appendFits = loaded->m_Lightmaps.empty() || l + int64_t(loaded->m_Lightmaps.size()) <= kMaxLightmaps;
        const bool atlasesFit = a + int64_t(loaded->m_EnlightenSceneMapping.GetSystemAtlases().size()) < kNoLightmap;
        // A shift of 0 stands for a refused append, and Shifted then returns the index unchanged.
        // The two shifts are independent, so the atlases can be refused while the lightmaps are
        // accepted.
        int32_t staticShift = appendFits ? int32_t(l) : 0;
        int32_t atlasShift = hasSystems && atlasesFit ? int32_t(a) : 0;
        if (hasSystems && !atlasesFit)
            ErrorString(Format("Can't append %zu realtime lightmap atlases; the realtime indices would reach the reserved values.",
                loaded->m_EnlightenSceneMapping.GetSystemAtlases().size()));
        if (staticShift != 0 || atlasShift != 0)
        {
            // Only objects in the load queue are visited, so renderers of scenes loaded earlier
            // keep their indices, which remain right because the new entries go behind theirs.
            for (size_t i = 0; i < loadQueue.GetBucketSize(kComponentBucket); ++i)
            {
                const AwakeFromLoadQueue::Item& item = loadQueue.GetItem(kComponentBucket, i);
                // The bucket can hold other components too, and this check is what makes the cast
                // to Renderer below valid.
                if (!registry.IsDerivedFrom(item.classID, Renderer::kClassID))
                    continue;
                Object* object = Object::IDToPointer(item.instanceID);
                if (object == nullptr)
                    continue;
                Renderer& renderer = *static_cast<Renderer*>(object);
                renderer.m_LightmapIndex = Shifted(renderer.m_LightmapIndex, staticShift, "static");
                renderer.m_LightmapIndexDynamic = Shifted(renderer.m_LightmapIndexDynamic, atlasShift, "realtime");
            }
            // No terrain module fills slot 120 in this system, so no terrain shifts its own objects.
        }
        // Called even when the lightmaps do not fit, because it is AppendLightmaps that reports
        // the error. An empty list returns at once.
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps);
        if (hasSystems && atlasesFit)
            m_EnlightenSceneMapping.Append(sceneHandle, loaded->m_EnlightenSceneMapping);
    }
    // Probes of the loaded scene replace the current ones; they are not combined. A scene without
    // probes leaves the current ones in use.
    if (LightProbes* probes = loaded->m_LightProbes.Dereference())
        m_LightProbes = PPtr<LightProbes>(probes);
    // Must stay last, since the steps above read from the loaded object. Afterwards this object is
    // the one that holds the merged data.
    DestroyObjectImmediately(loaded);
}

void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue, int32_t loadMode)
{
    // Additive loads join the data already here; any other mode makes the scene the owner of
    // everything the settings hold.
    if (loadMode == kLoadModeAdditive || loadMode == kLoadModeAdditiveWithoutLoading)
        MergeLoadedScene(sceneHandle, loadQueue);
    else
        ClaimSceneData(sceneHandle);
    LoadSceneGI(sceneHandle);
}

// Removes the scene's realtime atlases and baked lightmaps, then closes the gaps in the indices of
// the renderers that remain. The two kinds have separate lists, so each has its own first index
// and shift.
void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    std::pair<int32_t, int32_t> atlas(-1, 0);
    const int32_t range = m_EnlightenSceneMapping.FindSystemOwnerRange(sceneHandle);
    if (range >= 0)
    {
        // The range goes first, so that the GI module is updated against a mapping that no longer
        // names this scene's systems.
        atlas = m_EnlightenSceneMapping.RemoveOwnerRange(range);
        // The GI module lets go of the systems no loaded scene uses any more.
        if (IEnlighten* gi = GetIEnlighten())
            gi->UpdateGIData(std::string());
    }
    const std::pair<int32_t, int32_t> lightmaps = RemoveLightmaps(sceneHandle);
    // Nothing has to move when the scene owned no data or its entries were the last in both lists,
    // which saves the pass over all renderers.
    if (lightmaps.second == 0 && atlas.second == 0)
        return;
    RendererScene& scene = GetRendererScene();
    const SceneNode* nodes = scene.GetNodes();
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
    {
        BaseRenderer* renderer = nodes[i].renderer;
        if (renderer == nullptr)
            continue;
        const uint32_t s = renderer->m_LightmapIndex;
        // A first index of -1 turns into 0xFFFFFFFF as unsigned, which no 16-bit index reaches, so
        // that pair changes nothing. With 5 and -2, index 6 becomes 4, index 2 stays, and the
        // reserved values from 0xFFFE stay as well.
        if (uint32_t(lightmaps.first) <= s && s < kNoLightmap)
            renderer->m_LightmapIndex = uint16_t(int32_t(s) + lightmaps.second);
        const uint32_t r = renderer->m_LightmapIndexDynamic;
        if (uint32_t(atlas.first) <= r && r < kNoLightmap)
            renderer->m_LightmapIndexDynamic = uint16_t(int32_t(r) + atlas.second);
    }
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Dereference();
}

bool LightmapSettings::HasLightProbes() const
{
    LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

// Asked separately from HasLightProbes, because probe positions and tetrahedra are separate lists
// and one can be filled without the other.
bool LightmapSettings::HasLightProbeTetrahedra() const
{
    LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedraCount() > 0;
}

// The tetrahedron index is both input and output: it is the cell where the search starts and then
// the one it ended in, so a caller that keeps it gets a short walk next time. Without probes the
// result is cleared and the index is left alone. The weights and t are not passed on.
void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int32_t& tetrahedronIndex, SphericalHarmonicsL2& sh) const
{
    LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        sh.Clear();
        return;
    }
    float weights[4];
    float t = 0.0f;
    probes->GetInterpolatedProbe(position, m_GISettings.m_IndirectOutputScale, tetrahedronIndex, weights, t, sh);
}

// The probe is scaled by the same indirect output scale as the interpolated ones. Without probes
// the result is cleared and false returned, so it holds defined values either way.
bool LightmapSettings::GetLightProbe(int32_t probeIndex, SphericalHarmonicsL2& sh) const
{
    LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        sh.Clear();
        return false;
    }
    return probes->GetProbe(probeIndex, m_GISettings.m_IndirectOutputScale, sh);
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap decides for all of them, so the others are expected to share its
    // encoding. With no lightmaps, or a first one that is missing, the values for usage mode 0 are
    // returned.
    Texture2D* first = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Dereference();
    if (first == nullptr)
        return GetTextureDecodeValues(0, false);
    const bool linear = GetActiveColorSpace() == 1;
    // The flag is set only if the active colour space is linear and the texture's stored colour
    // space is not 0; either condition alone is not enough.
    return GetTextureDecodeValues(first->GetUsageMode(), linear && first->GetStoredColorSpace() != 0);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    // Both cases share the factor 5 and differ in the second value: 0.454545, which is 1 / 2.2, in
    // colour space 0, and 1 in any other.
    return GetActiveColorSpace() == 0 ? Vector4f(5.0f, 0.454545f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
}

void LightmapSettings::InitializeClass()
{
}

void LightmapSettings::CleanupClass()
{
}

// Null if the manager slot is empty or holds an object of another class, so each caller needs a
// branch for running without settings.
LightmapSettings* GetLightmapSettings()
{
    Object* object = GetManagerPtrFromContext(kLightmapSettingsSlot);
    return object != nullptr && object->IsDerivedFromClassID(LightmapSettings::kClassID) ? static_cast<LightmapSettings*>(object) : nullptr;
}

const GISettings& GetGISettings()
{
    // Static, so the returned reference stays valid after the call when there are no settings to
    // take it from.
    static const GISettings kDefaults;
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetGISettings() : kDefaults;
}

void RegisterLightmapSettingsClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(LightmapSettings::kClassID, &RegisterObjectClass<LightmapSettings>, &LightmapSettings::InitializeClass, nullptr,
        &LightmapSettings::CleanupClass);
}
