// Mesh particles: one copy of a cached mesh per particle, scaled, turned about the particle's axis,
// tinted and mapped onto its sheet frame, drawn in indexed batches of the device's dynamic buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class GfxDevice;
class ParticleSystemParticles;
class ParticleSystemRenderer;
struct ParticleDrawParams;
struct ParticleRenderData;
struct VertexChannelBindings;

// The most vertices and indices one batch of mesh particles takes.
constexpr uint32_t kMaxMeshParticleBatchVertices = 65536;
constexpr uint32_t kMaxMeshParticleBatchIndices = 32000;

// The cached mesh slot a particle of this seed draws, among meshCount meshes (at least 1).
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

// Draws every particle as its mesh with the device's world matrix set to the params' system
// transform; returns the particles drawn (0 without a cached mesh).
size_t DrawMeshParticles(GfxDevice& device, const ParticleDrawParams& params, ParticleSystemRenderer& renderer, const ParticleSystemParticles& particles,
    const ParticleRenderData& data, const VertexChannelBindings& channels);
