// Immediate-mode drawing and the built-in cube and sphere shapes.
#include "Runtime/GfxDevice/ImmediateMode.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Vertex/ChannelLayout.h"

// Builds primitives one vertex at a time and draws them in batches of at most 768 vertices. The
// normal, colour and texture coordinate setters only change the current vertex; ImmediateVertex
// copies that whole record into the open storage. Begin opens the storage, Vertex fills it and
// flushes when it is full, and End flushes what is left. A non-null writePointer is the one sign
// that a batch is open, so a failed open turns later vertices into no-ops. ImmediateShape produces
// its cube and sphere through these same calls.
ImmediateModeState::ImmediateModeState(GfxDevice& owner)
    : device(owner)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    useDynamicVBO = caps.useDynamicVBOForImmediate;
    if (caps.immediateOnGenericAttributes)
    {
        // Channels 0 to 6 go to the consecutive numbers 12 to 18, so channel 3 is bound to 15.
        for (int32_t channel = 0; channel < 7; ++channel)
            defaultChannels.Bind(channel, 12 + channel);
    }
    else
    {
        defaultChannels.Bind(kShaderChannelVertex, 0);
        defaultChannels.Bind(kShaderChannelNormal, 2);
        defaultChannels.Bind(kShaderChannelColor, 1);
        // Units 0 to 3 take the numbers 4 to 7, after the ones used above.
        for (int32_t unit = 0; unit < 4; ++unit)
            defaultChannels.Bind(kShaderChannelTexCoord0 + unit, 4 + unit);
    }
    channels = defaultChannels;
    ResetCurrentVertex();
    std::memset(&saved, 0, sizeof(saved));
}

// Deletes no device buffers; that is left to ReleaseBuffers, which has to run while the device can
// still take the calls.
ImmediateModeState::~ImmediateModeState() = default;

void ImmediateModeState::ResetCurrentVertex()
{
    // Everything starts at zero except the colour, which becomes opaque white so that vertices
    // without a colour are not drawn black and transparent.
    std::memset(&current, 0, sizeof(current));
    for (float& c : current.color)
        c = 1.0f;
}

void ImmediateModeState::ReleaseBuffers()
{
    if (vertexBuffer != nullptr)
        device.DeleteVertexBuffer(vertexBuffer);
    if (quadIndexBuffer != nullptr)
        device.DeleteIndexBuffer(quadIndexBuffer);
    // Cleared pointers let the next Begin create the vertex buffer again, and the null
    // writePointer makes Vertex and End do nothing until then.
    vertexBuffer = nullptr;
    quadIndexBuffer = nullptr;
    writePointer = nullptr;
    vertexCount = 0;
    chunk = DynamicVBOChunkHandle();
}

// Room is requested for a full batch, since the final vertex count is unknown here. On failure
// writePointer is null and the result is false.
bool ImmediateModeState::OpenStorage()
{
    if (useDynamicVBO)
    {
        writePointer = device.GetDynamicVBO().GetChunk(sizeof(ImmediateVertexRecord), kImmediateMaxVertices, 0, primitiveType, chunk)
            ? static_cast<uint8_t*>(chunk.vertexData)
            : nullptr;
    }
    else
    {
        writePointer = vertexBuffer != nullptr ? static_cast<uint8_t*>(device.BeginVertexBufferWrite(vertexBuffer, 0, 0)) : nullptr;
    }
    return writePointer != nullptr;
}

void ImmediateModeState::Begin(int32_t type, const VertexChannelBindings* bindings)
{
    // A Begin inside an open batch is ignored altogether: the batch keeps its primitive type and
    // bindings.
    if (writePointer != nullptr)
        return;
    if (!useDynamicVBO && vertexBuffer == nullptr)
    {
        // Created on first use and kept for later batches. Null data only sets the size, 768 * 88
        // = 67584 bytes.
        vertexBuffer = device.CreateVertexBuffer();
        if (vertexBuffer != nullptr)
            device.UpdateVertexBuffer(vertexBuffer, 1, 1, kImmediateBufferBytes, nullptr, 0);
    }
    channels = bindings != nullptr ? *bindings : defaultChannels;
    primitiveType = type;
    vertexCount = 0;
    OpenStorage();
    // Attributes set before Begin are lost here, so callers set them after it.
    ResetCurrentVertex();
}

// Checks neither for null nor for room. Callers make sure that storage is open, and Vertex flushes
// at 768 before another record could run past the end.
void ImmediateModeState::WriteVertex(const ImmediateVertexRecord& vertex)
{
    std::memcpy(writePointer, &vertex, sizeof(vertex));
    writePointer += sizeof(vertex);
    ++vertexCount;
}

