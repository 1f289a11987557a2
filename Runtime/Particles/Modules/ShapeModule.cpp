// The shape module's defaults, stored-value repairs, seeding and mesh link.
#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/TriangleStrips.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexData.h"

namespace
{
    // Gives new particles their start point and direction. AwakeFromLoad resolves the mesh and has
    // BuildMeshCache flatten it into the vertex and triangle arrays; Start then draws a point p
    // and a direction d for each new particle, and ApplyShapePoint turns both through the emission
    // matrix. The particle's existing position is offset and its existing speed kept, so both must
    // be set before Start runs. Start's draws come from the module's one generator, so their
    // number and order decide what a seed produces. CalculateProceduralBounds describes the same
    // shapes by boxes, without drawing.
    constexpr float kTwoPi = 6.28318530718f;

    // An angle over a span: (1 - u) of it.
    float DrawAngle(ParticleRandomState& generator, float span)
    {
        return (1.0f - generator.GetFloat()) * span;
    }

    // The area within a radius grows with its square, so the root spreads points evenly over the
    // unit disc: a draw of 0.75 leaves 0.25 and gives 0.5, and a quarter of the area does lie
    // within half the radius. The absolute value keeps the root defined.
    float DrawRootRadius(ParticleRandomState& generator)
    {
        return std::sqrt(std::fabs(1.0f - generator.GetFloat()));
    }

    // Between -half and half: half (1 - u) - half u.
    float DrawCentered(ParticleRandomState& generator, float half)
    {
        // One draw serves both terms: with half 2, a u of 0.25 gives 1.5 - 0.5 = 1.
        const float u = generator.GetFloat();
        return half * (1.0f - u) - half * u;
    }

    // cos and sin of the angle, normalised; (0, 0) when degenerate.
    void UnitCircle(float phi, float& outC, float& outS)
    {
        float c = std::cos(phi), s = std::sin(phi);
        const float length = std::sqrt(c * c + s * s);
        // A NaN angle fails this comparison too, and so also ends at (0, 0).
        if (length > 0.00001f)
        {
            outC = c / length;
            outS = s / length;
        }
        else
            outC = outS = 0.0f;
    }

    // An even height z and an even angle phi give an even spread over the unit sphere; at z = 0.6
    // the ring's radius rho is 0.8. The volume form takes a third draw and its cube root, since
    // volume grows with the cube of the radius: 0.125 gives 0.5. Rounding could push 1 - z * z
    // below 0, hence the max before the root.
    Vector3f SpherePoint(ParticleRandomState& generator, bool volume)
    {
        const float z = 1.0f - 2.0f * generator.GetFloat();
        const float phi = DrawAngle(generator, kTwoPi);
        const float rho = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vector3f p(rho * std::cos(phi), rho * std::sin(phi), z);
        if (volume)
            p *= std::pow(generator.GetFloat(), 0.33333334f);
        return p;
    }

    // Adding 1 to the tint makes 255 neutral, as x * 256 >> 8 is x. A tint of 127 halves: 200 *
    // 128 >> 8 is 100.
    ColorRGBA32 TintColor(ColorRGBA32 color, ColorRGBA32 tint)
    {
        return ColorRGBA32(uint8_t((uint32_t(color.r) * (uint32_t(tint.r) + 1)) >> 8), uint8_t((uint32_t(color.g) * (uint32_t(tint.g) + 1)) >> 8),
            uint8_t((uint32_t(color.b) * (uint32_t(tint.b) + 1)) >> 8), uint8_t((uint32_t(color.a) * (uint32_t(tint.a) + 1)) >> 8));
    }

    // Clamps before the cast, because converting a float outside the byte's range is undefined.
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    uint8_t ColorByte(float x)
    {
        x = std::max(x, 0.0f);
        return x > 1.0f ? 255 : uint8_t(x * 255.0f + 0.5f);
    }
}

// Starts without a mesh and with empty caches, which AwakeFromLoad fills; the generator holds 0
// until ResetSeed.
ShapeModule::ShapeModule(Object* owner)
    : ParticleSystemModule(true)
    , type(kShapeConeBase)
    , radius(1.0f)
    , angle(25.0f)
    , length(5.0f)
    , boxX(1.0f)
    , boxY(1.0f)
    , boxZ(1.0f)
    , arc(360.0f)
    , placementMode(kPlacementVertex)
    , cachedMesh(nullptr)
    , totalArea(0.0f)
    , meshListenerNode(owner)
    , randomDirection(false)
    , generator(0)
{
}

