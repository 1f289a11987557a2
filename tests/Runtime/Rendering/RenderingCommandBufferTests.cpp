// Command buffers on the recording device: draws with their passes and inline properties, targets
// restored after a buffer, temporaries and their release, built-in and temporary targets that do not
// resolve, the unknown and the cut-short command, plug-in events limited to registered callbacks, and
// the event lists' references; and a whole camera render with buffers at its events and filters.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/CommandStreamBuilder.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/DrawTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

using Orvix::Material;

namespace
{
    // The IDs of the plug-in events that ran, in order. The callbacks are plain functions with no
    // user pointer, so they can report only through a global, which SetUp empties.
    std::vector<int32_t> s_PluginEvents;
    void PluginCallback(int32_t eventID) { s_PluginEvents.push_back(eventID); }
    // Has the right signature but is never registered. Negating the ID makes a wrong call visible:
    // event 8 would appear as -8.
    void StrangerCallback(int32_t eventID) { s_PluginEvents.push_back(-eventID); }

    // Gives each test a recording world and one buffer, whose name, "Test buffer", is part of the
    // log texts expected below. The helpers read shader globals back from the same context the
    // buffers execute with, which is how the tests see what a command set.
    class CommandBufferTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Messages logged once per text are remembered across tests. Without this clear, a
            // text already logged by an earlier test would be held back here and the message
            // counts would be wrong.
            ClearLogMessagesOnce();
            m_Buffer = RenderingCommandBuffer::Create("Test buffer");
            s_PluginEvents.clear();
        }
        void TearDown() override
        {
            // Gives up the reference taken by Create. This runs before m_World is destroyed, so
            // the buffer can let go while the device and its pools still exist.
            m_Buffer->Release();
            ClearLogMessagesOnce();
        }
        ShaderPassContext& Context() { return GetDefaultPassContext(); }
        // A buffer run outside a camera's render.
        DrawContext Draw() { return DrawContext{ GetGfxDevice(), nullptr }; }
        // Returns -1 when the global was never set, so a test that needs to tell "not set" from a
        // value should avoid -1 itself.
        float GlobalFloat(const char* name)
        {
            const int32_t offset = Context().properties.FindPropertyOffset(MakePropertyName(name), PassForge::kPropertyFloat);
            return offset < 0 ? -1.0f : Context().properties.GetFloatAt(offset);
        }
        // Follows the property to its texture slot and returns the device's texture ID, or -1 when
        // no such global exists.
        int32_t GlobalTextureID(const char* name)
        {
            const int32_t offset = Context().properties.FindPropertyOffset(MakePropertyName(name), PassForge::kPropertyTexture);
            return offset < 0 ? -1 : Context().properties.GetTextureAt(offset).texEnv->textureID;
        }

        DrawWorld m_World;
        RenderingCommandBuffer* m_Buffer = nullptr;
    };
}

TEST_F(CommandBufferTest, DrawMeshWithAllPassesDrawsOncePerPassAfterItsPassAndProperties)
{
    Material* material = m_World.MakeMaterial();
    Mesh* mesh = m_World.MakeTriangleMesh();
    // The rest of the test depends on exactly two passes: -1 draws both, index 1 is the last valid
    // one and index 2 is the first past the end.
    ASSERT_EQ(material->GetPassCount(), 2);
    ShaderPropertyBlock properties;
    properties.AddFloat(MakePropertyName("_Glow"), 0.75f);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    CommandStreamBuilder(*m_Buffer).DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, -1, &properties);

    m_World.device->ClearRecords();
    m_Buffer->Execute(Draw(), Context());
    ASSERT_EQ(m_World.device->draws.size(), 2u);
    // Each draw follows its own property-block application.
    std::vector<std::string> order;
    for (const std::string& call : m_World.device->calls)
    {
        // Keeps just the two kinds of calls whose order matters and cuts each at its first space,
        // so their arguments do not enter the comparison.
        if (call.rfind("ApplyShaderPropertyBlock", 0) == 0 || call.rfind("DrawBuffers", 0) == 0)
            order.push_back(call.substr(0, call.find(' ')));
    }
    // The block is applied again for the second pass. Applying it once for the whole mesh would
    // give a list of three.
    EXPECT_EQ(order, (std::vector<std::string> { "ApplyShaderPropertyBlock", "DrawBuffers", "ApplyShaderPropertyBlock", "DrawBuffers" }));

    // One pass of the two, and a pass past the last: that logs once and draws nothing.
    m_Buffer->Clear();
    CommandStreamBuilder builder(*m_Buffer);
    builder.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 1, nullptr);
    builder.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 2, nullptr);
    // The same invalid pass a second time, so that the single message below shows the text is
    // logged once and not per command.
    builder.DrawMesh(matrix, mesh->GetInstanceID(), material->GetInstanceID(), 0, 2, nullptr);
    m_World.device->ClearRecords();
    LogCapture log;
    m_Buffer->Execute(Draw(), Context());
    EXPECT_EQ(m_World.device->draws.size(), 1u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("RenderingCommandBuffer: invalid pass index 2 in DrawMesh"));
}

