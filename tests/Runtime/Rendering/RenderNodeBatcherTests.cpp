// The node batcher on the recording device: batched runs of one pass and renderer type, flushes on
// a change, single nodes through the plain draw, the spherical-harmonics vectors and the small
// per-node writers; and the immediate mesh draws: with a world matrix, and of a whole mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/ImmediateDraws.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Every BatchRenderer writes here, one line per draw, so the order of the lines is the order
    // in which the batcher issued its draws. It is shared by the whole file, hence the clear in
    // SetUp and the extra clear in a test that cares only about later draws.
    std::vector<std::string> s_Draws;

    // Stands in for a real renderer and touches no device: it reports what it was asked to draw as
    // text. The type and the batching answer are separate constructor arguments, so a test can
    // vary one while holding the other.
    class BatchRenderer : public BaseRenderer
    {
    public:
        BatchRenderer(const char* name, uint8_t type, bool batches) : BaseRenderer(type), m_Name(name), m_Batches(batches) {}
        void Render(const DrawContext&, int32_t subset, const VertexChannelBindings&) override { s_Draws.push_back("render " + m_Name + " " + std::to_string(subset)); }
        bool SupportsBatching() const override { return m_Batches; }
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override
        {
            // The count and mode come first, then the names in node order, as in "batch 3 dynamic
            // a b c". The downcast below holds only while the queued renderers are BatchRenderers;
            // a test that queues another kind must not reach it.
            std::string line = "batch " + std::to_string(batch.count) + (batch.dynamicBatchingAllowed ? " dynamic" : " static");
            for (int32_t i = 0; i < batch.count; ++i)
                line += " " + static_cast<BatchRenderer*>(batch.nodes[i].renderer)->m_Name;
            s_Draws.push_back(line);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return 0; }
        void UpdateTransformInfo() override {}

    private:
        std::string m_Name;
        bool m_Batches;
    };

    // Only the translation is set. The tests pass the result to Add as a temporary that ends with
    // that statement, although the draw may come much later, so a batcher that kept its address
    // would read a dead object.
    VisibleRenderer NodeAt(float x)
    {
        VisibleRenderer node;
        node.transformInfo.worldMatrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
        return node;
    }

    class RenderNodeBatcherTest : public testing::Test
    {
    protected:
        void SetUp() override { s_Draws.clear(); }
        // Tests draw through GetGfxDevice() and read the results from this world's device, so the
        // expectations depend on the two being the same object.
        CameraWorld m_World;
        // Both bindings are left empty and so are equal in content. The flush that the first test
        // expects between them therefore has to come from their being two objects, not from what
        // they bind.
        VertexChannelBindings m_PassA;
        VertexChannelBindings m_PassB;
    };
}

TEST_F(RenderNodeBatcherTest, BatchesRunsOfOnePassAndRendererType)
{
    BatchRenderer a("a", kRendererMesh, true), b("b", kRendererMesh, true), c("c", kRendererMesh, true);
    BatchRenderer sprite("sprite", kRendererSprite, true);
    BatchRenderer single("single", kRendererMesh, false);
    RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
    batcher.Add(a, NodeAt(1.0f), 0, m_PassA, kPassAllowsBatching);
    batcher.Add(b, NodeAt(2.0f), 0, m_PassA, kPassAllowsBatching);
    // A different subset does not end the run: c asks for subset 1 and still joins a and b, which
    // ask for 0.
    batcher.Add(c, NodeAt(3.0f), 1, m_PassA, kPassAllowsBatching);
    EXPECT_TRUE(s_Draws.empty());
    // Another renderer type flushes the three first; alone at the flush it is a plain draw.
    batcher.Add(sprite, NodeAt(4.0f), 0, m_PassA, kPassAllowsBatching);
    // The sprite is missing from the trace because its arrival only pushed out the run before it;
    // it now waits as the start of a new run.
    EXPECT_EQ(s_Draws, (std::vector<std::string>{ "batch 3 dynamic a b c" }));
    batcher.Flush();
    EXPECT_EQ(s_Draws.back(), "render sprite 0");

    // A pass that does not batch, a renderer that cannot, and a pass change each draw at once.
    s_Draws.clear();
    // With flags of 0 nothing is queued, so this line reaches the trace before any flush.
    batcher.Add(a, NodeAt(1.0f), 0, m_PassA, 0);
    batcher.Add(b, NodeAt(1.0f), 0, m_PassA, kPassAllowsBatching);
    // b is still waiting when this renderer, which cannot batch, arrives. It has to go out first
    // to keep the draw order, and as a run of one it goes through the plain Render: "render b 0",
    // then "render single 2".
    batcher.Add(single, NodeAt(1.0f), 2, m_PassA, kPassAllowsBatching);
    batcher.Add(a, NodeAt(1.0f), 0, m_PassA, kPassAllowsBatching);
    batcher.Add(b, NodeAt(1.0f), 0, m_PassB, kPassAllowsBatching);
    // Switched while b is already waiting. The trace ends in one batch marked static for b and c,
    // so the change neither flushes the run nor leaves b with the earlier setting.
    batcher.SetAllowDynamicBatching(false);
    batcher.Add(c, NodeAt(1.0f), 0, m_PassB, kPassAllowsBatching);
    batcher.Flush();
    EXPECT_EQ(s_Draws, (std::vector<std::string>{ "render a 0", "render b 0", "render single 2", "render a 0", "batch 2 static b c" }));
}

