// The default data's first scene on the real engine (the process's shared session): level 0 holds
// the camera and the textured cube, the frame's renderer update puts the cube's renderer in the
// culling scene with its world bounds, its unlit material carries the point-filtered texture, and
// what it draws is one range of the cube's 36 indices.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    TEST(DefaultDataCube, TheTexturedCubeJoinsTheSceneAndDrawsThirtySixIndices)
    {
        EngineSession& session = GetSessionOnFreshLevelZero();
        ASSERT_TRUE(session.controller->IsStarted());
        // The camera that looks at it: a solid-colour clear over the default background.
        Transform* cameraTransform = Transform::FindByPath("/Main Camera");
        ASSERT_NE(cameraTransform, nullptr);
        const Camera* camera = static_cast<const Camera*>(cameraTransform->GetGameObject().FindComponentExact(Camera::kClassID));
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetClearFlags(), uint32_t(kClearSolidColor));
        EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
        const Vector3f cameraPosition = cameraTransform->GetPosition();
        EXPECT_NEAR(cameraPosition.y, 1.0f, 1e-5f);
        EXPECT_NEAR(cameraPosition.z, -4.0f, 1e-5f);
        Transform* transform = Transform::FindByPath("/TexturedCube");
        ASSERT_NE(transform, nullptr);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(transform->GetGameObject().FindComponentExact(MeshRenderer::kClassID));
        ASSERT_NE(renderer, nullptr);
        Mesh* mesh = renderer->GetCachedMesh();
        ASSERT_NE(mesh, nullptr) << "the filter handed its mesh over at load";
        EXPECT_STREQ(mesh->GetName(), "Cube");

        // A frame runs the renderer update: the cube is in the scene with its world bounds.
        session.controller->Repaint();
        ASSERT_TRUE(renderer->IsInScene());
        const AABB* bounds = GetRendererScene().GetBounds(renderer->GetSceneHandle());
        ASSERT_NE(bounds, nullptr);
        // The cube sits above the origin, turned: its world box is wider than the mesh's own.
        const Vector3f center = mesh->GetLocalAABB().m_Center + Vector3f(0.0f, 0.6f, 0.0f);
        EXPECT_NEAR(bounds->m_Center.x, center.x, 1e-5f);
        EXPECT_NEAR(bounds->m_Center.y, center.y, 1e-5f);
        EXPECT_NEAR(bounds->m_Center.z, center.z, 1e-5f);
        EXPECT_GT(bounds->m_Extent.y, mesh->GetLocalAABB().m_Extent.y + 0.1f);

        // One material whose "_MainTex" is the PNG's 8 x 8 texture.
        ASSERT_EQ(renderer->GetMaterialCount(), 1);
        Orvix::Material* material = PPtr<Orvix::Material>(renderer->GetMaterial(0)).Dereference();
        ASSERT_NE(material, nullptr);
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        const auto found = material->GetSavedProperties().m_TexEnvs.find(mainTex);
        ASSERT_NE(found, material->GetSavedProperties().m_TexEnvs.end());
        Texture2D* texture = dynamic_cast<Texture2D*>(found->second.m_Texture.Dereference());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        // Point-filtered, on the default lit shader under the level's sun.
        EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterNearest);
        ASSERT_NE(material->GetShader(), nullptr);
        EXPECT_STREQ(material->GetShader()->GetName(), "Standard");

        // The session's device owns the loaded buffers and cannot be swapped for a recording one: the
        // draw's one range is read from the mesh the renderer draws (the renderer tests show Render
        // issuing exactly that range as one DrawBuffers on the recording device).
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        const MeshDrawRange range = mesh->GetSubMeshDrawRange(0, false);
        EXPECT_EQ(range.topology, kMeshTriangles);
        EXPECT_EQ(range.indexCount, 36u);
        MeshBuffers buffers;
        VertexChannelBindings channels;
        channels.Bind(0, 0);
        EXPECT_TRUE(mesh->GetVertexBufferData(GetGfxDevice(), buffers, channels.sourceMask, nullptr, false));
        EXPECT_NE(buffers.indexBuffer, nullptr);
    }
}
