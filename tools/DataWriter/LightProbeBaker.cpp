// The probe lattice baker.
#include "tools/DataWriter/LightProbeBaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Lighting/LightProbes.h"

namespace
{
    typedef std::array<int32_t, 3> Face;
    typedef std::pair<int32_t, int32_t> Edge;

    Face SortedFace(int32_t a, int32_t b, int32_t c)
    {
        Face face = { a, b, c };
        std::sort(face.begin(), face.end());
        return face;
    }

    Edge SortedEdge(int32_t a, int32_t b)
    {
        return a < b ? Edge(a, b) : Edge(b, a);
    }

    void SetRow(Matrix3x4f& m, int row, const Vector3f& k, float constant)
    {
        m.Set(row, 0, k.x);
        m.Set(row, 1, k.y);
        m.Set(row, 2, k.z);
        m.Set(row, 3, constant);
    }

    // Maps (P - V3) to the weights of V0, V1, V2: the inverse of the matrix with columns Vi - V3.
    Matrix3x4f InnerMatrix(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, const Vector3f& v3)
    {
        const Vector3f c0 = v0 - v3, c1 = v1 - v3, c2 = v2 - v3;
        const float det = Dot(c0, Cross(c1, c2));
        Matrix3x4f m;
        SetRow(m, 0, Cross(c1, c2) / det, 0.0f);
        SetRow(m, 1, Cross(c2, c0) / det, 0.0f);
        SetRow(m, 2, Cross(c0, c1) / det, 0.0f);
        return m;
    }

    // The hull-ray equation of the triangle (A, B, C) with rays (RA, RB, RC): P lies in the plane of
    // (A + t RA, B + t RB, C + t RC). Its determinant is c3 t^3 + c2 t^2 + c1 t + c0 with c3
    // constant and the others affine in P; stored divided by c3 (cubic) or as it is (quadratic,
    // where the cubic term vanishes).
    bool OuterMatrix(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& ra, const Vector3f& rb, const Vector3f& rc,
        Matrix3x4f& m)
    {
        const Vector3f e1 = b - a, e2 = c - a, f1 = rb - ra, f2 = rc - ra;
        const Vector3f n0 = Cross(e1, e2);
        const Vector3f n1 = Cross(e1, f2) + Cross(f1, e2);
        const Vector3f n2 = Cross(f1, f2);
        const float c3 = -Dot(n2, ra);
        Vector3f k2 = n2, k1 = n1, k0 = n0;
        float d2 = -Dot(n2, a) - Dot(n1, ra);
        float d1 = -Dot(n1, a) - Dot(n0, ra);
        float d0 = -Dot(n0, a);
        const bool cubic = std::fabs(c3) > 1e-5f * std::max(1.0f, SqrMagnitude(n0));
        if (cubic)
        {
            k2 = k2 / c3, k1 = k1 / c3, k0 = k0 / c3;
            d2 /= c3, d1 /= c3, d0 /= c3;
        }
        SetRow(m, 0, k2, d2);
        SetRow(m, 1, k1, d1);
        SetRow(m, 2, k0, d0);
        return cubic;
    }

    float Attenuation(float squaredDistance, float range)
    {
        const float r2 = range * range;
        if (range <= 0.0f || squaredDistance > r2)
            return 0.0f;
        return 1.0f / (1.0f + 25.0f * squaredDistance / r2);
    }
}

ColorRGBAf BakeLightArriving(const BakeLight& light, const Vector3f& position, Vector3f& toLight)
{
    if (light.type == 1)
    {
        toLight = light.toLight;
        return light.color;
    }
    const Vector3f v = light.position - position;
    const float d2 = SqrMagnitude(v);
    toLight = d2 > 1e-10f ? v / std::sqrt(d2) : Vector3f(0.0f, 0.0f, 0.0f);
    const float k = Attenuation(d2, light.range);
    return ColorRGBAf(light.color.r * k, light.color.g * k, light.color.b * k, light.color.a * k);
}

