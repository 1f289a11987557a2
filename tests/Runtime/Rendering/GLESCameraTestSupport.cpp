// The OpenGL ES camera tests' fixture.
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"

#include <cstdlib>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

using Orvix::Material;

// Builds the shaders, meshes, materials and camera that the OpenGL ES tests draw with, runs
// off-screen frames and reads them back as bytes. SetUp brings up the context, shader runtime,
// device, pool and render manager before it makes the camera and its target; TearDown releases
// them with the device outliving the objects drawn on it. Textures and meshes are recorded in
// made, while materials and shaders are found by class. RenderOffscreen draws a frame, ReadPixels
// fetches it, and CompareFrames measures two such results against each other. The 32x32 target
// size is fixed in both MakeTarget and ReadPixels, so they must change together.
std::string FlatColorShader(const char* name, const char* queue, const char* blend)
{
    std::string text = std::string("Shader \"") + name + "\" { Properties { _Color (\"C\", Color) = (1,1,1,1) }\n"
        "SubShader { Tags { \"Queue\"=\"" + queue + "\" } Pass { " + blend + " ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform vec4 _Color;\nout vec4 color;\n"
        "void main() { color = _Color; }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";
    return text;
}

void GLESCameraTest::SetUp()
{
    // A failed assertion leaves SetUp at once, but TearDown still runs, which is why it tests the
    // camera, its object and the pool for null.
    ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
    EnsureCameraTestEnvironment();
    InitializePropertyNames();
    InitBuiltinShaderParamNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    CreateTextureIDMap();
    RegisterGfxDeviceGLES();
    {
        // The capture's scope covers only the device creation, so console output is back to normal
        // for the rest of the test.
        ConsoleCapture quiet;
        // GetParam() is the test's parameter, 3 or 2, and picks the OpenGL ES level of the device.
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(GetParam(), false));
    }
    ASSERT_NE(device, nullptr);
    InstallGLErrorCallback(device->GetAPI());
    RenderBufferManager::InitializeClass();
    SetScreenManager(&screen);
    RenderManager::CreateRenderManager();
    RegisterRenderPaths();
    RegisterImageFilters();
    cameraObject = &MakeGameObject("camera");
    camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    target = MakeTarget();
    camera->SetTargetBuffers(target);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
}

void GLESCameraTest::TearDown()
{
    // The camera lets go of the target before the target is destroyed along with the other objects
    // in made.
    if (camera != nullptr)
        camera->SetTargetBuffers(nullptr);
    if (cameraObject != nullptr)
        DestroyGameObjectForTests(cameraObject);
    UnregisterImageFilters();
    UnregisterRenderPaths();
    RenderManager::DestroyRenderManager();
    DestroyRendererScene();
    SetScreenManager(nullptr);
    // The pool is created late in SetUp, so it can be missing here if an earlier assertion failed.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
    RenderBufferManager::CleanupClass();
    // The list starts with the recorded objects and the searches add to it, materials ahead of
    // shaders, so a material goes before the shader it uses.
    std::vector<Object*> objects(made.begin(), made.end());
    Object::FindObjectsOfType(Material::kClassID, objects, false);
    Object::FindObjectsOfType(Shader::kClassID, objects, false);
    for (Object* object : objects)
        DestroySingleObject(object);
    CleanupShaderRuntime();
    // The device goes after the objects, since textures, meshes and shaders may hold resources on
    // it.
    DestroyGfxDevice();
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
}

RenderTexture* GLESCameraTest::MakeTarget()
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    texture->SetWidth(32);
    texture->SetHeight(32);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(texture->Create());
    made.push_back(texture);
    return texture;
}

Material* GLESCameraTest::MakeMaterial(const char* shaderText, const ColorRGBAf& color)
{
    // Neither the shader nor the material is put into made; TearDown finds both by class.
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
    EXPECT_TRUE(shader->SetScript(shaderText));
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(MakePropertyName("_Color"), color);
    return material;
}

Mesh* GLESCameraTest::MakeQuad()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    const Vector3f positions[4] = { Vector3f(-100, -100, 0), Vector3f(100, -100, 0), Vector3f(100, 100, 0), Vector3f(-100, 100, 0) };
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(1, false);
    const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
    EXPECT_TRUE(mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
    made.push_back(mesh);
    return mesh;
}

