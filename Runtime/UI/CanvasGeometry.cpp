// Canvas buffers, the geometry job and the drawing of overlay, camera and world canvases.
#include "Runtime/UI/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshDeviceSupport.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Vertex/VertexFormat.h"

using Orvix::Material;

namespace UI
{
namespace
{
    // Dynamic buffers, resized without data.
    constexpr int32_t kBufferUsageDynamic = 1;

    // Written straight into the mapped vertex buffer, so the field order and the lack of padding
    // are part of the buffer's format. The byte offsets are 0, 12, 24, 28, 36 and 44, and the last
    // four floats end at 60.
    struct UIVertexOut
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float uv0[2];
        float uv1[2];
        float tangent[4];
    };
    // Buffer sizes and capacities are counted with kUIVertexStride while vertices are indexed
    // through this struct, so the two sizes have to agree or the writes would drift from the
    // declared layout.
    static_assert(sizeof(UIVertexOut) == kUIVertexStride, "the UI vertex is 60 bytes");

    // Allocated by ScheduleCanvasGeometryJob and deleted by GenerateGeometryJob at its end. The
    // instruction's output pointer points into this object, so it has to stay alive until the job
    // has finished writing.
    struct GeometryJobData
    {
        // The device writes the mapped pointers here before the job runs.
        GeometryJobOutput output;
        // A copy of the canvas's job fence taken at scheduling. The job waits on it before it
        // reads the state's records.
        JobFence buildFence;
        BatchBuildState* state;
        // Settled when the job is scheduled, so the job itself never asks for the active colour
        // space.
        bool linear;
    };

    struct LinearTable
    {
        // Indexed directly by a colour byte: entry 0 is for 0.0, entry 255 for 1.0, and 51 for
        // 0.2.
        float values[256];
        LinearTable()
        {
            for (int i = 0; i < 256; ++i)
                values[i] = GammaToLinearSpace(float(i) / 255.0f);
        }
    };
    // Filled during static initialisation and const from then on, so geometry jobs can read it at
    // the same time without a lock.
    const LinearTable s_LinearTable;

    FastPropertyName GUIZTestModeName()
    {
        // Made on the first call and not at static initialisation, so the name is not interned
        // before something needs it; later calls return the same one.
        static const FastPropertyName name = MakePropertyName("orvix_GUIZTestMode");
        return name;
    }

    // Finds a channel and returns a pointer to the record's first vertex in it, so callers index
    // from 0. A channel that is absent or stored in another format or dimension gives null, and
    // WriteRecord then falls back to a default value for it.
    template<class T>
    const T* ReadChannel(const VertexData& data, int32_t channel, uint32_t format, uint32_t dimension, uint32_t firstVertex, uint32_t& stride)
    {
        if (!data.HasChannel(channel))
            return nullptr;
        const uint8_t* p = data.GetChannelIteratorIfFormat(channel, format, int32_t(dimension), stride);
        if (p == nullptr)
            return nullptr;
        // The stride is in bytes, so the step to firstVertex is made on the byte pointer before
        // the cast.
        return reinterpret_cast<const T*>(p + size_t(firstVertex) * stride);
    }

