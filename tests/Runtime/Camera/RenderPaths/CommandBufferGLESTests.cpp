// Command buffers in a camera render on Mesa's OpenGL ES 3 and 2 devices, pixels read back: a buffer
// at event 10 draws a mesh into its own target, and the camera's target is back for the buffer at
// event 11. Both levels run in one process, so the second device must not see the first one's vertex
// declarations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderPaths/CommandBufferEvents.h"
#include "Runtime/Camera/RenderPaths/CommandStreamBuilder.h"
#include "Runtime/Camera/RenderPaths/RenderingCommandBuffer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Camera/RenderPaths/GLESCameraTestSupport.h"

namespace
{
    // A flat colour through the MVP matrix, for both device levels.
    const char kBufferColorShader[] =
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
    b.DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(kBufferColorShader, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f))->GetInstanceID(), 0, -1, nullptr);
    AddCommandBuffer(*lists, kCameraEventBeforeForwardOpaque, before);
    before->Release();
    // No target of its own: it draws where the camera draws.
    RenderingCommandBuffer* after = RenderingCommandBuffer::Create("After opaque");
    CommandStreamBuilder(*after).DrawMesh(inFront, quad->GetInstanceID(), MakeMaterial(kBufferColorShader, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f))->GetInstanceID(), 0, -1,
        nullptr);
    AddCommandBuffer(*lists, kCameraEventAfterForwardOpaque, after);
    after->Release();

    RenderOffscreen();
    EXPECT_EQ(CentrePixel(other), (std::vector<uint8_t> { 0, 0, 255 }));
    EXPECT_EQ(CentrePixel(target), (std::vector<uint8_t> { 255, 0, 0 }));
}

INSTANTIATE_TEST_SUITE_P(Levels, CommandBufferGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