namespace
{
    // Makes the texture the active target for the readback and clears the binding afterwards, so
    // the texture is not left bound when it is destroyed. Works for 32x32 textures only; a failed
    // readback is reported as a test failure and the bytes are still returned.
    std::vector<uint8_t> ReadPixels(GfxDeviceGLES& device, RenderTexture* texture)
    {
        RenderTexture::SetActive(texture, 0, -1, 0);
        std::vector<uint8_t> pixels(32 * 32 * 4, 0);
        // The view writes straight into the vector: 32 pixels of 4 bytes make a row of 128 bytes,
        // 4096 in total.
        ImageView image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 32, 32, 0, 0));
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return pixels;
    }
}

std::vector<uint8_t> GLESCameraTest::CentrePixel(RenderTexture* texture)
{
    const std::vector<uint8_t> pixels = ReadPixels(*device, texture);
    // Pixel (16, 16) starts at byte (16 * 32 + 16) * 4 = 2112; bytes 2112 to 2114 are taken and
    // the alpha at 2115 is left out.
    return std::vector<uint8_t>(pixels.begin() + (16 * 32 + 16) * 4, pixels.begin() + (16 * 32 + 16) * 4 + 3);
}

std::vector<uint8_t> GLESCameraTest::ReadTarget()
{
    return ReadPixels(*device, target);
}

std::vector<uint8_t> GLESCameraTest::RenderPathFrame(int32_t path)
{
    // The path stays set on the camera, so later frames in the same test use it too.
    camera->SetRenderingPath(path);
    RenderTexture::SetActive(target, 0, -1, 0);
    const float magenta[4] = { 1.0f, 0.0f, 1.0f, 1.0f };
    device->Clear(kClearColor | kClearDepth | kClearStencil, magenta, 1.0f, 0);
    RenderOffscreen();
    return ReadTarget();
}

MeshTestRenderer::MeshTestRenderer(Mesh* mesh, int32_t material, const Vector3f& position, float scale, const Vector3f& localExtent, uint32_t layer)
    : BaseRenderer(kRendererMesh)
    , m_Mesh(mesh)
    , m_Material(material)
    , m_Position(position)
    , m_Scale(scale)
    , m_Layer(layer)
{
    // Must precede UpdateTransformInfo, which scales this extent into the world bounds.
    m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), localExtent);
    m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
    m_SortingKey = MakeSortingKey(0, 0);
    UpdateTransformInfo();
}

void MeshTestRenderer::Render(const DrawContext&, int32_t, const VertexChannelBindings& channels)
{
    DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, *m_Mesh, 0, nullptr);
}

void MeshTestRenderer::UpdateTransformInfo()
{
    m_WorldMatrix.SetTranslate(m_Position);
    m_WorldMatrix.Scale(Vector3f(m_Scale, m_Scale, m_Scale));
    // The position can serve as the centre because the local box is centred on the origin. An
    // extent of 1 with scale 2 at x = 5 covers 3 to 7.
    m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent * m_Scale);
    // Local lights test their reach through the matrix's kind: a scaled mesh claiming no scale is
    // missed by the forward loop's point and spot lights.
    m_TransformType = int32_t(ComputeTransformType(m_WorldMatrix, 1e-5f));
}

void GLESCameraTest::RenderOffscreen()
{
    device->BeginFrame();
    RenderOffscreenCameras(GetGfxDevice(), GetRenderManager());
    device->EndFrame();
}

FrameDifference CompareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double total = 0.0;
    size_t within = 0, channels = 0;
    // Written as i + 3 < size because size() - 3 would wrap round for an empty frame. Only pixels
    // complete in both frames are compared, so the longer one's tail is ignored.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
        {
            const int32_t d = std::abs(int32_t(a[i + c]) - int32_t(b[i + c]));
            total += d;
            // A difference of exactly 8 still counts as within. For one pixel with differences 0,
            // 4 and 20 the mean is 8 and the share is 2/3.
            within += d <= 8 ? 1 : 0;
            ++channels;
        }
    // With nothing to compare, the worst result is returned, so that an empty readback cannot pass
    // for a matching frame and nothing is divided by zero.
    return channels == 0 ? FrameDifference{ 255.0, 0.0 } : FrameDifference{ total / double(channels), double(within) / double(channels) };
}