    // Steps by bytes because channels may be interleaved: with a stride of 24, vertex 2 starts 48
    // bytes on, whatever the channel's own size is.
    const float* Advance(const float* p, uint32_t stride, uint32_t i)
    {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) + size_t(stride) * i);
    }

    // What a record without normal, tangent or colour channels gives all its vertices, kept from one
    // record to the next: it follows from the matrix's rotation columns and the tint alone, and
    // neighbouring records mostly share both, so it is worked out again only when those differ
    // bit for bit from the last record's.
    struct SharedChannels
    {
        // The matrix's first three columns the directions were worked out from (as bytes), and
        // whether all three were normalised (per-vertex directions read the second as well).
        unsigned char columns[12 * sizeof(float)];
        bool allColumns = false;
        bool directionsKept = false;
        Matrix4x4f normalised;
        float normal[3];
        float tangent[4];
        unsigned char tint[4 * sizeof(float)];
        bool colorKept = false;
        uint8_t color[4];
    };

    // Transforms one record's vertices into the output at vertexOffset and rebases its indices at
    // indexOffset. It checks no range itself: WriteGeometryRecords has to test the capacities and
    // RecordFitsMesh first, and meshData must not be null.
    void WriteRecord(const GeometryRecord& r, bool linear, SharedChannels& shared, UIVertexOut* vertices, uint32_t vertexOffset,
        uint16_t* indices, uint32_t indexOffset)
    {
        const SharedMeshData& mesh = *r.meshData;
        const VertexData& data = mesh.m_VertexData;
        uint32_t ps = 0, ns = 0, cs = 0, u0s = 0, u1s = 0, ts = 0;
        const float* positions = ReadChannel<float>(data, kShaderChannelVertex, kChannelFormatFloat, 3, r.firstVertex, ps);
        const float* normals = ReadChannel<float>(data, kShaderChannelNormal, kChannelFormatFloat, 3, r.firstVertex, ns);
        const uint8_t* colors = ReadChannel<uint8_t>(data, kShaderChannelColor, kChannelFormatColor, 4, r.firstVertex, cs);
        const float* uv0 = ReadChannel<float>(data, kShaderChannelTexCoord0, kChannelFormatFloat, 2, r.firstVertex, u0s);
        const float* uv1 = ReadChannel<float>(data, kShaderChannelTexCoord1, kChannelFormatFloat, 2, r.firstVertex, u1s);
        const float* tangents = ReadChannel<float>(data, kShaderChannelTangent, kChannelFormatFloat, 4, r.firstVertex, ts);

        const Matrix4x4f& m = r.matrix;
        // Without per-vertex normals and tangents only the shared ones are turned, which read the
        // rotation's first and third columns; the second is only ever multiplied by zero.
        const bool perVertexDirections = normals != nullptr || tangents != nullptr;
        // A change of allColumns counts as a change too: columns kept for a record without
        // per-vertex directions have the second one unnormalised, and reusing them for real
        // normals or tangents would turn those wrongly.
        if (!shared.directionsKept || shared.allColumns != perVertexDirections || std::memcmp(shared.columns, m.GetPtr(), sizeof(shared.columns)) != 0)
        {
            Matrix4x4f& n = shared.normalised;
            n = m;
            // The length of the first column alone stands for the scale of all three. With a
            // uniform scale of 2 each column is divided by 2 and a pure rotation is left; with
            // unequal scales the other columns keep their ratio to the first.
            const float columnLength = std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
            // A matrix scaled to nearly nothing keeps its columns as they are, which avoids
            // dividing by zero.
            if (columnLength > 1e-6f)
                for (int c = 0; c < 3; ++c)
                    if (perVertexDirections || c != 1)
                        for (int row = 0; row < 3; ++row)
                            n.Get(row, c) = m.Get(row, c) / columnLength;
            const float defaultNormal[3] = {0.0f, 0.0f, -1.0f};
            const float defaultTangent[3] = {1.0f, 0.0f, 0.0f};
            for (int row = 0; row < 3; ++row)
            {
                shared.normal[row] = n.Get(row, 0) * defaultNormal[0] + n.Get(row, 1) * defaultNormal[1] + n.Get(row, 2) * defaultNormal[2];
                shared.tangent[row] = n.Get(row, 0) * defaultTangent[0] + n.Get(row, 1) * defaultTangent[1] + n.Get(row, 2) * defaultTangent[2];
            }
            // The fourth component is no direction, so the rotation leaves it out. Tangents read
            // from the mesh keep their own value for it in the vertex loop.
            shared.tangent[3] = -1.0f;
            // The key is taken from the source matrix and not from the normalised one, since the
            // next record's raw matrix is what gets compared with it.
            std::memcpy(shared.columns, m.GetPtr(), sizeof(shared.columns));
            shared.allColumns = perVertexDirections;
            shared.directionsKept = true;
        }
        const Matrix4x4f& n = shared.normalised;
        // Reads all of v for every row while out is being filled, so out must not overlap v.
        // Translation is left out, as directions have no position.
        auto rotate = [&n](const float* v, float* out) {
            for (int row = 0; row < 3; ++row)
                out[row] = n.Get(row, 0) * v[0] + n.Get(row, 1) * v[1] + n.Get(row, 2) * v[2];
        };
        const float tint[4] = {r.color.r, r.color.g, r.color.b, r.color.a};
        // Converts red, green and blue through the table in linear space and leaves alpha as byte
        // / 255. The tint is multiplied in after that conversion. A null source counts as 255, so
        // a mesh without colours takes the plain tint: alpha 255 with a tint alpha of 0.5 gives
        // 0.5 before it is packed back to a byte.
        auto shade = [linear, &tint](const uint8_t* c, uint8_t* out) {
            for (int k = 0; k < 4; ++k)
            {
                const uint8_t byte = c != nullptr ? c[k] : 255;
                const float value = linear && k < 3 ? s_LinearTable.values[byte] : float(byte) / 255.0f;
                out[k] = FloatToColorByte(value * tint[k]);
            }
        };
        // Records with their own colours neither use nor disturb the kept one, so it can still
        // serve a later record without colours.
        if (colors == nullptr && (!shared.colorKept || std::memcmp(shared.tint, tint, sizeof(shared.tint)) != 0))
        {
            shade(nullptr, shared.color);
            std::memcpy(shared.tint, tint, sizeof(tint));
            shared.colorKept = true;
        }
        const float* sharedNormal = shared.normal;
        const float* sharedTangent = shared.tangent;
        const uint8_t* sharedColor = shared.color;
        for (uint32_t i = 0; i < r.vertexCount; ++i)
        {
            UIVertexOut& v = vertices[vertexOffset + i];
            const Vector3f p = positions != nullptr ? Vector3f(Advance(positions, ps, i)) : Vector3f();
            // Positions take the record's full matrix with its translation and scale, unlike the
            // normals and tangents below.
            const Vector3f wp = m.MultiplyPoint3(p);
            v.position[0] = wp.x;
            v.position[1] = wp.y;
            v.position[2] = wp.z;
            if (normals != nullptr)
                rotate(Advance(normals, ns, i), v.normal);
            else
                std::memcpy(v.normal, sharedNormal, sizeof(v.normal));
            if (colors != nullptr)
                shade(colors + size_t(cs) * i, v.color);
            else
                std::memcpy(v.color, sharedColor, sizeof(v.color));
            const float* a = uv0 != nullptr ? Advance(uv0, u0s, i) : nullptr;
            v.uv0[0] = a != nullptr ? a[0] : 0.0f;
            v.uv0[1] = a != nullptr ? a[1] : 0.0f;
            const float* b = uv1 != nullptr ? Advance(uv1, u1s, i) : nullptr;
            v.uv1[0] = b != nullptr ? b[0] : 0.0f;
            v.uv1[1] = b != nullptr ? b[1] : 0.0f;
            if (tangents != nullptr)
            {
                const float* t = Advance(tangents, ts, i);
                rotate(t, v.tangent);
                // Copied unturned, because rotate writes just the first three components.
                v.tangent[3] = t[3];
            }
            else
                std::memcpy(v.tangent, sharedTangent, sizeof(v.tangent));
        }
        const uint8_t* sourceIndices = mesh.m_IndexBuffer.data() + r.firstIndexByte;
        // Source indices count from the start of the mesh, the written ones from the batch's first
        // vertex. With vertexOffset 100, firstVertex 20 and batchFirstVertex 60 the shift is 20,
        // so source index 25 becomes 45, which is output vertex 105. A negative shift works
        // through 16-bit wrap-around: with offsets 0, 20 and 0 it is 65516, and 25 becomes 5.
        const uint16_t shift = uint16_t(vertexOffset - r.firstVertex - uint32_t(r.batchFirstVertex));
        for (uint32_t i = 0; i < r.indexCount; ++i)
        {
            uint16_t source;
            // Copied bytewise because the index data is a byte array and firstIndexByte need not
            // be aligned for a 16-bit read.
            std::memcpy(&source, sourceIndices + size_t(i) * 2, sizeof(source));
            indices[indexOffset + i] = uint16_t(source + shift);
        }
    }

    // The record's ranges lie inside its mesh data (checked at sync too; kept so that no stale
    // record can read past its mesh).
    bool RecordFitsMesh(const GeometryRecord& r)
    {
        const SharedMeshData& mesh = *r.meshData;
        // The sums are made in 64 bits so that two large 32-bit values cannot wrap to a small one
        // and pass. In a mesh of 100 vertices, a record from vertex 90 may have 10 vertices but
        // not 11.
        return uint64_t(r.firstVertex) + r.vertexCount <= mesh.m_VertexData.GetVertexCount()
            && uint64_t(r.firstIndexByte) + uint64_t(r.indexCount) * 2 <= mesh.m_IndexBuffer.size();
    }

    // Turns one draw command into an intermediate renderer with a sub-batch for each of the
    // command's batches. Bounds and sorting come from the sorting root, while buffers, format and
    // batches come from the canvas itself. Returns null when the root's bounds are empty.
    CanvasBatchIntermediateRenderer* MakeCommandRenderer(Canvas& canvas, const DrawCommand& command, const Matrix4x4f& matrix, int32_t layer,
        Camera* camera, uint16_t order)
    {
        Canvas& root = canvas.GetSortingRoot();
        Vector3f minimum, maximum;
        root.GetCanvasBounds(minimum, maximum);
        // A minimum at plus infinity or a maximum at minus infinity on all three axes means that
        // nothing was gathered into the bounds. The centre worked out from such values would not
        // be a number, so no renderer is made.
        if ((std::isinf(minimum.x) && minimum.x > 0 && std::isinf(minimum.y) && minimum.y > 0 && std::isinf(minimum.z) && minimum.z > 0)
            || (std::isinf(maximum.x) && maximum.x < 0 && std::isinf(maximum.y) && maximum.y < 0 && std::isinf(maximum.z) && maximum.z < 0))
            return nullptr;
        AABB bounds;
        // Centre and half size: from -2 to 6 along an axis gives centre 2 and extent 4.
        bounds.m_Center = Vector3f((minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f, (minimum.z + maximum.z) * 0.5f);
        bounds.m_Extent = Vector3f((maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f, (maximum.z - minimum.z) * 0.5f);
        CanvasBatchData& batchData = canvas.GetBatchData();
        // The declaration stays null until EnsureBatchBuffers has set the vertex format.
        VertexDeclaration* declaration = batchData.vertexFormat != nullptr
            ? batchData.vertexFormat->GetVertexDeclaration(kUIVertexChannelMask, nullptr) : nullptr;
        // With a camera the renderer goes to that camera's own list; without one a null list is
        // passed.
        CanvasBatchIntermediateRenderer* renderer = IntermediateRenderer::CreateCanvasBatch(batchData.vertexBuffer, declaration,
            batchData.vertexStride, batchData.indexBuffer, matrix, order, bounds, command.material, layer, false, false,
            camera != nullptr ? &camera->GetIntermediateRenderers() : nullptr);
        // Stays 0 when there is no tag manager.
        int32_t layerValue = 0;
        if (TagManager* tags = GetTagManagerPtr())
            layerValue = tags->GetSortingLayerValueFromUniqueID(uint32_t(root.GetSortingLayerID()));
        const int16_t v = int16_t(layerValue);
        const int16_t o = int16_t(root.GetSortingOrder());
        // Adding 32768 moves the signed 16-bit range to 0..65535, so negative values compare below
        // positive ones in the unsigned key, and the layer in the upper half outweighs the order.
        // Layer 0 with order 0 gives 0x80008000, layer 0 with order -1 gives 0x80007FFF.
        renderer->SetSortingKey((uint32_t(int32_t(v) + 32768) << 16) + uint32_t(int32_t(o) + 32768));
        for (int32_t b = 0; b < command.batchCount; ++b)
        {
            // A command's batches lie next to each other in the batch array, from firstBatch on.
            const CanvasBatch& batch = batchData.batches[size_t(command.firstBatch + b)];
            renderer->AddSubBatch(batch.range, batch.properties);
        }
        return renderer;
    }
}

float ByteToLinear(uint8_t value)
{
    return s_LinearTable.values[value];
}

void SetGUIZTestMode(float mode)
{
    // Set on the default pass context, which is shared and not tied to a canvas, so the mode has
    // to be set before the canvases that depend on it are added.
    GetDefaultPassContext().properties.SetFloat(GUIZTestModeName(), mode);
}

// Makes the format and buffers on first use and afterwards only enlarges them. A vertex buffer of
// 6000 bytes is left alone for 50 vertices (3000 bytes) and resized for 200 (12000 bytes). Without
// a device nothing is made. It has to run before ScheduleCanvasGeometryJob, which passes these
// buffers on.
void EnsureBatchBuffers(CanvasBatchData& batchData, int32_t vertices, int32_t indices)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The vertex formats reach the device's declarations through providers the mesh layer installs.
    InstallMeshDeviceProviders();
    if (batchData.vertexFormat == nullptr)
    {
        VertexChannelsLayout layout = {};
        batchData.vertexStride = int32_t(BuildDefaultChannelLayout(kUIVertexChannelMask, kDefaultChannelFormats, layout.channels));
        batchData.vertexFormat = GetMeshVertexFormatManager().GetVertexFormat(layout);
    }
    if (batchData.vertexBuffer == nullptr)
        batchData.vertexBuffer = device->CreateVertexBuffer();
    const int32_t vertexBytes = vertices * kUIVertexStride;
    // Resized with null data: the old contents need not be carried over, since the geometry job
    // writes the records from offset 0 again.
    if (batchData.vertexBuffer != nullptr && batchData.vertexBuffer->GetBufferSize() < vertexBytes)
        device->UpdateVertexBuffer(batchData.vertexBuffer, kBufferUsageDynamic, 0, vertexBytes, nullptr, 0);
    if (batchData.indexBuffer == nullptr)
        batchData.indexBuffer = device->CreateIndexBuffer();
    const int32_t indexBytes = indices * 2;
    if (batchData.indexBuffer != nullptr && batchData.indexBuffer->GetBufferSize() < indexBytes)
        device->UpdateIndexBuffer(batchData.indexBuffer, kBufferUsageDynamic, 0, indexBytes, nullptr, 0);
}

