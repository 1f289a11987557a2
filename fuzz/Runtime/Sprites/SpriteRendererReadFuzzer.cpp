// Fuzz target: arbitrary bytes read as a SpriteRenderer by the native, byte-swapped and converting
// reads; what survives is mended as a level load mends it (CheckConsistency). The input is laid out
// as ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>

#include "Runtime/Sprites/SpriteRenderer.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<SpriteRenderer>* s_Reads = nullptr;

    void Use(SpriteRenderer& renderer, uint32_t)
    {
        renderer.CheckConsistency();
    }

    void WriteSpriteRendererReadSeeds(FuzzSeedWriter& writer)
    {
        SpriteRenderer renderer(kMemBaseObject);
        renderer.Reset();
        ObjectReadFuzzing<SpriteRenderer>::AddSeeds(writer, renderer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<SpriteRenderer> reads;
    s_Reads = &reads;
    WriteFuzzSeedsIfAsked(argc, argv, WriteSpriteRendererReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Reads->Read(data, size, &Use);
    return 0;
}