TEST_F(CommandBufferTest, ABufferAtEvent10DrawsIntoItsTargetAndTheTargetsInForceComeBack)
{
    Material* material = m_World.MakeMaterial();
    Mesh* mesh = m_World.MakeTriangleMesh();
    RenderTexture* before = m_World.MakeRenderTexture(64, 64);
    RenderTexture* target = m_World.MakeRenderTexture(32, 32);
    // This makes "before" the target in force, the one that must be active again once the buffer
    // has run.
    ASSERT_TRUE(RenderTexture::SetActive(before, 0, -1, 0));

    // Create gives one reference and the list adds its own. After the Release below the list holds
    // the last one, so the buffer must not be used once the lists are emptied.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("Event 10");
    RenderTargetIdentifier id;
    id.instanceID = target->GetInstanceID();
    CommandStreamBuilder builder(*buffer);
    builder.SetRenderTarget(id);
    builder.DrawMesh(Matrix4x4f(), mesh->GetInstanceID(), material->GetInstanceID(), 0, 0, nullptr);
    CommandBufferEventLists lists(kCameraEventCount);
    ASSERT_TRUE(AddCommandBuffer(lists, kCameraEventBeforeForwardOpaque, buffer));
    buffer->Release();
    EXPECT_EQ(buffer->GetRefCount(), 1);

    // Other events run nothing.
    m_World.device->ClearRecords();
    // The event asked for has no buffer, although the lists do hold one for another event.
    ExecuteCommandBuffers(Draw(), &lists, kCameraEventAfterForwardOpaque, Context());
    EXPECT_TRUE(m_World.device->draws.empty());

    m_World.device->ClearRecords();
    ExecuteCommandBuffers(Draw(), &lists, kCameraEventBeforeForwardOpaque, Context());
    ASSERT_EQ(m_World.device->draws.size(), 1u);
    // The draw lands between the switch to the buffer's target and the switch back.
    std::vector<std::string> sequence;
    for (const std::string& call : m_World.device->calls)
    {
        // The colour surface's address, printed as text, is searched for in the recorded call, so
        // a switch to this buffer's target reads "target" and a switch to anything else reads
        // "other".
        if (call.rfind("SetRenderTargets", 0) == 0)
            sequence.push_back(call.find(Format("%p", static_cast<void*>(target->GetColorSurfaceHandle()))) != std::string::npos ? "target" : "other");
        else if (call.rfind("DrawBuffers", 0) == 0)
            sequence.push_back("draw");
    }
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], "target");
    EXPECT_EQ(sequence[1], "draw");
    // Checked at the end of the sequence and not at index 2, because the way back may take more
    // than one switch.
    EXPECT_EQ(sequence.back(), "other");
    EXPECT_EQ(RenderTexture::GetActive(), before);
    // The active texture as RenderTexture knows it and the surfaces bound on the device are
    // tracked separately, so both must be back.
    EXPECT_EQ(m_World.device->GetActiveRenderColorSurface(0), before->GetColorSurfaceHandle());
    EXPECT_EQ(m_World.device->GetActiveRenderDepthSurface(), before->GetDepthSurfaceHandle());

    RemoveAllCommandBuffers(lists);
    EXPECT_EQ(lists.GetList(kCameraEventBeforeForwardOpaque)->size(), 0u);
}