// The vertex and index counts set the size of the mapped ranges, and with it the capacity
// WriteGeometryRecords works within, so they should be the totals of the build's emitted records.
// Needs a device, unlike EnsureBatchBuffers.
GeometryJobFence ScheduleCanvasGeometryJob(CanvasBatchData& batchData, BatchBuildState* state, int32_t vertices, int32_t indices)
{
    GfxDevice& device = GetGfxDevice();
    GeometryJobData* data = ORVIX_NEW(GeometryJobData, kMemTempJobAlloc)();
    data->buildFence = batchData.jobFence;
    data->state = state;
    data->linear = GetActiveColorSpace() == 1;
    GeometryJobInstruction instruction;
    instruction.fence = device.CreateGeometryJobFence();
    instruction.output = &data->output;
    instruction.jobData = data;
    instruction.vertexBuffer = batchData.vertexBuffer;
    instruction.vertexOffset = 0;
    instruction.vertexBytes = vertices * kUIVertexStride;
    instruction.indexBuffer = batchData.indexBuffer;
    instruction.indexOffset = 0;
    instruction.indexBytes = indices * 2;
    // From here on the job owns both data and state and may already have freed them, so neither
    // may be touched after this call.
    device.ScheduleGeometryJobs(&GenerateGeometryJob, &instruction, 1);
    return instruction.fence;
}

