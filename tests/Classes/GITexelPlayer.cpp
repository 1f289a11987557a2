// The player program on the real engine that reports the realtime GI solve of the GI sample's floor:
// after each presented frame it decodes the floor system's output (the first system of the scene
// mapping) when the kit is idle; on the way out, when a frame found the kit idle, it prints the
// latest such reading (a slow machine may end on a frame the kit is still busy with) as
// "gi-floor-texels <near wall r g b> <far from it r g b>": the mean linear
// RGB of the three texel rows beside the red wall (the floor's second UV set runs towards the wall)
// and of the three rows at the other end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Platform/GIKit/GIKitFormats.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    const int kFloorTexels = 16;
    const int kBandRows = 3;
    bool s_Seen = false;
    float s_Near[3] = {};
    float s_Far[3] = {};

    void MeanOfRows(const uint8_t* texels, int32_t pitch, int firstRow, float out[3])
    {
        for (int k = 0; k < 3; ++k)
            out[k] = 0.0f;
        for (int row = firstRow; row < firstRow + kBandRows; ++row)
            for (int column = 0; column < kFloorTexels; ++column)
            {
                const uint8_t* texel = texels + size_t(row) * size_t(pitch) + size_t(column) * 4;
                const float scale = texel[3] / 255.0f * Enlighten::kRGBMRange / 255.0f;
                for (int k = 0; k < 3; ++k)
                    out[k] += texel[k] * scale / float(kBandRows * kFloorTexels);
            }
    }

    void ReadFloor(const char* step)
    {
        if (std::string(step) != "PresentFrame")
            return;
        EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
        LightmapSettings* settings = GetLightmapSettings();
        if (manager == nullptr || settings == nullptr || manager->GetUpdateManager() == nullptr
            || !manager->GetUpdateManager()->IsIdle() || manager->GetUpdateCount() == 0)
            return;
        const std::vector<EnlightenSystemInformation>& systems = settings->GetEnlightenSceneMapping().GetSystems();
        if (systems.empty())
            return;
        const auto found = manager->GetSystems().find(systems[0].inputSystemHash);
        if (found == manager->GetSystems().end())
            return;
        const uint8_t* texels = static_cast<const uint8_t*>(found->second->GetOutputTexels(0));
        const int32_t pitch = found->second->GetOutputRowPitch(0);
        if (texels == nullptr || pitch < kFloorTexels * 4)
            return;
        MeanOfRows(texels, pitch, kFloorTexels - kBandRows, s_Near);
        MeanOfRows(texels, pitch, 0, s_Far);
        s_Seen = true;
    }

    void PrintFloor()
    {
        if (s_Seen)
            std::printf("gi-floor-texels %.5f %.5f %.5f %.5f %.5f %.5f\n", s_Near[0], s_Near[1], s_Near[2], s_Far[0], s_Far[1], s_Far[2]);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    SetFrameTraceRecorder(&ReadFloor);
    std::atexit(&PrintFloor);
    return RunPlayerProgram(argc, argv, BuildPaths::kDefaultBundlePath, GetEngineEntryPoints());
}
