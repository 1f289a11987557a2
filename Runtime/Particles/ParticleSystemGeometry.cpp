// Quads from particles: the draw's parameter block, the four writers, the sort, and the draw of a
// renderer's particles (its own system's, or a combined buffer with its renderer-less descendants).
#include "Runtime/Particles/ParticleSystemGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Particles/ParticleMeshGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Vertex/VertexFormat.h"

namespace
{
    // Turns particle buffers into world-space quads. RenderParticles gathers the systems to draw
    // and, if there is more than one, copies them into one world-space buffer. It then sorts the
    // particles, has the systems fill colours, sizes and sheet places, and builds the parameter
    // block that the rest of the draw reads. From there the particles go to the mesh draw, to the
    // caller's memory or to the device's dynamic chunks, with WriteParticleQuads picking the
    // writer by render mode. Render data is indexed like the buffer, so a sort that runs after the
    // data is filled must move both together.
    constexpr float kHalfPi = 1.57079633f;
    constexpr float kQuarterPi = 0.785398f;
    // The distance key's ceiling: -2^-23, so every key is negative and its bits order by magnitude.
    constexpr float kMaxDistanceKey = -1.1920929e-7f;

    // Top left, top right, bottom right, bottom left, with v = 1 at the top. FrameCorners and the
    // writers keep this order, so index k means the same corner in all of them.
    const Vector2f kCornerUV[4] = { Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 0.0f) };

    struct SheetCorners
    {
        Vector2f uv0[4];
        Vector2f uv1[4];
        float blend;
    };

    // Frames count from the top left, row by row, while v grows upward, so the row is subtracted
    // from 1. With 4 x 2 tiles, frame 5 is row 1, column 1: u runs from 0.25 to 0.5 and v from 0.5
    // down to 0. The frame must be below the tile count, or the corners leave the sheet.
    void FrameCorners(const ParticleDrawParams& params, uint32_t frame, Vector2f out[4])
    {
        const uint32_t tilesX = uint32_t(params.tilesX);
        const uint32_t row = frame / tilesX;
        const uint32_t column = frame - row * tilesX;
        const float uLeft = float(column) * params.invTilesX;
        const float uRight = uLeft + params.invTilesX;
        const float vTop = 1.0f - float(row) * params.invTilesY;
        const float vBottom = vTop - params.invTilesY;
        out[0] = Vector2f(uLeft, vTop);
        out[1] = Vector2f(uRight, vTop);
        out[2] = Vector2f(uRight, vBottom);
        out[3] = Vector2f(uLeft, vBottom);
    }

    // Scales the particle's sheet place by the tile count; the whole part picks the frame and the
    // fraction is the blend toward the next. With 8 tiles, a place of 0.3 gives 2.4: frame 2,
    // blend 0.4, and uv1 on frame 3.
    SheetCorners SheetCornersOf(const ParticleDrawParams& params, const ParticleRenderData& data, size_t i)
    {
        SheetCorners corners;
        // data.sheet is empty in this case and must not be indexed. Both uv sets cover the whole
        // texture, and blend 0 keeps the second from counting.
        if (!params.hasSheet)
        {
            std::copy(kCornerUV, kCornerUV + 4, corners.uv0);
            std::copy(kCornerUV, kCornerUV + 4, corners.uv1);
            corners.blend = 0.0f;
            return corners;
        }
        const uint32_t tileCount = uint32_t(params.tilesX) * uint32_t(params.tilesY);
        const float place = params.tiles * data.sheet[i];
        // The comparison is false for a NaN as well as for a negative place, so both become 0
        // before the cast to unsigned, which is undefined for them.
        const float f = place > 0.0f ? std::min(place, params.tiles) : 0.0f;
        // The end of the last row (a place of exactly 1) shows the last frame.
        const uint32_t frame = std::min(uint32_t(f), tileCount - 1);
        corners.blend = std::min(f - float(frame), 1.0f);
        FrameCorners(params, frame, corners.uv0);
        // The next frame of the last one is the first: what a repeating sheet shows, and inside the
        // sheet under clamping too.
        FrameCorners(params, (frame + 1) % tileCount, corners.uv1);
        return corners;
    }

    // The normal mixes an outward part, which follows the corner's offset, with a part shared by
    // the whole draw; normalFactor and normalVector set the balance. The result is not normalised
    // here.
    void WriteCorner(ParticleVertex& vertex, const Vector3f& centre, const Vector3f& offset, const ParticleDrawParams& params, ColorRGBA32 color,
        const SheetCorners& sheet, int corner)
    {
        vertex.position = centre + offset;
        vertex.normal = offset * params.normalFactor + params.normalVector;
        vertex.color = color;
        vertex.uv0 = sheet.uv0[corner];
        vertex.uv1AndBlend = Vector4f(sheet.uv1[corner].x, sheet.uv1[corner].y, sheet.blend, 0.0f);
    }

    // Spans each quad on the camera's world-space right and up axes. The output starts at out
    // whatever first is, so a chunk can be filled from the middle of the buffer.
    void WriteBillboardQuads(ParticleVertex* out, const ParticleDrawParams& params, const ParticleSystemParticles& ps,
        const ParticleRenderData& data, size_t first, size_t end)
    {
        const Vector3f right = params.cameraToWorld.GetAxisX();
        const Vector3f up = params.cameraToWorld.GetAxisY();
        static const float kCorners[4][2] = { { -1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f } };
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f centre = params.system.MultiplyPoint3(ps.position[i]);
            // LimitSize gets the untransformed position because its modelView already contains the
            // system transform; passing centre would apply that transform twice.
            const float h = params.LimitSize(data.sizes[i], ps.position[i]) * 0.5f;
            const float c = std::cos(ps.rotation[i]), s = std::sin(ps.rotation[i]);
            const SheetCorners sheet = SheetCornersOf(params, data, i);
            for (int k = 0; k < 4; ++k)
            {
                const float a = kCorners[k][0], b = kCorners[k][1];
                // Turns the corner clockwise on screen for a positive rotation. At 90 degrees c =
                // 0 and s = 1, so the top left corner (-1, 1) lands on (1, 1), the top right.
                const Vector3f offset = (right * (a * c + b * s) + up * (-a * s + b * c)) * h;
                WriteCorner(out[k], centre, offset, params, data.colors[i], sheet, k);
            }
        }
    }

    // Draws each particle as a strip trailing behind its motion, with the particle at the middle
    // of the leading edge. Direction and width are worked out in view space and taken back to
    // world space; the particle's rotation is not used.
    void WriteStretchedQuads(ParticleVertex* out, const ParticleDrawParams& params, const ParticleSystemRenderer& renderer,
        const ParticleSystemParticles& ps, const ParticleRenderData& data, size_t first, size_t end)
    {
        const Vector3f right = params.cameraToWorld.GetAxisX();
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f centre = params.system.MultiplyPoint3(ps.position[i]);
            const float size = params.LimitSize(data.sizes[i], ps.position[i]);
            const float h = size * 0.5f;
            // Velocity in view space, less a share of the camera's own; cameraVelocity was taken
            // to view space beforehand so that the two can be subtracted.
            const Vector3f d = params.modelView.MultiplyVector3(ps.velocity[i] + ps.animatedVelocity[i]) - params.cameraVelocity * renderer.m_CameraVelocityScale;
            Vector3f tail(0.0f, 0.0f, 0.0f);
            Vector3f width = right * h;
            const float speedSq = SqrMagnitude(d);
            // Below this speed there is no usable direction and the division by speed further down
            // could blow up. The tail then stays zero and the quad collapses to a line without
            // area, so a resting particle does not show.
            if (speedSq > 0.00001f)
            {
                const float speed = std::sqrt(speedSq);
                // Size 0.5 with length scale 2, and speed 3 with velocity scale 0.1, give 1 + 0.3
                // = 1.3.
                const float length = size * renderer.m_LengthScale + speed * renderer.m_VelocityScale;
                const Vector3f viewPosition = params.modelView.MultiplyPoint3(ps.position[i]);
                // The cross product is perpendicular to both the line of sight and the motion;
                // dropping its z keeps the width in the view plane.
                const Vector3f c = Cross(viewPosition, d);
                Vector3f direction(c.x, c.y, 0.0f);
                const float planar = std::sqrt(c.x * c.x + c.y * c.y);
                // Motion straight along the line of sight gives a zero cross product. The
                // direction then stays zero instead of being divided by zero.
                if (planar > 0.0f)
                    direction = direction / planar;
                tail = params.cameraToWorld.MultiplyVector3(d * (-length / speed));
                width = params.cameraToWorld.MultiplyVector3(direction * h);
            }
            const SheetCorners sheet = SheetCornersOf(params, data, i);
            // In the order of kCornerUV this makes u run from the head to the tail and v across
            // the width.
            const Vector3f offsets[4] = { width, width + tail, tail - width, -width };
            for (int k = 0; k < 4; ++k)
                WriteCorner(out[k], centre, offsets[k], params, data.colors[i], sheet, k);
        }
    }

    // Serves both the horizontal and the vertical billboard, which differ just in the axes the
    // parameter block holds. Those are in view space and are brought back to world space once for
    // the whole run.
    void WriteAxisQuads(ParticleVertex* out, const ParticleDrawParams& params, const ParticleSystemParticles& ps, const ParticleRenderData& data,
        size_t first, size_t end)
    {
        const Vector3f aw = params.cameraToWorld.MultiplyVector3(params.axisA);
        const Vector3f bw = params.cameraToWorld.MultiplyVector3(params.axisB);
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f centre = params.system.MultiplyPoint3(ps.position[i]);
            const float h = params.LimitSize(data.sizes[i], ps.position[i]) * 0.5f;
            // The quarter turn puts the corners of an unrotated quad at 45, 135, 225 and 315
            // degrees from A toward B. Each corner lies h from the centre, not h times the square
            // root of 2 as in the billboard writer.
            const float phi = ps.rotation[i] + kQuarterPi;
            const SheetCorners sheet = SheetCornersOf(params, data, i);
            for (int k = 0; k < 4; ++k)
            {
                const float angle = phi + float(k) * kHalfPi;
                const Vector3f offset = (aw * std::cos(angle) + bw * std::sin(angle)) * h;
                WriteCorner(out[k], centre, offset, params, data.colors[i], sheet, k);
            }
        }
    }

    bool SimulatesLocally(const ParticleSystem& system)
    {
        return system.GetReadOnlyState().moveWithTransform;
    }

    // A combined buffer is drawn with T = identity: a local-space system's copies move into world space
    // with its own matrix.
    void MoveCopiesToWorld(const ParticleSystem& system, ParticleSystemParticles& combined, size_t from, size_t to)
    {
        if (!SimulatesLocally(system))
            return;
        const Matrix4x4f& toWorld = system.GetState().localToWorld;
        for (size_t i = from; i < to; ++i)
        {
            // Positions take the translation; velocities and axes are directions and must not.
            combined.position[i] = toWorld.MultiplyPoint3(combined.position[i]);
            combined.velocity[i] = toWorld.MultiplyVector3(combined.velocity[i]);
            combined.animatedVelocity[i] = toWorld.MultiplyVector3(combined.animatedVelocity[i]);
            // Without the flag the axis array is not sized with the others, so indexing it would
            // run past its end.
            if (combined.GetUsesAxisOfRotation())
                combined.axisOfRotation[i] = toWorld.MultiplyVector3(combined.axisOfRotation[i]);
        }
    }

    VertexDeclaration* DefaultDeclaration(uint32_t channelMask)
    {
        VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(channelMask);
        return format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr;
    }

    // Draws [first, end) in chunks of at most kMaxParticlesPerChunk; false when a chunk cannot be had.
    bool DrawQuadChunks(GfxDevice& device, const ParticleDrawParams& params, const ParticleSystemRenderer& renderer, const ParticleSystemParticles& ps,
        const ParticleRenderData& data, size_t count, const VertexChannelBindings& channels)
    {
        // The quads are already in world space, so a world matrix left by an earlier draw would
        // move them a second time.
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());
        DynamicVBO& vbo = device.GetDynamicVBO();
        // 12000 particles go out as runs of 5333, 5333 and 1334.
        for (size_t first = 0; first < count; first += kMaxParticlesPerChunk)
        {
            const size_t run = std::min(kMaxParticlesPerChunk, count - first);
            DynamicVBOChunkHandle chunk;
            // Chunks drawn before a failure stay drawn; the caller just learns that the draw was
            // not completed.
            if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(run * 4), 0, kPrimitiveQuads, chunk))
                return false;
            WriteParticleQuads(static_cast<ParticleVertex*>(chunk.vertexData), params, renderer, ps, data, first, first + run);
            vbo.ReleaseChunk(chunk, uint32_t(run * 4), 0);
            vbo.DrawChunk(chunk, channels, DefaultDeclaration(kParticleQuadChannels), 0, 0, 0, 0, 0);
        }
        return true;
    }

    // Walks the children depth first, adding a system before those below it.
    void CollectInto(Transform& transform, std::vector<ParticleSystem*>& out)
    {
        for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
        {
            Transform& child = transform.GetChild(c);
            GameObject* gameObject = child.GetGameObjectPtr();
            // Skips the child's whole subtree, not just the child: systems below another renderer
            // belong to that renderer's draw. A child with neither component is still descended
            // into.
            if (gameObject == nullptr || gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
                continue;
            if (ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>())
                out.push_back(system);
            CollectInto(child, out);
        }
    }
}