// Packs the emitted records one after another, the vertices of one starting right where the
// previous one's ended. Does nothing when the records or either output pointer is null, for
// instance when a buffer could not be mapped.
void WriteGeometryRecords(const GeometryRecord* records, int32_t count, bool linear, void* vertexData, uint64_t vertexBytes,
    void* indexData, uint64_t indexBytes)
{
    if (vertexData == nullptr || indexData == nullptr || records == nullptr)
        return;
    UIVertexOut* vertices = static_cast<UIVertexOut*>(vertexData);
    uint16_t* indices = static_cast<uint16_t*>(indexData);
    // Rounds down to whole vertices: 150 bytes hold 2.
    const uint64_t vertexCapacity = vertexBytes / kUIVertexStride;
    const uint64_t indexCapacity = indexBytes / 2;
    // Running vertex and index offsets. A skipped record moves neither, so the next one written
    // takes its place.
    uint32_t o = 0, io = 0;
    // One per call: the linear flag is the same for all its records.
    SharedChannels shared;
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryRecord& r = records[i];
        if (r.emit == 0 || r.meshData == nullptr)
            continue;
        // A record that would pass the mapped ranges or its own mesh is not written.
        if (uint64_t(o) + r.vertexCount > vertexCapacity || uint64_t(io) + r.indexCount > indexCapacity || !RecordFitsMesh(r))
            continue;
        WriteRecord(r, linear, shared, vertices, o, indices, io);
        o += r.vertexCount;
        io += r.indexCount;
    }
}

