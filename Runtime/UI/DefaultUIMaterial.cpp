// The default UI material, kept by instance ID so a material destroyed by an unload is made anew.
#include "Runtime/UI/DefaultUIMaterial.h"

#include <cstdint>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace UI
{
namespace
{
    constexpr uint32_t kHiddenDontSave = 61;
    int32_t s_DefaultUIMaterial = 0;
}

Orvix::Material* GetDefaultUIMaterial()
{
    if (Object* cached = Object::IDToPointer(s_DefaultUIMaterial))
        return static_cast<Orvix::Material*>(cached);
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    Orvix::Material* material = Orvix::Material::CreateMaterial(shader, kHiddenDontSave);
    if (material == nullptr)
        return nullptr;
    material->SetName("Default UI Material");
    s_DefaultUIMaterial = material->GetInstanceID();
    return material;
}
} // namespace UI
