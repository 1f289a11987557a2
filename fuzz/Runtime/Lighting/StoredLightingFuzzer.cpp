// Fuzz target: arbitrary bytes read as a Light, as the RenderSettings and as a Skybox by the
// native, byte-swapped and converting reads; what survives is mended as a level load mends it
// (CheckConsistency) and its values are read back. Byte 0 picks the class (0 light, 1 render
// settings, 2 skybox, modulo 3), the rest is laid out as ObjectReadFuzzing.h says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<Light>* s_Lights = nullptr;
    ObjectReadFuzzing<RenderSettings>* s_Settings = nullptr;
    ObjectReadFuzzing<Skybox>* s_Skyboxes = nullptr;

    void UseLight(Light& light, uint32_t)
    {
        light.CheckConsistency();
        // The mended light's values are what a frame reads; none may be left not a number.
        if (std::isnan(light.GetRange()) || std::isnan(light.GetSpotAngle()) || light.GetSpotAngle() < 1.0f || light.GetRange() < 0.0f)
            std::abort();
    }

    void UseSettings(RenderSettings& settings, uint32_t)
    {
        settings.CheckConsistency();
    }

    void WriteStoredLightingSeeds(FuzzSeedWriter& writer)
    {
        Light light(kMemBaseObject);
        light.Reset();
        light.SetType(kLightSpot);
        AddClassSeeds(writer, light, 0, "light-");
        RenderSettings settings(kMemBaseObject);
        settings.Reset();
        AddClassSeeds(writer, settings, 1, "render-settings-");
        Skybox skybox(kMemBaseObject);
        skybox.Reset();
        AddClassSeeds(writer, skybox, 2, "skybox-");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<Light> lights;
    static ObjectReadFuzzing<RenderSettings> settings;
    static ObjectReadFuzzing<Skybox> skyboxes;
    s_Lights = &lights;
    s_Settings = &settings;
    s_Skyboxes = &skyboxes;
    WriteFuzzSeedsIfAsked(argc, argv, WriteStoredLightingSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 3)
    {
        case 0: s_Lights->Read(data + 1, size - 1, &UseLight); break;
        case 1: s_Settings->Read(data + 1, size - 1, &UseSettings); break;
        default: s_Skyboxes->Read(data + 1, size - 1); break;
    }
    return 0;
}
