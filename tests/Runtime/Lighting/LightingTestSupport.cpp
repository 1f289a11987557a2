// The lighting tests' world.
#include "tests/Runtime/Lighting/LightingTestSupport.h"

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

void EnsureLightingTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so a call made from within it returns at once.
    s_Done = true;
    EnsureEngineClassesRegistered();
    // Before the game-object environment, whose stand-in takes the light's ID otherwise.
    RegisterLightingClasses(ClassRegistry::Get());
    // The lightmap settings shift the indices of real renderer components.
    RegisterRendererClasses(ClassRegistry::Get());
    EnsureCameraTestEnvironment();
    Light::InitializeClass();
    RenderSettings::InitializeClass();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    MeshFilter::InitializeClass();
    SetupMessageHandlerTables();
}

LightWorld::LightWorld()
{
    // The LightingEnvironment base has already done this by now, so the call returns at once.
    EnsureLightingTestEnvironment();
    InitializeLightManager();
}

LightWorld::~LightWorld()
{
    // Goes from the newest object to the oldest. The decrement inside the condition keeps the
    // unsigned index from running below zero, also when the list is empty.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    objects.clear();
}

Light& LightWorld::MakeLight(int32_t type, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject& gameObject = MakeObject("light", position);
    TransformOf(gameObject).SetRotation(rotation);
    Light& light = *static_cast<Light*>(AddComponent(gameObject, Light::kClassID, nullptr, nullptr));
    light.SetType(type);
    // The type and rotation were set after the component was added, so the cached transform and
    // the values derived from it are brought up to date here, transform first.
    light.CacheTransform();
    light.Precalc();
    return light;
}

void CleanupShadersAndMaterials()
{
    // Materials go before the shaders they use. The objects are collected before the first is
    // destroyed, so the search isn't disturbed.
    for (int32_t classID : { Orvix::Material::kClassID, Shader::kClassID })
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(classID, objects, false);
        for (Object* object : objects)
            DestroySingleObject(object);
    }
    // The runtime goes down last, when no shader or material is left to need it.
    CleanupShaderRuntime();
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
}
