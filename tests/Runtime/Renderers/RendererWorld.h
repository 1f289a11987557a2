// The renderer tests' world: the renderer classes on the game-object test environment, a recording
// device, meshes built through the mesh API, and game objects with a filter and a mesh renderer.
#pragma once

#include <vector>

#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"

class GameObject;

void EnsureRendererTestEnvironment();

struct RendererWorld
{
    RendererWorld();
    ~RendererWorld();
    RendererWorld(const RendererWorld&) = delete;
    RendererWorld& operator=(const RendererWorld&) = delete;

    Mesh& MakeCube();
    Mesh& MakeGrid(uint32_t columns, uint32_t rows);
    // Positions only, one strip sub-mesh of the given indices.
    Mesh& MakeStrip(const std::vector<uint16_t>& indices);
    GameObject& MakeObject(const char* name, const Vector3f& position);
    // An object with a MeshFilter naming the mesh and a MeshRenderer.
    MeshRenderer& MakeMeshObject(Mesh* mesh, const Vector3f& position);
    void Destroy(GameObject& gameObject);

    ScopedMeshDevice device;
    std::vector<GameObject*> objects;
    std::vector<Mesh*> meshes;
};

// The pass channel set of position, normal and the first uv set.
VertexChannelBindings PositionNormalUVChannels();
