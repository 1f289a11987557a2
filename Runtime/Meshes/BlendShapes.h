// Blend shapes applied to a copy of a mesh's vertices: every channel with a noticeable weight adds
// its interpolated frame deltas. Nothing is renormalised.
#pragma once

#include <cstdint>

struct BlendShapeData;
struct MeshBlendShape;

// The vertices to deform: positions at offset 0 (three floats), normals and tangents where the flags
// say. Weight i belongs to channel i.
struct BlendShapeInput
{
    const void* vertices = nullptr;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t normalOffset = 0;
    uint32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    const float* weights = nullptr;
    uint32_t weightCount = 0;
    const BlendShapeData* blendShapes = nullptr;
};

// Weights at or below this leave a channel or frame untouched.
const float kBlendShapeWeightEpsilon = 0.0001f;

// Copies stride * vertexCount bytes of source vertices to destination, then applies every channel
// below the weight count. A weight between two frames' full weights blends the two; a weight past the
// last frame's full weight applies the last frame fully, as does a frame whose full weight is 0 or
// equals the previous frame's. Channels whose frames lie outside the data are skipped.
void ApplyBlendShapes(const BlendShapeInput& input, void* destination);

// Adds one frame's deltas times weight (used as 1 above 1; nothing at or below the epsilon). Entries
// whose target vertex is not below the vertex count are skipped, as are entries past the data.
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight, const BlendShapeInput& input,
    void* destination);