SphericalHarmonicsL2 BakeProbeSH(const BakeScene& scene, const Vector3f& position)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight(scene.ambient);
    for (const BakeLight& light : scene.lights)
    {
        Vector3f toLight;
        const ColorRGBAf color = BakeLightArriving(light, position, toLight);
        if (SqrMagnitude(toLight) > 0.0f)
            sh.AddDirectionalLight(toLight, color);
    }
    return sh;
}

bool BakeLightProbeLattice(const Vector3f& min, const Vector3f& max, int32_t nx, int32_t ny, int32_t nz, const BakeScene& scene,
    LightProbeData& data, std::vector<SphericalHarmonicsL2>& coefficients)
{
    if (nx < 2 || ny < 2 || nz < 2 || !(max.x > min.x) || !(max.y > min.y) || !(max.z > min.z))
        return false;
    if (int64_t(nx) * ny * nz > (1 << 20))
        return false;
    LightProbeData out;
    const auto id = [&](int32_t x, int32_t y, int32_t z) { return x + nx * (y + ny * z); };
    for (int32_t z = 0; z < nz; ++z)
        for (int32_t y = 0; y < ny; ++y)
            for (int32_t x = 0; x < nx; ++x)
                out.m_Positions.push_back(Vector3f(min.x + (max.x - min.x) * float(x) / float(nx - 1),
                    min.y + (max.y - min.y) * float(y) / float(ny - 1), min.z + (max.z - min.z) * float(z) / float(nz - 1)));
    const std::vector<Vector3f>& p = out.m_Positions;
    std::vector<Tetrahedron>& cells = out.m_Tetrahedralization.m_Tetrahedra;

    // Each cube splits along its main diagonal into six tetrahedra, one per order of the three
    // axes; every cube splits the same way, so shared faces match.
    static const int kOrders[6][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };
    for (int32_t z = 0; z + 1 < nz; ++z)
        for (int32_t y = 0; y + 1 < ny; ++y)
            for (int32_t x = 0; x + 1 < nx; ++x)
                for (const auto& order : kOrders)
                {
                    int32_t c[3] = { x, y, z };
                    int32_t v[4];
                    v[0] = id(c[0], c[1], c[2]);
                    for (int k = 0; k < 3; ++k)
                    {
                        ++c[order[k]];
                        v[k + 1] = id(c[0], c[1], c[2]);
                    }
                    Tetrahedron cell;
                    for (int k = 0; k < 4; ++k)
                        cell.indices[k] = v[k];
                    cell.matrix = InnerMatrix(p[size_t(v[0])], p[size_t(v[1])], p[size_t(v[2])], p[size_t(v[3])]);
                    cells.push_back(cell);
                }
    const size_t innerCount = cells.size();

    // Inner neighbours across shared faces; the faces left over form the hull.
    std::map<Face, std::pair<int32_t, int32_t>> open;
    for (size_t t = 0; t < innerCount; ++t)
        for (int i = 0; i < 4; ++i)
        {
            const int32_t* v = cells[t].indices;
            const Face face = SortedFace(v[(i + 1) % 4], v[(i + 2) % 4], v[(i + 3) % 4]);
            auto it = open.find(face);
            if (it == open.end())
            {
                open.emplace(face, std::make_pair(int32_t(t), int32_t(i)));
                continue;
            }
            cells[t].neighbors[i] = it->second.first;
            cells[size_t(it->second.first)].neighbors[it->second.second] = int32_t(t);
            open.erase(it);
        }

    // Hull faces, oriented so that (C - A) x (B - A) points out of the hull.
    struct HullFace
    {
        int32_t inner, face, a, b, c;
    };
    std::vector<HullFace> hull;
    for (const auto& entry : open)
    {
        const int32_t t = entry.second.first, i = entry.second.second;
        const int32_t* v = cells[size_t(t)].indices;
        HullFace face{ t, i, v[(i + 1) % 4], v[(i + 2) % 4], v[(i + 3) % 4] };
        const Vector3f& a = p[size_t(face.a)];
        if (Dot(Cross(p[size_t(face.c)] - a, p[size_t(face.b)] - a), p[size_t(v[i])] - a) > 0.0f)
            std::swap(face.b, face.c);
        hull.push_back(face);
    }
    // A hull probe's ray is the normalized sum of the distinct outward normals around it: a box
    // corner gets its diagonal, an edge probe the bisector, a face probe the face normal.
    std::vector<std::vector<Vector3f>> normals(p.size());
    for (const HullFace& face : hull)
    {
        const Vector3f& a = p[size_t(face.a)];
        const Vector3f n = Normalize(Cross(p[size_t(face.c)] - a, p[size_t(face.b)] - a));
        for (int32_t vertex : { face.a, face.b, face.c })
        {
            std::vector<Vector3f>& list = normals[size_t(vertex)];
            if (std::none_of(list.begin(), list.end(), [&](const Vector3f& m) { return SqrMagnitude(m - n) < 1e-6f; }))
                list.push_back(n);
        }
    }
    std::vector<Vector3f>& rays = out.m_Tetrahedralization.m_HullRays;
    rays.assign(p.size(), Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < p.size(); ++i)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (const Vector3f& n : normals[i])
            sum += n;
        if (SqrMagnitude(sum) > 0.0f)
            rays[i] = Normalize(sum);
    }

    // Outer cells: neighbour 3 is the inner cell of the face, 0..2 the outer cells across the
    // hull edges opposite each vertex.
    std::map<Edge, std::pair<int32_t, int32_t>> edges;
    for (const HullFace& face : hull)
    {
        const int32_t index = int32_t(cells.size());
        Tetrahedron cell;
        cell.indices[0] = face.a;
        cell.indices[1] = face.b;
        cell.indices[2] = face.c;
        const bool cubic = OuterMatrix(p[size_t(face.a)], p[size_t(face.b)], p[size_t(face.c)], rays[size_t(face.a)], rays[size_t(face.b)],
            rays[size_t(face.c)], cell.matrix);
        cell.indices[3] = cubic ? -1 : -2;
        cell.neighbors[3] = face.inner;
        cells[size_t(face.inner)].neighbors[face.face] = index;
        cells.push_back(cell);
        for (int k = 0; k < 3; ++k)
        {
            const Edge edge = SortedEdge(cell.indices[(k + 1) % 3], cell.indices[(k + 2) % 3]);
            auto it = edges.find(edge);
            if (it == edges.end())
            {
                edges.emplace(edge, std::make_pair(index, int32_t(k)));
                continue;
            }
            cells[size_t(index)].neighbors[k] = it->second.first;
            cells[size_t(it->second.first)].neighbors[it->second.second] = index;
            edges.erase(it);
        }
    }
    if (!edges.empty())
        return false;

    coefficients.clear();
    for (const Vector3f& position : p)
        coefficients.push_back(BakeProbeSH(scene, position));
    data = out;
    return true;
}

LightProbes* MakeLightProbeLattice(const Vector3f& min, const Vector3f& max, int32_t nx, int32_t ny, int32_t nz, const BakeScene& scene)
{
    LightProbeData data;
    std::vector<SphericalHarmonicsL2> coefficients;
    if (!BakeLightProbeLattice(min, max, nx, ny, nz, scene, data, coefficients))
        return nullptr;
    Object* object = Object::Produce(LightProbes::kClassID, 0, kMemDefault, kCreateNormal);
    if (object == nullptr)
        return nullptr;
    LightProbes* probes = static_cast<LightProbes*>(object);
    probes->SetName("LightProbes");
    probes->SetData(data, coefficients);
    return probes;
}
