/*
 * Turns a level's meshes into realtime GI data by testing rays against a flat list of world-space
 * triangles. GenerateGIData validates the systems, collects the triangles, picks one surface
 * sample per output texel, then traces from the samples and the probes and serialises the results
 * into an in-memory map of files. Rays that escape become sky visibility; rays that land on a
 * system become form factors pointing at the sample they hit. WriteGIFiles and FillGISceneMapping
 * then consume that output, and the mapping needs the same input that produced it, because both
 * are matched by system index.
 */
#include "tools/DataWriter/GIDataGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitFormats.h"
#include "Platform/GIKit/GIKitMemoryStream.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/GI/GIFiles.h"

namespace
{
    // Texels along one edge of a cube face, so there are 6 * 8 * 8 = 384 rays. The value is also
    // written beside the visibility bytes, whose layout depends on it.
    const int32_t kRayResolution = 8;
    // Used twice: as the lift of a sample's ray origin off its surface, and as the shortest
    // distance that counts as a hit. Together they keep a surface from shadowing itself.
    const float kRayOffset = 1e-3f;

    struct WorldTriangle
    {
        Vector3f a, b, c;
        // The system and sample grid the triangle's surface maps to, or -1 for an occluder.
        int32_t system = -1;
        // Index into the system's renderers, valid only when system is not negative. The UVs below
        // are likewise filled only for system triangles.
        int32_t renderer = -1;
        Vector2f uvA, uvB, uvC;
    };

    struct Sample
    {
        Vector3f position;
        Vector3f normal;
        // Stays -1 when no triangle of the system has a usable UV area; the texel then gets no
        // material.
        int32_t renderer = -1;
    };

    // The hash depends on names alone, not on geometry, so it survives a change of the meshes.
    // Systems of one scene need distinct names: equal names give equal hashes, and the later
    // system's files would replace the earlier one's in the map.
    Hash128 NameHash(const std::string& scene, const std::string& name, const char* kind)
    {
        Hash128 hash;
        const std::string text = scene + "/" + name + "/" + kind;
        Hash128Append(text.data(), text.size(), hash);
        return hash;
    }

    Enlighten::GeoGuid ToGuid(const Hash128& hash) { return Enlighten::GeoGuid{ hash.m_First, hash.m_Second }; }

    // The fixed rays: the directions and solid angles of a cube's texels, faces +X, -X, +Y, -Y, +Z, -Z,
    // in the order of the kit's environment buffer.
    void CubeDirections(std::vector<Vector3f>& directions, std::vector<float>& solidAngles)
    {
        const int32_t r = kRayResolution;
        for (int face = 0; face < 6; ++face)
            for (int row = 0; row < r; ++row)
                for (int column = 0; column < r; ++column)
                {
                    // Texel centres on a face spanning -1 to 1: with 8 columns, column 0 gives 0.5
                    // / 8 * 2 - 1 = -0.875 and column 7 gives 0.875.
                    const float u = (column + 0.5f) / r * 2.0f - 1.0f;
                    const float v = (row + 0.5f) / r * 2.0f - 1.0f;
                    Vector3f d;
                    switch (face)
                    {
                        case 0: d = Vector3f(1, -v, -u); break;
                        case 1: d = Vector3f(-1, -v, u); break;
                        case 2: d = Vector3f(u, 1, v); break;
                        case 3: d = Vector3f(u, -1, -v); break;
                        case 4: d = Vector3f(u, -v, 1); break;
                        default: d = Vector3f(-u, -v, -1); break;
                    }
                    const float lengthSquared = Dot(d, d);
                    directions.push_back(d / std::sqrt(lengthSquared));
                    // The texel's area on a face of side 2, divided by the cube of its distance:
                    // two powers for the falloff, one for the slant. The texel area is 4 / 64 =
                    // 0.0625, so a texel next to the face centre (u = v = 0.125) gets about 0.0597
                    // and a corner texel (0.875, 0.875) about 0.0155. The 384 values add up to
                    // roughly 4 pi.
                    solidAngles.push_back((4.0f / float(r * r)) / (lengthSquared * std::sqrt(lengthSquared)));
                }
    }