TEST_F(RenderNodeBatcherTest, PendingPropertiesReachTheDeviceBeforeTheNextDraw)
{
    BatchRenderer a("a", kRendererMesh, false);
    RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
    const float value[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
    batcher.GetPendingProperties().AddVector(MakePropertyName("_Probe"), value);
    // Drops the calls made while setting up, so that index 0 below is the first call caused by the
    // draw.
    m_World.device->calls.clear();
    batcher.DrawImmediately(a, NodeAt(5.0f), 0, m_PassA);
    // Stops the test before calls[0] could be read from an empty list. BatchRenderer::Render makes
    // no device call, so the second one must come from the batcher's own work around the draw.
    ASSERT_GE(m_World.device->calls.size(), 2u);
    // rfind with position 0 can match only at the start of the text, which makes this a prefix
    // test that ignores the call's arguments.
    EXPECT_EQ(m_World.device->calls[0].rfind("ApplyShaderPropertyBlock", 0), 0u) << m_World.device->calls[0];
    // The block is emptied once applied; otherwise the next draw would apply the same values
    // again.
    EXPECT_EQ(batcher.GetPendingProperties().GetEntryCount(), 0u);
}

TEST_F(RenderNodeBatcherTest, SphericalHarmonicsPackIntoSevenVectors)
{
    InitBuiltinShaderParamNames();
    // The seven vectors take consecutive slots, with orvix_SHC six after orvix_SHAr. The lambda
    // below depends on this when it adds a slot number to the first index.
    ASSERT_EQ(FindBuiltinVectorParam("orvix_SHAr"), kBuiltinVecSHAr);
    ASSERT_EQ(FindBuiltinVectorParam("orvix_SHC"), kBuiltinVecSHAr + 6);
    float sh[kSHCoefficientCount];
    // Each coefficient gets its own value, so a packed number points back to its source: 13 is
    // index 12, which is k3 of channel 1.
    for (int i = 0; i < kSHCoefficientCount; ++i)
        sh[i] = float(i + 1);
    BatchRenderer a("a", kRendererMesh, true), b("b", kRendererMesh, true);
    RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
    batcher.Add(a, NodeAt(1.0f), 0, m_PassA, kPassAllowsBatching);
    batcher.Add(b, NodeAt(1.0f), 0, m_PassA, kPassAllowsBatching);
    batcher.SetSHProperties(sh);
    // Queued nodes are flushed before the values change.
    EXPECT_EQ(s_Draws, (std::vector<std::string>{ "batch 2 dynamic a b" }));
    const BuiltinShaderParamValues& values = m_World.device->GetBuiltinParamValues();
    const auto expect = [&values](int slot, float x, float y, float z, float w) {
        const Vector4f& v = values.GetVector(kBuiltinVecSHAr + slot);
        EXPECT_EQ(v.x, x) << slot;
        EXPECT_EQ(v.y, y) << slot;
        EXPECT_EQ(v.z, z) << slot;
        EXPECT_EQ(v.w, w) << slot;
    };
    // Channel c holds coefficients k0..k8 at 9c + 1 .. 9c + 9.
    expect(0, 4, 2, 3, 1 - 7);
    // The first three vectors hold (k3, k1, k2, k0 - k6), one per channel. For channel 1 the
    // coefficients are 10 to 18, which gives 13, 11, 12 and 10 - 16 = -6.
    expect(1, 13, 11, 12, 10 - 16);
    expect(2, 22, 20, 21, 19 - 25);
    // The next three hold (k4, k5, 3 * k6, k7). Channel 0 gives 5, 6, 3 * 7 = 21 and 8; channel 1
    // has 3 * 16 = 48 in the third place.
    expect(3, 5, 6, 21, 8);
    expect(4, 14, 15, 48, 17);
    expect(5, 23, 24, 75, 26);
    // The last vector gathers k8 of the three channels, 9, 18 and 27, and has a constant 1 in w.
    expect(6, 9, 18, 27, 1);
    // The same vectors also go into the pending block, one entry each, so the values reach both
    // the device's built-in parameters and the properties applied before the next draw.
    EXPECT_EQ(batcher.GetPendingProperties().GetEntryCount(), 7u);
    const float* packed = batcher.GetPendingProperties().GetVector(MakePropertyName("orvix_SHBg"));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed[2], 48.0f);
}

