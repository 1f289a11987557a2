// The graphics script tests' world.
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Answers which script class wraps a native object. The world's constructor installs it as the
    // lookup, and ScriptOf in the header relies on it when a wrapper is created.
    ScriptingClassPtr GraphicsScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case ::GameObject::kClassID: return OrvixEngine::GameObject::Class();
            case ::Camera::kClassID: return OrvixEngine::Camera::Class();
            case ::Mesh::kClassID: return OrvixEngine::Mesh::Class();
            case ::MeshRenderer::kClassID: return OrvixEngine::MeshRenderer::Class();
            case Orvix::Material::kClassID: return OrvixEngine::Material::Class();
            case ::Texture2D::kClassID: return OrvixEngine::Texture2D::Class();
            case ::RenderTexture::kClassID: return OrvixEngine::RenderTexture::Class();
            case ::Sprite::kClassID: return OrvixEngine::Sprite::Class();
            case ::SpriteRenderer::kClassID: return OrvixEngine::SpriteRenderer::Class();
            case ::GUILayer::kClassID: return OrvixEngine::GUILayer::Class();
            case ::GUITexture::kClassID: return OrvixEngine::GUITexture::Class();
            // Null stands for a native type without a script class in these tests. A test that
            // wraps a further native type needs a case for it above.
            default: return nullptr;
        }
    }
}

// Puts the process-wide parts in place: environment, device, screen, render manager and script
// lookup. These are globals, so two worlds must not be alive at the same time.
GraphicsScriptWorld::GraphicsScriptWorld()
{
    EnsureGameObjectTestEnvironment();
    // Class initialisation happens once per process, whereas the rest of this constructor runs for
    // each world.
    static bool s_ClassesInitialized = false;
    if (!s_ClassesInitialized)
    {
        s_ClassesInitialized = true;
        Camera::InitializeClass();
        Renderer::InitializeClass();
        MeshRenderer::InitializeClass();
        MeshFilter::InitializeClass();
        // Built after the classes above are initialised, inside the same run-once block.
        SetupMessageHandlerTables();
    }
    // Clears any renderer scene that ran before this world, so objects from an earlier test do not
    // show up in it.
    DestroyRendererScene();
    CreateTextureIDMap();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    // Follows the change of device, so capabilities from an earlier one are not carried over.
    ResetGraphicsCaps();
    // The global points at a member of this world, which is why the destructor has to clear it.
    SetScreenManager(&screen);
    // Creates a render manager only when there is none. The destructor destroys it in either case,
    // including one that was there before.
    if (GetRenderManagerPtr() == nullptr)
        RenderManager::CreateRenderManager();
    SetScriptClassForClassIDLookup(&GraphicsScriptClassFor);
}

// Objects go first, then the loose resources they may refer to, then the managers, and the device
// near the end, so nothing is destroyed after something it still uses.
GraphicsScriptWorld::~GraphicsScriptWorld()
{
    // Walks backwards, the last made object first. The index is tested and then lowered, so three
    // objects give 2, 1, 0, and an empty list ends before the body runs.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    // What the tests and scripts made (shaders, meshes, sprites, textures, material copies) goes with
    // the world; the next world makes its own.
    std::vector<Object*> made;
    // The searches share one vector, which gathers the results of the six types. Users stand
    // before what they use: materials before shaders, sprites before textures.
    for (int32_t classID : { Orvix::Material::kClassID, Shader::kClassID, ::Sprite::kClassID, Mesh::kClassID, ::RenderTexture::kClassID,
             Texture2D::kClassID })
        Object::FindObjectsOfType(classID, made, false);
    // The destroying starts after the searches are finished, so the set of live objects does not
    // change while it is being searched.
    for (Object* object : made)
        DestroySingleObject(object);
    SetScriptClassForClassIDLookup(nullptr);
    RenderManager::DestroyRenderManager();
    // screen is destroyed with this world, so the global must let go of it here.
    SetScreenManager(nullptr);
    DestroyRendererScene();
    DestroyGfxDevice();
    ResetGraphicsCaps();
}

// The object joins the list that the destructor destroys, so a test must not destroy it itself:
// the list would keep a dangling pointer. Switching it off is fine.
GameObject& GraphicsScriptWorld::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    objects.push_back(&gameObject);
    return gameObject;
}

Camera& GraphicsScriptWorld::MakeCamera(const Vector3f& position, float depth)
{
    GameObject& gameObject = MakeObject("camera", position);
    // The cast holds because the component was requested by Camera's own class ID. The camera
    // belongs to the object, so the returned reference lasts as long as the world.
    Camera& camera = *static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, nullptr));
    camera.SetDepth(depth);
    return camera;
}

// Adds a renderer at the origin and nothing else. A test that needs a mesh or material has to
// supply it.
MeshRenderer& GraphicsScriptWorld::MakeRenderer(const char* name)
{
    GameObject& gameObject = MakeObject(name, Vector3f(0.0f, 0.0f, 0.0f));
    return *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, nullptr));
}