    // Möller–Trumbore; the distance along the ray or a negative value.
    float Intersect(const Vector3f& origin, const Vector3f& direction, const WorldTriangle& t, float& u, float& v)
    {
        const Vector3f e1 = t.b - t.a, e2 = t.c - t.a;
        const Vector3f p = Cross(direction, e2);
        const float det = Dot(e1, p);
        // A ray parallel to the plane, or a triangle without area, has no usable inverse. Taking
        // the absolute value lets triangles block from both sides, whatever their winding.
        if (std::fabs(det) < 1e-9f)
            return -1.0f;
        const float inv = 1.0f / det;
        const Vector3f s = origin - t.a;
        // u is the weight of corner b and v that of corner c, leaving 1 - u - v for a. hitSample
        // interpolates the UVs in that order.
        u = Dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f)
            return -1.0f;
        const Vector3f q = Cross(s, e1);
        v = Dot(direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f)
            return -1.0f;
        const float distance = Dot(e2, q) * inv;
        // The directions passed in have unit length, so this is a world distance.
        return distance > kRayOffset ? distance : -1.0f;
    }

    // Barycentric coordinates of p in the UV triangle; false when it lies outside by more than the
    // tolerance.
    bool UVBarycentric(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c, float tolerance, float w[3])
    {
        // Twice the signed area of the UV triangle. The weights are divided by the signed value,
        // so mirrored charts work as well; a triangle with almost no area is refused before the
        // division.
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::fabs(d) < 1e-12f)
            return false;
        w[0] = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        w[1] = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        w[2] = 1.0f - w[0] - w[1];
        return w[0] >= -tolerance && w[1] >= -tolerance && w[2] >= -tolerance;
    }

    // Scale and offset place the UV in the output's 0..1 range, and the size turns it into texels.
    // With st = (0.5, 0.5, 0.5, 0) and a 16 x 16 output, uv (0.5, 0.5) lands on (12, 4).
    Vector2f ToOutput(const Vector2f& uv, const Vector4f& st, int32_t width, int32_t height)
    {
        return Vector2f((uv.x * st.x + st.z) * float(width), (uv.y * st.y + st.w) * float(height));
    }

    // Later code indexes positions, normals and UVs with the mesh's indices and no further bounds
    // checks, so this has to pass first. A mesh with no vertices and no indices passes and adds no
    // triangles.
    bool MeshIsSound(const LightmapBakeMesh& mesh)
    {
        if (mesh.positions.size() != mesh.normals.size() || mesh.positions.size() != mesh.uv2.size() || mesh.indices.size() % 3 != 0)
            return false;
        for (uint32_t index : mesh.indices)
            if (index >= mesh.positions.size())
                return false;
        return true;
    }

    // Runs the given writer on a memory stream and returns the bytes it collected, so each kit
    // format can end up in the output map.
    template<class Write>
    std::vector<uint8_t> Bytes(Write write)
    {
        Geo::MemoryStream stream;
        write(stream);
        return stream.GetBytes();
    }

    // Appends the four bytes in the machine's own byte order.
    void PutI32(std::vector<uint8_t>& out, int32_t value)
    {
        const size_t at = out.size();
        out.resize(at + 4);
        std::memcpy(out.data() + at, &value, 4);
    }
}