// Non-finite values go first, since std::clamp would pass a NaN through. Out-of-range enum values
// move to the nearest end: a type of 20 becomes 12, kShapeLine.
void ShapeModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    type = std::clamp<int32_t>(type, 0, kShapeTypeCount - 1);
    placementMode = std::clamp<int32_t>(placementMode, kPlacementVertex, kPlacementTriangle);
    context.ReplaceNonFinite(angle, 25.0f, "shape angle");
    context.ReplaceNonFinite(radius, 1.0f, "shape radius");
    context.ReplaceNonFinite(length, 5.0f, "shape length");
    context.ReplaceNonFinite(boxX, 1.0f, "shape boxX");
    context.ReplaceNonFinite(boxY, 1.0f, "shape boxY");
    context.ReplaceNonFinite(boxZ, 1.0f, "shape boxZ");
    context.ReplaceNonFinite(arc, 360.0f, "shape arc");
    angle = std::clamp(angle, 0.0f, 90.0f);
    // A radius of 0 would collapse p, and with it the direction that spheres and discs copy from
    // p, to a zero vector.
    radius = radius > 0.01f ? radius : 0.01f;
    // Zero is allowed here: a box with boxZ 0 emits from a flat rectangle.
    for (float* value : { &length, &boxX, &boxY, &boxZ })
        *value = *value > 0.0f ? *value : 0.0f;
    arc = std::clamp(arc, 0.0f, 360.0f);
}

// A seed of 0 asks for an automatic one; another value restarts the same sequence of draws.
void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& settings)
{
    generator.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

// Works on the cachedMesh its caller has set. The caches are emptied first, so each early return
// leaves them empty, and Start then leaves the particles as they are.
void ShapeModule::BuildMeshCache()
{
    vertices.clear();
    triangles.clear();
    totalArea = 0.0f;
    if (cachedMesh == nullptr)
        return;
    Mesh& mesh = *cachedMesh;
    const uint16_t* indices = mesh.GetSubMeshCount() > 0 ? mesh.GetSubMeshIndices(0) : nullptr;
    uint32_t positionStride = 0;
    const uint8_t* positions = mesh.GetVertexData().GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, positionStride);
    const uint32_t vertexCount = mesh.GetVertexCount();
    // Dropping the pointer makes Start and the bounds treat the mesh as absent. The warning is
    // only for a mesh that has indices; one without them is dropped silently.
    if (indices == nullptr || positions == nullptr || vertexCount == 0)
    {
        if (indices != nullptr)
            WarningStringObject("The particle system's emitting mesh has no positions of three floats; it emits nothing", mesh.GetInstanceID());
        cachedMesh = nullptr;
        return;
    }
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    const uint16_t* list = indices;
    size_t triangleCount = 0;
    // Declared outside the branches because list may point into it until the triangle loop ends.
    ParticleArray<uint16_t> converted;
    // The division drops leftover indices: 7 indices make 2 triangles.
    if (subMesh.topology == kMeshTriangles)
        triangleCount = subMesh.indexCount / 3;
    else if (subMesh.topology == kMeshTriangleStrip)
    {
        triangleCount = size_t(CountStripTriangles(indices, subMesh.indexCount));
        converted.resize_uninitialized(triangleCount * 3);
        ConvertStripToList(indices, subMesh.indexCount, converted.data());
        list = converted.data();
    }
    else
    {
        cachedMesh = nullptr;
        return;
    }

    // Steps by the stride in bytes, as other channels may lie between positions. It checks
    // nothing, so an index must be compared with vertexCount first.
    auto position = [&](uint16_t index) { return *reinterpret_cast<const Vector3f*>(positions + size_t(index) * positionStride); };
    bool damaged = false;
    triangles.reserve(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* tri = list + t * 3;
        // A damaged mesh names vertices it does not have: such a triangle is left out.
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount)
        {
            damaged = true;
            continue;
        }
        ShapeMeshTriangle record;
        // Half the cross product's length: edges (2, 0, 0) and (0, 3, 0) give (0, 0, 6), an area
        // of 3.
        record.area = 0.5f * Magnitude(Cross(position(tri[1]) - position(tri[0]), position(tri[2]) - position(tri[0])));
        record.indices[0] = tri[0];
        record.indices[1] = tri[1];
        record.indices[2] = tri[2];
        record.padding = 0;
        const size_t at = triangles.size();
        triangles.resize_uninitialized(at + 1);
        triangles[at] = record;
        totalArea += record.area;
    }
    if (damaged)
        WarningStringObject("The particle system's emitting mesh has triangles beyond its vertices; they are left out", mesh.GetInstanceID());
    // With the largest first, the running sum in SampleMeshSurface reaches its target in few
    // steps, and its fallback index 0 is the largest triangle.
    std::sort(triangles.data(), triangles.data() + triangles.size(),
        [](const ShapeMeshTriangle& l, const ShapeMeshTriangle& r) { return l.area > r.area; });

    uint32_t normalStride = 0, colorStride = 0;
    const VertexData& data = mesh.GetVertexData();
    const uint8_t* normals = data.GetChannelIteratorIfFormat(kShaderChannelNormal, kChannelFormatFloat, 3, normalStride);
    const uint8_t* colors = data.GetChannelIteratorIfFormat(kShaderChannelColor, kChannelFormatColor, 4, colorStride);
    // Copies the whole vertex buffer, not just the vertices the kept triangles use, so the
    // triangles' indices stay valid as they are. Vertex placement draws from this full set.
    vertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        ShapeMeshVertex& vertex = vertices[v];
        vertex.position = *reinterpret_cast<const Vector3f*>(positions + size_t(v) * positionStride);
        vertex.normal = normals != nullptr ? *reinterpret_cast<const Vector3f*>(normals + size_t(v) * normalStride) : Vector3f(0.0f, 0.0f, 0.0f);
        vertex.color = colors != nullptr ? *reinterpret_cast<const ColorRGBA32*>(colors + size_t(v) * colorStride) : ColorRGBA32(255, 255, 255, 255);
    }
}