TEST_F(CommandBufferTest, AnUnknownCommandStopsTheBufferQuotingThePreviousCommand)
{
    CommandStreamBuilder builder(*m_Buffer);
    builder.SetGlobalFloat(MakePropertyName("_Before").index, 1.0f);
    // Writes a bare command number, one above the highest in the table of the next test. The
    // executor cannot know how long an unknown command is, so it has no place to resume and must
    // stop.
    builder.Command(15);
    builder.SetGlobalFloat(MakePropertyName("_After").index, 2.0f);
    // A known start value: the default context outlives a single buffer run, and 0 here can be
    // told apart from both -1 for missing and 2 for a command that wrongly ran.
    Context().properties.SetFloat(MakePropertyName("_After"), 0.0f);

    LogCapture log;
    m_Buffer->Execute(Draw(), Context());
    EXPECT_EQ(GlobalFloat("_Before"), 1.0f);
    EXPECT_EQ(GlobalFloat("_After"), 0.0f);
    ASSERT_EQ(log.Messages().size(), 1u);
    // The previous command, 10, is the SetGlobalFloat recorded first.
    EXPECT_TRUE(log.Contains("Unknown RenderingCommandBuffer command: 15 (previous command: 10) in Test buffer"));
    // The same text again is not logged twice.
    m_Buffer->Execute(Draw(), Context());
    EXPECT_EQ(log.Messages().size(), 1u);
}