bool GenerateGIData(const GIGeneratorInput& input, GIGeneratorOutput& output)
{
    using namespace Enlighten;
    // Cleared before validation, so a false return leaves an empty output and not the results of
    // an earlier call.
    output = GIGeneratorOutput();
    std::vector<WorldTriangle> triangles;
    for (size_t s = 0; s < input.systems.size(); ++s)
    {
        const GIGeneratorSystem& system = input.systems[s];
        // rendererST is read by renderer index below, hence the matching sizes. The rectangle may
        // touch the atlas border: in an atlas of 32, a width of 16 fits at offset 16 but not at
        // 17.
        if (system.renderers.empty() || system.rendererST.size() != system.renderers.size() || system.width < 1 || system.height < 1
            || system.width > int32_t(kMaxOutputSize) || system.height > int32_t(kMaxOutputSize) || system.atlasOffsetX < 0
            || system.atlasOffsetY < 0 || system.atlasOffsetX + system.width > input.atlasSize || system.atlasOffsetY + system.height > input.atlasSize)
        {
            ErrorString(Format("The GI system \"%s\" cannot be generated: no renderers, or a size or rectangle outside its atlas", system.name.c_str()));
            return false;
        }
        for (size_t r = 0; r < system.renderers.size(); ++r)
        {
            const LightmapBakeMesh& mesh = system.renderers[r].mesh;
            if (!MeshIsSound(mesh))
            {
                ErrorString(Format("The GI system \"%s\" cannot be generated: a renderer's mesh arrays disagree", system.name.c_str()));
                return false;
            }
            // Triangles of every system go into one list, so a ray leaving one system can hit
            // another. The system and renderer indices stored with each lead back to the right
            // texel grid.
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            {
                WorldTriangle t;
                t.a = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i]]);
                t.b = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i + 1]]);
                t.c = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i + 2]]);
                t.system = int32_t(s);
                t.renderer = int32_t(r);
                t.uvA = mesh.uv2[mesh.indices[i]];
                t.uvB = mesh.uv2[mesh.indices[i + 1]];
                t.uvC = mesh.uv2[mesh.indices[i + 2]];
                triangles.push_back(t);
            }
        }
    }
    for (const LightmapBakeMesh& mesh : input.occluders)
    {
        // An occluder with inconsistent arrays is left out and generation goes on, whereas a
        // system's mesh in that state ends it.
        if (!MeshIsSound(mesh))
            continue;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            WorldTriangle t;
            t.a = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i]]);
            t.b = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i + 1]]);
            t.c = mesh.localToWorld.MultiplyPoint3(mesh.positions[mesh.indices[i + 2]]);
            // system keeps its default of -1, which marks the triangle as one that stops rays
            // without giving light back.
            triangles.push_back(t);
        }
    }

    // Samples: one per output texel, on the triangle whose UV rectangle holds the texel centre, or
    // the nearest one (clamped), so texels between charts still carry light.
    std::vector<std::vector<Sample>> samples(input.systems.size());
    for (size_t s = 0; s < input.systems.size(); ++s)
    {
        const GIGeneratorSystem& system = input.systems[s];
        samples[s].resize(size_t(system.width) * size_t(system.height));
        for (int32_t y = 0; y < system.height; ++y)
            for (int32_t x = 0; x < system.width; ++x)
            {
                const Vector2f centre(x + 0.5f, y + 0.5f);
                Sample best;
                // Smallest distance outside a triangle found so far for this texel; 0 means the
                // centre lies inside one.
                float bestOutside = 1e30f;
                for (size_t r = 0; r < system.renderers.size(); ++r)
                {
                    const LightmapBakeMesh& mesh = system.renderers[r].mesh;
                    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                    {
                        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
                        float w[3];
                        // The huge tolerance accepts practically any position, so a false result
                        // here stands for a UV triangle without area. Choosing the nearest
                        // triangle is left to the comparison below.
                        if (!UVBarycentric(centre, ToOutput(mesh.uv2[ia], system.rendererST[r], system.width, system.height),
                                ToOutput(mesh.uv2[ib], system.rendererST[r], system.width, system.height),
                                ToOutput(mesh.uv2[ic], system.rendererST[r], system.width, system.height), 1e30f, w))
                            continue;
                        // How far the most negative weight falls below zero, measured in the
                        // triangle's own barycentric units and not in texels. Weights (1.2, -0.3,
                        // 0.1) give 0.3; a centre inside gives 0.
                        const float outside = std::max(0.0f, -std::min(w[0], std::min(w[1], w[2])));
                        // On a tie the earlier triangle stays, so overlapping charts resolve by
                        // renderer order and then index order.
                        if (outside >= bestOutside)
                            continue;
                        bestOutside = outside;
                        // Clamping moves an outside centre onto the triangle. The weights added up
                        // to 1 before, so their sum can't drop below that and the division holds:
                        // (1.2, -0.3, 0.1) becomes (1.2, 0, 0.1) / 1.3, about (0.92, 0, 0.08).
                        for (float& v : w)
                            v = std::max(v, 0.0f);
                        const float sum = w[0] + w[1] + w[2];
                        for (float& v : w)
                            v /= sum;
                        const Vector3f p = mesh.positions[ia] * w[0] + mesh.positions[ib] * w[1] + mesh.positions[ic] * w[2];
                        const Vector3f n = mesh.normals[ia] * w[0] + mesh.normals[ib] * w[1] + mesh.normals[ic] * w[2];
                        best.position = mesh.localToWorld.MultiplyPoint3(p);
                        const Vector3f worldNormal = mesh.localToWorld.MultiplyVector3(n);
                        const float length = Magnitude(worldNormal);
                        // Opposing vertex normals can cancel out; world up then stands in, which
                        // avoids a division by zero.
                        best.normal = length > 0.0f ? worldNormal / length : Vector3f(0.0f, 1.0f, 0.0f);
                        best.renderer = int32_t(r);
                    }
                }
                // Row by row, the same index hitSample computes, so a form factor's source index
                // names an entry of this array.
                samples[s][size_t(y) * system.width + x] = best;
            }
    }

    std::vector<Vector3f> directions;
    std::vector<float> solidAngles;
    CubeDirections(directions, solidAngles);
    const size_t cubeTexels = directions.size();

    // Which sample a hit on a system triangle lands on.
    auto hitSample = [&](const WorldTriangle& t, float u, float v) -> int32_t {
        // Only for triangles that belong to a system: an occluder's -1 would index out of range,
        // so both callers test t.system first.
        const GIGeneratorSystem& system = input.systems[size_t(t.system)];
        const Vector4f& st = system.rendererST[size_t(t.renderer)];
        const Vector2f uv = t.uvA * (1.0f - u - v) + t.uvB * u + t.uvC * v;
        const Vector2f texel = ToOutput(uv, st, system.width, system.height);
        // A UV on the far edge maps one past the last texel: u = 1 across a full width of 16 gives
        // 16, clamped to 15.
        const int32_t x = std::clamp(int32_t(std::floor(texel.x)), 0, system.width - 1);
        const int32_t y = std::clamp(int32_t(std::floor(texel.y)), 0, system.height - 1);
        return y * system.width + x;
    };
    // Traces one ray; the nearest triangle hit or -1.
    auto trace = [&](const Vector3f& origin, const Vector3f& direction, float& u, float& v) -> int32_t {
        // A linear search over the whole triangle list, so the cost grows with rays times
        // triangles. u and v are written only when something is hit, and of two equal distances
        // the lower index wins, which keeps results repeatable.
        int32_t nearest = -1;
        float nearestDistance = 1e30f;
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            float tu = 0.0f, tv = 0.0f;
            const float distance = Intersect(origin, direction, triangles[i], tu, tv);
            if (distance > 0.0f && distance < nearestDistance)
            {
                nearestDistance = distance;
                nearest = int32_t(i);
                u = tu;
                v = tv;
            }
        }
        return nearest;
    };

    // The hashes are all made before the tracing loop, because a system can depend on one that
    // comes later in the list.
    output.atlasHash = NameHash(input.sceneName, "atlas", "atlas");
    for (const GIGeneratorSystem& system : input.systems)
    {
        output.inputSystemHashes.push_back(NameHash(input.sceneName, system.name, "input"));
        output.radiositySystemHashes.push_back(NameHash(input.sceneName, system.name, "radiosity"));
    }

    for (size_t s = 0; s < input.systems.size(); ++s)
    {
        const GIGeneratorSystem& system = input.systems[s];
        const uint32_t count = uint32_t(samples[s].size());
        std::vector<InputSample> inputSamples(count);
        // One byte per sample and ray, 255 where the ray reaches the sky. The initial 0 stands
        // both for a blocked ray and for a direction behind the surface.
        std::vector<uint8_t> visibility(size_t(count) * cubeTexels, 0);
        // Dependencies: this system first, then the others in order.
        std::vector<GeoGuid> dependencies(1, ToGuid(output.inputSystemHashes[s]));
        // Maps a system's index to its place in the dependency list, -1 until a ray first hits it.
        // Places follow the order of first hits: if system 2 hits system 0 before system 1, its
        // list is 2, 0, 1 and dependencyOf[0] is 1.
        std::vector<int32_t> dependencyOf(input.systems.size(), -1);
        dependencyOf[s] = 0;
        std::vector<FormFactor> factors;
        for (uint32_t i = 0; i < count; ++i)
        {
            const Sample& sample = samples[s][i];
            InputSample& out = inputSamples[i];
            out.x = uint16_t(i % uint32_t(system.width));
            out.y = uint16_t(i / uint32_t(system.width));
            out.position[0] = sample.position.x;
            out.position[1] = sample.position.y;
            out.position[2] = sample.position.z;
            out.normal[0] = sample.normal.x;
            out.normal[1] = sample.normal.y;
            out.normal[2] = sample.normal.z;
            // Keyed by dependency and source sample, so several rays landing on one texel merge
            // into a single factor. The ordered map also fixes the order in which the factors are
            // written.
            std::map<std::pair<int32_t, int32_t>, float> weights;
            const Vector3f origin = sample.position + sample.normal * kRayOffset;
            for (size_t d = 0; d < cubeTexels; ++d)
            {
                const float cosine = Dot(sample.normal, directions[d]);
                // Directions level with or behind the surface can't light it, so no ray is spent
                // on them.
                if (cosine <= 0.0f)
                    continue;
                float u = 0.0f, v = 0.0f;
                const int32_t hit = trace(origin, directions[d], u, v);
                if (hit < 0)
                {
                    visibility[size_t(i) * cubeTexels + d] = 255;
                    continue;
                }
                const WorldTriangle& t = triangles[size_t(hit)];
                // An occluder hides the sky, leaving visibility at 0, and adds no factor.
                if (t.system < 0)
                    continue;
                if (dependencyOf[size_t(t.system)] < 0)
                {
                    dependencyOf[size_t(t.system)] = int32_t(dependencies.size());
                    dependencies.push_back(ToGuid(output.inputSystemHashes[size_t(t.system)]));
                }
                // Cosine times solid angle, without a division by pi: a sample whose whole
                // hemisphere hits system surfaces collects about pi in total.
                weights[std::make_pair(dependencyOf[size_t(t.system)], hitSample(t, u, v))] += cosine * solidAngles[d];
            }
            for (const auto& entry : weights)
                factors.push_back(FormFactor{ i, uint16_t(entry.first.first), 0, uint32_t(entry.first.second), entry.second });
        }
        // Two identities are in play: files are named by the radiosity hash, while the guid inside
        // them, and the one other systems list as a dependency, comes from the input hash.
        const Hash128& dataHash = output.radiositySystemHashes[s];
        const GeoGuid guid = ToGuid(output.inputSystemHashes[s]);
        // The structures from here on hold raw pointers into the local vectors, so those must not
        // grow or go away until the Bytes calls below have run.
        InputWorkspace workspace = { guid, 5, uint32_t(system.width), uint32_t(system.height), count, inputSamples.data() };
        VisibilityData vis = { guid, count, uint32_t(kRayResolution), visibility.data() };
        RadSystemCore core = { guid, 5, count, uint32_t(system.width), uint32_t(system.height), uint32_t(system.width), uint32_t(system.height),
            uint32_t(dependencies.size()), dependencies.data(), uint32_t(factors.size()), factors.data() };
        std::vector<GeoGuid> materials;
        for (const GIGeneratorRenderer& renderer : system.renderers)
            materials.push_back(ToGuid(renderer.instanceHash));
        // Entries index the materials list, which has one item per renderer in the same order.
        // 0xFFFF marks a texel without a renderer.
        std::vector<uint16_t> texelMaterials(count, 0xFFFF);
        for (uint32_t i = 0; i < count; ++i)
            if (samples[s][i].renderer >= 0)
                texelMaterials[i] = uint16_t(samples[s][i].renderer);
        AlbedoWorkspaceMaterialData albedo = { guid, uint32_t(system.width), uint32_t(system.height), uint32_t(materials.size()), materials.data(),
            texelMaterials.data() };
        output.files[BuildGIFileName(dataHash, "iws.neo")] = Bytes([&](Geo::IGeoStream& s2) { WriteInputWorkspaceToStream(workspace, s2); });
        output.files[BuildGIFileName(dataHash, "vis")] = Bytes([&](Geo::IGeoStream& s2) { WriteVisibilityDataToStream(vis, s2); });
        output.files[BuildGIFileName(dataHash, "rsc.neo")] = Bytes([&](Geo::IGeoStream& s2) { WriteRadSystemCoreToStream(core, s2); });
        output.files[BuildGIFileName(dataHash, "taw")] = Bytes([&](Geo::IGeoStream& s2) { WriteAlbedoWorkspaceToStream(albedo, s2); });
        // "rnt": each texel's normal packed as 8-bit (n + 1) / 2; "ecm": each texel's sample index.
        std::vector<uint8_t> rnt, ecm;
        // Both images begin with width and height, followed by one 32-bit value per texel.
        PutI32(rnt, system.width);
        PutI32(rnt, system.height);
        PutI32(ecm, system.width);
        PutI32(ecm, system.height);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Vector3f& n = samples[s][i].normal;
            // The added 0.5 rounds to the nearest step, with x in the lowest byte and 255 in the
            // highest. The normal (0, 1, 0) gives 128, 255, 128 and packs to 0xFF80FF80.
            const uint32_t packed = uint32_t((n.x * 0.5f + 0.5f) * 255.0f + 0.5f) | (uint32_t((n.y * 0.5f + 0.5f) * 255.0f + 0.5f) << 8)
                | (uint32_t((n.z * 0.5f + 0.5f) * 255.0f + 0.5f) << 16) | (255u << 24);
            PutI32(rnt, int32_t(packed));
            // Samples are stored one per texel in the same order, so a texel's sample index equals
            // its own position.
            PutI32(ecm, int32_t(i));
        }
        output.files[BuildGIFileName(dataHash, "rnt")] = rnt;
        output.files[BuildGIFileName(dataHash, "ecm")] = ecm;
    }

    // Without probes no probe file is made and probeSetHash keeps its default value.
    if (!input.probePositions.empty())
    {
        output.probeSetHash = NameHash(input.sceneName, "probes", "probeset");
        const uint32_t count = uint32_t(input.probePositions.size());
        std::vector<float> positions;
        std::vector<uint8_t> visibility(size_t(count) * cubeTexels, 0);
        std::vector<GeoGuid> dependencies;
        // Every system is listed in index order, whether or not a ray reaches it, so t.system
        // serves directly as the dependency index below and no remapping is needed.
        for (const Hash128& hash : output.inputSystemHashes)
            dependencies.push_back(ToGuid(hash));
        std::vector<ProbeFormFactor> factors;
        for (uint32_t p = 0; p < count; ++p)
        {
            const Vector3f& position = input.probePositions[p];
            positions.insert(positions.end(), { position.x, position.y, position.z });
            std::map<std::pair<int32_t, int32_t>, std::pair<float, Vector3f>> weights;
            // A probe has no surface, so the full sphere is traced from its exact position, with
            // neither a cosine nor an offset.
            for (size_t d = 0; d < cubeTexels; ++d)
            {
                float u = 0.0f, v = 0.0f;
                const int32_t hit = trace(position, directions[d], u, v);
                if (hit < 0)
                {
                    visibility[size_t(p) * cubeTexels + d] = 255;
                    continue;
                }
                const WorldTriangle& t = triangles[size_t(hit)];
                if (t.system < 0)
                    continue;
                std::pair<float, Vector3f>& w = weights[std::make_pair(t.system, hitSample(t, u, v))];
                w.first += solidAngles[d];
                // Adding up directions weighted by solid angle gives, once normalised, the mean
                // direction from the probe towards that texel.
                w.second = w.second + directions[d] * solidAngles[d];
            }
            for (const auto& entry : weights)
            {
                const float length = Magnitude(entry.second.second);
                const Vector3f direction = length > 0.0f ? entry.second.second / length : Vector3f(0.0f, 1.0f, 0.0f);
                // The weight is plain solid angle, so a probe fully enclosed by system surfaces
                // collects about 4 pi over its factors.
                factors.push_back(ProbeFormFactor{ p, uint16_t(entry.first.first), 0, uint32_t(entry.first.second), entry.second.first,
                    { direction.x, direction.y, direction.z } });
            }
        }
        // Visibility travels inside the probe core, unlike the systems, which have a file of their
        // own for it. The pointers again refer to local vectors that must outlive the write.
        RadProbeSetCore core = { ToGuid(output.probeSetHash), 5, count, uint32_t(kRayResolution), positions.data(), visibility.data(),
            uint32_t(dependencies.size()), dependencies.data(), uint32_t(factors.size()), factors.data() };
        output.files[BuildGIFileName(output.probeSetHash, "rpc.neo")] = Bytes([&](Geo::IGeoStream& s2) { WriteRadProbeSetCoreToStream(core, s2); });
    }
    return true;
}