// Leaves sheet alone. RenderParticles takes a non-empty sheet as the sign that a texture sheet is
// in use, so sizing it here would switch sheets on for every draw.
void ParticleRenderData::Resize(size_t count)
{
    colors.resize(count);
    sizes.resize(count);
}

// Counterpart of ParticleSystemParticles::Swap; SortParticles calls both with the same indices to
// keep data and particles matched.
void ParticleRenderData::Swap(size_t i, size_t j)
{
    std::swap(colors[i], colors[j]);
    std::swap(sizes[i], sizes[j]);
    if (!sheet.empty())
        std::swap(sheet[i], sheet[j]);
}

// Takes the position in the space the particles are simulated in. View z is negative in front of
// the camera and so is the perspective factor, so the limit grows with distance: a factor of -1 at
// z = -4 caps a size of 6 at 4. Behind the camera the limit turns negative and the size passes
// unchanged.
float ParticleDrawParams::LimitSize(float size, const Vector3f& position) const
{
    const float maxSize = sizeLimitFactor * modelView.MultiplyPoint3(position).z + sizeLimitOffset;
    return maxSize >= 0.0f ? std::min(size, maxSize) : size;
}

bool GetParticleCameraView(const DrawContext& draw, ParticleCameraView& out)
{
    Camera* camera = draw.camera;
    if (camera == nullptr)
        return false;
    out.device = &draw.device;
    std::memcpy(out.view.GetPtr(), draw.device.GetViewMatrix(), sizeof(float) * 16);
    out.orthographic = camera->GetOrthographic();
    out.nearClip = camera->GetNear();
    out.velocity = camera->GetVelocity();
    const Rectf rect = camera->GetScreenViewportRect();
    // Measures the viewport's width in world units as the distance between two of its corners on
    // the near plane, which works for either projection.
    const Vector3f left = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, out.nearClip));
    const Vector3f right = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, out.nearClip));
    out.viewportWidth = Magnitude(right - left);
    return true;
}

