// Command buffers in a camera render on Mesa's OpenGL ES 3 and 2 devices, pixels read back: a buffer
// at event 10 draws a mesh into its own target, and the camera's target is back for the buffer at
// event 11. Both levels run in one process, so the second device must not see the first one's vertex
// declarations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/CommandStreamBuilder.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"

namespace
{

    typedef GLESCameraTest CommandBufferGLESTest;
}

TEST_P(CommandBufferGLESTest, ABufferAtEvent10DrawsAMeshAndTheCameraTargetComesBack)
{
    Mesh* quad = MakeQuad();
    Matrix4x4f inFront;
    inFront.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
    const float grey[4] = { 0.5f, 0.5f, 0.5f, 1.0f };

    CommandBufferEventLists* lists = GetCameraCommandBuffers(*camera);
    ASSERT_NE(lists, nullptr);
    RenderTexture* other = MakeTarget();
    RenderTargetIdentifier elsewhere;
    elsewhere.instanceID = other->GetInstanceID();
    RenderingCommandBuffer* before = RenderingCommandBuffer::Create("Before opaque");
    CommandStreamBuilder b(*before);
    b.SetRenderTarget(elsewhere);
    b.ClearRenderTarget(kClearColor, grey, 1.0f, 0);
    b.DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(FlatColorShader("Test/BufferColor", "Geometry", "").c_str(), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f))->GetInstanceID(), 0, -1, nullptr);
    AddCommandBuffer(*lists, kCameraEventBeforeForwardOpaque, before);
    before->Release();
    // No target of its own: it draws where the camera draws.
    RenderingCommandBuffer* after = RenderingCommandBuffer::Create("After opaque");
    CommandStreamBuilder(*after).DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(FlatColorShader("Test/BufferColor", "Geometry", "").c_str(), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f))->GetInstanceID(), 0, -1,
        nullptr);
    AddCommandBuffer(*lists, kCameraEventAfterForwardOpaque, after);
    after->Release();

    RenderOffscreen();
    EXPECT_EQ(CentrePixel(other), (std::vector<uint8_t> { 0, 0, 255 }));
    EXPECT_EQ(CentrePixel(target), (std::vector<uint8_t> { 255, 0, 0 }));
}

INSTANTIATE_TEST_SUITE_P(Levels, CommandBufferGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