TEST_F(RenderNodeBatcherTest, SphericalHarmonicsNamesAreRegisteredAgainAfterTheNameRegistryRestarts)
{
    // Restarting the process-wide registry renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    float sh[kSHCoefficientCount] = {};
    RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
    // A call ahead of the loop makes sure the names have been used once before the registry is
    // restarted, which is the state in which a stale cached index would show.
    batcher.SetSHProperties(sh);
    for (bool restart : { false, true })
    {
        SCOPED_TRACE(restart ? "after a restart" : "first start");
        if (restart)
        {
            CleanupPropertyNames();
            InitializePropertyNames();
        }
        // Entries are stored by name index. Those left from the earlier round would carry old
        // indices and spoil the exact count of seven.
        batcher.GetPendingProperties().Clear();
        batcher.SetSHProperties(sh);
        ASSERT_EQ(batcher.GetPendingProperties().GetEntryCount(), 7u);
        // Each name is known to the registry by its text, as material animation finds it.
        for (const char* name : { "orvix_SHAr", "orvix_SHBg", "orvix_SHC" })
        {
            // The lookup by hash comes before MakePropertyName gets this text, so the test's own
            // use of the name cannot be what registered it.
            const int32_t found = FastPropertyName::FindByHash(FastPropertyName::ComputeNameHash(name));
            EXPECT_EQ(found, MakePropertyName(name).index) << name;
            EXPECT_NE(batcher.GetPendingProperties().GetVector(MakePropertyName(name)), nullptr) << name;
        }
    }
}

TEST_F(RenderNodeBatcherTest, LODFadeAndTransformSign)
{
    ShaderPassContext context;
    // The sign selects the keyword and the magnitude goes to the device: -0.5 turns on the
    // negative keyword and stores 0.5.
    SetLODFadeState(*m_World.device, context, -0.5f);
    EXPECT_TRUE(context.keywords.IsEnabled(kLODFadeKeywordNegative));
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeKeywordPositive));
    EXPECT_EQ(m_World.device->GetBuiltinParamValues().GetVector(kBuiltinVecLODFade).x, 0.5f);
    // The context is reused on purpose. Turning on the positive keyword has to turn off the
    // negative one left by the previous call.
    SetLODFadeState(*m_World.device, context, 0.25f);
    EXPECT_TRUE(context.keywords.IsEnabled(kLODFadeKeywordPositive));
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeKeywordNegative));
    // Zero means no fade, so neither keyword may stay on.
    SetLODFadeState(*m_World.device, context, 0.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeKeywordPositive));
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeKeywordNegative));

    SetWorldTransformSign(*m_World.device, true);
    EXPECT_EQ(m_World.device->GetBuiltinParamValues().GetVector(kBuiltinVecWorldTransformParams).w, -1.0f);
    SetWorldTransformSign(*m_World.device, false);
    EXPECT_EQ(m_World.device->GetBuiltinParamValues().GetVector(kBuiltinVecWorldTransformParams).w, 1.0f);
}