ParticleDrawParams MakeParticleDrawParams(const ParticleSystemRenderer& renderer, const ParticleCameraView& camera, const Matrix4x4f& system,
    int32_t tilesX, int32_t tilesY, bool hasSheet)
{
    ParticleDrawParams params;
    params.view = camera.view;
    // A view matrix without an inverse falls back to identity, so the writers still have defined
    // axes.
    if (!InvertMatrix4x4Full(camera.view, params.cameraToWorld))
        params.cameraToWorld.SetIdentity();
    params.system = system;
    MultiplyMatrices3x4(params.view, system, params.modelView);
    params.cameraVelocity = params.view.MultiplyVector3(camera.velocity);
    // At least one tile each way keeps the divisions below and the modulo in SheetCornersOf away
    // from zero.
    params.tilesX = std::max(tilesX, 1);
    params.tilesY = std::max(tilesY, 1);
    params.tiles = float(params.tilesX * params.tilesY);
    params.invTilesX = 1.0f / float(params.tilesX);
    params.invTilesY = 1.0f / float(params.tilesY);
    params.hasSheet = hasSheet;
    // An orthographic view has the same limit at any depth, so just the offset is set. In
    // perspective the limit is proportional to depth: width 0.6 at near plane 0.3 with a maximum
    // of 0.5 gives a factor of -1. Without a positive near plane the ratio has no meaning, and the
    // negative offset switches the limit off.
    if (camera.orthographic)
        params.sizeLimitOffset = camera.viewportWidth * renderer.m_MaxParticleSize;
    else if (camera.nearClip > 0.0f)
        params.sizeLimitFactor = -(camera.viewportWidth / camera.nearClip) * renderer.m_MaxParticleSize;
    else
        params.sizeLimitOffset = -1.0f;
    const Matrix4x4f& v = params.view;
    // The axes are kept in view space, and WriteAxisQuads undoes that with cameraToWorld. The
    // horizontal mode lies along world X and Z.
    if (renderer.m_RenderMode == kParticleRenderHorizontalBillboard)
    {
        params.axisA = v.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        params.axisB = v.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    else
    {
        // B is world up and A has no world Y part, so the quad stays upright when the camera
        // pitches and turns just about the vertical.
        params.axisB = v.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
        params.axisA = v.MultiplyVector3(NormalizeSafe(Vector3f(v.Get(2, 2), 0.0f, -v.Get(0, 2))));
    }
    // Maps 0 to 1 onto 0 to 90 degrees. At 0 the normals point outward along the corner offsets,
    // at 1 they all take the facing direction, and in between cosine and sine mix the two.
    const float angle = renderer.m_NormalDirection * 90.0f * 0.017453292f;
    const bool cameraFacing = renderer.m_RenderMode == kParticleRenderBillboard || renderer.m_RenderMode == kParticleRenderStretched;
    // A billboard corner lies h times the square root of 2 from the centre; 0.7071 brings that
    // back to h. For size 2, 1.414 becomes 1.
    params.normalFactor = std::cos(angle) * (renderer.m_RenderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
    // The axis modes' quad normal, taken to world space like every other vertex normal.
    const Vector3f facing = cameraFacing ? params.cameraToWorld.GetAxisZ()
                                         : params.cameraToWorld.MultiplyVector3(NormalizeSafe(Cross(params.axisA, params.axisB)));
    params.normalVector = facing * std::sin(angle);
    return params;
}

// The destination needs room for 4 * (end - first) vertices; first selects particles and does not
// shift the output.
void WriteParticleQuads(ParticleVertex* destination, const ParticleDrawParams& params, const ParticleSystemRenderer& renderer,
    const ParticleSystemParticles& particles, const ParticleRenderData& data, size_t first, size_t end)
{
    ParticleVertex* out = destination;
    switch (renderer.m_RenderMode)
    {
        case kParticleRenderBillboard:
            WriteBillboardQuads(out, params, particles, data, first, end);
            break;
        case kParticleRenderStretched:
            WriteStretchedQuads(out, params, renderer, particles, data, first, end);
            break;
        case kParticleRenderHorizontalBillboard:
        case kParticleRenderVerticalBillboard:
            WriteAxisQuads(out, params, particles, data, first, end);
            break;
        default:
            break;
    }
}

// Gives each particle a key, sorts small index and key records, then moves the wide particle data
// into place with swaps. When data is given it must already be filled in the buffer's current
// order.
void SortParticles(const Matrix4x4f& view, const Matrix4x4f& system, ParticleSystemParticles& particles, int32_t mode, ParticleRenderData* data)
{
    const size_t count = particles.GetParticleCount();
    if (count == 0 || mode < 1 || mode > 3)
        return;
    Matrix4x4f modelView;
    MultiplyMatrices3x4(view, system, modelView);
    struct SortRecord
    {
        uint32_t index;
        uint32_t key;
    };
    std::vector<SortRecord> records(count);
    for (size_t i = 0; i < count; ++i)
    {
        float key = 0.0f;
        // Mode 1 keys are all negative, and the bits of negative floats grow with magnitude: z =
        // -5 has larger bits than z = -2 and comes first. Particles at or behind the camera plane
        // share the ceiling key and end up last.
        if (mode == 1)
            key = std::min(modelView.MultiplyPoint3(particles.position[i]).z, kMaxDistanceKey);
        else if (mode == 2)
            key = 100.0f - particles.age[i];
        else
            key = particles.age[i];
        records[i].index = uint32_t(i);
        std::memcpy(&records[i].key, &key, sizeof(key));
    }
    // std::sort is not stable, so particles with equal keys may come out in any order.
    std::sort(records.begin(), records.end(), [](const SortRecord& a, const SortRecord& b) { return a.key > b.key; });
    // target[i]: the slot particle i moves to.
    std::vector<uint32_t> target(count);
    for (size_t k = 0; k < count; ++k)
        target[records[k].index] = uint32_t(k);
    for (size_t i = 0; i < count; ++i)
    {
        // Follows the permutation's cycles; each swap puts the particle from slot i into its final
        // slot. Targets {2, 0, 1} become {1, 0, 2} and then {0, 1, 2} after two swaps, with no
        // second buffer.
        while (target[i] != i)
        {
            const size_t j = target[i];
            particles.Swap(i, j);
            if (data != nullptr)
                data->Swap(i, j);
            std::swap(target[i], target[j]);
        }
    }
}

// The system itself is listed even without a game object or transform, so the list gains at least
// one entry.
void CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out)
{
    out.push_back(&system);
    if (GameObject* gameObject = system.GetGameObjectPtr())
        if (Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr()))
            CollectInto(*transform, out);
}

