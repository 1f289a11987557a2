// The mesh builder: quads index around their four corners after whatever was there, a short quad
// array raises after the vertices it has, the vertex limit leaves the mesh empty, the streams
// round-trip, and a released builder refuses every use.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Meshes/Mesh.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    using OrvixEngine::Color32;
    using OrvixEngine::UIVertex;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using OrvixEngine::UI::VertexHelper;

    // A null object means that the call raised nothing, and it becomes the text "nothing", so a
    // missing exception shows up as a plain mismatch of names and not as a null access.
    std::string RaisedClass(TarmicObject* raised) { return raised != nullptr ? std::string(raised->m_Class->m_Name) : std::string("nothing"); }

    // The uv repeats the position and the four colour channels all differ, so a swapped field or
    // channel shows in a comparison. What isn't set here, such as the normal, keeps its value from
    // get_simpleVert.
    UIVertex Corner(float x, float y)
    {
        UIVertex vertex = UIVertex::get_simpleVert();
        vertex.position = Vector3::Make(x, y, 0.0f);
        vertex.uv0 = Vector2::Make(x, y);
        vertex.color = Color32::Make(10, 20, 30, 40);
        return vertex;
    }

    // Fills at most four corners, in the order (0,0), (0,1), (1,1), (1,0). A length of 3 gives an
    // array that really ends after (1,1), which the short array test needs.
    Tarmic::Array<UIVertex>* Quad(uint32_t length)
    {
        Tarmic::Array<UIVertex>* quad = Tarmic::Array<UIVertex>::New(length);
        const float corners[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
        for (uint32_t i = 0; i < length && i < 4; ++i)
            (*quad)[i] = Corner(corners[i][0], corners[i][1]);
        return quad;
    }

    // Reads the indices back through a new mesh, because that is where WriteToMesh leaves them, in
    // submesh 0. The builder keeps its contents, so a test can call this again after adding more.
    std::vector<int32_t> Indices(VertexHelper* helper)
    {
        System::Collections::Generic::List<UIVertex>* stream = System::Collections::Generic::List<UIVertex>::New();
        helper->GetVertexStream(stream);
        std::vector<int32_t> indices;
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        helper->WriteToMesh(mesh);
        Tarmic::Array<int32_t>* written = mesh->GetIndices(0);
        for (uint32_t i = 0; i < written->m_Length; ++i)
            indices.push_back((*written)[i]);
        // The stream is flat: two quads hold 8 vertices but stream 12, one for each index. An
        // ASSERT can't stand here, since it returns without a value and this function has one to
        // return.
        EXPECT_EQ(stream->get_Count(), static_cast<int32_t>(indices.size())) << "one streamed vertex per index";
        return indices;
    }

    class VertexHelperTest : public UIScriptTest
    {
    protected:
        // The meshes a test made go with it.
        void TearDown() override
        {
            // The meshes are gathered first and destroyed afterwards, so the search is over before
            // the first object goes. ::Mesh is the native class here, not the script class
            // OrvixEngine::Mesh.
            std::vector<Object*> meshes;
            Object::FindObjectsOfType(::Mesh::kClassID, meshes, false);
            for (Object* mesh : meshes)
                DestroySingleObject(mesh);
            // The base goes last, so that the meshes are destroyed while the world made by its
            // SetUp still stands.
            UIScriptTest::TearDown();
        }
    };

    // The second quad's indices are the first's plus 4, the vertex count before it: 0, 1, 2, 2, 3,
    // 0 becomes 4, 5, 6, 6, 7, 4. Vertex 6 is therefore corner 2 of the second quad, at (1,1),
    // which gives the x of 1 read below.
    TEST_F(VertexHelperTest, QuadsIndexAroundTheirCornersAfterTheVerticesBefore)
    {
        VertexHelper* helper = VertexHelper::New();
        helper->AddQuad(Quad(4));
        EXPECT_EQ(Indices(helper), (std::vector<int32_t>{ 0, 1, 2, 2, 3, 0 }));
        helper->AddQuad(Quad(4));
        EXPECT_EQ(helper->VertexCount(), 8);
        EXPECT_EQ(Indices(helper), (std::vector<int32_t>{ 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }));

        UIVertex read{};
        helper->GetVertex(read, 6);
        EXPECT_EQ(read.position.x, 1.0f);
        EXPECT_EQ(read.color.b, 30);
        EXPECT_EQ(read.normal.z, -1.0f);
        helper->Release();
    }

    // The three vertices present are added before the read of element 3 raises, and the triangles
    // would come only after the fourth, so the builder is left with 3 vertices and 0 indices.
    TEST_F(VertexHelperTest, AShortQuadArrayRaisesAfterItsVerticesWithoutTriangles)
    {
        VertexHelper* helper = VertexHelper::New();
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { helper->AddQuad(Quad(3)); });
        EXPECT_EQ(RaisedClass(raised), "IndexOutOfRangeException");
        EXPECT_EQ(helper->VertexCount(), 3);
        EXPECT_EQ(helper->IndexCount(), 0);
        helper->Release();
    }

    TEST_F(VertexHelperTest, TheVertexLimitRaisesAndLeavesTheMeshEmpty)
    {
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        // The checks below read the mesh back, so the test ends here if it has no native object.
        ASSERT_NE(mesh->m_CachedPtr, nullptr);
        VertexHelper* helper = VertexHelper::New();
        // Stops one short of the limit, at 64999 vertices, the largest count that WriteToMesh
        // takes. The positions run in rows of 100, so vertex 12345 lies at (45, 123).
        for (int32_t i = 0; i < VertexHelper::kVertexLimit - 1; ++i)
            helper->AddVertex(Vector3::Make(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f), Color32::Make(1, 2, 3, 4), Vector2::get_zero());
        helper->AddTriangle(0, 1, 2);
        LogCapture log;
        TarmicObject* written = Tarmic::CatchAtBoundary([&] { helper->WriteToMesh(mesh); });
        EXPECT_EQ(written, nullptr) << (written ? Tarmic::ExceptionToText(written) : "");
        EXPECT_EQ(mesh->get_vertices()->m_Length, 64999u);
        EXPECT_EQ(mesh->GetIndices(0)->m_Length, 3u);

        // This vertex brings the count to exactly kVertexLimit, which already raises: the count
        // must stay below the limit, not merely within it.
        helper->AddVertex(Vector3::Make(0, 0, 0), Color32::Make(1, 2, 3, 4), Vector2::get_zero());
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { helper->WriteToMesh(mesh); });
        EXPECT_EQ(RaisedClass(raised), "ArgumentException");
        // The write before left 64999 vertices in this same mesh, so a length of 0 proves that the
        // failing write cleared it.
        EXPECT_EQ(mesh->get_vertices()->m_Length, 0u) << "the mesh stays cleared";
        helper->Release();
    }

    TEST_F(VertexHelperTest, StreamsReplaceTheVerticesAndReadBackAsTriangles)
    {
        using VertexList = System::Collections::Generic::List<UIVertex>;
        using IndexList = System::Collections::Generic::List<int32_t>;
        VertexHelper* helper = VertexHelper::New();
        helper->AddQuad(Quad(4));

        VertexList* triangle = VertexList::New();
        for (float x : { 5.0f, 6.0f, 7.0f })
            triangle->Add(Corner(x, 0.0f));
        // The quad's four vertices and six indices are replaced, not extended: 3 vertices remain,
        // indexed 0, 1, 2.
        helper->AddTriangleStream(triangle);
        EXPECT_EQ(helper->VertexCount(), 3);
        EXPECT_EQ(Indices(helper), (std::vector<int32_t>{ 0, 1, 2 }));

        // The reversed order tells the added indices from those already there, so the result reads
        // 0, 1, 2 and then 2, 1, 0.
        IndexList* extra = IndexList::New();
        extra->Add(2);
        extra->Add(1);
        extra->Add(0);
        helper->AddVertexStream(nullptr, extra);
        EXPECT_EQ(helper->VertexCount(), 3) << "no vertex list: the vertices stay";
        helper->AddVertexStream(triangle, nullptr);
        EXPECT_EQ(Indices(helper), (std::vector<int32_t>{ 0, 1, 2, 2, 1, 0 })) << "no index list: the indices stay";

        VertexList* flat = VertexList::New();
        helper->GetVertexStream(flat);
        ASSERT_EQ(flat->get_Count(), 6);
        // Entry 3 of the flat stream follows index 2, the third vertex, whose x is 7. An entry
        // copied by position alone could not give that.
        EXPECT_EQ(flat->get_Item(3).position.x, 7.0f);
        helper->Release();
    }

    TEST_F(VertexHelperTest, AReleasedBuilderRaisesNullReferences)
    {
        VertexHelper* helper = VertexHelper::New();
        helper->Release();
        // Each use is wrapped so that it runs only inside CatchAtBoundary, one at a time; one that
        // raises doesn't keep the next from being tried. The last shows that a second Release
        // raises too.
        const std::vector<std::function<void()>> uses = {
            [&] { helper->VertexCount(); },
            [&] { helper->Clear(); },
            [&] { helper->AddTriangle(0, 1, 2); },
            [&] { helper->AddQuad(Quad(4)); },
            [&] { helper->WriteToMesh(OrvixEngine::Mesh::New()); },
            [&] { helper->Release(); },
        };
        for (size_t i = 0; i < uses.size(); ++i)
            EXPECT_EQ(RaisedClass(Tarmic::CatchAtBoundary(uses[i])), "NullReferenceException") << "use " << i;
    }
}