TEST_F(RenderNodeBatcherTest, DrawMeshWithMatrixDrawsEverySubMeshAndRestoresTheMatrices)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(3, false);
    const uint16_t triangles[3][3] = { { 0, 1, 2 }, { 1, 3, 2 }, { 0, 3, 2 } };
    for (uint32_t s = 0; s < 3; ++s)
        ASSERT_TRUE(mesh->SetTriangles(triangles[s], 3, s, kMeshTriangles, Mesh::kIndicesAre16Bit));
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, 0);

    Matrix4x4f view, world;
    // View and world get different translations, and both differ from the matrix drawn with, so a
    // matrix that is swapped or not put back shows up in the comparison.
    view.SetTranslate(Vector3f(0.0f, 0.0f, -7.0f));
    world.SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    m_World.device->SetViewMatrix(view.GetPtr());
    m_World.device->SetWorldMatrix(world.GetPtr());
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // The current camera is global state that the draw contexts below read, so it is reset before
    // the test ends.
    SetCurrentCamera(&camera);
    m_World.device->draws.clear();
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    // A sub-mesh index of -1 asks for all sub-meshes, here three draws.
    DrawMeshWithMatrix(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, channels, *mesh, matrix, -1);
    EXPECT_EQ(m_World.device->draws.size(), 3u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_World.device->GetViewMatrix()[i], view[i]);
        EXPECT_EQ(m_World.device->GetWorldMatrix()[i], world[i]);
    }
    // One sub-mesh; an index past the last draws the last.
    m_World.device->draws.clear();
    DrawMeshWithMatrix(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, channels, *mesh, matrix, 7);
    ASSERT_EQ(m_World.device->draws.size(), 1u);
    // Index 7 is brought down to the last sub-mesh, 2. Two triangles of three 16-bit indices lie
    // before it: 2 * 3 * 2 = 12 bytes.
    EXPECT_EQ(m_World.device->draws[0].range.firstIndexByte, 12);
    SetCurrentCamera(nullptr);

    // A mesh without sub-meshes draws nothing rather than reading a range it does not have.
    Mesh* empty = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    empty->SetVertices(positions, 4);
    // The vertices are there but no sub-mesh is, so index 0, valid for other meshes, is already
    // out of range for both draws below.
    empty->SetSubMeshCount(0, false);
    m_World.device->draws.clear();
    DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, *empty, 0, nullptr);
    MeshBuffers buffers;
    DrawMeshRaw(GetGfxDevice(), buffers, *empty, channels, 0);
    EXPECT_TRUE(m_World.device->draws.empty());
    DestroySingleObject(empty);
    DestroySingleObject(mesh);
}

namespace
{
    // Records the two kinds of vertex-less draws as text: "topology vertices instances" for the
    // direct one, and the word indirect followed by topology, buffer and offset for the other. A
    // refused draw leaves no entry.
    class ProceduralDevice : public RecordingGfxDevice
    {
    public:
        void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override
        {
            procedural.push_back(std::to_string(topology) + " " + std::to_string(vertexCount) + " " + std::to_string(instanceCount));
        }
        void DrawNullGeometryIndirect(int32_t topology, ComputeBufferID buffer, int32_t offset) override
        {
            procedural.push_back("indirect " + std::to_string(topology) + " " + std::to_string(buffer) + " " + std::to_string(offset));
        }
        std::vector<std::string> procedural;
    };
}

