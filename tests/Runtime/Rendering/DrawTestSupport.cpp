// The drawing tests' world.
#include "tests/Runtime/Rendering/DrawTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

namespace
{
    // Sets up the process-wide state that drawing code relies on, makes the objects the tests draw
    // with, and takes all of it down again. The constructor registers classes first, then starts
    // the shader runtime, adjusts the device caps and opens the render-texture pool. The
    // destructor lets go of the current camera and target, closes the pool, destroys the objects
    // and stops the shader runtime last. Meshes and render textures belong to the world through
    // m_Made, while materials are found by class at the end.
    const char kTwoPassShader[] =
        "Shader \"Test/TwoPass\" {\n"
        "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} }\n"
        "SubShader {\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
}

DrawWorld::DrawWorld()
{
    EnsureShaderClassRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    // The destructor unregisters no class, so a later world in the same process finds render
    // textures registered and skips this block.
    if (registry.GetClassInfo(RenderTexture::kClassID) == nullptr)
    {
        RegisterTextureClass(registry);
        RegisterRenderTextureClass(registry);
        registry.BuildClassTables();
    }
    CreateTextureIDMap();
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = 2048;
    caps.npotRenderTextures = 2;
    // The loop variable is a reference, so each assignment lands in the caps themselves and not in
    // a copy.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    RenderBufferManager::InitializeClass();
}

DrawWorld::~DrawWorld()
{
    // The global camera and active target are let go first, so that neither still points at an
    // object destroyed below.
    SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    GetRenderBufferManager().Cleanup();
    RenderBufferManager::CleanupClass();
    CleanupImageFilters();
    // Newest first. The test comes before the decrement, so two objects give indices 1 and 0, and
    // an empty list never enters the loop.
    for (size_t i = m_Made.size(); i-- > 0;)
        DestroySingleObject(m_Made[i]);
    // MakeMaterial does not record its materials in m_Made, so they are searched for by class, and
    // go before the shaders they were created on.
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Orvix::Material::kClassID, materials, false);
    for (Object* material : materials)
        DestroySingleObject(material);
    DestroyLoadedShaders();
    CleanupShaderRuntime();
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
}

Orvix::Material* DrawWorld::MakeMaterial(const char* shaderText)
{
    Shader* shader = MakeShader();
    shader->SetScript(shaderText != nullptr ? shaderText : kTwoPassShader);
    return Orvix::Material::CreateMaterial(shader, 0);
}

Mesh* DrawWorld::MakeTriangleMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    mesh->SetVertices(positions, 3);
    mesh->SetSubMeshCount(1, false);
    const uint16_t triangle[3] = { 0, 1, 2 };
    mesh->SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
    m_Made.push_back(mesh);
    return mesh;
}

RenderTexture* DrawWorld::MakeRenderTexture(int32_t width, int32_t height)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    texture->Reset();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->Create();
    m_Made.push_back(texture);
    return texture;
}

size_t DrawWorld::Count(const std::string& name) const
{
    size_t count = 0;
    // Compares only the first name.size() characters, so "Draw" also counts "DrawBuffers"; a call
    // shorter than the name does not match, and an empty name matches every call.
    for (const std::string& call : device->calls)
        count += call.compare(0, name.size(), name) == 0 ? 1 : 0;
    return count;
}