bool WriteGIFiles(const GIGeneratorOutput& output, const std::string& folder)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
    {
        ErrorString("The GI data cannot be written before the file system exists");
        return false;
    }
    // Stops at the first failure; files written before it stay on disk.
    for (const auto& entry : output.files)
    {
        const std::string path = AppendPathName(folder, entry.first);
        const std::string parent = DeleteLastPathNameComponent(path);
        if (!fileSystem->CreateDirectories(parent.c_str()) || !fileSystem->WriteFile(entry.second.data(), entry.second.size(), path.c_str()))
        {
            ErrorString(Format("The GI file \"%s\" could not be written: %s", path.c_str(), fileSystem->GetLastErrorText().c_str()));
            return false;
        }
    }
    return true;
}

void FillGISceneMapping(const GIGeneratorInput& input, const GIGeneratorOutput& output, EnlightenSceneMapping& mapping)
{
    mapping.Clear();
    std::vector<EnlightenRendererInformation>& renderers = mapping.EditRenderers();
    std::vector<EnlightenSystemInformation>& systems = mapping.EditSystems();
    // Hashes are read by system index, so the output must come from a successful GenerateGIData
    // call on this same input.
    for (size_t s = 0; s < input.systems.size(); ++s)
    {
        const GIGeneratorSystem& system = input.systems[s];
        EnlightenSystemInformation info;
        // Taken before this system's renderers are appended, so it marks the start of their run in
        // the shared list. Systems with 2 and 3 renderers get index 0, size 2 and index 2, size 3.
        info.rendererIndex = uint32_t(renderers.size());
        info.rendererSize = uint32_t(system.renderers.size());
        info.atlasIndex = 0;
        info.atlasOffsetX = system.atlasOffsetX;
        info.atlasOffsetY = system.atlasOffsetY;
        info.inputSystemHash = output.inputSystemHashes[s];
        info.radiositySystemHash = output.radiositySystemHashes[s];
        systems.push_back(info);
        for (size_t r = 0; r < system.renderers.size(); ++r)
        {
            EnlightenRendererInformation entry;
            entry.renderer = PPtr<Object>(system.renderers[r].rendererInstanceID);
            entry.dynamicLightmapSTInSystem = system.rendererST[r];
            entry.systemId = int32_t(s);
            entry.instanceHash = system.renderers[r].instanceHash;
            renderers.push_back(entry);
        }
    }
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = input.atlasSize;
    atlas.atlasHash = output.atlasHash;
    atlas.firstSystemId = 0;
    // A level without systems gets no atlas entry, since firstSystemId would refer to nothing.
    if (!systems.empty())
        mapping.EditSystemAtlases().push_back(atlas);
    // Comes last, once the renderer list is complete, so the lookup is built over the final
    // entries.
    mapping.RebuildRendererLookup();
}