void ImmediateModeState::Vertex(float x, float y, float z)
{
    if (writePointer == nullptr)
        return;
    current.position[0] = x;
    current.position[1] = y;
    current.position[2] = z;
    WriteVertex(current);
    // Vertex 767 is kept because the full batch ends with vertex 768, and a strip needs both to go
    // on. By then current holds only the last one.
    if (vertexCount == kImmediateMaxVertices - 1 && primitiveType == kPrimitiveTriangleStrip)
        saved = current;
    if (vertexCount == kImmediateMaxVertices)
    {
        // 768 divides by 2, 3 and 4, so lists of lines, triangles and quads split between whole
        // primitives. For a strip the even count also keeps the winding: the next batch starts at
        // triangle 766, an even one, just like triangle 0. Flush leaves current untouched, so it
        // can be written again.
        Flush();
        // The next batch of a strip repeats its last two vertices, so the strip has no gap.
        if (OpenStorage() && primitiveType == kPrimitiveTriangleStrip)
        {
            WriteVertex(saved);
            WriteVertex(current);
        }
    }
}

void ImmediateModeState::End()
{
    // Storage is reopened after a full batch, so exactly 768 vertices leave an empty batch or a
    // strip's two repeated vertices here. Flush then closes it without drawing.
    if (writePointer != nullptr)
        Flush();
}

void ImmediateModeState::Flush()
{
    const int32_t n = vertexCount;
    // Incomplete primitives are cut off by the division: 7 vertices give one quad. A strip that is
    // too short gives zero or less, which the tests below treat as nothing to draw.
    int32_t primitives = 0;
    switch (primitiveType)
    {
        case kPrimitiveTriangles: primitives = n / 3; break;
        case kPrimitiveTriangleStrip: primitives = n - 2; break;
        case kPrimitiveQuads: primitives = n / 4; break;
        case kPrimitiveLines: primitives = n / 2; break;
        case kPrimitiveLineStrip: primitives = n - 1; break;
        case kPrimitivePoints: primitives = n; break;
        default: primitives = 0; break;
    }
    VertexDeclaration* declaration = device.GetVertexDeclaration(GetImmediateVertexLayout());

    if (useDynamicVBO)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        // The chunk is released with the count really written before it is drawn, and also when
        // there is nothing to draw, so it does not stay open.
        vbo.ReleaseChunk(chunk, uint32_t(n), 0);
        if (primitives > 0)
            vbo.DrawChunk(chunk, channels, declaration, 0, 0, 0, 0, 0);
        chunk = DynamicVBOChunkHandle();
    }
    else
    {
        // Ends the write even for an empty batch. In NullGfxDevice, for one, a buffer still marked
        // as mapped would refuse the next OpenStorage.
        device.EndVertexBufferWrite(vertexBuffer, n * int32_t(sizeof(ImmediateVertexRecord)));
        if (primitives > 0)
        {
            DrawBuffersRange range;
            range.topology = primitiveType;
            range.vertexCount = n;
            IndexBuffer* indices = nullptr;
            bool drawable = true;
            if (primitiveType == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
            {
                // The index pattern does not depend on the vertices, so it is built once for 192
                // quads, 1152 indices. The highest index is 767, well within 16 bits.
                if (quadIndexBuffer == nullptr)
                {
                    quadIndexBuffer = device.CreateIndexBuffer();
                    uint16_t data[kImmediateQuadCount * 6];
                    for (int32_t i = 0; i < kImmediateQuadCount; ++i)
                    {
                        const uint16_t base = uint16_t(i * 4);
                        uint16_t* quad = data + i * 6;
                        // Splits a quad into two triangles that keep its winding: the second quad,
                        // base 4, becomes 5, 6, 4 and 6, 7, 4.
                        quad[0] = uint16_t(base + 1);
                        quad[1] = uint16_t(base + 2);
                        quad[2] = base;
                        quad[3] = uint16_t(base + 2);
                        quad[4] = uint16_t(base + 3);
                        quad[5] = base;
                    }
                    if (quadIndexBuffer != nullptr)
                        device.UpdateIndexBuffer(quadIndexBuffer, 0, 1, int32_t(sizeof(data)), data, 0);
                }
                indices = quadIndexBuffer;
                // Without the index buffer the batch is dropped, as its vertices cannot be drawn
                // as triangles directly.
                drawable = indices != nullptr;
                range.topology = kPrimitiveTriangles;
                // Dividing first counts whole quads only: 7 vertices give 1 * 6 = 6 indices.
                range.indexCount = n / 4 * 6;
            }
            const VertexStreamSource stream = { vertexBuffer, uint32_t(sizeof(ImmediateVertexRecord)) };
            if (drawable)
                device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, channels);
        }
    }
    writePointer = nullptr;
    vertexCount = 0;
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_Immediate->Vertex(x, y, z);
}

// Stays in force for the following vertices until it is set again or a new Begin resets it.
void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    float* normal = m_Immediate->current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    float* color = m_Immediate->current.color;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int32_t unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    // Other units are ignored, which keeps the write inside the four coordinate sets of the
    // record.
    if (unit < 0 || unit > 3)
        return;
    float* coords = m_Immediate->current.texCoords[unit];
    coords[0] = x;
    coords[1] = y;
    coords[2] = z;
}