// Every command cut short at every length: the executor never reads past the stream, logs the cut
// once, and runs nothing of it or after it.
TEST_F(CommandBufferTest, EveryCommandCutShortEndsTheBufferLoggedOnce)
{
    Material* material = m_World.MakeMaterial();
    Mesh* mesh = m_World.MakeTriangleMesh();
    // The operands are real ones, a live mesh and material and the target already active, so that
    // a command which draws nothing was stopped by the cut and not by a bad argument.
    RenderTargetIdentifier active;
    active.builtinType = kBuiltinRTCurrentActive;
    const float color[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    ShaderPropertyBlock properties;
    properties.AddFloat(MakePropertyName("_Glow"), 0.5f);
    const int32_t name = MakePropertyName("_Cut").index;
    // One signature for all the rows. Lambdas without captures convert to this pointer type, so
    // what they need comes in as parameters: material ID, mesh ID, colour, properties, target and
    // name index.
    typedef void (*Record)(CommandStreamBuilder&, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t);
    struct Case
    {
        int32_t number;
        Record record;
    };
    // One row per command number from 0 to 14. A further command is covered by this test only once
    // it has a row here.
    const Case cases[] = {
        { 0, [](CommandStreamBuilder& b, int32_t m, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t) { b.DrawRenderer(0, m, 0, -1); } },
        { 1, [](CommandStreamBuilder& b, int32_t m, int32_t mesh, const float*, const ShaderPropertyBlock* p, const RenderTargetIdentifier&, int32_t) { b.DrawMesh(Matrix4x4f(), mesh, m, 0, -1, p); } },
        { 2, [](CommandStreamBuilder& b, int32_t m, int32_t, const float*, const ShaderPropertyBlock* p, const RenderTargetIdentifier&, int32_t) { b.DrawProcedural(Matrix4x4f(), m, 0, 0, 3, 1, p); } },
        { 3, [](CommandStreamBuilder& b, int32_t m, int32_t, const float*, const ShaderPropertyBlock* p, const RenderTargetIdentifier&, int32_t) { b.DrawProceduralIndirect(Matrix4x4f(), m, 0, 0, 0, 0, p); } },
        { 4, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier& t, int32_t) { b.SetRenderTarget(t); } },
        { 5, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier& t, int32_t) { b.SetRenderTarget(1, &t, t); } },
        { 6, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier& t, int32_t) { b.Blit(t, t); } },
        { 7, [](CommandStreamBuilder& b, int32_t, int32_t, const float* c, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t) { b.ClearRenderTarget(7, c, 1.0f, 0); } },
        { 8, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t n) { b.GetTemporaryRT(n, 16, 16, 0, 0, 0, 0, 1); } },
        { 9, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t n) { b.ReleaseTemporaryRT(n); } },
        { 10, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t n) { b.SetGlobalFloat(n, 3.0f); } },
        { 11, [](CommandStreamBuilder& b, int32_t, int32_t, const float* c, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t n) { b.SetGlobalVector(n, c); } },
        { 12, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t n) { b.SetGlobalMatrix(n, Matrix4x4f()); } },
        { 13, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier& t, int32_t n) { b.SetGlobalTexture(n, t); } },
        { 14, [](CommandStreamBuilder& b, int32_t, int32_t, const float*, const ShaderPropertyBlock*, const RenderTargetIdentifier&, int32_t) { b.IssuePluginEvent(&PluginCallback, 1); } },
    };
    // Registered so that command 14 would really call it if a cut version were run; otherwise an
    // empty event list would prove nothing.
    ASSERT_TRUE(RegisterNativePluginRenderEvent(&PluginCallback));
    for (const Case& c : cases)
    {
        RenderingCommandBuffer::Stream whole;
        CommandStreamBuilder builder(whole);
        // A whole command before the cut one. It shows that what precedes the cut still runs, and
        // it is the previous command, 10, quoted in the message.
        builder.SetGlobalFloat(name, 1.0f);
        const size_t start = whole.size();
        c.record(builder, material->GetInstanceID(), mesh->GetInstanceID(), color, &properties, active, name);
        const size_t full = whole.size();
        // The cuts start after the command number, so the executor can always name the command,
        // and end one byte short of the whole. A command of 8 bytes would be cut at 4, 5, 6 and 7.
        for (size_t cut = start + sizeof(int32_t); cut < full; ++cut)
        {
            // A heap copy of exactly the cut length, so the address checker sees any overread.
            m_Buffer->GetStream().assign(whole.begin(), whole.begin() + ptrdiff_t(cut));
            m_Buffer->GetStream().shrink_to_fit();
            // Back to 0, so that a 1 afterwards was set by this run and not by an earlier cut.
            Context().properties.SetFloat(MakePropertyName("_Cut"), 0.0f);
            // The cuts of one command produce the same text. Without this, only the first would be
            // logged and the later ones would fail the count.
            ClearLogMessagesOnce();
            m_World.device->ClearRecords();
            s_PluginEvents.clear();
            LogCapture log;
            m_Buffer->Execute(Draw(), Context());
            // This also covers command 10 itself: its cut version would have set the same global
            // to 3.
            EXPECT_EQ(GlobalFloat("_Cut"), 1.0f) << "command " << c.number << " cut at " << cut;
            EXPECT_TRUE(m_World.device->draws.empty()) << "command " << c.number << " cut at " << cut;
            EXPECT_TRUE(s_PluginEvents.empty()) << "command " << c.number << " cut at " << cut;
            // Guards command 8: a cut request must not leave a texture taken from the pool.
            EXPECT_TRUE(m_Buffer->GetTemporaries().GetSize() == 0) << "command " << c.number << " cut at " << cut;
            ASSERT_EQ(log.Messages().size(), 1u) << "command " << c.number << " cut at " << cut;
            EXPECT_TRUE(log.Contains(Format("Truncated RenderingCommandBuffer command: %d (previous command: 10) in Test buffer", c.number)))
                << log.Messages()[0];
        }
    }
    // Registration is global, so the callback is taken out again before other tests run.
    UnregisterNativePluginRenderEvent(&PluginCallback);
    m_Buffer->ReleaseTemporaries();
}

