// Fuzz target: arbitrary bytes read as a lens flare asset by the native, byte-swapped and converting
// reads, then what drawing it does: the image cells of its layout for every element and the element
// quads. Input layout as ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Rendering/FlareRendering.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<Flare>* s_Flares = nullptr;

    void WriteFlareReadSeeds(FuzzSeedWriter& writer)
    {
        Flare flare(kMemBaseObject);
        flare.SetName("Seed");
        flare.SetTextureLayout(3);
        FlareElement element;
        flare.GetElements().push_back(element);
        element.m_ImageIndex = 3;
        element.m_Rotate = true;
        element.m_Zoom = true;
        element.m_Position = -0.5f;
        flare.GetElements().push_back(element);
        ObjectReadFuzzing<Flare>::AddSeeds(writer, flare);
    }

    void UseFlare(Flare& flare, uint32_t)
    {
        float rect[4];
        for (const FlareElement& element : flare.GetElements())
            GetFlareImageRect(flare.GetTextureLayout(), element.m_ImageIndex, 0.01f, 0.01f, rect);
        // Thousands of elements would only make this slow, not different.
        if (flare.GetElements().size() > 256)
            return;
        std::vector<FlareVertex> vertices(flare.GetElements().size() * 4);
        FlareEntry entry;
        (void)WriteFlareVertices(flare, Vector3f(1.0f, 2.0f, -5.0f), 0.7f, entry, 0.25f, true, vertices.data());
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<Flare> flares;
    s_Flares = &flares;
    WriteFuzzSeedsIfAsked(argc, argv, WriteFlareReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    s_Flares->Read(data, size, &UseFlare);
    return 0;
}
