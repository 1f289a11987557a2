// Turns meshes into kit collision meshes: extraction with its messages, welding, cooking.
#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/TriangleStrips.h"
#include "Runtime/Core/Utilities/VertexWelding.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
    // Appended to every extraction message. A mesh has no scene owner of its own and a player has
    // no asset paths, so those two parts are empty here.
    std::string MeshDescription(const Mesh& mesh)
    {
        return std::string(" , Mesh asset path \"\" Mesh name \"") + mesh.GetName() + "\"";
    }

    void ReportExtraction(const Mesh& mesh, const std::string& message)
    {
        ErrorStringObject(message + MeshDescription(mesh), mesh.GetInstanceID());
    }
}

const char* GetMeshTopologyName(int32_t topology)
{
    static const char* const kNames[] = { "Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points" };
    // Any value outside 0 to 5, negatives included, gets the fallback text, so a message can be
    // built for a topology this table does not know.
    return topology >= 0 && topology < 6 ? kNames[topology] : "Unknown type";
}

// Gathers the triangles of all submeshes into one list over the shared vertices, then welds them.
// On false the output vectors may be partly filled and must not be used. A mesh without vertices
// fails without a message.
bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices, std::vector<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    // A mesh can still report a vertex count after its data is no longer readable, so the data is
    // tested separately.
    if (mesh.GetVertexData().GetData() == nullptr)
    {
        ReportExtraction(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    // GetVertices writes through a bare pointer, so the vector must have its full size beforehand.
    vertices.assign(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    mesh.GetVertices(vertices.data());
    indices.clear();

    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const uint16_t* source = mesh.GetSubMeshIndices(s);
        if (source == nullptr)
        {
            ReportExtraction(mesh, Format("Failed getting triangles. Submesh %u has no indices.", s));
            return false;
        }
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        if (subMesh.topology == kMeshTriangles)
            indices.insert(indices.end(), source, source + subMesh.indexCount);
        else if (subMesh.topology == kMeshTriangleStrip)
        {
            // Kept as an index and not as a pointer, because the resize may move the storage. A
            // strip that counts 2 triangles grows the list by 6 entries, which the conversion then
            // fills.
            const size_t first = indices.size();
            indices.resize(first + size_t(CountStripTriangles(source, subMesh.indexCount)) * 3);
            ConvertStripToList(source, subMesh.indexCount, indices.data() + first);
        }
        else
        {
            std::string message = Format("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".",
                s, GetMeshTopologyName(subMesh.topology), "TriangleStrip", "Triangles");
            if (subMesh.topology == kMeshQuads)
                message += " Please import the model's quads as triangles.";
            ReportExtraction(mesh, message);
            return false;
        }
    }

    // Maps original vertices to welded ones. When welding changed nothing, the loop below writes
    // the identity, so the caller can use the table either way.
    remap.assign(vertexCount, 0);
    const WeldResult weld = WeldVertices(vertices, indices, remap.data());
    if (!weld.changed)
        for (uint32_t i = 0; i < vertexCount; ++i)
            remap[i] = static_cast<uint16_t>(i);
    return true;
}

bool CookMesh(const Mesh& mesh, int convex, const Matrix4x4f& matrix, int32_t transformFlags, MemoryStream& stream)
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> remap;
    if (!ExtractCollisionData(mesh, vertices, indices, remap))
        return false;
    // The matrix is read only when some flag is set; with flags of 0 the vertices stay in the
    // mesh's own space. This runs after welding, so equal vertices were matched on their original
    // positions.
    if (transformFlags != 0)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyPoint3(v);

    static_assert(sizeof(Vector3f) == 12, "the kit reads positions as three packed floats");
    if (convex == 1)
    {
        // The hull is computed from the points alone, so neither the indices nor the flip flag
        // plays a part here.
        PhysicsKit::ConvexMeshDesc desc;
        desc.points = vertices.data();
        desc.pointStride = sizeof(Vector3f);
        desc.pointCount = static_cast<uint32_t>(vertices.size());
        desc.flags = PhysicsKit::eCOMPUTE_CONVEX;
        desc.vertexLimit = 256;
        return PhysicsKit::CookConvexMesh(desc, stream);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.points = vertices.data();
    desc.pointStride = sizeof(Vector3f);
    desc.pointCount = static_cast<uint32_t>(vertices.size());
    desc.triangles = indices.data();
    // One triangle is three 16-bit indices, 6 bytes in all; this must match the index size named
    // in the flags below.
    desc.triangleStride = 6;
    desc.triangleCount = static_cast<uint32_t>(indices.size() / 3);
    desc.flags = PhysicsKit::e16_BIT_INDICES | ((transformFlags & kCookFlipNormals) != 0 ? PhysicsKit::eFLIPNORMALS : 0u);
    desc.convexEdgeThreshold = 0.001f;
    return PhysicsKit::CookTriangleMesh(desc, stream);
}

// Cooks into memory and creates the kit mesh from the same bytes. The result is a convex mesh when
// convex is 1 and a triangle mesh otherwise, so the caller must cast it by the same value. Null
// means the kit is down, or cooking or creation failed.
void* CreateMeshFromMesh(const Mesh& mesh, int convex, const Matrix4x4f& matrix, int32_t transformFlags)
{
    PhysicsKit::Physics* physics = GetPhysicsKit();
    if (physics == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, convex, matrix, transformFlags, stream))
        return nullptr;
    // The cast selects the stream's reading side, now that cooking has filled it through the
    // writing side.
    if (convex == 1)
        return physics->createConvexMesh(static_cast<PhysicsKit::InputStream&>(stream));
    return physics->createTriangleMesh(static_cast<PhysicsKit::InputStream&>(stream));
}

// The target platform is a setting shared by all cooking, so it is changed only for this call and
// put back on success and failure alike. An early return added in between would leave it changed.
void CookMeshToBuffer(const Mesh& mesh, int convex, int32_t targetPlatform, std::vector<uint8_t>& out)
{
    const int32_t saved = GetPhysicsCookingTargetPlatform();
    SetPhysicsCookingTargetPlatform(targetPlatform);
    MemoryStream stream(nullptr, 0);
    // The write position is the number of cooked bytes. On failure the swap empties the output and
    // also gives up its storage, so old data cannot pass for a result.
    if (CookMesh(mesh, convex, Matrix4x4f(), 0, stream))
        out.assign(stream.GetData(), stream.GetData() + stream.GetWritePosition());
    else
        std::vector<uint8_t>().swap(out);
    SetPhysicsCookingTargetPlatform(saved);
}

// Missing data, or a kit that is down, returns null quietly; only data in the wrong format is
// worth a warning.
void* CreateMeshFromCookedData(int convex, const void* data, size_t size)
{
    PhysicsKit::Physics* physics = GetPhysicsKit();
    if (physics == nullptr || data == nullptr || size == 0)
        return nullptr;
    // The size is tested before it is narrowed to the stream's 32 bits; a larger one would be cut
    // short and describe only part of the data.
    if (size > 0xFFFFFFFFu || !PhysicsKit::IsCookedData(data, size))
    {
        WarningString("Baked collision data of a mesh is not in this build's cooked format and is ignored; the mesh cooks its collision from its geometry.");
        return nullptr;
    }
    // The stream only reads: the bytes are not written through it.
    MemoryStream stream(static_cast<uint8_t*>(const_cast<void*>(data)), static_cast<uint32_t>(size));
    if (convex == 1)
        return physics->createConvexMesh(static_cast<PhysicsKit::InputStream&>(stream));
    return physics->createTriangleMesh(static_cast<PhysicsKit::InputStream&>(stream));
}
