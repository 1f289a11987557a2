// The GI scene source over the active lightmap settings: their GI scene mapping, GI settings, light
// probes and realtime lightmap slots.
#include "Runtime/GI/GISceneSource.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
    // Copies the values out, so the result holds no pointer into the mapping and stays usable when
    // the mapping changes.
    void CopySystem(const EnlightenSystemInformation& system, GISystemInfo& out)
    {
        out.m_InputSystemHash = system.inputSystemHash;
        out.m_RadiositySystemHash = system.radiositySystemHash;
        out.m_AtlasIndex = system.atlasIndex;
        out.m_AtlasOffsetX = system.atlasOffsetX;
        out.m_AtlasOffsetY = system.atlasOffsetY;
    }

    // Joins a mapping entry with the hash of its system, which the caller supplies because it has
    // already looked it up.
    GIRendererInfo Describe(const EnlightenRendererInformation& entry, const Hash128& inputSystemHash)
    {
        GIRendererInfo info;
        info.m_InstanceID = entry.renderer.GetInstanceID();
        info.m_InstanceHash = entry.instanceHash;
        info.m_InputSystemHash = inputSystemHash;
        Vector4f st;
        // Null when the ID resolves to no object or to one that is not a BaseRenderer; the null is
        // passed on, and the entry is still described.
        const BaseRenderer* renderer = dynamic_cast<const BaseRenderer*>(Object::IDToPointer(info.m_InstanceID));
        GetRealtimeLightmapST(st, renderer, entry);
        // Stored in the order GIRendererInfo states: x and y are the scale, z and w the offset.
        info.m_RealtimeLightmapST[0] = st.x;
        info.m_RealtimeLightmapST[1] = st.y;
        info.m_RealtimeLightmapST[2] = st.z;
        info.m_RealtimeLightmapST[3] = st.w;
        return info;
    }

    // Null both without lightmap settings and with settings that have no probes, so callers need a
    // single test.
    LightProbes* ActiveLightProbes()
    {
        LightmapSettings* settings = GetLightmapSettings();
        return settings != nullptr ? settings->GetLightProbes() : nullptr;
    }

    // Keeps no state: each call fetches the active settings again, so a change of settings takes
    // effect with the next call. Indices and counts from one call may therefore not fit the next
    // if the settings changed in between.
    class LightmapSettingsGISource : public GISceneSource
    {
    public:
        GIRealtimeSettings GetSettings() override
        {
            GIRealtimeSettings out;
            LightmapSettings* settings = GetLightmapSettings();
            // The defaults go back with m_HasLightmapSettings false, for example a CPU usage of 25
            // and scales of 1. Only that flag tells them apart from real settings with the same
            // values.
            if (settings == nullptr)
                return out;
            const GISettings& gi = settings->GetGISettings();
            out.m_HasLightmapSettings = true;
            out.m_RuntimeCPUUsage = float(settings->GetRuntimeCPUUsage());
            out.m_BounceScale = gi.m_BounceScale;
            out.m_IndirectOutputScale = gi.m_IndirectOutputScale;
            out.m_TemporalCoherenceThreshold = gi.m_TemporalCoherenceThreshold;
            out.m_EnableRealtimeLightmaps = gi.m_EnableRealtimeLightmaps;
            out.m_EnableBakedLightmaps = gi.m_EnableBakedLightmaps;
            out.m_EnvironmentLightingMode = int32_t(gi.m_EnvironmentLightingMode);
            return out;
        }

        void GetSystemRenderers(const Hash128& inputSystemHash, std::vector<GIRendererInfo>& out) override
        {
            // Cleared before any early return, so a missing mapping or system gives an empty list
            // and not the previous caller's entries.
            out.clear();
            LightmapSettings* settings = GetLightmapSettings();
            if (settings == nullptr)
                return;
            const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
            const int32_t index = mapping.FindSystemIndex(inputSystemHash);
            const EnlightenRendererInformation* renderers = mapping.GetSystemRenderers(index);
            // The count is asked for only when there is a list; a null list gives 0 and the loop
            // is skipped.
            const int32_t count = renderers != nullptr ? mapping.GetSystemRendererCount(index) : 0;
            // For a list of 10 entries and a stored range of 4 from index 8, entries 8 and 9 are
            // returned and index 10 ends the loop. The cast to size_t turns a negative distance
            // into a huge one, so an entry before the list ends it too.
            for (int32_t i = 0; i < count; ++i)
            {
                // Past the mapping's renderer list a stored range would read beyond it.
                if (size_t(&renderers[i] - mapping.GetRenderers().data()) >= mapping.GetRenderers().size())
                    break;
                out.push_back(Describe(renderers[i], inputSystemHash));
            }
        }

        // Writes to out only on success; a caller's earlier contents survive a false result.
        bool FindRendererInformation(int32_t rendererInstanceID, GIRendererInfo& out) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            if (settings == nullptr)
                return false;
            const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
            const EnlightenRendererInformation* entry = mapping.FindRendererInformation(rendererInstanceID);
            if (entry == nullptr)
                return false;
            const Hash128 system = mapping.GetRendererInputSystemHash(rendererInstanceID);
            // An entry alone is not enough: a renderer whose system hash is zero belongs to no
            // system and is reported as not found.
            if (system.IsZero())
                return false;
            out = Describe(*entry, system);
            return true;
        }

        int32_t GetSystemCount() override
        {
            LightmapSettings* settings = GetLightmapSettings();
            // Valid indices for GetSystem run from 0 to one below this count.
            return settings != nullptr ? int32_t(settings->GetEnlightenSceneMapping().GetSystems().size()) : 0;
        }

        bool GetSystem(int32_t index, GISystemInfo& out) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            if (settings == nullptr)
                return false;
            const std::vector<EnlightenSystemInformation>& systems = settings->GetEnlightenSceneMapping().GetSystems();
            // Negative values are refused before the cast to size_t, where -1 would become a huge
            // index.
            if (index < 0 || index >= int32_t(systems.size()))
                return false;
            CopySystem(systems[size_t(index)], out);
            return true;
        }

        bool FindSystem(const Hash128& inputSystemHash, GISystemInfo& out) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            // Missing settings and an unknown hash both end up as null here and share the failure
            // path below.
            const EnlightenSystemInformation* system = settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystem(inputSystemHash) : nullptr;
            if (system == nullptr)
                return false;
            CopySystem(*system, out);
            return true;
        }

        Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            return settings != nullptr ? settings->GetEnlightenSceneMapping().GetRendererInputSystemHash(rendererInstanceID) : Hash128();
        }

        int32_t GetAtlasCount() override
        {
            LightmapSettings* settings = GetLightmapSettings();
            // Counts the atlas list, which is separate from the system list; a system refers to
            // its atlas by m_AtlasIndex.
            return settings != nullptr ? int32_t(settings->GetEnlightenSceneMapping().GetSystemAtlases().size()) : 0;
        }

        bool GetAtlas(int32_t index, GIAtlasInfo& out) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            if (settings == nullptr)
                return false;
            const std::vector<EnlightenSystemAtlasInformation>& atlases = settings->GetEnlightenSceneMapping().GetSystemAtlases();
            // The same range rule as in GetSystem: out stays untouched when the index is outside
            // the list.
            if (index < 0 || index >= int32_t(atlases.size()))
                return false;
            out.m_AtlasHash = atlases[size_t(index)].atlasHash;
            out.m_AtlasSize = atlases[size_t(index)].atlasSize;
            out.m_FirstSystemId = atlases[size_t(index)].firstSystemId;
            return true;
        }

        // Tests for the probe object and not for its size, so it can be true while GetProbeCount
        // returns 0.
        bool HasLightProbes() override { return ActiveLightProbes() != nullptr; }

        void GetProbeSetHashes(std::vector<Hash128>& out) override
        {
            out.clear();
            LightProbes* probes = ActiveLightProbes();
            if (probes == nullptr)
                return;
            // The map's keys are what is returned, so it is brought up to date before the loop.
            // This makes the getter change the light probes. The hashes come out in the map's own
            // iteration order.
            probes->RebuildProbeSetMap();
            for (const auto& entry : probes->GetProbeSetMap())
                out.push_back(entry.first);
        }

        int32_t GetProbeCount() override
        {
            LightProbes* probes = ActiveLightProbes();
            return probes != nullptr ? probes->GetProbeCount() : 0;
        }

        int32_t FindProbeSetOffset(const Hash128& probeSetHash) override
        {
            LightProbes* probes = ActiveLightProbes();
            // Without probes the answer is -1 and not 0, because 0 can be the offset of a real
            // probe set.
            return probes != nullptr ? probes->FindProbeSetOffset(probeSetHash) : -1;
        }

        void SetRealtimeProbeOutput(const std::vector<RealtimeProbeCoefficients>* output) override
        {
            // Without active probes the call is dropped and nothing is remembered, so the output
            // has to be set again once probes exist.
            if (LightProbes* probes = ActiveLightProbes())
                probes->SetRealtimeProbeOutput(output);
        }

        void SetRealtimeLightmapTextureIDs(const std::vector<GIRealtimeLightmapIDs>& ids) override
        {
            LightmapSettings* settings = GetLightmapSettings();
            if (settings == nullptr)
                return;
            // Converts slot by slot and keeps the index: entry i with textures {7, 8, 9} becomes
            // lightmap 7, directionality 8 and normal 9 in slot i. The array is local and lives
            // only until this method returns.
            std::vector<RealtimeLightmapTextureIDs> triples(ids.size());
            for (size_t i = 0; i < ids.size(); ++i)
            {
                triples[i].lightmap = ids[i].m_Textures[0];
                triples[i].directionality = ids[i].m_Textures[1];
                triples[i].normal = ids[i].m_Textures[2];
            }
            // An empty list is passed as null with count 0, since data() of an empty vector need
            // not be null.
            settings->SetRealtimeLightmapTextureIDs(triples.empty() ? nullptr : triples.data(), int32_t(triples.size()));
        }
    };
}

// The source is built on the first call and shared by all later ones, so it can be requested
// during static initialization. The reference stays valid until static destruction, and callers
// must not delete it.
GISceneSource& GetLightmapSettingsGISource()
{
    static LightmapSettingsGISource source;
    return source;
}
