// Cooked collision-mesh bytes, as meshes store them, read back into kit meshes: the first byte
// picks the kind (odd: convex), the rest are the cooked bytes.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // A unit cube's eight corners and twelve triangles.
    const float kCorners[8][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 1 } };
    // Three indices into kCorners make a triangle and two triangles make a face: 0,2,1 and 1,2,3
    // cover z = 0. Each triangle is wound so that its right-hand normal points out of the cube; a
    // new or reordered entry has to keep that.
    const uint16_t kTriangles[36] = { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };

    // The kind byte and the mesh that is cooked are separate arguments, so a seed can be labelled
    // as the other kind on purpose.
    std::vector<uint8_t> Seed(uint8_t kind, bool convex)
    {
        MemoryStream stream(nullptr, 0);
        bool cooked = false;
        if (convex)
        {
            PhysicsKit::ConvexMeshDesc desc;
            desc.points = kCorners;
            desc.pointCount = 8;
            // The convex description carries points and no triangles, so the cooker has to build
            // the hull itself.
            desc.flags = PhysicsKit::eCOMPUTE_CONVEX;
            cooked = PhysicsKit::CookConvexMesh(desc, stream);
        }
        else
        {
            PhysicsKit::TriangleMeshDesc desc;
            desc.points = kCorners;
            desc.pointCount = 8;
            desc.triangles = kTriangles;
            // Six bytes is three uint16_t indices. The stride, the 16-bit flag below and the
            // element type of kTriangles have to change together.
            desc.triangleStride = 6;
            desc.triangleCount = 12;
            desc.flags = PhysicsKit::e16_BIT_INDICES;
            cooked = PhysicsKit::CookTriangleMesh(desc, stream);
        }
        // If cooking fails, the seed is the kind byte alone, which the target turns into a read of
        // zero cooked bytes.
        std::vector<uint8_t> bytes(1, kind);
        if (cooked)
            bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetWritePosition());
        return bytes;
    }

    void WriteCookedMeshSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("convex-cube", Seed(1, true));
        writer.Add("triangle-cube", Seed(0, false));
        // Convex bytes under an even kind byte send a well-formed stream of one kind to the reader
        // of the other.
        writer.Add("convex-bytes-as-triangles", Seed(0, true));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    InitializePhysics();
    // Seeds are cooked by the kit, so this has to follow InitializePhysics.
    WriteFuzzSeedsIfAsked(argc, argv, WriteCookedMeshSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int convex = (data[0] & 1) != 0 ? 1 : 0;
    // A one-byte input gives a length of zero, with a pointer one past the end that must not be
    // read.
    void* mesh = CreateMeshFromCookedData(convex, data + 1, size - 1);
    // The mesh comes back as void*, so the cast has to follow the same flag that was passed to the
    // call. Releasing it here keeps meshes from piling up across inputs.
    if (mesh != nullptr && convex == 1)
        static_cast<PhysicsKit::ConvexMesh*>(mesh)->release();
    else if (mesh != nullptr)
        static_cast<PhysicsKit::TriangleMesh*>(mesh)->release();
    return 0;
}