void GfxDevice::ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels)
{
    m_Immediate->Begin(primitiveType, channels);
}

void GfxDevice::ImmediateEnd()
{
    m_Immediate->End();
}

namespace
{
    struct Corner
    {
        float x, y, z;
    };

    // The 20 corners of a regular dodecahedron of circumradius r with a face perpendicular to +z:
    // four rings of five, the upper two starting at azimuth 0, the lower two at 36 degrees.
    void DodecahedronCorners(float r, Corner (&rings)[4][5])
    {
        // For circumradius 1 each pair satisfies height² + radius² = 1 up to rounding: 0.795² +
        // 0.607² is about 1.0005.
        const float heights[4] = { 0.795f, 0.188f, -0.188f, -0.795f };
        const float radii[4] = { 0.607f, 0.982f, 0.982f, 0.607f };
        const float start[4] = { 0.0f, 0.0f, 36.0f, 36.0f };
        const float kDegrees = 3.14159265358979f / 180.0f;
        for (int32_t ring = 0; ring < 4; ++ring)
        {
            for (int32_t k = 0; k < 5; ++k)
            {
                const float azimuth = (start[ring] + 72.0f * float(k)) * kDegrees;
                rings[ring][k] = Corner{ r * radii[ring] * std::cos(azimuth), r * radii[ring] * std::sin(azimuth), r * heights[ring] };
            }
        }
    }
}

// Runs its own Begin and End, so no batch may be open: its Begin would be ignored and its End
// would close the caller's batch. The cube's edge is twice size.
void GfxDevice::ImmediateShape(float x, float y, float z, float size, int32_t shape)
{
    if (shape == kImmediateShapeCube)
    {
        ImmediateBegin(kPrimitiveQuads, nullptr);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        const float lo[3] = { x - size, y - size, z - size };
        const float hi[3] = { x + size, y + size, z + size };
        // Each face: the axis it faces along, its side, then its four corners in order.
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            // The other two axes follow in cyclic order: for axis 1, u is 2 and v is 0.
            const int32_t u = (axis + 1) % 3;
            const int32_t v = (axis + 2) % 3;
            for (int32_t side = 0; side < 2; ++side)
            {
                const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
                for (int32_t c = 0; c < 4; ++c)
                {
                    // The far side runs the other way round, so both faces wind outwards.
                    const int32_t i = side == 0 ? c : 3 - c;
                    float p[3];
                    p[axis] = side == 0 ? lo[axis] : hi[axis];
                    p[u] = corners[i][0] != 0 ? hi[u] : lo[u];
                    p[v] = corners[i][1] != 0 ? hi[v] : lo[v];
                    ImmediateVertex(p[0], p[1], p[2]);
                }
            }
        }
        ImmediateEnd();
        return;
    }
    if (shape == kImmediateShapeSphere)
    {
        // The dodecahedron's inradius is then size.
        const float r = size * 1.258408f;
        // For size 1 the top ring lies at 0.795 * 1.258408, about 1.0, while the corners reach out
        // to 1.258.
        Corner rings[4][5];
        DodecahedronCorners(r, rings);
        ImmediateBegin(kPrimitiveTriangles, nullptr);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Faces 0 and 1 are top and bottom, 2 to 6 the upper sides, 7 to 11 the lower sides.
        Corner faces[12][5];
        for (int32_t k = 0; k < 5; ++k)
        {
            faces[0][k] = rings[0][4 - k];
            faces[1][k] = rings[3][k];
        }
        for (int32_t k = 0; k < 5; ++k)
        {
            // Next and previous corner around the ring, wrapping at five: for k = 0 they are 1 and
            // 4.
            const int32_t n = (k + 1) % 5;
            const int32_t p = (k + 4) % 5;
            // Upper sides: two top corners, two upper-middle ones, the lower-middle one between them.
            Corner upper[5] = { rings[0][k], rings[1][k], rings[2][k], rings[1][n], rings[0][n] };
            // Lower sides: two bottom corners, two lower-middle ones, the upper-middle one between them.
            Corner lower[5] = { rings[3][k], rings[3][p], rings[2][p], rings[1][k], rings[2][k] };
            std::memcpy(faces[2 + k], upper, sizeof(upper));
            std::memcpy(faces[7 + k], lower, sizeof(lower));
        }
        for (const Corner(&face)[5] : faces)
        {
            // Each pentagon becomes a fan of three triangles around its first corner, 0 1 2, 0 2 3
            // and 0 3 4, so the sphere takes 108 vertices.
            for (int32_t t = 1; t <= 3; ++t)
            {
                const Corner* fan[3] = { &face[0], &face[t], &face[t + 1] };
                for (const Corner* corner : fan)
                    ImmediateVertex(x + corner->x, y + corner->y, z + corner->z);
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