TEST_F(CommandBufferTest, PluginEventsCallOnlyRegisteredCallbacks)
{
    ASSERT_TRUE(RegisterNativePluginRenderEvent(&PluginCallback));
    CommandStreamBuilder builder(*m_Buffer);
    builder.IssuePluginEvent(&PluginCallback, 7);
    // A valid function of the right type, refused purely because nobody registered it.
    builder.IssuePluginEvent(&StrangerCallback, 8);
    // An arbitrary pointer from the stream: never called.
    builder.Command(kRenderCommandIssuePluginEvent);
    const uintptr_t garbage = uintptr_t(0x12345678);
    // Assembled by hand, since the builder call takes a function pointer. The layout after the
    // command number is the pointer's raw bytes and then the event ID.
    builder.Bytes(&garbage, sizeof(garbage));
    builder.Int32(9);
    // A registered callback after the two refused ones. Their length is known, so the buffer skips
    // them and goes on, unlike with an unknown command.
    builder.IssuePluginEvent(&PluginCallback, 10);

    LogCapture log;
    m_Buffer->Execute(Draw(), Context());
    EXPECT_EQ(s_PluginEvents, (std::vector<int32_t> { 7, 10 }));
    // Only the two accepted events reach the device; the refused ones do not even begin there.
    EXPECT_EQ(m_World.device->CountCalls("BeginPluginEvent"), 2u);
    // Two refusals with the same text give one message.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("RenderingCommandBuffer: plug-in event callback is not a registered native plug-in callback in Test buffer"));
    UnregisterNativePluginRenderEvent(&PluginCallback);
}

TEST_F(CommandBufferTest, TemporariesAreGlobalTexturesUntilReleasedOnce)
{
    const int32_t name = MakePropertyName("_Scratch").index;
    CommandStreamBuilder builder(*m_Buffer);
    // Width 32, height 16 and 24 bits of depth; the three differ so that swapped arguments would
    // show in the checks below.
    builder.GetTemporaryRT(name, 32, 16, 24, kRTFormatARGB32, 0, 0, 1);
    RenderingCommandBuffer* reader = RenderingCommandBuffer::Create("Reader");
    RenderTargetIdentifier scratch;
    scratch.nameID = name;
    CommandStreamBuilder(*reader).SetRenderTarget(scratch);

    RenderBufferManager& pool = GetRenderBufferManager();
    m_Buffer->Execute(Draw(), Context());
    // The buffer ends without releasing the texture, so it stays in the buffer's own list and
    // counts as taken in the pool after Execute returns.
    ASSERT_EQ(m_Buffer->GetTemporaries().GetSize(), 1u);
    RenderTexture* texture = m_Buffer->GetTemporaries().GetEntry(0).texture;
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 16);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(GlobalTextureID("_Scratch"), int32_t(texture->GetTextureID()));
    EXPECT_EQ(pool.GetTakenCount(), 1u);

    // Another buffer knows only its own temporaries: the name does not resolve there, the target
    // stays, and the buffer goes on.
    CommandStreamBuilder(*reader).SetGlobalFloat(MakePropertyName("_Went").index, 4.0f);
    // Noted before the reader runs, so that an unresolved target can be shown to leave the active
    // one alone.
    RenderTexture* activeBefore = RenderTexture::GetActive();
    LogCapture log;
    reader->Execute(Draw(), Context());
    EXPECT_TRUE(log.Contains("CommandBuffer: temporary render texture _Scratch not found while executing Reader (SetRenderTarget)"));
    EXPECT_EQ(RenderTexture::GetActive(), activeBefore);
    EXPECT_EQ(GlobalFloat("_Went"), 4.0f);
    reader->Release();

    // Released twice: the second finds nothing.
    m_Buffer->Clear();
    CommandStreamBuilder again(*m_Buffer);
    again.ReleaseTemporaryRT(name);
    again.ReleaseTemporaryRT(name);
    m_Buffer->Execute(Draw(), Context());
    EXPECT_TRUE(m_Buffer->GetTemporaries().GetSize() == 0);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    // One free entry, not two and not none: the texture went back to the pool for reuse, and the
    // second release did not return it again.
    EXPECT_EQ(pool.GetFreeCount(), 1u);

    // What a camera render leaves behind goes back through the event lists.
    m_Buffer->Clear();
    CommandStreamBuilder(*m_Buffer).GetTemporaryRT(name, 32, 16, 24, kRTFormatARGB32, 0, 0, 1);
    CommandBufferEventLists lists(kCameraEventCount);
    AddCommandBuffer(lists, kCameraEventAfterEverything, m_Buffer);
    // One reference is the fixture's and one is the list's.
    EXPECT_EQ(m_Buffer->GetRefCount(), 2);
    ExecuteCommandBuffers(Draw(), &lists, kCameraEventAfterEverything, Context());
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    // Returns the textures without running a command, for buffers that never release what they
    // took.
    ReleaseCommandBufferTemporaries(&lists);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_TRUE(m_Buffer->GetTemporaries().GetSize() == 0);
}

