// Fuzz target: arbitrary bytes read as a material and as a shader by the native, byte-swapped and
// converting reads. Byte 0 picks the class (odd: shader), the rest is laid out as ObjectReadFuzzing.h
// says. A shader read keeps its text unparsed: parsing belongs to the parser's own target.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<Orvix::Material>* s_Materials = nullptr;
    ObjectReadFuzzing<Shader>* s_Shaders = nullptr;

    // The object's stream behind the class byte, at a few block sizes and in each byte order.
    void WriteMaterialReadSeeds(FuzzSeedWriter& writer)
    {
        Orvix::Material material(kMemBaseObject);
        material.SetName("Tinted");
        material.SetCustomRenderQueue(3000);
        material.EnableKeyword("FANCY_ON");
        material.SetTag(PassForge::GetShaderTagID("RenderType"), PassForge::GetShaderTagID("Opaque"));
        material.GetSavedProperties().m_Floats[MakePropertyName("_Glossiness")] = 0.5f;
        material.GetSavedProperties().m_Colors[MakePropertyName("_Color")] = ColorRGBAf(1, 0.5f, 0.25f, 1);
        material.GetSavedProperties().m_TexEnvs[MakePropertyName("_MainTex")].m_Scale = Vector2f(2, 2);
        AddClassSeeds(writer, material, 0, "material-");

        Shader shader(kMemBaseObject);
        shader.SetName("Hidden/Seed");
        shader.GetDependencies().push_back(PPtr<Shader>(4));
        shader.SetBaked(true);
        AddClassSeeds(writer, shader, 1, "shader-");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    InitializePropertyNames();
    InitShaderKeywords();
    PassForge::InitShaderTags();
    PassForge::InitializeRuntime();
    s_Materials = new ObjectReadFuzzing<Orvix::Material>();
    s_Shaders = new ObjectReadFuzzing<Shader>();
    WriteFuzzSeedsIfAsked(argc, argv, WriteMaterialReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if ((data[0] & 1) != 0)
        s_Shaders->Read(data + 1, size - 1);
    else
        s_Materials->Read(data + 1, size - 1);
    return 0;
}
