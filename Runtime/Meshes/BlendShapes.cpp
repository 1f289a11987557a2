// Blend-shape application, operation by operation as written (see CMakeLists.txt).
#include "Runtime/Meshes/BlendShapes.h"

#include <cstring>

#include "Runtime/Meshes/Mesh.h"

namespace
{
    // Vertex data may sit at any byte offset, so floats are moved with memcpy.
    inline void AddScaled(uint8_t* at, const Vector3f& delta, float weight)
    {
        // Exactly three floats are read and written, so a fourth component, such as a tangent's w,
        // keeps its value.
        float v[3];
        std::memcpy(v, at, sizeof(v));
        v[0] += weight * delta.x;
        v[1] += weight * delta.y;
        v[2] += weight * delta.z;
        std::memcpy(at, v, sizeof(v));
    }
}

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight, const BlendShapeInput& input,
    void* destination)
{
    // Written as a negated comparison so that a NaN weight is rejected too.
    if (!(weight > kBlendShapeWeightEpsilon))
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    const size_t available = data.vertices.size();
    if (frame.firstVertex >= available)
        return;
    // Limits the frame to the entries that exist. Comparing against the remainder, not against a
    // sum, cannot wrap for large counts; the check above keeps the subtraction from going below
    // zero.
    const size_t count = frame.vertexCount < available - frame.firstVertex ? frame.vertexCount : available - frame.firstVertex;
    const BlendShapeVertex* entries = data.vertices.data() + frame.firstVertex;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Tangents are changed only together with normals, and only when both the mesh and the frame
    // have both. Otherwise normals alone are applied where available.
    const bool normalsAndTangents = input.hasNormals && input.hasTangents && frame.hasNormals && frame.hasTangents;
    const bool normals = input.hasNormals && frame.hasNormals;
    for (size_t i = 0; i < count; ++i)
    {
        const BlendShapeVertex& entry = entries[i];
        if (entry.index >= input.vertexCount)
            continue;
        uint8_t* vertex = out + size_t(entry.index) * input.stride;
        AddScaled(vertex, entry.vertex, weight);
        if (normalsAndTangents)
        {
            AddScaled(vertex + input.normalOffset, entry.normal, weight);
            AddScaled(vertex + input.tangentOffset, entry.tangent, weight);
        }
        else if (normals)
            AddScaled(vertex + input.normalOffset, entry.normal, weight);
    }
}

void ApplyBlendShapes(const BlendShapeInput& input, void* destination)
{
    // Every vertex is copied first, so the frames below add to the source values and vertices that
    // no frame touches still arrive.
    if (input.vertexCount != 0)
        std::memcpy(destination, input.vertices, size_t(input.stride) * input.vertexCount);
    if (input.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *input.blendShapes;
    // Each frame needs both a shape and a full weight, so the shorter array decides how many are
    // usable.
    const size_t frameCount = data.shapes.size() < data.fullWeights.size() ? data.shapes.size() : data.fullWeights.size();
    const size_t channels = input.weightCount < data.channels.size() ? input.weightCount : data.channels.size();
    for (size_t c = 0; c < channels; ++c)
    {
        const float w = input.weights[c];
        if (!(w > kBlendShapeWeightEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        // Rejects a channel whose frame range is empty or leaves the arrays; the range end is
        // tested by subtraction, so it cannot overflow.
        if (channel.frameIndex < 0 || channel.frameCount <= 0 || size_t(channel.frameIndex) >= frameCount
            || size_t(channel.frameCount) > frameCount - size_t(channel.frameIndex))
            continue;
        const size_t first = size_t(channel.frameIndex);
        const size_t last = first + size_t(channel.frameCount) - 1;
        const float fullWeight0 = data.fullWeights[first];
        if (w < fullWeight0 || first == last)
        {
            // A full weight of 0 has no fraction to take; the frame applies fully.
            const float weight = fullWeight0 != 0.0f ? w / fullWeight0 : 1.0f;
            ApplyBlendShapeFrame(data.shapes[first], data, weight, input, destination);
            continue;
        }
        // Finds the first later frame whose full weight reaches w; w is at least the first frame's
        // full weight here, so frames k - 1 and k enclose it.
        size_t k = first + 1;
        while (k <= last && data.fullWeights[k] < w)
            ++k;
        if (k > last)
        {
            // Past the last frame's full weight: that frame applies fully.
            ApplyBlendShapeFrame(data.shapes[last], data, 1.0f, input, destination);
            continue;
        }
        const float previous = data.fullWeights[k - 1];
        const float span = data.fullWeights[k] - previous;
        // Two equal full weights: the later frame applies fully.
        const float t = span != 0.0f ? (w - previous) / span : 1.0f;
        // With full weights 50 and 100, w = 75 gives t = 0.5 and applies half of each frame. At w
        // = 50, t is 0 and only the earlier frame counts, as the epsilon drops the other.
        ApplyBlendShapeFrame(data.shapes[k - 1], data, 1.0f - t, input, destination);
        ApplyBlendShapeFrame(data.shapes[k], data, t, input, destination);
    }
}
