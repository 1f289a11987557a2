// Fuzz target: arbitrary bytes read as the shader-name map (a ScriptMapper) by the native,
// byte-swapped and converting reads (layout in ObjectReadFuzzing.h); every read rebuilds the name
// lookup from what it found.
#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/ScriptMapper.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<ScriptMapper>* s_Fuzzing = nullptr;

    // Three shaders under two names, one of them repeated; the references are plain IDs.
    void WriteScriptMapperSeeds(FuzzSeedWriter& writer)
    {
        ScriptMapper mapper(kMemBaseObject);
        mapper.AddShader(PPtr<Shader>(2), "Standard");
        mapper.AddShader(PPtr<Shader>(4), "Legacy Shaders/Diffuse");
        mapper.AddShader(PPtr<Shader>(6), "Standard");
        mapper.SetPreloadShaders(true);
        ObjectReadFuzzing<ScriptMapper>::AddSeeds(writer, mapper);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    s_Fuzzing = new ObjectReadFuzzing<ScriptMapper>();
    WriteFuzzSeedsIfAsked(argc, argv, WriteScriptMapperSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