// The listener leaves its old user list before it joins the new mesh's. BuildMeshCache must follow
// the assignment of cachedMesh, and may set it back to null when the mesh is unusable.
void ShapeModule::AwakeFromLoad(const ParticleSystemReadOnlyState& settings)
{
    meshListenerNode.Unlink();
    cachedMesh = m_Mesh.Dereference();
    if (cachedMesh != nullptr)
        cachedMesh->GetUsers().Add(meshListenerNode);
    BuildMeshCache();
    ResetSeed(settings);
}

// The offset is added to the position already there, while the velocity keeps only its length:
// with velocity (0, 0, 5) and d (1, 0, 0), the matrix is applied to (5, 0, 0). The scale stretches
// the point but not the direction. A random direction costs two more draws, taken after those for
// the point.
void ShapeModule::ApplyShapePoint(const Matrix4x4f& emission, const Vector3f& scale, ParticleSystemParticles& particles, size_t i,
    const Vector3f& p, Vector3f d, ParticleRandomState& generator, bool randomDirection)
{
    if (randomDirection)
        d = SpherePoint(generator, false);
    d = NormalizeSafe(d);
    const Vector3f offset = emission.MultiplyVector3(Vector3f(p.x * scale.x, p.y * scale.y, p.z * scale.z));
    particles.position[i] += offset;
    // Read before the next line overwrites the velocity; d has to be normalised by now for the
    // speed to carry over.
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = emission.MultiplyVector3(d * speed);
    if (!particles.GetUsesAxisOfRotation())
        return;
    // This is the z axis crossed with d, so it lies at right angles to the direction. When d runs
    // within about 6 degrees of z it is too short, and the offset takes d's place: (3, 4, 0) gives
    // (-4, 3, 0), normalised to (-0.8, 0.6, 0). If that is short as well, the y axis is used.
    Vector3f axis(-d.y, d.x, 0.0f);
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Vector3f(-offset.y, offset.x, 0.0f);
    particles.axisOfRotation[i] = SqrMagnitude(axis) > 0.01f ? axis / Magnitude(axis) : Vector3f(0.0f, 1.0f, 0.0f);
}

