// Cooking: convex hulls and triangle meshes written in the kit's own byte layout, and read back.
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    namespace
    {
        using Internal::KitVector;

        // Counts and floats are stored least significant byte first whatever the host's order.
        class Writer
        {
        public:
            // Keeps a reference, so the stream must outlive the writer.
            explicit Writer(OutputStream& stream) : m_Stream(stream) {}
            // The value 0x01020304 is written as the bytes 04 03 02 01.
            void Word(uint32_t value)
            {
                const uint8_t bytes[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
                // The first short write clears m_Ok for good, and the short circuit then skips all
                // later writes. Callers can therefore write everything and ask Ok() once at the
                // end.
                m_Ok = m_Ok && m_Stream.write(bytes, 4) == 4;
            }
            // Stores the bit pattern, so the value reads back exactly: 1.0f is 0x3F800000 and is
            // written as 00 00 80 3F.
            void Float(float value)
            {
                uint32_t bits;
                std::memcpy(&bits, &value, 4);
                Word(bits);
            }
            void Point(const Vec3& v)
            {
                Float(v.x);
                Float(v.y);
                Float(v.z);
            }
            bool Ok() const { return m_Ok; }

        private:
            OutputStream& m_Stream;
            bool m_Ok = true;
        };

        // Counterpart of Writer, but it does not remember a failure: a caller has to stop at the
        // first false, or later reads would go on from the wrong place.
        class Reader
        {
        public:
            explicit Reader(InputStream& stream) : m_Stream(stream) {}
            // Leaves value untouched when fewer than four bytes arrive.
            bool Word(uint32_t& value)
            {
                uint8_t bytes[4];
                if (m_Stream.read(bytes, 4) != 4)
                    return false;
                // The bytes are widened before shifting; as plain int, a top byte of 0x80 or more
                // shifted by 24 would run into the sign bit.
                value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
                return true;
            }
            bool Float(float& value)
            {
                uint32_t bits;
                if (!Word(bits))
                    return false;
                std::memcpy(&value, &bits, 4);
                return true;
            }
            // Stops at the first failed component, so v may be partly filled when this returns
            // false.
            bool Point(Vec3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }

        private:
            InputStream& m_Stream;
        };

        // Copies bytes because the caller's array may be unaligned and may hold other data between
        // points: index 3 with stride 16 reads from byte 48. The offset is computed as size_t,
        // since a large index times the stride can exceed 32 bits. The caller guarantees the index
        // and a stride of at least one Vec3.
        Vec3 PointAt(const void* points, uint32_t stride, uint32_t index)
        {
            Vec3 v;
            std::memcpy(&v, static_cast<const uint8_t*>(points) + size_t(index) * stride, sizeof(v));
            return v;
        }

        // The magic goes first because IsCookedData() looks at nothing but the first four bytes.
        // ReadHeader() must take the words in this same order.
        void WriteHeader(Writer& out, uint32_t kind)
        {
            out.Word(kCookedMagic);
            out.Word(kCookedVersion);
            out.Word(kind);
        }

        // Consumes the three header words and leaves the stream at the first count. The kind check
        // stops convex data from being read as a triangle mesh and the reverse, whose layouts
        // differ after the header.
        bool ReadHeader(Reader& in, uint32_t kind)
        {
            uint32_t magic = 0, version = 0, stored = 0;
            if (!in.Word(magic) || !in.Word(version) || !in.Word(stored))
            {
                Internal::Report(eINVALID_PARAMETER, "cooked mesh data is too short for its header", __FILE__, __LINE__);
                return false;
            }
            if (magic != kCookedMagic)
            {
                Internal::Report(eINVALID_PARAMETER, "the bytes are not cooked mesh data", __FILE__, __LINE__);
                return false;
            }
            if (version != kCookedVersion)
            {
                Internal::Report(eINVALID_PARAMETER, "cooked mesh data of an unknown version", __FILE__, __LINE__);
                return false;
            }
            if (stored != kind)
            {
                Internal::Report(eINVALID_PARAMETER, "cooked mesh data of the other mesh kind", __FILE__, __LINE__);
                return false;
            }
            return true;
        }

        // Support points along evenly spread directions: at most limit distinct hull vertices that
        // span the hull, for hulls with more vertices than a convex mesh may keep.
        void ReduceHull(KitVector<btVector3>& vertices, uint32_t limit)
        {
            KitVector<btVector3> kept;
            // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it at each step
            // keeps successive directions from lining up in columns.
            const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
            for (uint32_t i = 0; i < limit; ++i)
            {
                // Heights are evenly spaced and stay clear of the poles: a limit of 4 gives 0.75,
                // 0.25, -0.25 and -0.75. r is the radius of the unit sphere's circle at that
                // height, about 0.661 for 0.75, so each direction has unit length.
                const double y = 1.0 - 2.0 * (i + 0.5) / limit;
                const double r = std::sqrt(1.0 - y * y);
                const btVector3 direction(btScalar(r * std::cos(golden * i)), btScalar(y), btScalar(r * std::sin(golden * i)));
                // The vertex farthest along the direction; on a tie the earlier one stays.
                // Starting at index 0 requires a non-empty list, which holds because the caller
                // reduces only hulls larger than the limit.
                size_t best = 0;
                for (size_t v = 1; v < vertices.size(); ++v)
                    if (vertices[v].dot(direction) > vertices[best].dot(direction))
                        best = v;
                // Several directions can pick the same vertex, so fewer than limit may remain.
                // CookConvexMesh() therefore counts the vertices after this reduction, not before.
                bool seen = false;
                for (const btVector3& k : kept)
                    seen = seen || k == vertices[best];
                if (!seen)
                    kept.push_back(vertices[best]);
            }
            vertices.swap(kept);
        }
    }

    // A cheap test of the leading magic only. Data that passes can still be refused by
    // ReadHeader() for its version, kind or length.
    bool IsCookedData(const void* data, size_t size)
    {
        if (data == nullptr || size < 4)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        return (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24) == kCookedMagic;
    }

    // Stores only the hull's vertices, not its faces; createConvexMesh() hands those points to the
    // overload that builds the mesh.
    bool CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream)
    {
        if (desc.points == nullptr || desc.pointCount < 4 || desc.pointStride < sizeof(Vec3) || (desc.flags & eCOMPUTE_CONVEX) == 0)
        {
            Internal::Report(eINVALID_PARAMETER, "a convex mesh is cooked from at least 4 points with the hull computed", __FILE__, __LINE__);
            return false;
        }
        // Zero means no limit of the caller's own, and larger values are cut to what a convex mesh
        // may keep. A limit of 1 to 3 ends in the error for fewer than 4 vertices below.
        const uint32_t limit = desc.vertexLimit == 0 || desc.vertexLimit > kMaxConvexVertices ? kMaxConvexVertices : desc.vertexLimit;
        KitVector<float> coordinates;
        coordinates.reserve(size_t(desc.pointCount) * 3);
        for (uint32_t i = 0; i < desc.pointCount; ++i)
        {
            const Vec3 p = PointAt(desc.points, desc.pointStride, i);
            if (!Internal::IsFinite(p))
            {
                Internal::Report(eINVALID_PARAMETER, "a convex mesh point is not finite", __FILE__, __LINE__);
                return false;
            }
            // Packed tightly whatever the source stride was, which is why the hull computer is
            // given a stride of three floats.
            coordinates.insert(coordinates.end(), { p.x, p.y, p.z });
        }
        btConvexHullComputer hull;
        // The two zeros turn off shrinking, so the hull keeps the full extent of the points.
        hull.compute(coordinates.data(), int(3 * sizeof(float)), int(desc.pointCount), 0.0f, 0.0f);
        // An empty Bullet array has no element 0 to take the address of, so an empty hull becomes
        // an empty range and reaches the vertex count check.
        KitVector<btVector3> vertices(hull.vertices.size() > 0 ? &hull.vertices[0] : nullptr, hull.vertices.size() > 0 ? &hull.vertices[0] + hull.vertices.size() : nullptr);
        if (vertices.size() > limit)
            ReduceHull(vertices, limit);
        if (vertices.size() < 4)
        {
            Internal::Report(eINVALID_OPERATION, "the convex hull of the points has fewer than 4 vertices", __FILE__, __LINE__);
            return false;
        }
        // Writing starts only after every check has passed, so refused input leaves the stream
        // untouched. A stream that fails later makes this return false with part of the data
        // already written.
        Writer out(stream);
        WriteHeader(out, kCookedConvexKind);
        out.Word(uint32_t(vertices.size()));
        for (const btVector3& v : vertices)
            out.Point(Internal::FromBt(v));
        return out.Ok();
    }

    // Validates everything, drops triangles without area, then writes the counts, all vertices,
    // the kept indices and, if needed, the face table. createTriangleMesh() reads them in that
    // order.
    bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream)
    {
        const bool sixteen = (desc.flags & e16_BIT_INDICES) != 0;
        // Sets the smallest accepted triangle stride: 6 bytes for 16-bit indices, 12 for 32-bit
        // ones.
        const uint32_t indexSize = sixteen ? 2 : 4;
        if (desc.points == nullptr || desc.triangles == nullptr || desc.pointCount == 0 || desc.triangleCount == 0 || desc.pointStride < sizeof(Vec3)
            || desc.triangleStride < 3 * indexSize || desc.pointCount > kMaxCookedVertices || desc.triangleCount > kMaxCookedTriangles)
        {
            Internal::Report(eINVALID_PARAMETER, "a triangle mesh is cooked from points and triangles", __FILE__, __LINE__);
            return false;
        }
        for (uint32_t i = 0; i < desc.pointCount; ++i)
            if (!Internal::IsFinite(PointAt(desc.points, desc.pointStride, i)))
            {
                Internal::Report(eINVALID_PARAMETER, "a triangle mesh vertex is not finite", __FILE__, __LINE__);
                return false;
            }
        KitVector<uint32_t> indices;
        // For each kept triangle, its number in the caller's array.
        KitVector<uint32_t> faces;
        indices.reserve(size_t(desc.triangleCount) * 3);
        for (uint32_t t = 0; t < desc.triangleCount; ++t)
        {
            const uint8_t* triangle = static_cast<const uint8_t*>(desc.triangles) + size_t(t) * desc.triangleStride;
            uint32_t corner[3];
            for (int c = 0; c < 3; ++c)
            {
                if (sixteen)
                {
                    uint16_t index;
                    std::memcpy(&index, triangle + c * 2, 2);
                    corner[c] = index;
                }
                else
                    std::memcpy(&corner[c], triangle + c * 4, 4);
                // Checked before the corners are used to fetch points. A bad index fails the whole
                // mesh; it is not dropped like a triangle without area.
                if (corner[c] >= desc.pointCount)
                {
                    Internal::Report(eINVALID_PARAMETER, "a triangle index is out of range", __FILE__, __LINE__);
                    return false;
                }
            }
            const btVector3 a = Internal::ToBt(PointAt(desc.points, desc.pointStride, corner[0]));
            const btVector3 b = Internal::ToBt(PointAt(desc.points, desc.pointStride, corner[1]));
            const btVector3 c = Internal::ToBt(PointAt(desc.points, desc.pointStride, corner[2]));
            // Triangles without area give no contact normal; they are dropped.
            if ((b - a).cross(c - a).length2() <= btScalar(0))
                continue;
            // Swapping the last two corners reverses the winding, so (0, 1, 2) becomes (0, 2, 1)
            // and the normal points the other way.
            if ((desc.flags & eFLIPNORMALS) != 0)
                std::swap(corner[1], corner[2]);
            indices.insert(indices.end(), { corner[0], corner[1], corner[2] });
            // With triangle 1 of 4 dropped this ends up as 0, 2, 3. Its size then differs from the
            // triangle count, and the table is written.
            faces.push_back(t);
        }
        if (faces.empty())
        {
            Internal::Report(eINVALID_OPERATION, "every triangle of the mesh is degenerate", __FILE__, __LINE__);
            return false;
        }
        // The face table is stored only when a triangle was dropped.
        const bool remap = faces.size() != desc.triangleCount;
        Writer out(stream);
        WriteHeader(out, kCookedTriangleKind);
        out.Word(desc.pointCount);
        out.Word(uint32_t(faces.size()));
        out.Word(remap ? 1u : 0u);
        // All points are written, even those that only dropped triangles used, so the indices need
        // no renumbering.
        for (uint32_t i = 0; i < desc.pointCount; ++i)
            out.Point(PointAt(desc.points, desc.pointStride, i));
        for (uint32_t index : indices)
            out.Word(index);
        if (remap)
            for (uint32_t face : faces)
                out.Word(face);
        return out.Ok();
    }

    ConvexMesh* Physics::createConvexMesh(InputStream& stream)
    {
        Reader in(stream);
        if (!ReadHeader(in, kCookedConvexKind))
            return nullptr;
        uint32_t count = 0;
        // The count is bounded before the loop below because the points go into a fixed array of
        // kMaxConvexVertices.
        if (!in.Word(count) || count < 4 || count > kMaxConvexVertices)
        {
            Internal::Report(eINVALID_PARAMETER, "cooked convex mesh data has a bad vertex count", __FILE__, __LINE__);
            return nullptr;
        }
        Vec3 points[kMaxConvexVertices];
        for (uint32_t i = 0; i < count; ++i)
            if (!in.Point(points[i]))
            {
                Internal::Report(eINVALID_PARAMETER, "cooked convex mesh data ends inside its vertices", __FILE__, __LINE__);
                return nullptr;
            }
        return createConvexMesh(points, count);
    }

    TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
    {
        Reader in(stream);
        if (!ReadHeader(in, kCookedTriangleKind))
            return nullptr;
        uint32_t vertexCount = 0, triangleCount = 0, flags = 0;
        // The third word may only be 0 or 1 and says whether a face table follows the indices.
        if (!in.Word(vertexCount) || !in.Word(triangleCount) || !in.Word(flags) || vertexCount == 0 || triangleCount == 0
            || vertexCount > kMaxCookedVertices || triangleCount > kMaxCookedTriangles || flags > 1)
        {
            Internal::Report(eINVALID_PARAMETER, "cooked triangle mesh data has bad counts", __FILE__, __LINE__);
            return nullptr;
        }
        // The arrays grow as the bytes arrive, so a count the data does not hold costs no more
        // memory than the data itself.
        KitVector<Vec3> vertices;
        KitVector<uint32_t> indices;
        KitVector<uint32_t> faces;
        // Shared by the three loops: the first short read ends its own loop and keeps the later
        // ones from starting, so one check after them covers all.
        bool ok = true;
        for (uint32_t i = 0; ok && i < vertexCount; ++i)
        {
            Vec3 v;
            ok = in.Point(v);
            vertices.push_back(v);
        }
        for (uint32_t i = 0; ok && i < triangleCount * 3; ++i)
        {
            uint32_t index = 0;
            ok = in.Word(index);
            indices.push_back(index);
        }
        // Without a table faces stays empty, which getTriangleFaceIndex() takes to mean that no
        // triangle was renumbered.
        for (uint32_t i = 0; ok && flags == 1 && i < triangleCount; ++i)
        {
            uint32_t face = 0;
            ok = in.Word(face);
            faces.push_back(face);
        }
        if (!ok)
        {
            Internal::Report(eINVALID_PARAMETER, "cooked triangle mesh data ends inside its arrays", __FILE__, __LINE__);
            return nullptr;
        }
        // The overload is given no face table, so the table is attached afterwards, and only if a
        // mesh was made.
        TriangleMesh* mesh = createTriangleMesh(vertices.data(), vertexCount, indices.data(), triangleCount);
        if (mesh != nullptr)
            static_cast<Internal::TriangleMeshImpl*>(mesh)->remap.assign(faces.begin(), faces.end());
        return mesh;
    }

    uint32_t ConvexMesh::getNbVertices() const
    {
        return uint32_t(static_cast<const Internal::ConvexMeshImpl*>(this)->points.size());
    }

    Vec3 ConvexMesh::getVertex(uint32_t index) const
    {
        const Internal::ConvexMeshImpl& self = *static_cast<const Internal::ConvexMeshImpl*>(this);
        // An index out of range gives a default Vec3, not an error.
        return index < self.points.size() ? Internal::FromBt(self.points[index]) : Vec3{};
    }

    uint32_t TriangleMesh::getNbVertices() const
    {
        return uint32_t(static_cast<const Internal::TriangleMeshImpl*>(this)->vertices.size());
    }

    uint32_t TriangleMesh::getNbTriangles() const
    {
        return uint32_t(static_cast<const Internal::TriangleMeshImpl*>(this)->indices.size() / 3);
    }

    // Turns a triangle number of the cooked mesh into the one in the array it was cooked from.
    // With the table 0, 2, 3, triangle 1 gives 2. Without a table, or past its end, the number
    // comes back unchanged.
    uint32_t TriangleMesh::getTriangleFaceIndex(uint32_t triangle) const
    {
        const Internal::TriangleMeshImpl& self = *static_cast<const Internal::TriangleMeshImpl*>(this);
        return triangle < self.remap.size() ? self.remap[triangle] : triangle;
    }
}
