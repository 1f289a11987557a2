// The graphics settings' references to shaders and variant collections: they carry only the stored
// type names ("PPtr<Shader>") and no class ID, so such a reference cannot be dereferenced here by
// mistake; the shader code resolves them.
#pragma once

struct ShaderReferenceType
{
    static constexpr const char* kClassName = "Shader";
};

struct ShaderVariantCollectionReferenceType
{
    static constexpr const char* kClassName = "ShaderVariantCollection";
};
