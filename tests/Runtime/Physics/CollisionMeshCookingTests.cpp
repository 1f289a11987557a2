// Collision meshes from engine meshes: the cooking stream, extraction and welding with their
// messages, cooking both kinds through the module slots, cooked bytes read back or refused, and
// the raycast module's batched segments.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The stream keeps separate read and write positions. Wrapping ten supplied bytes counts them
    // as already written, so reads can begin at once, whereas a stream built from a null pointer
    // and a capacity starts with nothing to read.
    TEST(MemoryStream, ReadsStopAtTheBytesWrittenAndWritesGrowPastAFullBuffer)
    {
        uint8_t bytes[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        MemoryStream over(bytes, sizeof(bytes));
        uint8_t out[16] = {};
        EXPECT_EQ(over.read(out, 8), 8u);
        // Eight of the ten bytes are gone, so a request for sixteen returns the two that remain.
        // They land at the front of the output, overwriting the first values from the earlier
        // read.
        EXPECT_EQ(over.read(out, 16), 2u);
        EXPECT_EQ(out[0], 8);
        EXPECT_EQ(out[1], 9);
        EXPECT_FALSE(over.OwnsBuffer());

        // The capacity beyond what was written was never filled and is not handed out.
        MemoryStream owned(nullptr, 64);
        const uint8_t payload[10] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };
        EXPECT_EQ(owned.write(payload, 10), 10u);
        EXPECT_EQ(owned.GetCapacity(), 64u);
        EXPECT_EQ(owned.read(out, 16), 10u);
        EXPECT_EQ(std::memcmp(out, payload, 10), 0);
        // The read position has caught up with the write position at 10. A further read returns
        // zero even though the capacity is 64.
        EXPECT_EQ(owned.read(out, 16), 0u);

        struct Case
        {
            uint32_t initial;
            uint32_t write;
            uint32_t capacityAfter;
        };
        // The rows fit a growth of 4096 or twice the write, whichever is larger, added to the old
        // capacity. For the 16-byte write, twice the size is only 32, so 4096 wins and the result
        // is 4112. For 5000 bytes, 10000 wins.
        const Case cases[] = {
            { 16, 15, 16 },           // strictly smaller: in place
            { 16, 16, 16 + 4096 },    // exactly the room left still grows
            { 0, 1, 4096 },
            { 0, 5000, 10000 },       // a large write grows by twice its size
        };
        for (const Case& c : cases)
        {
            MemoryStream stream(nullptr, c.initial);
            std::vector<uint8_t> data(c.write, 0x5A);
            EXPECT_EQ(stream.write(data.data(), c.write), c.write);
            EXPECT_EQ(stream.GetCapacity(), c.capacityAfter) << c.initial << " " << c.write;
            EXPECT_EQ(stream.GetWritePosition(), c.write);
            // Checking the last byte written shows that the payload reached the new buffer in
            // full, not just that the positions moved.
            EXPECT_EQ(stream.GetData()[c.write - 1], 0x5A);
        }

        // Outgrowing bytes that are not the stream's own moves them into an owned copy.
        uint8_t small[4] = { 1, 2, 3, 4 };
        MemoryStream borrowed(small, sizeof(small));
        // The four wrapped bytes leave no room, so this single byte forces a move. The old
        // contents must come along, with the new byte following at index 4, and the caller's array
        // must keep its values.
        borrowed.write(payload, 1);
        EXPECT_TRUE(borrowed.OwnsBuffer());
        EXPECT_EQ(borrowed.GetData()[3], 4);
        EXPECT_EQ(borrowed.GetData()[4], 9);
        EXPECT_EQ(small[3], 4);
    }

    // Fills the mesh with one submesh of 16-bit indices in the given topology. The ASSERT inside
    // returns from this helper only, so a calling test carries on after a failure here, and the
    // helper has to return void for the macro to compile.
    void SetGeometry(Mesh& mesh, std::initializer_list<Vector3f> positions, std::initializer_list<uint16_t> indices, int32_t topology)
    {
        const std::vector<Vector3f> p(positions);
        const std::vector<uint16_t> i(indices);
        mesh.SetVertices(p.data(), static_cast<uint32_t>(p.size()));
        mesh.SetSubMeshCount(1, false);
        ASSERT_TRUE(mesh.SetTriangles(i.data(), static_cast<uint32_t>(i.size()), 0, topology, Mesh::kIndicesAre16Bit));
    }

    TEST(CollisionMeshExtraction, StripsBecomeTrianglesWithoutTheDegenerateWindows)
    {
        // Four different positions, so welding has nothing to merge and the expected indices can
        // be compared with the strip's own numbers.
        const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
        struct Case
        {
            std::vector<uint16_t> strip;
            std::vector<uint16_t> triangles;
        };
        // Each run of three neighbouring strip indices is one window. In the first row, (1,2,2)
        // and (2,2,3) repeat an index and are dropped. In the second row, window (1,2,3) is the
        // odd one and comes out as 2,1,3, because strips alternate their winding and the swap
        // keeps both triangles facing the same way.
        const Case cases[] = {
            { { 0, 1, 2, 2, 3 }, { 0, 1, 2 } },
            { { 0, 1, 2, 3 }, { 0, 1, 2, 2, 1, 3 } },
        };
        for (const Case& item : cases)
        {
            Mesh mesh(kMemDefault);
            const Vector3f positions[4] = { a, b, c, d };
            mesh.SetVertices(positions, 4);
            mesh.SetSubMeshCount(1, false);
            ASSERT_TRUE(mesh.SetTriangles(item.strip.data(), static_cast<uint32_t>(item.strip.size()), 0, kMeshTriangleStrip, Mesh::kIndicesAre16Bit));
            std::vector<Vector3f> vertices;
            std::vector<uint16_t> indices, remap;
            ASSERT_TRUE(ExtractCollisionData(mesh, vertices, indices, remap));
            EXPECT_EQ(indices, item.triangles);
            EXPECT_EQ(vertices.size(), 4u);
        }
    }

    // The sample cube has 24 vertices, four for each of its six faces, so each corner position
    // occurs three times. Extraction merges equal positions, and the remap table gives the welded
    // index for each original vertex.
    TEST(CollisionMeshExtraction, ACubeWeldsToItsEightCorners)
    {
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleCube);
        ASSERT_EQ(mesh.GetVertexCount(), 24u);
        std::vector<Vector3f> original(24);
        mesh.GetVertices(original.data());
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> indices, remap;
        ASSERT_TRUE(ExtractCollisionData(mesh, vertices, indices, remap));
        EXPECT_EQ(vertices.size(), 8u);
        ASSERT_EQ(remap.size(), 24u);
        for (size_t i = 0; i < 24; ++i)
        {
            // An ASSERT rather than an EXPECT, because the next check uses this value to index the
            // welded vertices.
            ASSERT_LT(remap[i], 8u);
            // A bytewise comparison: the welded corner has to be an exact copy of the original
            // position, not an average or a rounded value.
            EXPECT_EQ(std::memcmp(&vertices[remap[i]], &original[i], sizeof(Vector3f)), 0) << i;
        }
        // For a plain triangle list the index count and order stay as stored, and each index is
        // only passed through the remap table. This keeps the winding of the triangles.
        const uint16_t* stored = mesh.GetSubMeshIndices(0);
        ASSERT_EQ(indices.size(), mesh.GetSubMesh(0).indexCount);
        for (size_t i = 0; i < indices.size(); ++i)
            EXPECT_EQ(indices[i], remap[stored[i]]);
    }

    TEST(CollisionMeshExtraction, UnusableMeshesFailWithTheirMessage)
    {
        const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
        struct Case
        {
            int32_t topology;
            const char* message;
        };
        // The message names the submesh, its topology, the asset path and the mesh name. Only
        // quads get the extra advice about importing as triangles. The path is empty because these
        // meshes are built in memory.
        const Case cases[] = {
            { kMeshQuads, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please use either \"TriangleStrip\" or \"Triangles\". Please import the model's quads as triangles. , Mesh asset path \"\" Mesh name \"Block\"" },
            { kMeshLines, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". Please use either \"TriangleStrip\" or \"Triangles\". , Mesh asset path \"\" Mesh name \"Block\"" },
        };
        for (const Case& item : cases)
        {
            Mesh mesh(kMemDefault);
            mesh.SetName("Block");
            // Four indices make one whole quad or two whole lines, so the same list suits both
            // topologies and the failure comes from extraction, not from setting the indices.
            SetGeometry(mesh, { a, b, c, d }, { 0, 1, 3, 2 }, item.topology);
            std::vector<Vector3f> vertices;
            std::vector<uint16_t> indices, remap;
            // Created after the mesh is filled, so the count of one message below covers the
            // extraction alone.
            LogCapture log;
            EXPECT_FALSE(ExtractCollisionData(mesh, vertices, indices, remap));
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], item.message);
        }
        EXPECT_STREQ(GetMeshTopologyName(9), "Unknown type");

        // A mesh without geometry also fails, but silently. Callers therefore have to check the
        // return value and cannot rely on a log entry.
        Mesh empty(kMemDefault);
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> indices, remap;
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionData(empty, vertices, indices, remap));
        EXPECT_TRUE(log.Messages().empty());
    }

    // Runs each test with the physics module installed in its slot on top of the base physics
    // world. Teardown undoes the setup in reverse: module first, then the slot, then the world.
    class CollisionMeshCookingTest : public PhysicsWorldTest
    {
    protected:
        void SetUp() override
        {
            PhysicsWorldTest::SetUp();
            // Has to be read before the module is created, because from then on the slot gives the
            // new module.
            m_Previous = GetIPhysics();
            CreatePhysicsModule();
        }
        void TearDown() override
        {
            DestroyPhysicsModule();
            // Restored after the destroy, so the slot ends with the earlier pointer whatever the
            // destroy leaves in it.
            SetIPhysics(m_Previous);
            PhysicsWorldTest::TearDown();
        }
        // Held only to be put back in the slot; the fixture does not own it and does not delete
        // it.
        IPhysics* m_Previous = nullptr;
    };

    TEST_F(CollisionMeshCookingTest, ACubeCooksBothKindsAndItsCookedBytesReload)
    {
        IPhysics& physics = *GetIPhysics();
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleCube);
        const Matrix4x4f identity;

        // The second argument picks the kind: 1 gives a convex mesh, 0 a triangle mesh. The
        // static_cast verifies nothing, so both the cast and the release call have to match the
        // kind that was requested.
        auto* convex = static_cast<PhysicsKit::ConvexMesh*>(physics.CreateCollisionMesh(mesh, 1, identity, 0));
        ASSERT_NE(convex, nullptr);
        EXPECT_EQ(convex->getNbVertices(), 8u);
        physics.ReleaseConvexMesh(convex);
        auto* triangles = static_cast<PhysicsKit::TriangleMesh*>(physics.CreateCollisionMesh(mesh, 0, identity, 0));
        ASSERT_NE(triangles, nullptr);
        EXPECT_EQ(triangles->getNbVertices(), 8u);
        // Six faces of two triangles each. Together with the eight vertices, this shows that the
        // triangle kind is cooked from the welded corners, not from the 24 mesh vertices.
        EXPECT_EQ(triangles->getNbTriangles(), 12u);
        physics.ReleaseTriangleMesh(triangles);

        for (int kind : { 0, 1 })
        {
            std::vector<uint8_t> bytes;
            physics.CookMeshToBuffer(mesh, kind, 5, bytes);
            ASSERT_FALSE(bytes.empty());
            void* reloaded = physics.CreateMeshFromCookedData(kind, bytes.data(), bytes.size());
            ASSERT_NE(reloaded, nullptr) << kind;
            if (kind == 1)
            {
                EXPECT_EQ(static_cast<PhysicsKit::ConvexMesh*>(reloaded)->getNbVertices(), 8u);
                physics.ReleaseConvexMesh(reloaded);
            }
            else
            {
                EXPECT_EQ(static_cast<PhysicsKit::TriangleMesh*>(reloaded)->getNbTriangles(), 12u);
                physics.ReleaseTriangleMesh(reloaded);
            }
            // Bytes of the other kind are refused.
            LogCapture log;
            // The expression 1 - kind turns 0 into 1 and 1 into 0, so each buffer is offered once
            // as the kind it does not hold. The result must be null, with a message giving the
            // reason.
            EXPECT_EQ(physics.CreateMeshFromCookedData(1 - kind, bytes.data(), bytes.size()), nullptr);
            EXPECT_TRUE(log.Contains("other mesh kind"));
        }

        // The scale matrix is applied only when the flags ask for it.
        Matrix4x4f twice;
        // Elements 0, 5 and 10 are the x, y and z entries of the diagonal, so this is a uniform
        // scale by two.
        twice.m_Data[0] = twice.m_Data[5] = twice.m_Data[10] = 2.0f;
        auto* scaled = static_cast<PhysicsKit::ConvexMesh*>(physics.CreateCollisionMesh(mesh, 1, twice, 1));
        auto* plain = static_cast<PhysicsKit::ConvexMesh*>(physics.CreateCollisionMesh(mesh, 1, twice, 0));
        ASSERT_NE(scaled, nullptr);
        ASSERT_NE(plain, nullptr);
        // Comparing magnitudes keeps a difference in sign between the two first vertices from
        // mattering; only the factor of two is tested.
        EXPECT_FLOAT_EQ(std::fabs(scaled->getVertex(0).x), 2.0f * std::fabs(plain->getVertex(0).x));
        physics.ReleaseConvexMesh(scaled);
        physics.ReleaseConvexMesh(plain);
    }

    TEST_F(CollisionMeshCookingTest, BadCookedBytesAreRefused)
    {
        IPhysics& physics = *GetIPhysics();
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleCube);
        std::vector<uint8_t> good;
        physics.CookMeshToBuffer(mesh, 0, 0, good);
        // Makes the cut to 30 bytes below a real truncation and keeps the header patches inside
        // the buffer.
        ASSERT_GT(good.size(), 40u);

        {
            // Baked bytes from another cooker: a warning, and the mesh cooks from its geometry.
            const uint8_t foreign[] = { 'N', 'X', 'S', 1, 'M', 'E', 'S', 'H', 0, 0, 0, 0 };
            LogCapture log;
            EXPECT_EQ(physics.CreateMeshFromCookedData(0, foreign, sizeof(foreign)), nullptr);
            ASSERT_EQ(log.Types().size(), 1u);
            EXPECT_EQ(log.Types()[0], kLogTypeWarning);
        }
        // A nonzero keep shortens the buffer to that many bytes. Otherwise the four bytes at
        // offset are overwritten with value.
        struct Case
        {
            const char* name;
            size_t offset;
            uint32_t value;
            size_t keep;
        };
        // The version sits at byte 4, the vertex count at 12 and the triangle count at 16. The
        // last row skips 24 bytes and eight vertices of 12 bytes to reach the indices at 120,
        // where 200 lies beyond the highest valid index, 7. The huge triangle count is large
        // enough that a size computed from it in 32 bits would wrap.
        const Case cases[] = {
            { "truncated", 0, 0, 30 },
            { "version", 4, 7, 0 },
            { "vertex count past the data", 12, 100000, 0 },
            { "huge triangle count", 16, 0xFFFFFFF0u, 0 },
            { "index out of range", 12 + 12 + 8 * 12, 200, 0 },
        };
        for (const Case& item : cases)
        {
            // A fresh copy for each row, so that every refusal is caused by one defect only.
            std::vector<uint8_t> bytes = good;
            if (item.keep != 0)
                bytes.resize(item.keep);
            else
                std::memcpy(bytes.data() + item.offset, &item.value, 4);
            LogCapture log;
            EXPECT_EQ(physics.CreateMeshFromCookedData(0, bytes.data(), bytes.size()), nullptr) << item.name;
            EXPECT_FALSE(log.Messages().empty()) << item.name;
        }
    }

    // The box at height 3 is on a child object while the rigidbody is on its parent, so the
    // collider and the body reported for a hit belong to different objects.
    TEST_F(CollisionMeshCookingTest, SegmentsHitTheNearestColliderAndNameTheBody)
    {
        IRaycast* raycast = GetRaycastModule();
        ASSERT_NE(raycast, nullptr);
        GameObject& floor = MakeBox("Floor", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
        GameObject& body = Make("Body", nullptr, Vector3f(0.0f, 3.0f, 0.0f));
        Rigidbody& rigidbody = AddBody(body);
        GameObject& child = Make("Child", &body, Vector3f(0.0f, 3.0f, 0.0f));
        BoxCollider& childBox = AddBox(child);

        // The first segment meets the child's box before the floor. The second passes beside that
        // box and reaches the floor, which extends 5 units from its centre. The third is almost
        // without length and the fourth runs past the floor's edge at x 40, so neither yields a
        // hit.
        const RaycastSegment segments[] = {
            { 0, Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) },
            { 0, Vector3f(4.0f, 10.0f, 4.0f), Vector3f(4.0f, -10.0f, 4.0f) },
            { 0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1e-7f, 0.0f, 0.0f) },
            { 0, Vector3f(40.0f, 10.0f, 0.0f), Vector3f(40.0f, -10.0f, 0.0f) },
        };
        RaycastSegmentHit hits[4] = {};
        ASSERT_EQ(raycast->CastSegments(segments, 4, hits, 4, 0xFFFFFFFFu, false, kQueryTriggerUseGlobal), 2u);
        // Hits are packed at the front of the output, and segmentIndex ties each one back to its
        // segment. The returned count, not the number of segments, says how many entries are
        // valid.
        EXPECT_EQ(hits[0].segmentIndex, 0);
        // The box is centred at 3 and is one unit high, so its top is at 3.5.
        EXPECT_NEAR(hits[0].point.y, 3.5f, 1e-3f);
        EXPECT_EQ(hits[0].colliderInstanceID, childBox.GetInstanceID());
        EXPECT_EQ(hits[0].bodyInstanceID, rigidbody.GetInstanceID());
        EXPECT_EQ(hits[1].segmentIndex, 1);
        EXPECT_NEAR(hits[1].normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hits[1].colliderInstanceID, floor.QueryComponent<BoxCollider>()->GetInstanceID());
        // A collider without a rigidbody reports its own instance ID as the body ID, so the field
        // is still filled for static geometry.
        EXPECT_EQ(hits[1].bodyInstanceID, hits[1].colliderInstanceID);
        // Static only leaves the body out.
        ASSERT_EQ(raycast->CastSegments(segments, 1, hits, 4, 0xFFFFFFFFu, true, kQueryTriggerUseGlobal), 1u);
        // The same segment now goes through the child's box and stops at the top of the floor,
        // half a unit above its centre.
        EXPECT_NEAR(hits[0].point.y, 0.5f, 1e-3f);

        RaycastHit hit{};
        ASSERT_TRUE(raycast->Raycast(Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, 0xFFFFFFFFu, kQueryTriggerUseGlobal, hit));
        // The object returned is the one carrying the rigidbody, not the child that holds the
        // collider.
        EXPECT_EQ(raycast->GetHitGameObject(hit), &body);
        std::vector<RaycastHit> all;
        raycast->RaycastAll(Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, 0xFFFFFFFFu, kQueryTriggerUseGlobal, all);
        ASSERT_EQ(all.size(), 2u);
        // The order of the results is not assumed: whichever entry is not the child's box must be
        // the floor.
        EXPECT_EQ(raycast->GetHitGameObject(all[0].collider == &childBox ? all[1] : all[0]), &floor);
        // A hit without a collider gives a null object instead of being dereferenced.
        hit.collider = nullptr;
        EXPECT_EQ(raycast->GetHitGameObject(hit), nullptr);
    }

    // The boxes are one unit wide and stand two units apart, so each segment can meet only its own
    // box. The number of hits therefore equals the number of colliders tested: 256 of the 300.
    TEST_F(CollisionMeshCookingTest, SegmentsTestAtMostTheFirstGatheredColliders)
    {
        std::vector<RaycastSegment> segments;
        for (int i = 0; i < 300; ++i)
        {
            const float x = 2.0f * static_cast<float>(i);
            MakeBox("Box", Vector3f(x, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
            segments.push_back(RaycastSegment{ 0, Vector3f(x, 2.0f, 0.0f), Vector3f(x, -2.0f, 0.0f) });
        }
        std::vector<RaycastSegmentHit> hits(segments.size());
        EXPECT_EQ(GetRaycastModule()->CastSegments(segments.data(), segments.size(), hits.data(), hits.size(), 0xFFFFFFFFu, false, kQueryTriggerUseGlobal), 256u);
        // The caller's capacity bounds the output too.
        EXPECT_EQ(GetRaycastModule()->CastSegments(segments.data(), 10, hits.data(), 3, 0xFFFFFFFFu, false, kQueryTriggerUseGlobal), 3u);
    }

    // Particle collision jobs cast from several workers at once between physics steps: every
    // worker must get what a lone caller gets.
    TEST_F(CollisionMeshCookingTest, SegmentsCastFromEightThreadsAtOnceMatchALoneCaller)
    {
        // Fifty boxes in a grid of ten by five, three units apart, stay well below the 256
        // colliders a batch will test, so that limit does not shape the result.
        for (int i = 0; i < 50; ++i)
            MakeBox("Box", Vector3f(float(i % 10) * 3.0f, 0.0f, float(i / 10) * 3.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        std::vector<RaycastSegment> segments;
        // The segments sweep x in 100 steps of 0.3 and z in 20 steps of 0.75. Some meet a box and
        // others fall in the gaps: at z 0, x 0.3 is inside the first box and x 0.6 is outside it.
        for (int i = 0; i < 2000; ++i)
        {
            const float x = float(i % 100) * 0.3f;
            const float z = float(i / 100) * 0.75f;
            segments.push_back(RaycastSegment{ 0, Vector3f(x, 3.0f, z), Vector3f(x, -3.0f, z) });
        }
        IRaycast* raycast = GetRaycastModule();
        ASSERT_NE(raycast, nullptr);
        std::vector<RaycastSegmentHit> alone(segments.size());
        // The reference result is taken before any thread starts.
        const size_t expected = raycast->CastSegments(segments.data(), segments.size(), alone.data(), alone.size(), 0xFFFFFFFFu, true,
            kQueryTriggerUseGlobal);
        ASSERT_GT(expected, 0u);
        // A mix of hits and misses is required, so that both the packing of the hits and their
        // segment indices are put to the test.
        ASSERT_LT(expected, segments.size());

        // Each thread gets its own output buffer and its own count, sized up front. Nothing is
        // resized while the threads run, so the module is the only thing they share for more than
        // reading.
        std::vector<std::vector<RaycastSegmentHit>> results(8, std::vector<RaycastSegmentHit>(segments.size()));
        std::vector<size_t> counts(8, 0);
        std::vector<std::thread> threads;
        // The lambda takes t by value, because the loop changes it while earlier threads are still
        // running. The remaining captures are references, which stay valid because all threads are
        // joined below.
        for (size_t t = 0; t < results.size(); ++t)
            threads.emplace_back([&, t] {
                // Repeating the cast makes overlap between the threads more likely. Each round
                // overwrites the last, so the final one is compared.
                for (int repeat = 0; repeat < 4; ++repeat)
                    counts[t] = raycast->CastSegments(segments.data(), segments.size(), results[t].data(), results[t].size(), 0xFFFFFFFFu, true,
                        kQueryTriggerUseGlobal);
            });
        // The counts and hits may only be read after every join.
        for (std::thread& thread : threads)
            thread.join();
        for (size_t t = 0; t < results.size(); ++t)
        {
            SCOPED_TRACE(t);
            ASSERT_EQ(counts[t], expected);
            for (size_t h = 0; h < expected; ++h)
            {
                // Entries are compared position by position, so the order of the hits has to match
                // as well, and the points have to be equal to the last bit.
                EXPECT_EQ(results[t][h].segmentIndex, alone[h].segmentIndex);
                EXPECT_EQ(results[t][h].colliderInstanceID, alone[h].colliderInstanceID);
                EXPECT_EQ(std::memcmp(&results[t][h].point, &alone[h].point, sizeof(Vector3f)), 0);
            }
        }
    }

    // Writes a full state through the physics interface and reads it back with no simulation step
    // in between, so gravity has no chance to change the velocity.
    TEST_F(CollisionMeshCookingTest, BodySlotsMoveTheRigidbody)
    {
        IPhysics& physics = *GetIPhysics();
        GameObject& gameObject = Make("Body", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
        Rigidbody& body = AddBody(gameObject);
        RigidbodyState state;
        // Differs from the starting position on every axis, so reading back z 3 shows that the
        // body was really moved.
        state.position = Vector3f(1.0f, 2.0f, 3.0f);
        state.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        state.velocity = Vector3f(0.0f, 4.0f, 0.0f);
        state.angularVelocity = Vector3f(0.5f, 0.0f, 0.0f);
        physics.SetRigidbodyState(body, state);
        RigidbodyState read;
        physics.GetRigidbodyState(body, read);
        EXPECT_NEAR(read.position.z, 3.0f, 1e-5f);
        EXPECT_NEAR(read.velocity.y, 4.0f, 1e-5f);
        EXPECT_NEAR(read.angularVelocity.x, 0.5f, 1e-5f);
        // The separate velocity getter has to agree with the velocity in the state.
        EXPECT_NEAR(physics.GetRigidbodyVelocity(body).y, 4.0f, 1e-5f);
        EXPECT_NEAR(physics.GetGravity().y, m_Manager->GetGravity().y, 1e-6f);
    }
}
