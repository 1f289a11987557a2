// The GI scene source over the active lightmap settings.
#include "Runtime/Lighting/GI/GISceneSource.h"

namespace
{
    // Answers as an empty scene: default settings, no systems, atlases or probes, and realtime
    // output dropped on arrival. Code that works through GISceneSource thus finds nothing to load.
    class LightmapSettingsGISource : public GISceneSource
    {
    public:
        GIRealtimeSettings GetSettings() override { return GIRealtimeSettings(); }
        int32_t GetSystemCount() override { return 0; }
        bool GetSystem(int32_t, GISystemInfo&) override { return false; }
        bool FindSystem(const Hash128&, GISystemInfo&) override { return false; }
        int32_t GetAtlasCount() override { return 0; }
        bool GetAtlas(int32_t, GIAtlasInfo&) override { return false; }
        bool HasLightProbes() override { return false; }
        void GetProbeSetHashes(std::vector<Hash128>& out) override { out.clear(); }
        int32_t GetProbeCount() override { return 0; }
        // -1 stands for no offset, as 0 would read as a valid one.
        int32_t FindProbeSetOffset(const Hash128&) override { return -1; }
        void SetRealtimeProbeOutput(const float*, int32_t) override {}
        void SetRealtimeLightmapTextureIDs(const std::vector<GIRealtimeLightmapIDs>&) override {}
    };
}

GISceneSource& GetLightmapSettingsGISource()
{
    // Built on the first call and shared by all callers; it holds no state.
    static LightmapSettingsGISource source;
    return source;
}
