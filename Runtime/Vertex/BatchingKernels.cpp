// The index and vertex kernels of dynamic batching.
#include "Runtime/Vertex/BatchingKernels.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/TransformVertexStream.h"

// An upper bound for sizing the batch before AppendBatchIndices runs. Ten quad indices hold two
// whole quads, so 10 / 4 * 6 = 12. A strip may gain two joining indices and one that evens out its
// count, so 7 becomes at most 10. Other topologies are copied one for one.
uint32_t MaxBatchIndicesForPart(int32_t topology, uint32_t indexCount)
{
    if (topology == kBatchQuads)
        return indexCount / 4 * 6;
    if (topology == kBatchTriangleStrip)
        return indexCount + 3;
    return indexCount;
}

// batchCount is the number of indices already in the batch; the caller adds the return value to it
// before the next part.
uint32_t AppendBatchIndices(int32_t topology, const uint16_t* indices, uint32_t indexCount, int32_t rebase,
    uint16_t* batch, uint32_t batchCount)
{
    uint16_t* out = batch + batchCount;
    uint16_t* const start = out;
    if (topology == kBatchQuads)
    {
        for (uint32_t i = 0; i + 4 <= indexCount; i += 4)
        {
            // The sum is made in 32 bits and cut to 16, so rebase may be negative, but the result
            // has to lie within 0 to 65535: 65530 + 10 would come out as 4.
            const uint16_t a = uint16_t(indices[i] + rebase);
            const uint16_t b = uint16_t(indices[i + 1] + rebase);
            const uint16_t c = uint16_t(indices[i + 2] + rebase);
            const uint16_t d = uint16_t(indices[i + 3] + rebase);
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = a;
            out[4] = c;
            out[5] = d;
            out += 6;
        }
        return uint32_t(out - start);
    }
    // An empty part must leave before the strip code, which reads indices[0].
    if (indexCount == 0)
        return 0;
    // After the strip 0 1 2, stored as 0 1 2 2, a part 0 1 2 3 with rebase 3 adds the join 2 3 and
    // then 3 4 5 6. Its first real triangle starts at position 6. Winding alternates along a
    // strip, so that even position keeps the part facing as it did alone.
    if (topology == kBatchTriangleStrip && batchCount > 0)
    {
        out[0] = batch[batchCount - 1];
        out[1] = uint16_t(indices[0] + rebase);
        out += 2;
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        *out++ = uint16_t(indices[i] + rebase);
    // The join adds two indices, so evening out each odd part keeps the whole batch's count even.
    if (topology == kBatchTriangleStrip && (indexCount & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return uint32_t(out - start);
}

namespace
{
    // The copy loop reads 12 bytes as three floats, so other formats and shorter channels must not
    // reach it. An absent channel has dimension 0 and fails too.
    bool IsTransformable(const ChannelInfo& channel)
    {
        return channel.format == kChannelFormatFloat && channel.dimension >= 3;
    }
}

void TransformBatchVertices(const Matrix4x4f& matrix, const VertexChannelsLayout& layout, uint32_t channelMask,
    const void* source, void* destination, uint32_t vertexCount, uint32_t stride)
{
    if (vertexCount == 0 || stride == 0)
        return;

    const ChannelInfo& position = layout.channels[kShaderChannelVertex];
    const ChannelInfo& normal = layout.channels[kShaderChannelNormal];
    const ChannelInfo& tangent = layout.channels[kShaderChannelTangent];
    const bool doPosition = (channelMask & (1u << kShaderChannelVertex)) != 0 && IsTransformable(position);
    const bool doNormal = (channelMask & (1u << kShaderChannelNormal)) != 0 && IsTransformable(normal);
    const bool doTangent = (channelMask & (1u << kShaderChannelTangent)) != 0 && IsTransformable(tangent);

    // The packed stream kernels serve the layouts they write: the position first, the normal right
    // after it, no transformed tangent, and the rest of the vertex (up to 20 bytes) copied as it is.
    const uint32_t head = doNormal ? 24u : 12u;
    // stride >= head has to come before the subtractions, which are unsigned and would wrap. A
    // normal outside the mask counts as part of the rest and is copied unchanged.
    if (doPosition && !doTangent && position.offset == 0 && position.dimension == 3
        && (!doNormal || (normal.offset == 12 && normal.dimension == 3)) && stride >= head && stride - head <= kTransformVertexStreamMaxExtraBytes
        && (stride - head) % 4 == 0)
    {
        // The lookup can give no kernel for a layout; the general loop below then does the work.
        if (TransformVertexStreamFunc kernel = GetTransformVertexStreamFunc(doNormal, false, stride - head))
        {
            const uint8_t* begin = static_cast<const uint8_t*>(source);
            kernel(begin, begin + size_t(vertexCount) * stride, begin + head, matrix, destination, stride, nullptr);
            return;
        }
    }

    // Copying whole vertices first carries over every byte that is not transformed, the tangent's
    // w included. The loop then overwrites only the 12 bytes of x, y and z in each chosen channel.
    std::memcpy(destination, source, size_t(vertexCount) * stride);
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    for (uint32_t v = 0; v < vertexCount; ++v, src += stride, dst += stride)
    {
        Vector3f value;
        if (doPosition)
        {
            // memcpy is used because a channel's byte offset need not be aligned for a Vector3f.
            std::memcpy(&value, src + position.offset, sizeof(value));
            value = matrix.MultiplyPoint3(value);
            std::memcpy(dst + position.offset, &value, sizeof(value));
        }
        if (doNormal)
        {
            std::memcpy(&value, src + normal.offset, sizeof(value));
            value = matrix.MultiplyVector3(value);
            std::memcpy(dst + normal.offset, &value, sizeof(value));
        }
        if (doTangent)
        {
            std::memcpy(&value, src + tangent.offset, sizeof(value));
            value = matrix.MultiplyVector3(value);
            std::memcpy(dst + tangent.offset, &value, sizeof(value));
        }
    }
}
