// The particle renderer's geometry: the per-draw render data (colours, sizes and sheet places after
// the render-time modules), the camera and parameter block of one draw, the four quad writers with
// the screen-size limit, normals and texture-sheet frames, the sort of the particle buffer, mesh
// particles, and the draw of a renderer's particles into memory or into the device's chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class GfxDevice;
class ParticleSystem;
class ParticleSystemParticles;
class ParticleSystemRenderer;
struct DrawContext;
struct VertexChannelBindings;

// One quad corner: the default layout of position, normal, colour, uv0 and the tangent channel,
// which carries uv1 of the next sheet frame, the blend weight toward it, and 0.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector4f uv1AndBlend;
};
static_assert(sizeof(ParticleVertex) == 52, "a particle vertex is 52 bytes");

// The most particles one quad chunk holds.
constexpr size_t kMaxParticlesPerChunk = 5333;
// The channels of the quad vertex: position, normal, colour, uv0, tangent.
constexpr uint32_t kParticleQuadChannels = 0x8Fu;

// What a draw reads per particle besides the buffer; sheet is empty without a texture sheet.
struct ParticleRenderData
{
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    std::vector<float> sheet;

    void Resize(size_t count);
    void Swap(size_t i, size_t j);
};

// The camera of a draw: the world-to-camera matrix, the projection kind, the near plane, the world
// width of the viewport at the near plane, the camera's velocity in world units a second, and the
// device the frame draws on (without one the particles can be written, not drawn).
struct ParticleCameraView
{
    GfxDevice* device = nullptr;
    Matrix4x4f view;
    bool orthographic = false;
    float nearClip = 0.3f;
    float viewportWidth = 1.0f;
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
};

// The draw's camera with the device's current view matrix; false when the draw has no camera.
bool GetParticleCameraView(const DrawContext& draw, ParticleCameraView& out);

// What every particle of one draw shares.
struct ParticleDrawParams
{
    Matrix4x4f view;          // V
    Matrix4x4f cameraToWorld; // C
    Matrix4x4f system;        // T
    Matrix4x4f modelView;     // M = V T
    Vector3f cameraVelocity;  // in view space
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    float tiles = 1.0f;
    float invTilesX = 1.0f;
    float invTilesY = 1.0f;
    // maxSize = sizeLimitFactor * view z + sizeLimitOffset; no limit while it is negative.
    float sizeLimitFactor = 0.0f;
    float sizeLimitOffset = 0.0f;
    Vector3f axisA;
    Vector3f axisB;
    bool hasSheet = false;
    float normalFactor = 0.0f;
    Vector3f normalVector;

    float LimitSize(float size, const Vector3f& position) const;
};

// The parameter block of a draw of renderer with system transform T.
ParticleDrawParams MakeParticleDrawParams(const ParticleSystemRenderer& renderer, const ParticleCameraView& camera, const Matrix4x4f& system,
    int32_t tilesX, int32_t tilesY, bool hasSheet);

// Writes four vertices for each particle of [first, end) from the destination's start on, by the
// renderer's mode; a mode without quads writes nothing.
void WriteParticleQuads(ParticleVertex* destination, const ParticleDrawParams& params, const ParticleSystemRenderer& renderer,
    const ParticleSystemParticles& particles, const ParticleRenderData& data, size_t first, size_t end);

// Reorders the particles (and the render data, when given) by mode: 1 farthest first along the view
// axis, 2 youngest first, 3 oldest first; other modes keep the order.
void SortParticles(const Matrix4x4f& view, const Matrix4x4f& system, ParticleSystemParticles& particles, int32_t mode,
    ParticleRenderData* data);

// Draws the renderer's particles (its system's and those of descendant systems without a renderer).
// With a destination the quads are written there and nothing is drawn; without one they are drawn
// in chunks of the device's dynamic buffer (mesh mode draws through indexed batches). Returns the
// particles written or drawn.
size_t RenderParticles(ParticleSystem& system, ParticleSystemRenderer& renderer, const ParticleCameraView& camera,
    const VertexChannelBindings* channels, ParticleVertex* destination);

// The systems a renderer draws: its own first, then, depth first, the descendants without a renderer.
void CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out);
size_t CountDrawnParticles(ParticleSystem& system);