TEST(ProceduralDrawTest, ChecksInstancingIndirectSupportAndTheBuffer)
{
    ProceduralDevice* device = ORVIX_NEW(ProceduralDevice, kMemGfxDevice)();
    SetGfxDevice(device);
    // The capabilities are global. The reset gives the refusals below a known start, and the one
    // at the end keeps the two switched on here from reaching later tests.
    ResetGraphicsCaps();
    LogCapture log;
    // A single instance needs no instancing support, so this draw goes through while the next one,
    // with two, is refused and logged.
    DrawProceduralChecked(GetGfxDevice(), 0, 3, 1);
    DrawProceduralChecked(GetGfxDevice(), 0, 3, 2);
    EXPECT_TRUE(log.Contains("Can't do instanced Graphics.DrawProcedural"));
    DrawProceduralIndirectChecked(GetGfxDevice(), 0, 5, 16);
    EXPECT_TRUE(log.Contains("Can't do indirect Graphics.DrawProcedural"));
    // Both are switched on together, so the test does not tell which of them the indirect draw
    // depends on.
    GetGraphicsCaps().hasInstancing = true;
    GetGraphicsCaps().hasComputeShaders = true;
    DrawProceduralChecked(GetGfxDevice(), 1, 4, 6);
    // Buffer 0 counts as no buffer and is refused even now that the device supports the draw.
    DrawProceduralIndirectChecked(GetGfxDevice(), 0, 0, 0);
    EXPECT_TRUE(log.Contains("Graphics.DrawProcedural with invalid buffer"));
    DrawProceduralIndirectChecked(GetGfxDevice(), 2, 5, 16);
    // Three of the six calls got through. The list has to be read before DestroyGfxDevice below
    // ends the device.
    EXPECT_EQ(device->procedural, (std::vector<std::string>{ "0 3 1", "1 4 6", "indirect 2 5 16" }));
    DestroyGfxDevice();
    ResetGraphicsCaps();
}

namespace
{
    constexpr uint32_t kPositionColorUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    // A cube of 24 vertices (four per face) and 36 indices, with colours when asked.
    Mesh* MakeCube(bool withColors)
    {
        // The caller owns the mesh and has to pass it to DestroySingleObject.
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        Vector3f positions[24];
        float uvs[48];
        ColorRGBA32 colors[24];
        uint16_t indices[36];
        for (int face = 0; face < 6; ++face)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                const int v = face * 4 + corner;
                // x carries the face number, y and z the two bits of the corner, so a check can
                // compute the position from the vertex number: vertex 11 is face 2, corner 3, at
                // (2, 1, 1).
                positions[v] = Vector3f(float(face), float(corner & 1), float(corner >> 1));
                uvs[v * 2] = float(corner & 1);
                // Multiples of 0.25 are exact in a float, so the tests can compare them with
                // EXPECT_EQ.
                uvs[v * 2 + 1] = 0.25f * float(face);
                colors[v] = ColorRGBA32(uint8_t(10 * v), uint8_t(255 - v), uint8_t(face), 255);
            }
            const uint16_t base = uint16_t(face * 4);
            // Two triangles share the edge between corners 1 and 2. With base 4 the indices are 4,
            // 5, 6, 5, 7, 6.
            const uint16_t quad[6] = { base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3), uint16_t(base + 2) };
            std::copy(quad, quad + 6, indices + face * 6);
        }
        mesh->SetVertices(positions, 24);
        mesh->SetUV(0, uvs, 2, 24);
        if (withColors)
            mesh->SetColors32(colors, 24);
        mesh->SetSubMeshCount(1, false);
        // A fatal ASSERT returns without a value and so cannot be used in a function that returns
        // a pointer; the test goes on after a failure here.
        EXPECT_TRUE(mesh->SetTriangles(indices, 36, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
        return mesh;
    }
}

