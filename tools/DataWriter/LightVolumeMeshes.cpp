// The light volume meshes.
#include "tools/DataWriter/LightVolumeMeshes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"

namespace
{
    // Passed by value from Icosahedron through Subdivide, scaled in place by EncloseUnitSphere and
    // copied into the mesh by Store. Each run of three indices is a triangle; 16-bit indices
    // suffice because the largest shape, the icosphere, has 162 vertices.
    struct Geometry
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
    };

    Geometry Icosahedron()
    {
        // The golden ratio, about 1.618. With it the twelve points below are equally far from the
        // centre and neighbours lie exactly 2 apart, so all twenty faces are equilateral;
        // Normalize then puts the points on the unit sphere.
        const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
        Geometry g;
        const float raw[12][3] = { { -1, t, 0 }, { 1, t, 0 }, { -1, -t, 0 }, { 1, -t, 0 }, { 0, -1, t }, { 0, 1, t }, { 0, -1, -t }, { 0, 1, -t },
            { t, 0, -1 }, { t, 0, 1 }, { -t, 0, -1 }, { -t, 0, 1 } };
        for (const auto& p : raw)
            g.positions.push_back(Normalize(Vector3f(p[0], p[1], p[2])));
        const uint16_t faces[20][3] = { { 0, 11, 5 }, { 0, 5, 1 }, { 0, 1, 7 }, { 0, 7, 10 }, { 0, 10, 11 }, { 1, 5, 9 }, { 5, 11, 4 }, { 11, 10, 2 },
            { 10, 7, 6 }, { 7, 1, 8 }, { 3, 9, 4 }, { 3, 4, 2 }, { 3, 2, 6 }, { 3, 6, 8 }, { 3, 8, 9 }, { 4, 9, 5 }, { 2, 4, 11 }, { 6, 2, 10 },
            { 8, 6, 7 }, { 9, 8, 1 } };
        for (const auto& f : faces)
            g.indices.insert(g.indices.end(), { f[0], f[1], f[2] });
        return g;
    }

    // Each triangle into four, new vertices pushed onto the unit sphere.
    Geometry Subdivide(const Geometry& in)
    {
        Geometry out;
        out.positions = in.positions;
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
        // The sorted pair makes edge (a, b) and edge (b, a) one key, so the two triangles sharing
        // an edge share its middle vertex. That keeps the surface closed and takes 12 vertices to
        // 42, then to 162.
        auto middle = [&](uint16_t a, uint16_t b) {
            const std::pair<uint16_t, uint16_t> key(std::min(a, b), std::max(a, b));
            auto it = middles.find(key);
            if (it != middles.end())
                return it->second;
            // The sum needs no halving, since Normalize discards the length.
            out.positions.push_back(Normalize(out.positions[a] + out.positions[b]));
            const uint16_t index = uint16_t(out.positions.size() - 1);
            middles[key] = index;
            return index;
        };
        for (size_t i = 0; i + 2 < in.indices.size(); i += 3)
        {
            const uint16_t a = in.indices[i], b = in.indices[i + 1], c = in.indices[i + 2];
            const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the centre one, each wound like its parent.
            out.indices.insert(out.indices.end(), { a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca });
        }
        return out;
    }

    // Scales the vertices so that every face lies at least at distance 1 from the centre.
    void EncloseUnitSphere(Geometry& g)
    {
        // The corners start on the unit sphere, so each face cuts inside it and its distance is
        // below 1. For the plain icosahedron it is about 0.795, which moves the vertices out to
        // about 1.258.
        float nearest = 1.0f;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        {
            const Vector3f& a = g.positions[g.indices[i]];
            const Vector3f& b = g.positions[g.indices[i + 1]];
            const Vector3f& c = g.positions[g.indices[i + 2]];
            const Vector3f n = Normalize(Cross(b - a, c - a));
            // The distance of the face's plane from the origin; any corner gives the same value,
            // and fabs makes it independent of winding.
            nearest = std::min(nearest, std::fabs(Dot(n, a)));
        }
        for (Vector3f& p : g.positions)
            p = p * (1.0f / nearest);
    }

    Geometry Pyramid()
    {
        Geometry g;
        g.positions = { Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1) };
        // Outward faces: four sides and the base (two triangles).
        g.indices = { 0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4 };
        return g;
    }

    void Store(Mesh& mesh, const Geometry& g)
    {
        mesh.SetVertices(g.positions.data(), uint32_t(g.positions.size()));
        // A volume's normals point out from its centre; the light passes read positions only.
        std::vector<Vector3f> normals;
        // The pyramid's apex is the origin itself and has no direction to normalize, hence
        // NormalizeSafe.
        for (const Vector3f& p : g.positions)
            normals.push_back(NormalizeSafe(p));
        mesh.SetNormals(normals.data(), uint32_t(normals.size()));
        mesh.SetSubMeshCount(1, false);
        mesh.SetTriangles(g.indices.data(), uint32_t(g.indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        mesh.RecalculateBounds();
    }
}

bool BuildLightVolumeMesh(Mesh& mesh, const char* name)
{
    if (std::strcmp(name, "icosahedron.fbx") == 0)
    {
        Geometry g = Icosahedron();
        EncloseUnitSphere(g);
        Store(mesh, g);
        return true;
    }
    if (std::strcmp(name, "icosphere.fbx") == 0)
    {
        // Two rounds take 20 faces to 80 and then 320. Enclosing comes last, because Subdivide
        // puts new vertices at distance 1 and would mix radii on an already scaled shape.
        Geometry g = Subdivide(Subdivide(Icosahedron()));
        EncloseUnitSphere(g);
        Store(mesh, g);
        return true;
    }
    if (std::strcmp(name, "pyramid.fbx") == 0)
    {
        Store(mesh, Pyramid());
        return true;
    }
    if (std::strcmp(name, "Cube.fbx") == 0)
    {
        BuildSampleMesh(mesh, kMeshSampleCube);
        return true;
    }
    // The comparison is exact and case-sensitive; for an unknown name the mesh stays untouched.
    return false;
}
