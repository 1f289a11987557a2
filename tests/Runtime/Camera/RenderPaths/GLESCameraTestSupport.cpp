// The OpenGL ES camera tests' fixture.
#include "tests/Runtime/Camera/RenderPaths/GLESCameraTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderPaths/CommandBufferEvents.h"
#include "Runtime/Camera/RenderPaths/ImageFilters.h"
#include "Runtime/Camera/RenderPaths/RenderLoop.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

using Orvix::Material;

// Brings up a live OpenGL ES device for each test, with a camera that draws into a 32x32 render
// texture, and takes it all down again. SetUp builds from the bottom up: GL context, property
// names, shader runtime, device, managers and hooks, then the camera. TearDown drops the camera
// first and the device near the end. MakeTarget and MakeQuad record their objects in made for
// TearDown to destroy, so tests must not destroy them. RenderOffscreen draws a frame and
// CentrePixel reads the result back.
void GLESCameraTest::SetUp()
{
    ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
    EnsureCameraTestEnvironment();
    InitializePropertyNames();
    InitBuiltinShaderParamNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    CreateTextureIDMap();
    RegisterGfxDeviceGLES();
    {
        // The capture lives only for this block, so it covers the device's start-up and nothing
        // printed later.
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(GetParam(), false));
    }
    // A failed ASSERT leaves SetUp early, but googletest still runs TearDown, with camera and
    // cameraObject still null.
    ASSERT_NE(device, nullptr);
    InstallGLErrorCallback(device->GetAPI());
    RenderBufferManager::InitializeClass();
    SetScreenManager(&screen);
    RenderManager::CreateRenderManager();
    RegisterRenderPaths();
    RegisterImageFilters();
    RegisterCommandBuffers();
    cameraObject = &MakeGameObject("camera");
    camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    target = MakeTarget();
    camera->SetTargetBuffers(target);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
}

void GLESCameraTest::TearDown()
{
    // The target is detached first because the texture behind it is destroyed further down.
    if (camera != nullptr)
        camera->SetTargetBuffers(nullptr);
    if (cameraObject != nullptr)
        DestroyGameObjectForTests(cameraObject);
    UnregisterCommandBuffers();
    UnregisterImageFilters();
    UnregisterRenderPaths();
    RenderManager::DestroyRenderManager();
    DestroyRendererScene();
    SetScreenManager(nullptr);
    // The pool is emptied before its class is cleaned up and while the device still exists.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
    RenderBufferManager::CleanupClass();
    // MakeMaterial records nothing in made, so materials and shaders are gathered by type and join
    // the recorded objects here.
    std::vector<Object*> objects(made.begin(), made.end());
    Object::FindObjectsOfType(Material::kClassID, objects, false);
    Object::FindObjectsOfType(Shader::kClassID, objects, false);
    // This has to come before DestroyGfxDevice, so that textures, meshes and shaders go while
    // their device is still there.
    for (Object* object : objects)
        DestroySingleObject(object);
    CleanupShaderRuntime();
    DestroyGfxDevice();
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
}

// CentrePixel repeats the size of 32 by hand, so the two must change together.
RenderTexture* GLESCameraTest::MakeTarget()
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    texture->SetWidth(32);
    texture->SetHeight(32);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(texture->Create());
    made.push_back(texture);
    return texture;
}

// A shader text that is refused marks the test as failed but does not stop it, and the material is
// still made.
Material* GLESCameraTest::MakeMaterial(const char* shaderText, const ColorRGBAf& color)
{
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
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way,
    // counter-clockwise seen from positive z.
    const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
    EXPECT_TRUE(mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
    made.push_back(mesh);
    return mesh;
}

std::vector<uint8_t> GLESCameraTest::CentrePixel(RenderTexture* texture)
{
    // The readback names no texture, so the one to read has to be the active target first; it is
    // unset again afterwards.
    RenderTexture::SetActive(texture, 0, -1, 0);
    std::vector<uint8_t> pixels(32 * 32 * 4, 0);
    ImageView image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
    // The check matters because an unwritten buffer is all zeros, which would look like the
    // camera's black background.
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 32, 32, 0, 0));
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // Pixel (16, 16) starts at byte (16 * 32 + 16) * 4 = 2112; bytes 2112 to 2114 are returned and
    // alpha is left out.
    return std::vector<uint8_t>(pixels.begin() + (16 * 32 + 16) * 4, pixels.begin() + (16 * 32 + 16) * 4 + 3);
}

void GLESCameraTest::RenderOffscreen()
{
    device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    device->EndFrame();
}
