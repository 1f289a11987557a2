// Fuzz target: arbitrary bytes read as a LightProbes asset and as LightmapSettings by the native,
// byte-swapped and converting reads. Whatever survives the readers' checks is then used: probes are
// walked from several start cells at points inside and outside the data's bounds, the settings'
// mapping is queried, claimed and cut by owner range, and their lightmaps removed. Byte 0 picks the
// class (odd: lightmap settings), the rest is laid out as ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"
#include "tools/DataWriter/LightProbeBaker.h"

namespace
{
    TwoObjectReadFuzzing<LightProbes, LightmapSettings>* s_Fuzzing = nullptr;

    void WriteLightingReadSeeds(FuzzSeedWriter& writer)
    {
        // A small baked lattice: inner cells, outer cells of both equation forms, hull rays.
        LightProbes probes(kMemBaseObject);
        LightProbeData data;
        std::vector<SphericalHarmonicsL2> coefficients;
        if (BakeLightProbeLattice(Vector3f(0, 0, 0), Vector3f(2, 1, 1), 3, 2, 2, BakeScene(), data, coefficients))
            probes.SetData(data, coefficients);
        AddClassSeeds(writer, probes, 0, "probes-");

        LightmapSettings settings(kMemBaseObject);
        settings.SetLightmaps(std::vector<LightmapData>(2));
        EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
        EnlightenRendererInformation renderer;
        renderer.renderer = PPtr<Object>(5);
        mapping.EditRenderers().assign(3, renderer);
        mapping.EditRenderers()[2].systemId = 1;
        EnlightenSystemInformation system;
        system.rendererSize = 2;
        mapping.EditSystems().push_back(system);
        system.rendererIndex = 2;
        system.rendererSize = 1;
        mapping.EditSystems().push_back(system);
        mapping.EditSystemAtlases().push_back(EnlightenSystemAtlasInformation());
        mapping.EditTerrainChunks().push_back(EnlightenTerrainChunksInformation{ 0, 2, 1 });
        AddClassSeeds(writer, settings, 1, "settings-");
    }

    void UseProbes(LightProbes& probes, uint32_t)
    {
        const Vector3f points[] = { Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-3.0f, 0.2f, 9.0f), Vector3f(1e6f, -1e6f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f) };
        for (int32_t start : { -1, 0, 1, 7, 1 << 30 })
            for (const Vector3f& p : points)
            {
                int32_t cell = start;
                float weights[4];
                float t = 0.0f;
                SphericalHarmonicsL2 sh;
                probes.GetInterpolatedProbe(p, 1.0f, cell, weights, t, sh);
                probes.GetProbe(start, 1.0f, sh);
            }
        probes.RebuildProbeSetMap();
        (void)probes.FindProbeSetOffset(Hash128());
    }

    void UseSettings(LightmapSettings& settings, uint32_t)
    {
        settings.AwakeFromLoad(kDefaultAwakeFromLoad);
        EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
        Vector4f st;
        int32_t first = 0, nx = 0, ny = 0;
        for (int32_t i = -1; i < 4; ++i)
        {
            (void)mapping.GetSystemRenderers(i);
            (void)mapping.GetSystemRendererCount(i);
            (void)mapping.FindRendererInformation(i + 5);
            (void)mapping.GetRendererInputSystemHash(i + 5);
            (void)mapping.FindTerrainChunks(i + 5, first, &nx, &ny);
            (void)mapping.GetTerrainChunkST(st, i + 5, Hash128());
        }
        (void)mapping.FindTerrainChunkCounts(Hash128(), nx, ny);
        (void)mapping.FindSystemAtlas(Hash128());
        std::vector<Hash128> hashes;
        mapping.GetAllRadiositySystemHashes(hashes);
        settings.ClaimSceneData(3);
        EnlightenSceneMapping copy = mapping;
        mapping.Append(4, copy);
        (void)mapping.RemoveOwnerRange(0);
        (void)mapping.RemoveOwnerRange(0);
        settings.AppendLightmaps(4, settings.GetLightmaps());
        (void)settings.RemoveLightmaps(3);
        (void)settings.RemoveLightmaps(4);
        (void)settings.GetLightmapDecodeValues();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static TwoObjectReadFuzzing<LightProbes, LightmapSettings> fuzzing(&UseProbes, &UseSettings);
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteLightingReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
