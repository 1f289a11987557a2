// Tests of CollisionMeshData against a recording physics module, and without any module.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Mesh/CollisionMeshData.h"
#include "Runtime/Core/Mesh/CollisionMeshSource.h"
#include "tests/Support/NullPhysics.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Reduces a mesh to its usage flags, the input the tests vary to choose what gets cooked: 2
    // asks for the convex kind ("create 1"), 4 for the triangle kind ("create 0"), and 6 for both.
    class FakeMesh : public CollisionMeshSource
    {
    public:
        explicit FakeMesh(int32_t flags) : m_MeshUsageFlags(flags) {}
        int32_t GetMeshUsageFlags() const override { return m_MeshUsageFlags; }
        int32_t m_MeshUsageFlags;
    };

    // Hands out distinct fake handles and records every call in order, e.g. "create 0", "release
    // triangle 1".
    class FakePhysics : public NullPhysics
    {
    public:
        // Tests clear this between steps, so each comparison covers just the calls made since the
        // last clear.
        std::vector<std::string> calls;
        bool cookTriangle = true;
        bool cookConvex = true;
        bool acceptCookedData = true;
        // Kept for comparing addresses only. It may outlive the mesh it points to, so it must not
        // be dereferenced.
        const CollisionMeshSource* lastMesh = nullptr;
        bool lastTransformWasIdentity = false;
        // Starts at -1 so that an expected 0 can only come from a real call.
        int lastOptions = -1;

        void* CreateCollisionMesh(CollisionMeshSource& mesh, int kind, const Matrix4x4f& transform, int options) override
        {
            calls.push_back("create " + std::to_string(kind));
            lastMesh = &mesh;
            lastOptions = options;
            // A default-constructed matrix serves as the identity, and the 16 elements are
            // compared exactly, without a tolerance.
            const Matrix4x4f identity;
            lastTransformWasIdentity = true;
            for (int i = 0; i < 16; ++i)
                lastTransformWasIdentity = lastTransformWasIdentity && transform.m_Data[i] == identity.m_Data[i];
            // Kind 0 follows the triangle switch and any other value the convex one. A failed cook
            // is still logged but takes no handle, so later handle numbers do not shift.
            const bool cook = kind == 0 ? cookTriangle : cookConvex;
            return cook ? MakeHandle() : nullptr;
        }
        // A handle carries no kind, so the word in the log comes from which release function was
        // called. A mesh released through the wrong one shows up as a different string.
        void ReleaseTriangleMesh(void* mesh) override { calls.push_back("release triangle " + HandleName(mesh)); }
        void ReleaseConvexMesh(void* mesh) override { calls.push_back("release convex " + HandleName(mesh)); }
        // Records "cooked <kind> <size> <first byte>"; the bytes must be readable during the call.
        void* CreateMeshFromCookedData(int convex, const void* data, size_t size) override
        {
            // Reads a byte before looking at the size, so null or empty data must be filtered out
            // by the caller. For kind 1 and the bytes {7, 1, 2} the entry is "cooked 1 3 7".
            const uint8_t first = static_cast<const uint8_t*>(data)[0];
            calls.push_back("cooked " + std::to_string(convex) + " " + std::to_string(size) + " " + std::to_string(first));
            return acceptCookedData ? MakeHandle() : nullptr;
        }


        // A handle is the address of one char in m_Handles, used purely as an identity. The index
        // wraps, so the 17th call returns the first address again and handles are distinct only
        // within one run of 16.
        void* MakeHandle() { return &m_Handles[m_Next++ % kHandleCount]; }
        std::string HandleName(void* mesh) const
        {
            // Turns the address back into its one-based position: &m_Handles[2] gives "3". The
            // subtraction is valid only for handles made by this same object, not for null.
            return std::to_string(static_cast<char*>(mesh) - m_Handles + 1);
        }

    private:
        static const int kHandleCount = 16;
        char m_Handles[kHandleCount] = {};
        int m_Next = 0;
    };

    // Puts a recording module in the global physics slot for the length of one test. GoogleTest
    // builds a new fixture for each test, so handle numbers start at 1 and the cook switches at
    // true. Objects local to a test body are destroyed before TearDown, so their destructors still
    // reach this module.
    class CollisionMeshDataTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must be read before the slot is overwritten, or the earlier module could not be put
            // back.
            m_Previous = GetIPhysics();
            SetIPhysics(&physics);
        }
        // The slot points at a member of this fixture, so it has to be reset before the fixture is
        // destroyed.
        void TearDown() override { SetIPhysics(m_Previous); }

        FakePhysics physics;

    private:
        IPhysics* m_Previous = nullptr;
    };

    using Calls = std::vector<std::string>;

    TEST_F(CollisionMeshDataTest, CreatesOnlyTheRequestedKindsTriangleFirst)
    {
        struct Case
        {
            int32_t flags;
            Calls expected;
            bool triangle;
            bool convex;
        };
        // The flag value 6 is 2 | 4, and -1 has every bit set, so both ask for both kinds. The
        // expected order is triangle before convex.
        const Case cases[] = {
            {0, {}, false, false},
            {2, {"create 1"}, false, true},
            {4, {"create 0"}, true, false},
            {6, {"create 0", "create 1"}, true, true},
            {1 | 8 | 16 | 256, {}, false, false}, // other bits are not read
            {-1, {"create 0", "create 1"}, true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.flags);
            // Also drops the release entries that the previous case's data logged when it was
            // destroyed at the end of the inner block.
            physics.calls.clear();
            FakeMesh mesh(c.flags);
            {
                CollisionMeshData data;
                data.CreateRequestedMeshes(mesh);
                EXPECT_EQ(physics.calls, c.expected);
                EXPECT_EQ(data.GetTriangleMesh() != nullptr, c.triangle);
                EXPECT_EQ(data.GetConvexMesh() != nullptr, c.convex);
                // When no call is expected, the last* fields still hold what an earlier case left
                // there, so they say nothing about this one.
                if (!c.expected.empty())
                {
                    EXPECT_EQ(physics.lastMesh, &mesh);
                    EXPECT_TRUE(physics.lastTransformWasIdentity);
                    EXPECT_EQ(physics.lastOptions, 0);
                }

                // Present kinds are not cooked again.
                physics.calls.clear();
                data.CreateRequestedMeshes(mesh);
                EXPECT_TRUE(physics.calls.empty());
                EXPECT_FALSE(data.IsDirty());
            }
        }
    }

    // A null result from the module is not remembered as a failure: the slot stays empty and each
    // later request tries that kind again, while the triangle mesh that succeeded is left alone.
    TEST_F(CollisionMeshDataTest, FailedCookingStaysEmptyAndIsRetried)
    {
        physics.cookConvex = false;
        FakeMesh mesh(6);
        CollisionMeshData data;
        data.CreateRequestedMeshes(mesh);
        // The extra parentheses keep the preprocessor from splitting the braced list into several
        // macro arguments at its comma.
        EXPECT_EQ(physics.calls, (Calls {"create 0", "create 1"}));
        EXPECT_EQ(data.GetConvexMesh(), nullptr);
        EXPECT_NE(data.GetTriangleMesh(), nullptr);

        physics.calls.clear();
        data.CreateRequestedMeshes(mesh);
        EXPECT_EQ(physics.calls, (Calls {"create 1"}));

        physics.cookConvex = true;
        physics.calls.clear();
        data.CreateRequestedMeshes(mesh);
        EXPECT_EQ(physics.calls, (Calls {"create 1"}));
        EXPECT_NE(data.GetConvexMesh(), nullptr);
    }

    TEST_F(CollisionMeshDataTest, DestructionGivesEachMeshBackOnceTriangleFirst)
    {
        FakeMesh mesh(6);
        {
            CollisionMeshData data;
            data.CreateRequestedMeshes(mesh); // triangle is handle 1, convex handle 2
            physics.calls.clear();
        }
        EXPECT_EQ(physics.calls, (Calls {"release triangle 1", "release convex 2"}));

        // A clean-up before destruction releases; the destructor then finds nothing left.
        physics.calls.clear();
        {
            CollisionMeshData data;
            data.CreateRequestedMeshes(mesh);
            physics.calls.clear();
            // Two releases and the destructor together must log a single pair, which needs Release
            // to empty each slot once its handle is given back.
            data.Release();
            data.Release();
            EXPECT_EQ(data.GetTriangleMesh(), nullptr);
            EXPECT_EQ(data.GetConvexMesh(), nullptr);
        }
        // The numbers go on from the first block because both blocks draw handles from the same
        // module.
        EXPECT_EQ(physics.calls, (Calls {"release triangle 3", "release convex 4"}));
    }

    TEST_F(CollisionMeshDataTest, ReleasedKindsAreCookedAgainOnRequest)
    {
        FakeMesh mesh(4);
        CollisionMeshData data;
        data.CreateRequestedMeshes(mesh);
        data.Release();
        physics.calls.clear();
        data.CreateRequestedMeshes(mesh);
        EXPECT_EQ(physics.calls, (Calls {"create 0"}));
    }

    // The flag needs at least one present mesh to be set, and a convex mesh alone is enough. Once
    // set, it survives both Release and renewed cooking.
    TEST_F(CollisionMeshDataTest, DirtyFlagSetOnlyWhileCookedDataExist)
    {
        CollisionMeshData data;
        data.GeometryChanged();
        EXPECT_FALSE(data.IsDirty());

        FakeMesh convexOnly(2);
        data.CreateRequestedMeshes(convexOnly);
        data.GeometryChanged();
        EXPECT_TRUE(data.IsDirty());

        data.Release();
        EXPECT_TRUE(data.IsDirty());
        data.CreateRequestedMeshes(convexOnly);
        EXPECT_TRUE(data.IsDirty()); // cooking neither reads nor clears it
    }

    TEST_F(CollisionMeshDataTest, BakedMeshesAreKeptAndReplacementsReleaseTheOldOne)
    {
        // Calling MakeHandle directly logs nothing, so the call list is still empty when the baked
        // handles are installed.
        void* bakedTriangle = physics.MakeHandle(); // 1
        void* bakedConvex = physics.MakeHandle(); // 2
        {
            CollisionMeshData data;
            // The setter passes ownership to data: the destructor gives this handle back at the
            // end of the block.
            data.SetTriangleMesh(bakedTriangle);
            data.SetConvexMesh(bakedConvex);
            FakeMesh mesh(6);
            data.CreateRequestedMeshes(mesh);
            EXPECT_TRUE(physics.calls.empty());

            // Releasing here would leave data holding a handle it had already given back, to be
            // released a second time on destruction.
            data.SetConvexMesh(bakedConvex); // the same handle again is not a replacement
            EXPECT_TRUE(physics.calls.empty());
            data.SetConvexMesh(physics.MakeHandle()); // 3
            EXPECT_EQ(physics.calls, (Calls {"release convex 2"}));
            physics.calls.clear();
        }
        EXPECT_EQ(physics.calls, (Calls {"release triangle 1", "release convex 3"}));
    }

    TEST_F(CollisionMeshDataTest, CookedBytesBecomeTheMeshOfTheirKind)
    {
        const uint8_t convexBytes[] = {7, 1, 2};
        const uint8_t triangleBytes[] = {9, 4, 5, 6, 7};
        {
            CollisionMeshData data;
            data.CreateFromCookedData(1, convexBytes, sizeof(convexBytes)); // handle 1
            data.CreateFromCookedData(0, triangleBytes, sizeof(triangleBytes)); // handle 2
            EXPECT_EQ(physics.calls, (Calls {"cooked 1 3 7", "cooked 0 5 9"}));

            // Present kinds are not cooked from the geometry again.
            physics.calls.clear();
            FakeMesh mesh(6);
            data.CreateRequestedMeshes(mesh);
            EXPECT_TRUE(physics.calls.empty());

            // Empty bytes leave the present mesh; new bytes replace it and give the old one back.
            data.CreateFromCookedData(1, convexBytes, 0);
            // A null pointer is rejected even with a nonzero size. Had it reached the module, the
            // fake would have read through it.
            data.CreateFromCookedData(1, nullptr, 3);
            EXPECT_TRUE(physics.calls.empty());
            data.CreateFromCookedData(1, convexBytes, 2); // handle 3
            // The new mesh is created before the old one is released.
            EXPECT_EQ(physics.calls, (Calls {"cooked 1 2 7", "release convex 1"}));
            physics.calls.clear();
        }
        // Release order goes by kind and not by age: the triangle mesh is handle 2, made after the
        // first convex mesh, yet it goes first.
        EXPECT_EQ(physics.calls, (Calls {"release triangle 2", "release convex 3"}));
    }

    TEST_F(CollisionMeshDataTest, RefusedOrUnknownCookedBytesLeaveNoMesh)
    {
        const uint8_t bytes[] = {3, 3};
        physics.acceptCookedData = false;
        CollisionMeshData data;
        data.CreateFromCookedData(0, bytes, sizeof(bytes));
        EXPECT_EQ(data.GetTriangleMesh(), nullptr);
        // The kind still asked for is cooked from the geometry instead.
        FakeMesh mesh(4);
        data.CreateRequestedMeshes(mesh);
        // The list was not cleared in between, so it shows the refused bytes followed by the cook
        // from geometry.
        EXPECT_EQ(physics.calls, (Calls {"cooked 0 2 3", "create 0"}));
        EXPECT_NE(data.GetTriangleMesh(), nullptr);

        physics.calls.clear();
        LogCapture log;
        // Kind 2 is neither triangle (0) nor convex (1), so it is logged and dropped before the
        // module is called.
        data.CreateFromCookedData(2, bytes, sizeof(bytes));
        EXPECT_TRUE(log.Contains("Unknown collision mesh kind 2"));
        EXPECT_TRUE(physics.calls.empty());
        EXPECT_EQ(data.GetConvexMesh(), nullptr);
    }

    // Uses no fixture because the slot has to be empty, so the test saves and restores the module
    // itself. The inner block ends before the restore, which makes the destructor run without a
    // module too.
    TEST(CollisionMeshDataWithoutPhysics, CookingIsSkippedQuietly)
    {
        IPhysics* previous = GetIPhysics();
        SetIPhysics(nullptr);
        {
            LogCapture log;
            FakeMesh mesh(6);
            CollisionMeshData data;
            data.CreateRequestedMeshes(mesh);
            const uint8_t bytes[] = {1, 2, 3};
            data.CreateFromCookedData(1, bytes, sizeof(bytes));
            data.CreateFromCookedData(0, bytes, sizeof(bytes));
            data.GeometryChanged();
            data.Release();
            EXPECT_EQ(data.GetTriangleMesh(), nullptr);
            EXPECT_EQ(data.GetConvexMesh(), nullptr);
            // Nothing could be cooked, so the geometry change had no mesh to mark as out of date.
            EXPECT_FALSE(data.IsDirty());
            // Release stays silent here because it holds no handles. With handles and no module it
            // logs a message, as the next test expects.
            EXPECT_TRUE(log.Messages().empty());
        }
        SetIPhysics(previous);
    }

    // Handles can only be given back through a module. Without one, Release must keep the
    // pointers, since clearing them would lose the meshes for good.
    TEST_F(CollisionMeshDataTest, MeshesOutlivingTheModuleAreReportedAndKept)
    {
        FakeMesh mesh(6);
        CollisionMeshData data;
        data.CreateRequestedMeshes(mesh);
        physics.calls.clear();

        SetIPhysics(nullptr);
        {
            LogCapture log;
            data.Release();
            EXPECT_TRUE(log.Contains("no physics module is registered"));
        }
        EXPECT_NE(data.GetTriangleMesh(), nullptr);
        EXPECT_NE(data.GetConvexMesh(), nullptr);

        // Once a module is back they are given back exactly once.
        SetIPhysics(&physics);
        // The first call gives back both kept handles. The second one, and later the destructor,
        // find empty slots.
        data.Release();
        data.Release();
        EXPECT_EQ(physics.calls, (Calls {"release triangle 1", "release convex 2"}));
    }
}