// Needs at least one triangle, as meshTriangles[chosen] is read in any case, and area must be the
// sum of the triangles' areas. With areas 6, 3 and 1, a draw of 0.25 sets the target at 7.5; the
// sum passes it at 9, so the second triangle is picked.
void ShapeModule::SampleMeshSurface(const ShapeMeshVertex* meshVertices, const ShapeMeshTriangle* meshTriangles, size_t triangleCount,
    float area, ParticleRandomState& generator, bool edgeMode, Vector3f& outPoint, Vector3f& outNormal, ColorRGBA32& outColor)
{
    const float target = (1.0f - generator.GetFloat()) * area;
    // Stays 0 if rounding keeps the sum just below the target: totalArea was added up in mesh
    // order, before the sort.
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        sum += meshTriangles[t].area;
        if (sum >= target)
        {
            chosen = t;
            break;
        }
    }
    const ShapeMeshTriangle& triangle = meshTriangles[chosen];
    const ShapeMeshVertex& A = meshVertices[triangle.indices[0]];
    const ShapeMeshVertex& B = meshVertices[triangle.indices[1]];
    const ShapeMeshVertex& C = meshVertices[triangle.indices[2]];
    float a = generator.GetFloat(), b = generator.GetFloat();
    // Mirrors the far half of the unit square back into the triangle, which keeps the spread even:
    // (0.9, 0.6) becomes (0.1, 0.4) and c is 0.5. Unmirrored, c would be -0.5 and the point
    // outside.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    float wA = a, wB = b, wC = c;
    if (edgeMode)
    {
        // Three equal parts of the generator's range, one edge each.
        const uint32_t edge = uint32_t((uint64_t(generator.Get()) * 3u) >> 32);
        if (edge == 0) // A-C: B's weight is shared
        {
            // The dropped corner's weight is split between the two that stay, so the sum remains
            // 1: weights 0.1, 0.4, 0.5 become 0.3, 0, 0.7.
            wA = a + b * 0.5f;
            wB = 0.0f;
            wC = c + b * 0.5f;
        }
        else if (edge == 1) // B-C
        {
            wA = 0.0f;
            wB = b + a * 0.5f;
            wC = c + a * 0.5f;
        }
        else // A-B
        {
            wA = a + c * 0.5f;
            wB = b + c * 0.5f;
            wC = 0.0f;
        }
    }
    outPoint = A.position * wA + B.position * wB + C.position * wC;
    // The blended normal is left at its own length; ApplyShapePoint normalises it.
    outNormal = A.normal * wA + B.normal * wB + C.normal * wC;
    auto blend = [&](uint8_t x, uint8_t y, uint8_t z) { return ColorByte((float(x) * wA + float(y) * wB + float(z) * wC) / 255.0f); };
    outColor = ColorRGBA32(blend(A.color.r, B.color.r, C.color.r), blend(A.color.g, B.color.g, C.color.g), blend(A.color.b, B.color.b, C.color.b),
        blend(A.color.a, B.color.a, C.color.a));
}

