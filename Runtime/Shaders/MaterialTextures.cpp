// The material's texture properties, apart from the device-facing code: the texture class and the
// device both name a TextureID type of their own.
#include "Runtime/Shaders/Material.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

namespace Orvix
{
    void Material::SetTexture(FastPropertyName name, Texture* texture)
    {
        OrvixPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Texture = PPtr<Texture>(texture);
        Shader* shader = GetShader();
        if (!shader || !shader->GetRuntimeShader())
            return;
        EnsureProperties();
        m_PassCachesDirty = 1;
        if (m_Properties)
            m_Properties->SetTexture(name, texture);
        CheckStateDependency(name);
    }

    Texture* Material::GetTexture(FastPropertyName name) const
    {
        OrvixPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        return saved == m_SavedProperties.m_TexEnvs.end() ? nullptr : saved->second.m_Texture.Dereference();
    }

}
