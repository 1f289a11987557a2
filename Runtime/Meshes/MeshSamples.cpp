// The sample meshes.
#include "Runtime/Meshes/MeshSamples.h"

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Mesh.h"

namespace
{
    // Hands finished arrays to the mesh; the three builders below collect their vertices in local
    // vectors and end here. The uv count is taken from positions, so uvs must hold exactly two
    // floats for each position. The bounds come last because they are computed from the vertices
    // just set.
    void Fill(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
        const std::vector<float>& uvs, const std::vector<uint16_t>& indices)
    {
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
        mesh.SetUV(0, uvs.data(), 2, static_cast<uint32_t>(positions.size()));
        mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        mesh.RecalculateBounds();
    }
}

// Only the quad is tested for; any other shape value falls through to the cube, which ends up with
// 24 vertices and 36 indices.
void BuildSampleMesh(Mesh& mesh, MeshSampleShape shape)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    if (shape == kMeshSampleQuad)
    {
        // Corner order is x first, then y, and the uvs follow the same order. Triangle 0, 2, 1 has
        // edges (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1), the normal given to
        // all four corners.
        positions = { Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0) };
        normals.assign(4, Vector3f(0, 0, -1));
        uvs = { 0, 0, 1, 0, 0, 1, 1, 1 };
        indices = { 0, 2, 1, 2, 3, 1 };
        Fill(mesh, positions, normals, uvs, indices);
        return;
    }
    // Six faces of four vertices each, so every face keeps its own normal.
    const Vector3f axes[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
    for (int32_t face = 0; face < 6; ++face)
    {
        const Vector3f n = axes[face];
        // The in-plane axis has to be perpendicular to n, so x faces take y, y faces take z and z
        // faces take x. For face 0, v then becomes (0, 0, 1).
        const Vector3f u = face < 2 ? Vector3f(0, 1, 0) : (face < 4 ? Vector3f(0, 0, 1) : Vector3f(1, 0, 0));
        const Vector3f v(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
        // Taken before the corners are pushed, so it is the index of this face's first vertex:
        // face 2 starts at 8 and uses 8 to 11.
        const uint16_t base = static_cast<uint16_t>(positions.size());
        const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
        for (const auto& c : corners)
        {
            positions.push_back(n * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]));
            normals.push_back(n);
            // Maps the corner signs -1 and 1 to uv 0 and 1.
            uvs.push_back(c[0] * 0.5f + 0.5f);
            uvs.push_back(c[1] * 0.5f + 0.5f);
        }
        // v = n x u turns the corners counter-clockwise seen from outside; the engine's front faces
        // are clockwise, as the quad's are.
        indices.insert(indices.end(), { base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
            static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3) });
    }
    Fill(mesh, positions, normals, uvs, indices);
}

// Both counts must be at least 1, because the uvs divide by them. The indices are 16-bit, so
// (columns + 1) * (rows + 1) may not pass 65536; 255 by 255 just fits.
void BuildGridMesh(Mesh& mesh, uint32_t columns, uint32_t rows)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    for (uint32_t y = 0; y <= rows; ++y)
    {
        for (uint32_t x = 0; x <= columns; ++x)
        {
            // The remainder gives z one of eleven heights from 0 to 1: x = 1, y = 0 gives 0.7 and
            // x = 2, y = 0 gives 14 % 11 = 3, so 0.3.
            positions.push_back(Vector3f(float(x), float(y) * 0.5f, float((x * 7 + y * 3) % 11) * 0.1f));
            normals.push_back(Vector3f(0, 0, 1));
            uvs.push_back(float(x) / float(columns));
            uvs.push_back(float(y) / float(rows));
        }
    }
    for (uint32_t y = 0; y < rows; ++y)
    {
        for (uint32_t x = 0; x < columns; ++x)
        {
            // A row holds columns + 1 vertices. With 2 columns, the cell x = 1, y = 1 gets a = 4,
            // b = 5, c = 7 and d = 8.
            const uint16_t a = static_cast<uint16_t>(y * (columns + 1) + x);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + columns + 1);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            indices.insert(indices.end(), { a, c, b, c, d, b });
        }
    }
    Fill(mesh, positions, normals, uvs, indices);
}

void BuildSphereMesh(Mesh& mesh, uint32_t segments, uint32_t rings)
{
    // Smaller values are raised rather than refused, which also keeps the divisions below away
    // from zero.
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    const float pi = 3.14159265358979f;
    for (uint32_t r = 0; r <= rings; ++r)
    {
        const float theta = pi * float(r) / float(rings);
        // The last step repeats the position of s = 0 with u = 1 instead of 0.
        for (uint32_t s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * pi * float(s) / float(segments);
            // This has unit length, so it serves as the normal and, halved, as the position. At
            // the poles the whole row falls on one point, and one triangle of each cell there has
            // practically no area.
            const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            positions.push_back(n * 0.5f);
            normals.push_back(n);
            uvs.push_back(float(s) / float(segments));
            uvs.push_back(1.0f - float(r) / float(rings));
        }
    }
    // Seen from outside, a segment step turns to the right and a ring step goes down, so (a, b, c)
    // and (b, d, c) turn clockwise, as the engine's front faces do.
    for (uint32_t r = 0; r < rings; ++r)
        for (uint32_t s = 0; s < segments; ++s)
        {
            // With 3 segments a row is 4 vertices long, so r = 1, s = 2 gives a = 6, b = 7, c = 10
            // and d = 11.
            const uint16_t a = static_cast<uint16_t>(r * (segments + 1) + s);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + segments + 1);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            indices.insert(indices.end(), { a, b, c, b, d, c });
        }
    Fill(mesh, positions, normals, uvs, indices);
}
