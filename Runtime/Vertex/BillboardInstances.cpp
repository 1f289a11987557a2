// Billboard instance geometry for dynamic batching.
#include "Runtime/Vertex/BillboardInstances.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

int32_t FillBillboardInstances(BillboardVertex* vertexOut, uint32_t* indexOut, uint32_t baseVertex, const BillboardData* data,
    uint32_t dataCount, const BillboardInstance* instances, uint32_t count)
{
    const uint32_t instanceCount = count / 8;
    // All instances are checked before the first write, so a refused call leaves both output
    // buffers untouched.
    for (uint32_t i = 0; i < instanceCount; ++i)
        if (BillboardDataIndex(instances[i]) >= dataCount)
        {
            ErrorString(Format("Billboard instance %u names billboard %u of %u; no billboards are written", i,
                BillboardDataIndex(instances[i]), dataCount));
            return 0;
        }

    uint32_t base = baseVertex;
    for (uint32_t i = 0; i < instanceCount; ++i)
    {
        const BillboardData& billboard = data[BillboardDataIndex(instances[i])];
        const uint32_t words = billboard.indexCount / 2;
        // Adds the base to two 16-bit indices at once: with base 4, the pair 0x00020001 plus
        // 0x00040004 gives 0x00060005. Each rebased index has to stay below 65536, or the low half
        // carries into the high one.
        const uint32_t rebase = base | (base << 16);
        for (uint32_t w = 0; w < words; ++w)
        {
            uint32_t pair;
            // The indices are only sure to be 2-byte aligned, so the pair is read through memcpy.
            std::memcpy(&pair, billboard.indices + 2 * w, sizeof(pair));
            *indexOut++ = pair + rebase;
        }
        base += billboard.vertexCount;
    }

    // Vertices must follow in the same instance order as the indices above, because each base
    // counts the vertices of the instances before it.
    for (uint32_t i = 0; i < instanceCount; ++i)
    {
        const BillboardInstance& instance = instances[i];
        const BillboardData& billboard = data[BillboardDataIndex(instance)];
        for (uint32_t v = 0; v < billboard.vertexCount; ++v)
        {
            BillboardVertex& out = *vertexOut++;
            std::memcpy(out.position, instance.position, sizeof(out.position));
            out.packed = instance.packed;
            out.corner[0] = billboard.vertices[2 * v];
            out.corner[1] = billboard.vertices[2 * v + 1];
            std::memcpy(out.extra, instance.extra, sizeof(out.extra));
        }
    }
    return int32_t(instanceCount);
}
