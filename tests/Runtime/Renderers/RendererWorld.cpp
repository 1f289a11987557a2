// The renderer tests' world.
#include "tests/Runtime/Renderers/RendererWorld.h"

#include <algorithm>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // The cast to RecordingComponent holds because this handler is registered below for that class
    // ID alone. An entry is the message's name, a space and the component's log name.
    void LogVisibilityNotice(Component* receiver, int32_t messageID, MessageData&)
    {
        TestEventLog().push_back(std::string(GetMessageHandler().MessageIDToName(messageID)) + " "
            + static_cast<RecordingComponent*>(receiver)->LogName());
    }
}

void EnsureRendererTestEnvironment()
{
    // Registration is process-wide, so it runs once however many tests ask for it. The flag is set
    // before the work starts, which makes a nested call return at once.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureEngineClassesRegistered();
    // Before the game-object environment, whose stand-ins take the renderer IDs otherwise.
    ClassRegistry& registry = ClassRegistry::Get();
    // Other test environments in the same process may have registered these classes already, so
    // each group is looked up before it is added.
    if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
        RegisterMeshClasses(registry);
    if (registry.GetClassInfo(Orvix::Material::kClassID) == nullptr)
        RegisterShadersClasses(registry);
    RegisterRendererClasses(registry);
    if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
    {
        // The one lookup of Texture2D decides for both classes; the base class is registered ahead
        // of the class derived from it.
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
    }
    if (registry.GetClassInfo(Sprite::kClassID) == nullptr)
        RegisterSpriteClass(registry);
    RegisterSpriteRendererClass(registry);
    // The tables are built after the last registration above, so that they cover the renderer
    // classes before the game-object environment uses them.
    registry.BuildClassTables();
    EnsureGameObjectTestEnvironment();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    MeshFilter::InitializeClass();
    // The recording component logs the visibility notices it receives.
    GameObject::RegisterMessageHandler(RecordingComponent::kClassID, kBecameVisible, &LogVisibilityNotice, kBecameVisible.parameterClassID);
    GameObject::RegisterMessageHandler(RecordingComponent::kClassID, kBecameInvisible, &LogVisibilityNotice, kBecameInvisible.parameterClassID);
    // This comes last so that the tables take in the two notice handlers registered just above.
    SetupMessageHandlerTables();
}

RendererWorld::RendererWorld()
{
    // The device member is constructed before this body runs, so the recording device is already
    // in place here.
    EnsureRendererTestEnvironment();
    // Each world starts without the scene, or the once-only log records, that an earlier test left
    // behind.
    DestroyRendererScene();
    ClearLogMessagesOnce();
}

RendererWorld::~RendererWorld()
{
    // Objects go in reverse order of creation, and before the meshes, so no renderer of this world
    // outlives the mesh it draws. Testing i before lowering it lets the unsigned loop handle an
    // empty list.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
    // Renderers left queued by a test are gone with their objects.
    Renderer::UpdateQueuedRenderers(1);
    // The device member is destroyed after this body, so everything released here still has a
    // device.
    DestroyRendererScene();
}

Mesh& RendererWorld::MakeCube()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    mesh->SetName("Cube");
    BuildSampleMesh(*mesh, kMeshSampleCube);
    // The list owns the mesh from here on: the destructor destroys it, and callers just borrow the
    // reference.
    meshes.push_back(mesh);
    return *mesh;
}

Mesh& RendererWorld::MakeGrid(uint32_t columns, uint32_t rows)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildGridMesh(*mesh, columns, rows);
    meshes.push_back(mesh);
    return *mesh;
}

Mesh& RendererWorld::MakeStrip(const std::vector<uint16_t>& indices)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    // The indices must not be empty, since the largest one is read straight from the search. It
    // sets the vertex count: {0, 1, 2, 4} gives five vertices, with vertex 3 present though
    // unused.
    const uint16_t highest = *std::max_element(indices.begin(), indices.end());
    std::vector<Vector3f> positions;
    // Alternating y between 0 and 1 makes a zigzag, so three neighbouring vertices never lie on
    // one line.
    for (uint16_t i = 0; i <= highest; ++i)
        positions.push_back(Vector3f(float(i), float(i % 2), 0.0f));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangleStrip, Mesh::kIndicesAre16Bit);
    meshes.push_back(mesh);
    return *mesh;
}

GameObject& RendererWorld::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    objects.push_back(&gameObject);
    return gameObject;
}

MeshRenderer& RendererWorld::MakeMeshObject(Mesh* mesh, const Vector3f& position)
{
    GameObject& gameObject = MakeObject("mesh", position);
    // The filter gets its mesh before the renderer is added, so the object already names a mesh
    // when the renderer joins it.
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(gameObject, MeshFilter::kClassID, nullptr, nullptr));
    filter->SetSharedMesh(mesh);
    return *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, nullptr));
}

void RendererWorld::Destroy(GameObject& gameObject)
{
    // The object leaves the list before it is destroyed; otherwise the destructor would destroy it
    // a second time. An object that isn't in the list leaves the list unchanged.
    objects.erase(std::remove(objects.begin(), objects.end(), &gameObject), objects.end());
    DestroyGameObjectForTests(&gameObject);
}

VertexChannelBindings PositionNormalUVChannels()
{
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelNormal, 1);
    channels.Bind(kShaderChannelTexCoord0, 3);
    return channels;
}
