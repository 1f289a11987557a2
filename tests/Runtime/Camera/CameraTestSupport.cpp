// The camera tests' world.
#include "tests/Runtime/Camera/CameraTestSupport.h"

#include <algorithm>

#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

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
    registry.BuildClassTables();
    EnsureGameObjectTestEnvironment();
    Camera::InitializeClass();
    SetupMessageHandlerTables();
}

CameraWorld::CameraWorld()
{
    EnsureCameraTestEnvironment();
    CreateCullingGroupManager();
    DestroyRendererScene();
    device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
    SetGfxDevice(device);
    ResetGraphicsCaps();
    SetScreenManager(&screen);
    if (GetRenderManagerPtr() == nullptr)
        RenderManager::CreateRenderManager();
}

CameraWorld::~CameraWorld()
{
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    RenderManager::DestroyRenderManager();
    SetScreenManager(nullptr);
    DestroyRendererScene();
    DestroyGfxDevice();
    ResetGraphicsCaps();
    SetCameraSettingsHooks(CameraSettingsHooks());
}

GameObject& CameraWorld::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    objects.push_back(&gameObject);
    return gameObject;
}

Camera& CameraWorld::MakeCamera(const Vector3f& position, float depth)
{
    GameObject& gameObject = MakeObject("camera", position);
    Camera& camera = *static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, nullptr));
    camera.SetDepth(depth);
    return camera;
}
