// The camera tests' world.
#include "tests/Runtime/Camera/CameraTestSupport.h"

#include <algorithm>

#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Null means no trace: the three handlers check it on each message, so cameras can send their
    // messages with no listener installed.
    void (*s_MessageTrace)(const char*) = nullptr;
    void TracePreCull(Component*, int32_t, MessageData&) { if (s_MessageTrace) s_MessageTrace("OnPreCull"); }
    void TracePreRender(Component*, int32_t, MessageData&) { if (s_MessageTrace) s_MessageTrace("OnPreRender"); }
    void TracePostRender(Component*, int32_t, MessageData&) { if (s_MessageTrace) s_MessageTrace("OnPostRender"); }
}

void SetCameraMessageTrace(void (*trace)(const char* message))
{
    s_MessageTrace = trace;
}

void EnsureCameraTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureEngineClassesRegistered();
    // Before the game-object environment, whose stand-in takes the camera's ID otherwise.
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
        RegisterMeshClasses(registry);
    RegisterCameraClasses(registry);
    // The render-path tests draw with materials on parsed shaders.
    if (registry.GetClassInfo(Shader::kClassID) == nullptr)
        RegisterShadersClasses(registry);
    // Off-screen cameras draw into render textures.
    if (registry.GetClassInfo(RenderTexture::kClassID) == nullptr)
    {
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
        RegisterRenderTextureClass(registry);
    }
    // Built after the registrations above, so the tables cover the classes they add.
    registry.BuildClassTables();
    EnsureGameObjectTestEnvironment();
    Camera::InitializeClass();
    // The three handlers go in before SetupMessageHandlerTables, which builds its tables from what
    // is registered by then.
    GameObject::RegisterMessageHandler(Camera::kClassID, kPreCull, &TracePreCull, kMessageParameterNone);
    GameObject::RegisterMessageHandler(Camera::kClassID, kPreRender, &TracePreRender, kMessageParameterNone);
    GameObject::RegisterMessageHandler(Camera::kClassID, kPostRender, &TracePostRender, kMessageParameterNone);
    SetupMessageHandlerTables();
}

CameraWorld::CameraWorld()
{
    EnsureCameraTestEnvironment();
    CreateCullingGroupManager();
    // Drops a scene left over from before, so each world starts without one.
    DestroyRendererScene();
    device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
    // The device is handed over here and ended by DestroyGfxDevice in the destructor; the member
    // is just a view for tests to inspect.
    SetGfxDevice(device);
    ResetGraphicsCaps();
    SetScreenManager(&screen);
    if (GetRenderManagerPtr() == nullptr)
        RenderManager::CreateRenderManager();
}

ScopedQualityLevel::ScopedQualityLevel()
    : m_Settings(kMemBaseObject)
    , m_Previous(GetManagerFromContext(kQualitySettingsSlot))
{
    QualitySetting level;
    level.pixelLightCount = 4;
    level.shadowResolution = 1;
    level.realtimeReflectionProbes = true;
    m_Settings.m_QualitySettings.push_back(level);
    m_Settings.m_CurrentQuality = 0;
    // The context gets the address of a member, so the scope must outlive every use of the
    // settings and cannot be copied.
    SetManagerInContext(kQualitySettingsSlot, &m_Settings);
}

ScopedQualityLevel::~ScopedQualityLevel()
{
    // Nested scopes must end in reverse order, or an outer scope's settings would be put back
    // after they are gone.
    SetManagerInContext(kQualitySettingsSlot, m_Previous);
}

CameraWorld::~CameraWorld()
{
    // Newest first: with three objects i takes 2, 1, 0, and an empty list skips the loop without
    // wrapping the unsigned index. The objects go before the render manager because cameras leave
    // its lists when destroyed.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    RenderManager::DestroyRenderManager();
    // The screen is a member of this world, so the global pointer is cleared before it dangles.
    SetScreenManager(nullptr);
    DestroyRendererScene();
    DestroyGfxDevice();
    // Undoes capability flags a test switched on, which would otherwise reach the next test.
    ResetGraphicsCaps();
}

GameObject& CameraWorld::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    // The destructor destroys whatever is listed here, so a test that destroys an object itself
    // must erase it first.
    objects.push_back(&gameObject);
    return gameObject;
}

Camera& CameraWorld::MakeCamera(const Vector3f& position, float depth)
{
    GameObject& gameObject = MakeObject("camera", position);
    Camera& camera = *static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, nullptr));
    // The camera has already joined the lists when it was added, so this call re-sorts it to its
    // depth.
    camera.SetDepth(depth);
    return camera;
}
