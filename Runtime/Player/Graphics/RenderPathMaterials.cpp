// The path materials and the settings' shader access.
#include "Runtime/Player/Graphics/RenderPathMaterials.h"

#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

using Orvix::Material;

namespace
{
    // Keeps no state: shaders and materials are named by instance ID and resolved anew in every
    // call, so no object pointer is held between frames.
    class ShaderAccess : public GraphicsShaderAccess
    {
    public:
        int32_t GetActivePassCount(int32_t shaderInstanceID) override
        {
            Shader* shader = PPtr<Shader>(shaderInstanceID).Dereference();
            // EnsureShaderPasses tells the two low answers apart: -1 makes it return silently,
            // while 0 is logged as too few passes.
            if (shader == nullptr)
                return -1;
            PassForge::RuntimeShader* runtime = shader->GetRuntimeShader();
            if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
                return 0;
            return runtime->GetSubShader(runtime->GetActiveSubShaderIndex()).GetPassCount();
        }
        int32_t CreateMaterial(int32_t shaderInstanceID, uint32_t hideFlags) override
        {
            Material* material = Material::CreateMaterial(PPtr<Shader>(shaderInstanceID).Dereference(), hideFlags);
            // A 0 leaves the caller's slot empty, so the next check tries to create the material
            // again.
            return material != nullptr ? material->GetInstanceID() : 0;
        }
        int32_t GetMaterialShader(int32_t materialInstanceID) override
        {
            Material* material = PPtr<Material>(materialInstanceID).Dereference();
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            return shader != nullptr ? shader->GetInstanceID() : 0;
        }
        void SetMaterialShader(int32_t materialInstanceID, int32_t shaderInstanceID) override
        {
            if (Material* material = PPtr<Material>(materialInstanceID).Dereference())
                material->SetShader(PPtr<Shader>(shaderInstanceID).Dereference());
        }
        // Variant collections are never warmed up: their programs compile on first use.
        bool WarmUpCollection(int32_t) override { return false; }
    };

    ShaderAccess s_Access;
    // Material instance IDs indexed by path kind, 0 for empty; kept between calls so that each
    // path reuses its material.
    int32_t s_Slots[3] = {};

    // The render paths' material source: picks the settings record for the kind, lets
    // EnsureShaderPasses create or re-point the material in that kind's slot, then resolves the
    // slot. Null means the path has no usable material.
    Material* PathMaterial(int32_t kind, int32_t requiredPasses)
    {
        GraphicsSettings* settings = GetGraphicsSettingsPtr();
        // The range check also protects the index into the three slots below, and leaves the
        // legacy path as the only kind the final branch can mean.
        if (settings == nullptr || kind < 0 || kind > 2)
            return nullptr;
        const BuiltinShaderSettings& record = kind == kPathMaterialDeferredShading ? settings->m_Deferred
            : kind == kPathMaterialDeferredReflections                              ? settings->m_DeferredReflections
                                                                                    : settings->m_LegacyDeferred;
        if (record.m_Shader.IsNull())
            return nullptr;
        // A shader with too few passes is reported there and leaves its path without a material.
        EnsureShaderPasses(record, s_Slots[kind], requiredPasses);
        // EnsureShaderPasses returns no result and leaves the slot alone on failure, so the slot
        // may still hold a material made for an earlier shader. Counting again keeps that one from
        // being handed out: 1 pass where 2 are required gives null, as does -1 for an unresolved
        // shader.
        if (s_Access.GetActivePassCount(record.m_Shader.GetInstanceID()) < requiredPasses)
            return nullptr;
        return PPtr<Material>(s_Slots[kind]).Dereference();
    }
}

void InstallRenderPathMaterials()
{
    // An access object installed earlier by other code is kept; removal likewise clears the access
    // only when it is this file's own.
    if (GetGraphicsShaderAccess() == nullptr)
        SetGraphicsShaderAccess(&s_Access);
    SetRenderPathMaterialSource(&PathMaterial);
}

void RemoveRenderPathMaterials()
{
    SetRenderPathMaterialSource(nullptr);
    if (GetGraphicsShaderAccess() == &s_Access)
        SetGraphicsShaderAccess(nullptr);
    // Forgets the IDs without destroying the materials; after another installation each path
    // starts from an empty slot.
    for (int32_t& slot : s_Slots)
        slot = 0;
}