// Uses the same walk and sum as RenderParticles, so a caller can size a destination at four
// vertices per counted particle.
size_t CountDrawnParticles(ParticleSystem& system)
{
    std::vector<ParticleSystem*> systems;
    CollectDrawnSystems(system, systems);
    size_t total = 0;
    for (const ParticleSystem* drawn : systems)
        total += drawn->GetParticleCount();
    return total;
}

size_t RenderParticles(ParticleSystem& system, ParticleSystemRenderer& renderer, const ParticleCameraView& camera,
    const VertexChannelBindings* channels, ParticleVertex* destination)
{
    std::vector<ParticleSystem*> systems;
    CollectDrawnSystems(system, systems);
    size_t total = 0;
    for (const ParticleSystem* drawn : systems)
        total += drawn->GetParticleCount();
    if (total == 0)
        return 0;
    const bool meshMode = renderer.m_RenderMode == kParticleRenderMesh;
    if (meshMode)
    {
        // Changes the systems' own buffers, both the current and the staging one, so that
        // CopyFromBuffer finds axes to copy.
        for (ParticleSystem* drawn : systems)
        {
            // Turned on once: turning it on again would reset every axis.
            for (ParticleSystemParticles* buffer : { &drawn->GetParticles(), &drawn->GetStagingParticles() })
                if (!buffer->GetUsesAxisOfRotation())
                    buffer->SetUsesAxisOfRotation();
        }
    }
    int32_t tilesX = 1, tilesY = 1;
    // The tile layout comes from the renderer's own system and applies to its descendants'
    // particles too.
    system.GetTextureSheetTiles(tilesX, tilesY);
    ParticleRenderData data;
    data.Resize(total);
    ParticleSystemParticles combined;
    ParticleSystemParticles* drawnParticles = &system.GetParticles();
    Matrix4x4f transform;
    transform.SetIdentity();
    if (systems.size() > 1)
    {
        // SetParticleCount sizes just the arrays in use, so the axis array is switched on first
        // and sized with the rest.
        if (meshMode)
            combined.SetUsesAxisOfRotation();
        combined.SetParticleCount(total);
        size_t at = 0;
        for (ParticleSystem* drawn : systems)
        {
            // Each system fills its own slice: counts of 3, 0 and 5 take [0, 3), nothing and [3,
            // 8).
            const size_t n = drawn->GetParticleCount();
            if (n == 0)
                continue;
            combined.CopyFromBuffer(drawn->GetParticles(), at, meshMode, false);
            MoveCopiesToWorld(*drawn, combined, at, at + n);
            // Runs after the move, so the system sees its particles in world space, at the slots
            // they hold in the combined buffer.
            drawn->PrepareRenderData(combined, at, at + n, data);
            at += n;
        }
        drawnParticles = &combined;
        // The render data is already filled here, so it has to be reordered along with the
        // particles.
        SortParticles(camera.view, transform, combined, renderer.m_SortMode, &data);
    }
    else
    {
        if (SimulatesLocally(system))
            transform = system.GetState().localToWorld;
        // Reorders the system's own buffer in place. The render data is filled afterwards in the
        // sorted order, so none is passed to the sort.
        SortParticles(camera.view, transform, *drawnParticles, renderer.m_SortMode, nullptr);
        system.PrepareRenderData(*drawnParticles, 0, total, data);
    }
    // Must follow PrepareRenderData, since sheet tells whether there is a texture sheet only once
    // that has run.
    const ParticleDrawParams params = MakeParticleDrawParams(renderer, camera, transform, tilesX, tilesY, !data.sheet.empty());
    if (meshMode)
        return channels != nullptr && camera.device != nullptr ? DrawMeshParticles(*camera.device, params, renderer, *drawnParticles, data, *channels) : 0;
    // Writing to memory needs neither a device nor channels, so this comes before the check for
    // them.
    if (destination != nullptr)
    {
        WriteParticleQuads(destination, params, renderer, *drawnParticles, data, 0, total);
        return total;
    }
    if (channels == nullptr || camera.device == nullptr)
        return 0;
    if (!DrawQuadChunks(*camera.device, params, renderer, *drawnParticles, data, total, *channels))
    {
        renderer.WarnChunkUnavailable();
        return 0;
    }
    return total;
}
