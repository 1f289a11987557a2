// The default data's textured cube on the real engine (the process's shared session): level 0 holds
// it, the frame's renderer update puts its renderer in the culling scene with the cube's world
// bounds, its material carries the texture, and what it draws is one range of the cube's 36 indices.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    TEST(DefaultDataCube, TheTexturedCubeJoinsTheSceneAndDrawsThirtySixIndices)
    {
        EngineSession& session = GetEngineSession();
        ASSERT_TRUE(session.controller->IsStarted());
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
        const Vector3f center = mesh->GetLocalAABB().m_Center + Vector3f(0.0f, 0.0f, 5.0f);
        EXPECT_NEAR(bounds->m_Center.x, center.x, 1e-5f);
        EXPECT_NEAR(bounds->m_Center.z, center.z, 1e-5f);
        EXPECT_NEAR(bounds->m_Extent.y, mesh->GetLocalAABB().m_Extent.y, 1e-5f);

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
        EXPECT_TRUE(mesh->GetVertexBufferData(buffers, channels.sourceMask, nullptr, false));
        EXPECT_NE(buffers.indexBuffer, nullptr);
    }
}