TEST_F(RenderNodeBatcherTest, DrawMeshImmediateCopiesTheWholeMeshIntoOneChunkOnDevicesWithoutMeshBuffers)
{
    Mesh* cube = MakeCube(true);
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 1);
    channels.Bind(kShaderChannelTexCoord0, 2);
    m_World.device->UseRenderer(0);
    m_World.device->draws.clear();
    DrawMeshImmediate(GetGfxDevice(), channels, *cube, kPositionColorUV);
    ASSERT_EQ(m_World.device->draws.size(), 1u);
    // This refers into the device's list and ends with the next clear of draws, so its uses must
    // stay above that.
    const RecordedDraw& draw = m_World.device->draws[0];
    // Position 12 bytes, colour 4, texture coordinate 8: 24 in all.
    EXPECT_EQ(draw.stride, 24u);
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.range.indexCount, 36);
    EXPECT_EQ(draw.range.vertexCount, 24);
    // The draw's vertices need not start at the front of the bytes, so this check and the reads
    // below count from baseVertex.
    ASSERT_GE(draw.vertexBytes.size(), size_t(draw.range.baseVertex + 24) * 24u);
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(kPositionColorUV);
    EXPECT_EQ(draw.declaration, format->GetVertexDeclaration(kPositionColorUV, nullptr));
    // Each vertex in the mask's default layout: position, colour bytes, then the texture coordinate,
    // taken from wherever the mesh keeps them.
    std::vector<ColorRGBA32> colors(24);
    cube->GetColors32(colors.data());
    for (uint32_t v = 0; v < 24; ++v)
    {
        const uint8_t* bytes = draw.vertexBytes.data() + size_t(draw.range.baseVertex + v) * 24;
        float position[3], uv[2];
        // Copied out because the byte storage gives no promise of float alignment.
        std::memcpy(position, bytes, sizeof(position));
        std::memcpy(uv, bytes + 16, sizeof(uv));
        EXPECT_EQ(position[0], float(v / 4)) << v;
        EXPECT_EQ(position[2], float((v % 4) >> 1)) << v;
        EXPECT_EQ(std::memcmp(bytes + 12, &colors[v], 4), 0) << v;
        EXPECT_EQ(uv[1], 0.25f * float(v / 4)) << v;
    }
    EXPECT_EQ(draw.indices.size(), 36u);
    // Entry 4 is the fourth corner of the first quad {0, 1, 2, 1, 3, 2}. The indices stay relative
    // to the mesh, and baseVertex does the shifting.
    EXPECT_EQ(draw.indices[4], 3);

    // Without colours the mask cannot be filled: nothing is drawn, and the mesh is reported once.
    Mesh* plain = MakeCube(false);
    LogCapture log;
    m_World.device->draws.clear();
    DrawMeshImmediate(GetGfxDevice(), channels, *plain, kPositionColorUV);
    DrawMeshImmediate(GetGfxDevice(), channels, *plain, kPositionColorUV);
    EXPECT_TRUE(m_World.device->draws.empty());
    EXPECT_EQ(log.Count("lacks vertex channels an immediate draw needs"), 1);
    // A mask the mesh can fill still draws it.
    DrawMeshImmediate(GetGfxDevice(), channels, *plain, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    ASSERT_EQ(m_World.device->draws.size(), 1u);
    // Without the four colour bytes the stride is 12 + 8 = 20.
    EXPECT_EQ(m_World.device->draws[0].stride, 20u);

    // Renderer 18 takes the same road; the API devices draw sub-mesh 0 from the mesh's own buffers,
    // exactly as the declaration draw does.
    m_World.device->UseRenderer(18);
    m_World.device->draws.clear();
    DrawMeshImmediate(GetGfxDevice(), channels, *cube, kPositionColorUV);
    EXPECT_EQ(m_World.device->draws.size(), 1u);
    for (int32_t renderer : { kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal })
    {
        m_World.device->UseRenderer(renderer);
        m_World.device->draws.clear();
        DrawMeshImmediate(GetGfxDevice(), channels, *cube, kPositionColorUV);
        // This draw supplies the expected values: the immediate draw is record 0, this one record
        // 1, and the two are compared field by field.
        DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, *cube, 0, nullptr);
        ASSERT_EQ(m_World.device->draws.size(), 2u) << renderer;
        const RecordedDraw& immediate = m_World.device->draws[0];
        const RecordedDraw& declared = m_World.device->draws[1];
        EXPECT_EQ(immediate.declaration, declared.declaration) << renderer;
        EXPECT_EQ(immediate.stride, declared.stride) << renderer;
        EXPECT_EQ(immediate.range.indexCount, declared.range.indexCount) << renderer;
        EXPECT_EQ(immediate.range.firstIndexByte, declared.range.firstIndexByte) << renderer;
        EXPECT_EQ(immediate.vertexBytes, declared.vertexBytes) << renderer;
    }
    m_World.device->UseRenderer(kGfxRendererNull);
    DestroySingleObject(plain);
    DestroySingleObject(cube);
}
