// Fuzz target: arbitrary bytes read as a shared-assets file's preload list (a PreloadData) by the
// native, byte-swapped and converting reads (layout in ObjectReadFuzzing.h).
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/PreloadData.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<PreloadData>* s_Fuzzing = nullptr;

    // A preload list with two dependencies (its asset references stay null: no object is loaded).
    void WritePreloadDataSeeds(FuzzSeedWriter& writer)
    {
        PreloadData preloadData(kMemBaseObject);
        preloadData.m_Assets.resize(3);
        preloadData.m_Dependencies.push_back("sharedassets0.assets");
        preloadData.m_Dependencies.push_back("level0");
        ObjectReadFuzzing<PreloadData>::AddSeeds(writer, preloadData);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    s_Fuzzing = new ObjectReadFuzzing<PreloadData>();
    WriteFuzzSeedsIfAsked(argc, argv, WritePreloadDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