// Covers the particles from fromIndex up to the current count, so they must already have been
// added. The mesh has its own loop because it also tints colours. Within a case the order of draws
// matters: swapping two would change what a given seed emits.
void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state, ParticleSystemParticles& particles,
    const Matrix4x4f& emission, size_t fromIndex, float)
{
    const size_t count = particles.GetParticleCount();
    const Vector3f& scale = state.emitterScale;
    const float R = radius;
    // Degrees to radians: the default 25 is about 0.436, with sa 0.423 and ca 0.906.
    const float alpha = angle * kTwoPi / 360.0f;
    const float sa = std::sin(alpha), ca = std::cos(alpha);
    ParticleRandomState& g = generator;

    if (type == kShapeMesh)
    {
        // The pointer is tested besides the arrays because OnMeshDeleted clears only the pointer.
        // An empty vertex array would make the modulo below divide by zero.
        if (cachedMesh == nullptr || vertices.empty() || triangles.empty())
            return;
        for (size_t i = fromIndex; i < count; ++i)
        {
            Vector3f p, d;
            ColorRGBA32 c;
            if (placementMode == kPlacementVertex)
            {
                // Each vertex counts alike whatever the area around it, so finely divided parts of
                // a mesh emit more.
                const ShapeMeshVertex& vertex = vertices[g.Get() % uint32_t(vertices.size())];
                p = vertex.position;
                d = vertex.normal;
                c = vertex.color;
            }
            else if (placementMode == kPlacementEdge || placementMode == kPlacementTriangle)
                SampleMeshSurface(vertices.data(), triangles.data(), triangles.size(), totalArea, g, placementMode == kPlacementEdge, p, d, c);
            else
                return;
            ApplyShapePoint(emission, scale, particles, i, p, d, g, randomDirection);
            // Multiplies into the colour the particle already has; a white vertex leaves it
            // unchanged.
            particles.color[i] = TintColor(particles.color[i], c);
        }
        return;
    }

    for (size_t i = fromIndex; i < count; ++i)
    {
        Vector3f p, d;
        // A copy for this particle, which the cone base cases clear once they have applied the
        // setting themselves.
        bool flag = randomDirection;
        switch (type)
        {
            case kShapeSphere:
            case kShapeSphereSurface:
            case kShapeHemisphere:
            case kShapeHemisphereSurface:
            {
                p = SpherePoint(g, type == kShapeSphere || type == kShapeHemisphere) * R;
                // Folding the lower half up keeps the spread even and needs no further draw.
                if (type == kShapeHemisphere || type == kShapeHemisphereSurface)
                    p.z = std::fabs(p.z);
                d = p;
                break;
            }
            // The tilt follows the distance from the centre: straight along z in the middle, the
            // full angle at the rim. At 25 degrees, a rhoD of 0.5 leans about 13 degrees. With
            // randomDirection a second disc point sets the tilt, independent of the start point
            // but still inside the cone.
            case kShapeConeBase:
            {
                const float phi = DrawAngle(g, kTwoPi);
                const float rho = DrawRootRadius(g);
                float phiD = phi, rhoD = rho;
                if (randomDirection)
                {
                    phiD = DrawAngle(g, kTwoPi);
                    rhoD = DrawRootRadius(g);
                }
                p = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (R * rho);
                d = Vector3f(sa * rhoD * std::cos(phiD), sa * rhoD * std::sin(phiD), ca);
                // Left set, it would let ApplyShapePoint replace d with a direction from the whole
                // sphere.
                flag = false;
                break;
            }
            case kShapeBox:
            {
                // Separate statements fix the order of the three draws; as constructor arguments
                // their order would be unspecified.
                const float x = DrawCentered(g, boxX * 0.5f);
                const float y = DrawCentered(g, boxY * 0.5f);
                const float z = DrawCentered(g, boxZ * 0.5f);
                p = Vector3f(x, y, z);
                d = Vector3f(0.0f, 0.0f, 1.0f);
                break;
            }
            case kShapeConeBaseRim:
            {
                float c, sn;
                UnitCircle(DrawAngle(g, kTwoPi), c, sn);
                float cd = c, sd = sn;
                if (randomDirection)
                {
                    // The start stays on the rim, but the tilt now comes from anywhere in the
                    // disc.
                    const float phiD = DrawAngle(g, kTwoPi);
                    const float rhoD = DrawRootRadius(g);
                    cd = rhoD * std::cos(phiD);
                    sd = rhoD * std::sin(phiD);
                }
                p = Vector3f(c, sn, 0.0f) * R;
                d = Vector3f(sa * cd, sa * sd, ca);
                flag = false;
                break;
            }
            case kShapeConeVolume:
            {
                const float phi = DrawAngle(g, kTwoPi);
                const float rho = DrawRootRadius(g);
                const float h = length * g.GetFloat();
                d = Vector3f(sa * rho * std::cos(phi), sa * rho * std::sin(phi), ca);
                // h is measured along the slanted direction, not along z. Inside the rim d is
                // shorter than 1, so it is normalised before h scales it.
                p = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (R * rho) + NormalizeSafe(d) * h;
                break;
            }
            case kShapeConeSurface:
            {
                float c, sn;
                UnitCircle(DrawAngle(g, kTwoPi), c, sn);
                const float h = length * g.GetFloat();
                d = Vector3f(sa * c, sa * sn, ca);
                p = Vector3f(c, sn, 0.0f) * R + NormalizeSafe(d) * h;
                break;
            }
            case kShapeDisc:
            {
                const float phi = DrawAngle(g, arc * kTwoPi / 360.0f);
                const float u = g.GetFloat();
                // The tiny inner radius keeps p from being zero, as d is taken from it. The radius
                // is linear in u, so particles gather towards the centre.
                const float r = 0.00001f * u + R * (1.0f - u);
                p = Vector3f(r * std::cos(phi), r * std::sin(phi), 0.0f);
                d = p;
                break;
            }
            case kShapeDiscRim:
            {
                const float phi = DrawAngle(g, arc * kTwoPi / 360.0f);
                p = Vector3f(R * std::cos(phi), R * std::sin(phi), 0.0f);
                d = p;
                break;
            }
            case kShapeLine:
                // R is half the line's length: radius 1 spans -1 to 1 on x.
                p = Vector3f(DrawCentered(g, R), 0.0f, 0.0f);
                d = Vector3f(0.0f, 1.0f, 0.0f);
                break;
            default:
                return;
        }
        ApplyShapePoint(emission, scale, particles, i, p, d, g, flag);
    }
}