TEST_F(CommandBufferTest, BuiltinTargetsResolveThroughTheDrawsCamera)
{
    struct Case
    {
        int32_t type;
        bool withCamera;
        bool resolves;
    };
    // Types 1 and 2 stand for the back buffer when nothing answers; the others must exist.
    const Case cases[] = { { 1, false, true }, { 2, false, true }, { 5, false, false }, { 5, true, false }, { 2, true, true }, { 15, true, false },
        { -3, false, false } };
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        RenderTargetIdentifier id;
        id.builtinType = c.type;
        // A pointer that is not null and is never followed. The check for nullptr below can then
        // pass only if the call wrote its result, also when it fails to resolve.
        RenderTexture* texture = reinterpret_cast<RenderTexture*>(uintptr_t(1));
        // Type 5 appears twice with the same message, so the second case would otherwise find its
        // text already logged.
        ClearLogMessagesOnce();
        LogCapture log;
        EXPECT_EQ(m_Buffer->ResolveRenderTarget(c.withCamera ? &camera : nullptr, id, texture, "Blit source"), c.resolves) << c.type;
        // A null texture is right in the resolving cases too: there it stands for the back buffer,
        // and only the return value tells success from failure.
        EXPECT_EQ(texture, nullptr) << c.type;
        if (c.resolves)
            EXPECT_TRUE(log.Messages().empty()) << c.type;
        else
            EXPECT_TRUE(log.Contains(Format("CommandBuffer: built-in render texture type %i not found while executing Test buffer (Blit source)", c.type)))
                << c.type;
    }
}

namespace
{
    // The colour surface bound on the device at each event, in order. The callback ignores the
    // event ID, so the tests tell entries apart by position.
    std::vector<RenderSurfaceHandle> s_ActiveAtEvent;
    void RecordActiveTarget(int32_t) { s_ActiveAtEvent.push_back(GetGfxDevice().GetActiveRenderColorSurface(0)); }
    std::vector<std::string> s_FilterTrace;
    // Writes "source>destination" as addresses, so a chain of filters can be followed by comparing
    // the end of one line with the start of the next. It leaves out the component and copies no
    // pixels.
    void TraceFilter(Component&, RenderTexture* source, RenderTexture* destination)
    {
        s_FilterTrace.push_back(Format("%p>%p", static_cast<void*>(source), static_cast<void*>(destination)));
    }

    // A whole camera render through the render paths with the command buffers and image filters
    // installed in its hooks.
    class CameraCommandBufferTest : public CommandBufferTest
    {
    protected:
        void SetUp() override
        {
            // The base sets up the log memory and the buffer first; the render paths and filters
            // then add their hooks. TearDown undoes this in reverse, with the base last.
            CommandBufferTest::SetUp();
            RegisterRenderPaths();
            RegisterImageFilters();
            s_ActiveAtEvent.clear();
            s_FilterTrace.clear();
            ASSERT_TRUE(RegisterNativePluginRenderEvent(&RecordActiveTarget));
        }
        void TearDown() override
        {
            UnregisterNativePluginRenderEvent(&RecordActiveTarget);
            UnregisterImageFilters();
            UnregisterRenderPaths();
            CommandBufferTest::TearDown();
        }
    };
}

