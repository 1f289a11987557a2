// The graphics settings manager, its stored form, the deferred pass check and the render managers'
// creation from its class entry.
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Player/Graphics/RenderPathMaterials.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Rendering/HaloRendering.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // The halo manager draws after the scene's opaque and transparent queues.
    constexpr int32_t kHaloRenderOrder = 3000;
    // Hide flags of the materials the deferred passes make for themselves.
    constexpr uint32_t kDeferredMaterialHideFlags = 61;

    GraphicsShaderAccess* s_ShaderAccess = nullptr;
    // The halo list's draw, registered with the render manager beside the list.
    HaloRenderer* s_HaloRenderer = nullptr;
}

GraphicsShaderAccess::~GraphicsShaderAccess()
{
}

void SetGraphicsShaderAccess(GraphicsShaderAccess* access)
{
    s_ShaderAccess = access;
}

GraphicsShaderAccess* GetGraphicsShaderAccess()
{
    return s_ShaderAccess;
}

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

GraphicsSettings::GraphicsSettings(MemLabelId label)
    : GlobalGameManager(label)
{
}

GraphicsSettings::~GraphicsSettings()
{
}

int32_t GraphicsSettings::GetClassIDVirtual() const
{
    return kClassID;
}

void GraphicsSettings::ResetToDefaults()
{
    ResetBuiltinShaderModes();
}

void GraphicsSettings::ResetBuiltinShaderModes()
{
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    // The global-manager part stores nothing.
    transfer.SetVersion(4);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(GraphicsSettings)

void GraphicsSettings::WarmUpPreloadedShaders()
{
    if (s_ShaderAccess == nullptr)
        return;
    // A collection that cannot be loaded is skipped; the ones after it still warm up.
    for (const PPtr<ShaderVariantCollectionReferenceType>& collection : m_PreloadedShaders)
    {
        if (!collection.IsNull())
            s_ShaderAccess->WarmUpCollection(collection.GetInstanceID());
    }
}

void GraphicsSettings::CreateRenderManagers()
{
    RenderManager::CreateRenderManager();
    RegisterRenderPaths();
    InstallRenderPathMaterials();
    RegisterImageFilters();
    if (GetHaloManager() != nullptr)
        return;
    HaloManager* halos = ORVIX_NEW(HaloManager, kMemRenderer)();
    SetHaloManager(halos);
    s_HaloRenderer = ORVIX_NEW(HaloRenderer, kMemRenderer)(*halos);
    GetRenderManager().AddRenderable(kHaloRenderOrder, s_HaloRenderer);
}

void GraphicsSettings::DestroyRenderManagers()
{
    HaloManager* halos = GetHaloManager();
    if (halos != nullptr)
    {
        if (s_HaloRenderer != nullptr)
        {
            if (GetRenderManagerPtr() != nullptr)
                GetRenderManager().RemoveRenderable(s_HaloRenderer);
            ORVIX_DELETE(s_HaloRenderer, kMemRenderer);
            s_HaloRenderer = nullptr;
        }
        SetHaloManager(nullptr);
        ORVIX_DELETE(halos, kMemRenderer);
    }
    UnregisterImageFilters();
    RemoveRenderPathMaterials();
    UnregisterRenderPaths();
    RenderManager::DestroyRenderManager();
}

void EnsureShaderPasses(const BuiltinShaderSettings& settings, int32_t& materialSlot, int32_t requiredPasses)
{
    if (s_ShaderAccess == nullptr || settings.m_Shader.IsNull())
        return;
    const int32_t shaderID = settings.m_Shader.GetInstanceID();
    const int32_t passCount = s_ShaderAccess->GetActivePassCount(shaderID);
    if (passCount < 0)
        return;
    if (passCount > 0 && passCount >= requiredPasses)
    {
        if (materialSlot == 0)
            materialSlot = s_ShaderAccess->CreateMaterial(shaderID, kDeferredMaterialHideFlags);
        else if (s_ShaderAccess->GetMaterialShader(materialSlot) != shaderID)
            s_ShaderAccess->SetMaterialShader(materialSlot, shaderID);
        return;
    }
    // Checked on every call, so a shader that falls short is reported each time its path renders.
    ErrorStringObject(Format("This custom render path shader needs to have at least %i passes.", requiredPasses), shaderID);
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(kGraphicsSettingsSlot));
}

GraphicsSettings& GetGraphicsSettings()
{
    return *GetGraphicsSettingsPtr();
}