// Builds a box of start points and a box of directions, then sweeps the first along the second by
// a and b. The result is in the shape's own space, as no emission matrix is applied. A sphere of
// radius 1 with a = 0 and b = 10 gives -11 to 11 on each axis.
void ShapeModule::CalculateProceduralBounds(const Vector3f& scale, float a, float b, Vector3f& outMin, Vector3f& outMax) const
{
    const float R = radius;
    const float alpha = angle * kTwoPi / 360.0f;
    const float sa = std::sin(alpha), ca = std::cos(alpha);
    Vector3f pMin(0.0f, 0.0f, 0.0f), pMax(0.0f, 0.0f, 0.0f);
    switch (type)
    {
        case kShapeSphere:
        case kShapeSphereSurface:
            pMin = Vector3f(-R, -R, -R);
            pMax = Vector3f(R, R, R);
            break;
        case kShapeHemisphere:
        case kShapeHemisphereSurface:
            pMin = Vector3f(-R, -R, 0.0f);
            pMax = Vector3f(R, R, R);
            break;
        case kShapeConeBase:
        case kShapeConeBaseRim:
            pMin = Vector3f(-R, -R, 0.0f);
            pMax = Vector3f(R, R, 0.0f);
            break;
        case kShapeBox:
            pMax = Vector3f(boxX, boxY, boxZ) * 0.5f;
            pMin = -pMax;
            break;
        case kShapeMesh:
            // Without a usable mesh the box stays a point at the origin.
            if (cachedMesh != nullptr && cachedMesh->GetSubMeshCount() > 0)
            {
                const AABB& box = cachedMesh->GetSubMesh(0).localAABB;
                pMin = box.GetMin();
                pMax = box.GetMax();
            }
            break;
        case kShapeConeVolume:
        case kShapeConeSurface:
        {
            const float reach = R + length * sa;
            pMin = Vector3f(-reach, -reach, 0.0f);
            pMax = Vector3f(reach, reach, length * ca);
            break;
        }
        case kShapeDisc:
        case kShapeDiscRim:
            // The arc is ignored, since the full disc's box contains any part of it; 0.1 gives the
            // flat shape some thickness.
            pMin = Vector3f(-R, -R, -0.1f);
            pMax = Vector3f(R, R, 0.1f);
            break;
        default:
            pMin = Vector3f(-R, -0.1f, -0.1f);
            pMax = Vector3f(R, 0.1f, 0.1f);
            break;
    }
    pMin = Vector3f(pMin.x * scale.x, pMin.y * scale.y, pMin.z * scale.z);
    pMax = Vector3f(pMax.x * scale.x, pMax.y * scale.y, pMax.z * scale.z);

    const bool cone = type == kShapeConeBase || type == kShapeConeBaseRim || type == kShapeConeVolume || type == kShapeConeSurface;
    // This cube holds any unit direction; the cases below narrow it where the shape allows less.
    Vector3f dMin(-1.0f, -1.0f, -1.0f), dMax(1.0f, 1.0f, 1.0f);
    if (randomDirection)
    {
        // Cone bases stay inside their cone even with random directions, because Start clears the
        // flag for them.
        if (type == kShapeConeBase || type == kShapeConeBaseRim)
        {
            dMin = Vector3f(-sa, -sa, 0.0f);
            dMax = Vector3f(sa, sa, 1.0f);
        }
        else
        {
            a = std::fabs(a);
            b = std::fabs(b);
        }
    }
    else if (type == kShapeHemisphere || type == kShapeHemisphereSurface)
        dMin.z = 0.0f;
    else if (cone)
    {
        // Normalising d cannot tilt it past the full angle, so x and y stay within sa, while z
        // reaches 1 at the centre.
        dMin = Vector3f(-sa, -sa, 0.0f);
        dMax = Vector3f(sa, sa, 1.0f);
    }
    else if (type == kShapeBox)
    {
        dMin = Vector3f(0.0f, 0.0f, 0.0f);
        dMax = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (type == kShapeLine)
    {
        dMin = Vector3f(0.0f, 0.0f, 0.0f);
        dMax = Vector3f(0.0f, 1.0f, 0.0f);
    }

    outMin = pMin;
    outMax = pMax;
    // On each axis p + d * s is extreme at the ends of its ranges, so trying the ends covers what
    // lies between.
    for (float s : { a, b })
    {
        for (const Vector3f& d : { dMin, dMax })
        {
            WidenMinMax(outMin, outMax, pMin + d * s);
            WidenMinMax(outMin, outMax, pMax + d * s);
        }
    }
}
