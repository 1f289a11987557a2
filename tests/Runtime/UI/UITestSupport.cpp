// The UI tests' world.
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/CanvasRendering.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

using Orvix::Material;

// Process-wide setup shared by the tests. The first call does the work and later calls return at
// once, so each world can call it. Classes are registered first, then the class tables are built,
// and the per-class initialisation follows.
void EnsureUITestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // The flag is set before the work starts, so a call made from within the setup returns instead
    // of starting it again.
    s_Done = true;
    EnsureEngineClassesRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    // Before the game-object environment, whose stand-ins take the canvas's ID otherwise.
    if (registry.GetClassInfo(UI::Canvas::kClassID) == nullptr)
        UI::RegisterUIClasses(registry);
    registry.BuildClassTables();
    EnsureCameraTestEnvironment();
    UI::CanvasRenderer::InitializeClass();
    UI::Canvas::InitializeClass();
    UI::CanvasGroup::InitializeClass();
    SetupMessageHandlerTables();
}

// Builds the globals a canvas depends on, from the bottom up: job scheduler, device, screen,
// render manager, shader runtime and last the canvas manager. Without a recording device the
// member pointer stays null, and the destructor reads that as the sign to leave the device and
// shader runtime alone.
UIWorld::UIWorld(int32_t workers, bool recordingDevice)
{
    EnsureUITestEnvironment();
    if (workers >= 0)
        CreateJobScheduler(workers);
    // Drops a scene left by an earlier test, so that no renderers are carried over into this
    // world.
    DestroyRendererScene();
    if (recordingDevice)
    {
        // The device is handed to the global slot and ends through DestroyGfxDevice in the
        // destructor; the member is just a way for tests to reach it.
        device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(device);
        ResetGraphicsCaps();
    }
    // The global now points into this object, so the destructor has to clear it before the member
    // goes away.
    SetScreenManager(&screen);
    if (GetRenderManagerPtr() == nullptr)
        RenderManager::CreateRenderManager();
    // A real device's suite keeps the shader runtime for all its tests.
    if (recordingDevice)
    {
        InitializePropertyNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
    }
    UI::CreateCanvasManager();
}

// Takes things down from users to what they use: game objects, then the meshes and materials they
// show, then the shader behind the materials, and the device near the end.
UIWorld::~UIWorld()
{
    // Children are not in this list, since MakeRectObject records parentless objects alone.
    for (size_t i = roots.size(); i-- > 0;)
        DestroyGameObjectForTests(roots[i]);
    // Intermediate renderers are cleared before the meshes and materials they may refer to are
    // destroyed.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
    for (size_t i = assets.size(); i-- > 0;)
        DestroySingleObject(assets[i]);
    if (shader != nullptr)
        DestroySingleObject(shader);
    // The shader runtime is shut down while the device still exists, in the reverse of the order
    // it was started in.
    if (device != nullptr)
    {
        CleanupShaderRuntime();
        PassForge::CleanupRuntime();
        PassForge::CleanupShaderRuntimeStep();
    }
    RenderManager::DestroyRenderManager();
    SetScreenManager(nullptr);
    DestroyRendererScene();
    // The device waits for this second block because the render manager and the scene have to go
    // first.
    if (device != nullptr)
    {
        DestroyGfxDevice();
        ResetGraphicsCaps();
    }
    // With a negative worker count the constructor made no scheduler, hence the check.
    if (JobSchedulerExists())
        DestroyJobScheduler();
}

GameObject& UIWorld::MakeRectObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
    if (parent != nullptr)
    {
        static_cast<Transform*>(gameObject->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()), kLocalPositionStays);
        gameObject->RefreshActivation();
    }
    else
    {
        // Recording parentless objects alone keeps the destructor from meeting a child both by
        // itself and through its parent.
        roots.push_back(gameObject);
    }
    return *gameObject;
}

UI::Canvas& UIWorld::MakeCanvas(const char* name, UI::RenderMode mode, GameObject* parent)
{
    GameObject& gameObject = MakeRectObject(name, parent);
    // The mode is set before the canvas becomes active, as a loaded canvas has it.
    gameObject.SetActive(false);
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(gameObject, UI::Canvas::kClassID, nullptr, nullptr));
    canvas.SetRenderMode(mode);
    gameObject.SetActive(true);
    return canvas;
}