// Waits for the build, writes the geometry, then frees what the build and the scheduling
// allocated. It takes ownership of jobData, so it must run exactly once for each scheduled job.
void GenerateGeometryJob(void* jobData, GeometryJobOutput& output)
{
    GeometryJobData* data = static_cast<GeometryJobData*>(jobData);
    // The records and their count are read from the state below, so the build has to be complete
    // first.
    if (!data->buildFence.IsEmpty())
        SyncFence(data->buildFence);
    BatchBuildState* state = data->state;
    WriteGeometryRecords(state->records, state->recordCount, data->linear, output.vertexData, output.vertexSize, output.indexData,
        output.indexSize);
    // Has to come after the write, which still reads the records. The job data goes last because
    // it holds the state pointer, and the output may be part of it.
    FreeBatchBuildState(state, true);
    ORVIX_DELETE(data, kMemTempJobAlloc);
}

// Walks a canvas's commands in drawing order and goes into a nested canvas at the point where its
// command stands. The counter is shared by reference through the whole walk: for commands A,
// nested (B, C), D the orders are 1, 2, 3 and 4, so D is still drawn after the nested content.
void AddCanvasIntermediateRenderers(Canvas& canvas, Camera* camera, uint16_t& counter, bool forced)
{
    // The commands, batches and nested list are read below, so jobs still working on them have to
    // be finished.
    canvas.WaitForBatchJobs();
    // A camera that is not in the manager's list is skipped unless the caller forces it, as
    // AddCanvasesForCamera does for a standalone render.
    if (camera != nullptr && !forced && !camera->IsAddedToManager())
        return;
    const int32_t layer = int32_t(canvas.GetGameObject().GetLayer());
    const Matrix4x4f matrix = canvas.GetRootCanvasTransformMatrix();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t cursor = 0;
    const CanvasBatchData& batchData = canvas.GetBatchData();
    for (size_t i = 0; i < batchData.commands.size(); ++i)
    {
        const DrawCommand command = batchData.commands[i];
        if (command.nestedCanvas != 0)
        {
            // Nested commands carry no canvas of their own here: the n-th one stands for the n-th
            // entry of the nested list, so the two must keep the same order. A command beyond the
            // end of the list is passed over.
            if (cursor < nested.size())
                AddCanvasIntermediateRenderers(*nested[cursor++], camera, counter, forced);
            continue;
        }
        // Counted before the renderer is made, so a command that yields none because of empty
        // bounds still uses up a number.
        ++counter;
        MakeCommandRenderer(canvas, command, matrix, layer, camera, counter);
    }
}
} // namespace UI
