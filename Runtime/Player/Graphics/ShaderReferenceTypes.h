// Stand-ins for the shader classes, which this build does not have yet: they give references to
// shaders and variant collections their stored type names ("PPtr<Shader>"). They carry no class ID,
// so such a reference cannot be dereferenced by mistake; the shader code resolves them.
#pragma once

struct ShaderReferenceType
{
    static constexpr const char* kClassName = "Shader";
};

struct ShaderVariantCollectionReferenceType
{
    static constexpr const char* kClassName = "ShaderVariantCollection";
};