// Each quad has four vertices of its own, running from the lower left corner up, right and down,
// and is shifted by one width from the one before: a rectangle at x 0 with width 10 and three
// quads starts them at 0, 10 and 20, with 12 vertices and 18 indices. Indices have 16 bits, so the
// count must not exceed 65536 / 4 = 16384 quads.
Mesh& UIWorld::MakeQuadMesh(const Rectf& rect, ColorRGBA32 vertexColor, int32_t quads)
{
    Mesh& mesh = *static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Recorded as soon as it exists, which gives the world the duty to destroy it.
    assets.push_back(&mesh);
    std::vector<Vector3f> positions;
    std::vector<float> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> indices;
    for (int32_t q = 0; q < quads; ++q)
    {
        const float x = rect.x + rect.width * float(q);
        const uint16_t base = uint16_t(positions.size());
        positions.insert(positions.end(), {Vector3f(x, rect.y, 0.0f), Vector3f(x, rect.y + rect.height, 0.0f),
            Vector3f(x + rect.width, rect.y + rect.height, 0.0f), Vector3f(x + rect.width, rect.y, 0.0f)});
        uvs.insert(uvs.end(), {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
        colors.insert(colors.end(), 4, vertexColor);
        // Two triangles share the diagonal from the first to the third corner; the second quad,
        // with base 4, gets 4, 5, 6 and 6, 7, 4.
        indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2), uint16_t(base + 3), base});
    }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    // The count is in vertices, not floats: the array holds two floats for each position.
    mesh.SetUV(0, uvs.data(), 2, uint32_t(positions.size()));
    mesh.SetColors32(colors.data(), uint32_t(colors.size()));
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
    mesh.RecalculateBounds();
    return mesh;
}

UI::CanvasRenderer& UIWorld::MakeQuad(const char* name, GameObject* parent, const Rectf& rect, Material* material, ColorRGBA32 vertexColor)
{
    GameObject& gameObject = MakeRectObject(name, parent);
    UI::CanvasRenderer& renderer = *static_cast<UI::CanvasRenderer*>(AddComponent(gameObject, UI::CanvasRenderer::kClassID, nullptr, nullptr));
    renderer.SetMesh(&MakeQuadMesh(rect, vertexColor));
    // The slot count is set first, so that slot 0 exists when the material is put into it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material, 0);
    return renderer;
}

Material& UIWorld::MakeMaterial()
{
    // The shader is made on first use and shared by the world's materials. It is kept apart from
    // the asset list so that it can be destroyed after the materials that use it.
    if (shader == nullptr)
    {
        shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        shader->SetScript(FindBuiltinShaderText("UI/UI-Default.shader"));
    }
    Material& material = *Material::CreateMaterial(shader, 0);
    assets.push_back(&material);
    return material;
}

Camera& UIWorld::MakeCamera(const Vector3f& position)
{
    GameObject& gameObject = MakeRectObject("camera", nullptr);
    static_cast<Transform*>(gameObject.GetTransformPtr())->SetPosition(position);
    return *static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, nullptr));
}

// Tests call this in place of the player loop. World canvases are added first and their jobs
// completed before the camera canvases follow.
void UIWorld::Frame()
{
    UI::CanvasManager::UpdateRectTransforms();
    // The second pass starts from the transforms the first one wrote.
    UI::CanvasManager::UpdateRectTransforms();
    UI::CanvasManager::PlaceCanvasesInFrontOfCameras();
    UI::CanvasManager::WillRenderCanvases();
    UI::CanvasManager::AddWorldCanvases();
    CompleteAllJobs();
    // A world made without a recording device, in a suite that installed none, has no device here
    // and skips the overlays.
    UI::CanvasManager::AddCameraCanvases();
    // The world's recording device, or the real device a suite installed.
    if (GfxDevice* active = GetGfxDevicePtr())
        RenderOverlayCanvases(*active);
}

// The object must have a rect transform, as those from MakeRectObject do, because the result is
// returned as a reference.
UI::RectTransform& RectOf(GameObject& gameObject)
{
    return *IsRectTransform(gameObject.GetTransformPtr());
}

UI::RectTransform& RectOf(Component& component)
{
    return RectOf(component.GetGameObject());
}