TEST_F(CameraCommandBufferTest, ABufferAtEvent10DrawsInTheCameraRenderAndTheCameraTargetComesBack)
{
    Material* material = m_World.MakeMaterial();
    Mesh* mesh = m_World.MakeTriangleMesh();
    RenderTexture* target = m_World.MakeRenderTexture(64, 48);
    // A surface other than the camera's target, so a switch that did not happen or was not undone
    // can be seen in the recorded handles.
    RenderTexture* elsewhere = m_World.MakeRenderTexture(16, 16);
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, -5.0f));
    camera.SetTargetBuffers(target);
    camera.SetClearFlags(kClearSolidColor);
    CommandBufferEventLists* lists = GetCameraCommandBuffers(camera);
    ASSERT_NE(lists, nullptr);

    RenderTargetIdentifier id;
    id.instanceID = elsewhere->GetInstanceID();
    CommandStreamBuilder before(*m_Buffer);
    // The first of three probes. This one sees the camera's own target, the one after the draw
    // sees the buffer's target, and the one in the second buffer, at the next event, sees whether
    // the camera's target came back.
    before.IssuePluginEvent(&RecordActiveTarget, 10);
    before.SetRenderTarget(id);
    before.DrawMesh(Matrix4x4f(), mesh->GetInstanceID(), material->GetInstanceID(), 0, 0, nullptr);
    before.IssuePluginEvent(&RecordActiveTarget, 10);
    AddCommandBuffer(*lists, kCameraEventBeforeForwardOpaque, m_Buffer);
    RenderingCommandBuffer* after = RenderingCommandBuffer::Create("After opaque");
    CommandStreamBuilder(*after).IssuePluginEvent(&RecordActiveTarget, 11);
    AddCommandBuffer(*lists, kCameraEventAfterForwardOpaque, after);
    // The camera's list now holds the only reference to this buffer, which ends when the lists are
    // emptied below.
    after->Release();

    m_World.device->ClearRecords();
    CameraRenderer::StandaloneRender(GetGfxDevice(), camera, kRenderFlagBindTargets, nullptr, nullptr);
    // The test puts no renderer into the scene, so the one draw is the buffer's mesh.
    EXPECT_EQ(m_World.device->draws.size(), 1u);
    // The camera draws into its target; the buffer's own target holds only inside the buffer.
    ASSERT_EQ(s_ActiveAtEvent.size(), 3u);
    EXPECT_EQ(s_ActiveAtEvent[1], elsewhere->GetColorSurfaceHandle());
    EXPECT_EQ(s_ActiveAtEvent[2], s_ActiveAtEvent[0]);
    EXPECT_EQ(s_ActiveAtEvent[0], target->GetColorSurfaceHandle());
    // Takes the list's reference away, leaving m_Buffer with the fixture's alone, as TearDown
    // expects.
    RemoveAllCommandBuffers(*lists);
    EXPECT_EQ(m_Buffer->GetRefCount(), 1);
    camera.SetTargetBuffers(nullptr);
}

TEST_F(CameraCommandBufferTest, TwoFiltersRunInTheCameraRenderWithOneTemporaryBetweenThem)
{
    RenderTexture* target = m_World.MakeRenderTexture(64, 48);
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, -5.0f));
    camera.SetTargetBuffers(target);
    ImageFilters* filters = GetCameraImageFilters(camera);
    ASSERT_NE(filters, nullptr);
    Component& first = AddRecorder(camera.GetGameObject());
    Component& second = AddRecorder(camera.GetGameObject());
    // Added in the reverse of the order in which the components were made. The trace names
    // textures only, so the expectations are about how the two steps are chained.
    for (Component* component : { &second, &first })
    {
        ImageFilterEntry entry;
        entry.component = component;
        entry.callback = &TraceFilter;
        filters->Add(entry);
    }
    CameraRenderer::StandaloneRender(GetGfxDevice(), camera, 0, nullptr, nullptr);
    ASSERT_EQ(s_FilterTrace.size(), 2u);
    // The first reads what the camera rendered and writes the one temporary, which the second
    // reads into the camera's target.
    const std::string between = s_FilterTrace[0].substr(s_FilterTrace[0].find('>') + 1);
    EXPECT_EQ(s_FilterTrace[1], between + ">" + Format("%p", static_cast<void*>(target)));
    // Were these equal, the second filter would read and write the same texture.
    EXPECT_NE(between, Format("%p", static_cast<void*>(target)));
    // The texture between the filters is back in the pool when the render returns, so repeated
    // renders do not pile up temporaries.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    camera.SetTargetBuffers(nullptr);
}
