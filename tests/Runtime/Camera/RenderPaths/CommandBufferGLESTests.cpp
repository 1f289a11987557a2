// Command buffers in a camera render on Mesa's OpenGL ES 3 and 2 devices, pixels read back: a buffer
// at event 10 draws a mesh into its own target, and the camera's target is back for the buffer at
// event 11. Both levels run in one process, so the second device must not see the first one's vertex
// declarations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderPaths/CommandBufferEvents.h"
#include "Runtime/Camera/RenderPaths/CommandStreamBuilder.h"
#include "Runtime/Camera/RenderPaths/RenderLoop.h"
#include "Runtime/Camera/RenderPaths/RenderingCommandBuffer.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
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
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

using Orvix::Material;

namespace
{
    // A flat colour through the MVP matrix, for both device levels.
    const char kColorShader[] =
        "Shader \"Test/BufferColor\" { Properties { _Color (\"C\", Color) = (1,1,1,1) }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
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

    class CommandBufferGLESTest : public testing::TestWithParam<int>
    {
    protected:
        void SetUp() override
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
                ConsoleCapture quiet;
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(GetParam(), false));
            }
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            SetScreenManager(&screen);
            RenderManager::CreateRenderManager();
            RegisterRenderPaths();
            RegisterCommandBuffers();
            cameraObject = &MakeGameObject("camera");
            camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
            target = MakeTarget();
            other = MakeTarget();
            camera->SetTargetBuffers(target);
            camera->SetClearFlags(kClearSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        }
        void TearDown() override
        {
            if (cameraObject != nullptr)
                DestroyGameObjectForTests(cameraObject);
            UnregisterCommandBuffers();
            UnregisterRenderPaths();
            RenderManager::DestroyRenderManager();
            DestroyRendererScene();
            SetScreenManager(nullptr);
            std::vector<Object*> objects;
            Object::FindObjectsOfType(Material::kClassID, objects, false);
            Object::FindObjectsOfType(Shader::kClassID, objects, false);
            for (Object* object : { static_cast<Object*>(target), static_cast<Object*>(other), static_cast<Object*>(mesh) })
                if (object != nullptr)
                    objects.push_back(object);
            for (Object* object : objects)
                DestroySingleObject(object);
            CleanupShaderRuntime();
            DestroyGfxDevice();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }

        RenderTexture* MakeTarget()
        {
            RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
            texture->SetWidth(32);
            texture->SetHeight(32);
            texture->AwakeFromLoad(kDefaultAwakeFromLoad);
            EXPECT_TRUE(texture->Create());
            return texture;
        }

        Material* MakeMaterial(const ColorRGBAf& color)
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            EXPECT_TRUE(shader->SetScript(kColorShader));
            Material* material = Material::CreateMaterial(shader, 0);
            material->SetColor(MakePropertyName("_Color"), color);
            return material;
        }

        // A quad much larger than the view, in the plane z = 0 of its matrix.
        Mesh* MakeQuad()
        {
            mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            const Vector3f positions[4] = { Vector3f(-100, -100, 0), Vector3f(100, -100, 0), Vector3f(100, 100, 0), Vector3f(-100, 100, 0) };
            mesh->SetVertices(positions, 4);
            mesh->SetSubMeshCount(1, false);
            const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
            EXPECT_TRUE(mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
            return mesh;
        }

        std::vector<uint8_t> CentrePixel(RenderTexture* texture)
        {
            RenderTexture::SetActive(texture, 0, -1, 0);
            std::vector<uint8_t> pixels(32 * 32 * 4, 0);
            ImageView image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 32, 32, 0, 0));
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            return std::vector<uint8_t>(pixels.begin() + (16 * 32 + 16) * 4, pixels.begin() + (16 * 32 + 16) * 4 + 3);
        }

        GfxDeviceGLES* device = nullptr;
        FixedScreenManager screen;
        GameObject* cameraObject = nullptr;
        Camera* camera = nullptr;
        RenderTexture* target = nullptr;
        RenderTexture* other = nullptr;
        Mesh* mesh = nullptr;
    };
}

TEST_P(CommandBufferGLESTest, ABufferAtEvent10DrawsAMeshAndTheCameraTargetComesBack)
{
    Mesh* quad = MakeQuad();
    Matrix4x4f inFront;
    inFront.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
    RenderTargetIdentifier elsewhere;
    elsewhere.instanceID = other->GetInstanceID();
    const float grey[4] = { 0.5f, 0.5f, 0.5f, 1.0f };

    CommandBufferEventLists* lists = GetCameraCommandBuffers(*camera);
    ASSERT_NE(lists, nullptr);
    RenderingCommandBuffer* before = RenderingCommandBuffer::Create("Before opaque");
    CommandStreamBuilder b(*before);
    b.SetRenderTarget(elsewhere);
    b.ClearRenderTarget(kClearColor, grey, 1.0f, 0);
    b.DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f))->GetInstanceID(), 0, -1, nullptr);
    AddCommandBuffer(*lists, kCameraEventBeforeForwardOpaque, before);
    before->Release();
    // No target of its own: it draws where the camera draws.
    RenderingCommandBuffer* after = RenderingCommandBuffer::Create("After opaque");
    CommandStreamBuilder(*after).DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f))->GetInstanceID(), 0, -1,
        nullptr);
    AddCommandBuffer(*lists, kCameraEventAfterForwardOpaque, after);
    after->Release();

    device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    device->EndFrame();
    EXPECT_EQ(CentrePixel(other), (std::vector<uint8_t> { 0, 0, 255 }));
    EXPECT_EQ(CentrePixel(target), (std::vector<uint8_t> { 255, 0, 0 }));
    camera->SetTargetBuffers(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, CommandBufferGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
