// Image filters on the recording device: list order by component, the chain's temporaries (straight
// into the target, one between two, the HDR temporary given back once a filter goes LDR), the
// command-buffer events around a pass, and the blit's pass checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/CommandStreamBuilder.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/DrawTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // One row for each callback. The pool counts and the mark are sampled while the filter runs,
    // because the taken count is back at zero once the final chain returns and the state in the
    // middle could no longer be read.
    struct FilterCall
    {
        Component* component;
        RenderTexture* source;
        RenderTexture* destination;
        size_t takenDuring;
        size_t freeDuring;
        int32_t globalMark;
    };
    // Kept at file level because the callback is a plain function with no user data. SetUp empties
    // it, and a test that runs a second chain has to clear it itself if its indices are to start
    // at 0 again.
    std::vector<FilterCall> s_Calls;

    // Reads _Mark from the default pass context, the one the command buffers write into. A
    // property that was never set gives 0, so marks used by a test must be non-zero to be told
    // apart from "no buffer ran".
    int32_t GlobalMark()
    {
        ShaderPassContext& context = GetDefaultPassContext();
        const int32_t offset = context.properties.FindPropertyOffset(MakePropertyName("_Mark"), PassForge::kPropertyFloat);
        return offset < 0 ? 0 : int32_t(context.properties.GetFloatAt(offset));
    }

    // Records its arguments and draws nothing, so the tests check which images are handed along
    // and never their contents. Its address also serves as the key by which an entry is removed.
    void RecordFilter(Component& component, RenderTexture* source, RenderTexture* destination)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        s_Calls.push_back({ &component, source, destination, pool.GetTakenCount(), pool.GetFreeCount(), GlobalMark() });
    }

    class ImageFiltersTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Calls.clear();
            m_Camera = &m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            m_Target = m_World.MakeRenderTexture(64, 32);
            // The camera belongs to m_World, which lives until the fixture is destroyed. TearDown
            // resets the global pointer before that, so it never dangles.
            SetCurrentCamera(m_Camera);
        }
        void TearDown() override { SetCurrentCamera(nullptr); }

        // Every component goes on the camera's own game object, so the order of the calls is the
        // component order that the lists sort by.
        Component& AddFilterComponent()
        {
            return AddRecorder(m_Camera->GetGameObject());
        }
        // afterOpaque decides which of the two lists takes the entry. toLDR marks the filter after
        // which an HDR chain carries on in the LDR format.
        static ImageFilterEntry Entry(Component& component, bool toLDR = false, bool afterOpaque = false)
        {
            ImageFilterEntry entry;
            entry.component = &component;
            entry.callback = &RecordFilter;
            entry.transformsToLDR = toLDR;
            entry.afterOpaque = afterOpaque;
            return entry;
        }

        // The camera's render the chains run in.
        DrawContext Draw() { return DrawContext{ GetGfxDevice(), m_Camera }; }

        DrawWorld m_World;
        Camera* m_Camera = nullptr;
        RenderTexture* m_Target = nullptr;
    };
}

TEST_F(ImageFiltersTest, ListsFollowComponentOrder)
{
    Component& first = AddFilterComponent();
    Component& second = AddFilterComponent();
    Component& third = AddFilterComponent();
    ImageFilters filters;
    // The entries go in as third, second, first, the exact reverse of the expected order, so a
    // list that merely appended would fail.
    filters.Add(Entry(third));
    filters.Add(Entry(second));
    // Added last on the earliest component: it runs first.
    filters.Add(Entry(first));
    // The same component and callback again, but for the opaque list: the final list stays at
    // three entries and the opaque one gets its first.
    filters.Add(Entry(second, false, true));
    ASSERT_EQ(filters.GetFinalList().size(), 3u);
    EXPECT_EQ(filters.GetFinalList()[0].component, &first);
    EXPECT_EQ(filters.GetFinalList()[1].component, &second);
    EXPECT_EQ(filters.GetFinalList()[2].component, &third);
    ASSERT_EQ(filters.GetOpaqueList().size(), 1u);

    // One call takes the component out of both lists, so the final list goes from 3 to 2 and the
    // opaque list from 1 to 0.
    filters.Remove(&second, nullptr, &RecordFilter);
    EXPECT_EQ(filters.GetFinalList().size(), 2u);
    EXPECT_TRUE(filters.GetOpaqueList().empty());
}

TEST_F(ImageFiltersTest, OneFilterWritesIntoTheTargetAndTwoShareOneTemporary)
{
    Component& a = AddFilterComponent();
    Component& b = AddFilterComponent();
    RenderBufferManager& pool = GetRenderBufferManager();
    {
        // The scope ends this chain object before the two-filter chain is built, so the pool
        // counts below belong to one chain at a time.
        ImageFilters filters;
        filters.Add(Entry(a));
        filters.Prepare(Draw(), false, false, 1);
        // An assertion that stops the test, since the next lines read through the pointer.
        ASSERT_NE(filters.GetFirstTarget(), nullptr);
        EXPECT_EQ(filters.GetFirstTarget()->GetDepthFormat(), kDepthFormat24);
        EXPECT_STREQ(filters.GetFirstTarget()->GetName(), "ImageEffects Temp");
        // Saved before the chain runs, because RunChain gives the temporary back and the getter
        // then returns null.
        RenderTexture* first = filters.GetFirstTarget();
        filters.RunChain(Draw(), m_Target, false, false, false, false);
        ASSERT_EQ(s_Calls.size(), 1u);
        EXPECT_EQ(s_Calls[0].source, first);
        EXPECT_EQ(s_Calls[0].destination, m_Target);
        EXPECT_EQ(filters.GetLastOutput(), m_Target);
        // With a single filter the chain goes from the first target straight to m_Target, and the
        // first target is already returned here.
        EXPECT_EQ(pool.GetTakenCount(), 0u);
    }

    s_Calls.clear();
    ImageFilters filters;
    // Added in the order b, a; the calls below still come as a, b because a is the earlier
    // component.
    filters.Add(Entry(b));
    filters.Add(Entry(a));
    filters.Prepare(Draw(), false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    RenderTexture* second = filters.GetSecondTarget();
    filters.RunChain(Draw(), m_Target, false, false, false, false);
    ASSERT_EQ(s_Calls.size(), 2u);
    EXPECT_EQ(s_Calls[0].component, &a);
    EXPECT_EQ(s_Calls[1].component, &b);
    EXPECT_EQ(s_Calls[0].source, first);
    // The image handed from a to b. It has to be a separate image, as a filter cannot read the one
    // it writes, and it carries no depth buffer, unlike the first target with its 24 bits.
    RenderTexture* between = s_Calls[0].destination;
    ASSERT_NE(between, nullptr);
    EXPECT_NE(between, m_Target);
    EXPECT_NE(between, first);
    EXPECT_NE(between, second);
    EXPECT_EQ(between->GetDepthFormat(), kDepthFormatNone);
    EXPECT_EQ(s_Calls[1].source, between);
    EXPECT_EQ(s_Calls[1].destination, m_Target);
    // Every temporary is back in the pool once the final chain ran.
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(filters.GetFirstTarget(), nullptr);
}

TEST_F(ImageFiltersTest, AnLDRFilterInAnHDRChainGivesBackTheHDRTemporary)
{
    Component& a = AddFilterComponent();
    Component& b = AddFilterComponent();
    Component& c = AddFilterComponent();
    const int32_t hdrFormat = m_World.device->GetDefaultHDRRenderTextureFormat();
    const int32_t ldrFormat = m_World.device->GetDefaultRenderTextureFormat();
    // If the device used one format for both, the format checks below could not tell an HDR image
    // from an LDR one.
    ASSERT_NE(hdrFormat, ldrFormat);
    RenderBufferManager& pool = GetRenderBufferManager();
    ImageFilters filters;
    filters.Add(Entry(a));
    // The middle filter is the one that goes LDR, so the chain has an HDR step before it and an
    // LDR step after it.
    filters.Add(Entry(b, true));
    filters.Add(Entry(c));
    // The second flag asks for HDR and goes together with the last flag of RunChain below; both
    // are true only in this test.
    filters.Prepare(Draw(), false, true, 1);
    RenderTexture* first = filters.GetFirstTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetColorFormat(), hdrFormat);
    // The baseline is read after Prepare and before the chain, so what the pool already held as
    // free does not count towards the two returns expected below.
    const size_t freeBefore = pool.GetFreeCount();
    filters.RunChain(Draw(), m_Target, false, false, false, true);

    ASSERT_EQ(s_Calls.size(), 3u);
    EXPECT_EQ(s_Calls[0].source, first);
    RenderTexture* hdrBetween = s_Calls[0].destination;
    EXPECT_EQ(hdrBetween->GetColorFormat(), hdrFormat);
    // The LDR filter reads HDR and writes LDR.
    EXPECT_EQ(s_Calls[1].source, hdrBetween);
    EXPECT_EQ(s_Calls[1].destination->GetColorFormat(), ldrFormat);
    // By the next filter both HDR images (the camera's and the one between) are back in the pool.
    EXPECT_EQ(s_Calls[2].source, s_Calls[1].destination);
    EXPECT_EQ(s_Calls[2].freeDuring, freeBefore + 2);
    // Filter c writes to m_Target and needs no new temporary, so one fewer taken means one image
    // was returned between b and c. Two are back in total, so the other one, the camera's image,
    // had already been returned when b ran.
    EXPECT_EQ(s_Calls[2].takenDuring, s_Calls[1].takenDuring - 1);
    EXPECT_EQ(s_Calls[2].destination, m_Target);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
}

TEST_F(ImageFiltersTest, OpaqueFiltersRunBetweenTheirEventsAndHandTheImageOn)
{
    Component& a = AddFilterComponent();
    Component& b = AddFilterComponent();
    ImageFilters filters;
    filters.Add(Entry(a, false, true));
    filters.Add(Entry(b));
    // With a final filter waiting, the opaque one writes the second temporary, which the final
    // chain then reads.
    filters.Prepare(Draw(), false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    RenderTexture* second = filters.GetSecondTarget();
    // The last flag selects the side of the opaque filters: true gives the image drawn before
    // them, false the image that drawing continues in after them.
    EXPECT_EQ(filters.GetTarget(false, true), first);
    EXPECT_EQ(filters.GetTarget(false, false), second);

    CommandBufferEventLists events(kCameraEventCount);
    const int32_t events12To19[] = { 12, 13, 18, 19 };
    for (int32_t event : events12To19)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("Mark");
        // Each buffer writes its own event number into _Mark, so the mark always names the buffer
        // that ran last.
        CommandStreamBuilder(*buffer).SetGlobalFloat(MakePropertyName("_Mark").index, float(event));
        AddCommandBuffer(events, event, buffer);
        // Gives up the reference from Create. The buffers still play in ApplyImageEffects below,
        // so the event lists must keep them alive.
        buffer->Release();
    }
    // This must be the default context, since GlobalMark reads that one; marks written into
    // another would not be seen.
    ShaderPassContext& context = GetDefaultPassContext();
    ApplyImageEffects(GetGfxDevice(), *m_Camera, filters, &events, m_Target, true, context);
    ASSERT_EQ(s_Calls.size(), 1u);
    // Reading 12 inside the filter and 13 after the call proves the order: buffer 12, filter,
    // buffer 13. The final half below shows the same with 18 and 19.
    EXPECT_EQ(s_Calls[0].globalMark, 12);
    EXPECT_EQ(GlobalMark(), 13);
    EXPECT_EQ(s_Calls[0].source, first);
    EXPECT_EQ(s_Calls[0].destination, second);
    // The transparent pass draws where the opaque filter left the image.
    EXPECT_EQ(m_Camera->GetCurrentTarget(), second);
    EXPECT_EQ(RenderTexture::GetActive(), second);
    // The same entry point with the flag false runs the final half. It must come second, because
    // it reads the image that the opaque half left in the second temporary.
    ApplyImageEffects(GetGfxDevice(), *m_Camera, filters, &events, m_Target, false, context);
    ASSERT_EQ(s_Calls.size(), 2u);
    EXPECT_EQ(s_Calls[1].globalMark, 18);
    EXPECT_EQ(GlobalMark(), 19);
    EXPECT_EQ(s_Calls[1].source, second);
    EXPECT_EQ(s_Calls[1].destination, m_Target);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
}

TEST_F(ImageFiltersTest, BlitChecksThePassAndDrawsEveryPassForMinusOne)
{
    const char kThreePass[] =
        "Shader \"Test/ThreePass\" { SubShader {\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    Orvix::Material* material = m_World.MakeMaterial(kThreePass);
    material->SetName("Triple");
    ASSERT_EQ(material->GetPassCount(), 3);
    struct Case
    {
        // Valid values are 0 to 2 for this material, plus -1 for all passes. The cases 3 and -2
        // lie just outside that range on either side.
        int32_t pass;
        size_t quads;
        bool logs;
    };
    const Case cases[] = { { 0, 1, false }, { 2, 1, false }, { -1, 3, false }, { 3, 0, true }, { -2, 0, true } };
    // Messages that are logged only once would stay silent if an earlier test had caused them, so
    // their record is wiped before anything is captured.
    ClearLogMessagesOnce();
    for (const Case& c : cases)
    {
        // Device records add up over calls; clearing them makes the count below that of this one
        // blit. Each pass drawn ends one immediate quad, so -1 gives 3 and a rejected pass gives
        // 0.
        m_World.device->ClearRecords();
        LogCapture log;
        Blit(GetGfxDevice(), m_Target, m_Target, material, c.pass, true, 0);
        EXPECT_EQ(m_World.device->CountCalls("ImmediateEnd"), c.quads) << c.pass;
        EXPECT_EQ(log.Contains(Format("Invalid pass number (%d) for Graphics.Blit. Material=Triple, npasses=3", c.pass)), c.logs) << c.pass;
    }
    // Without the copy shader the copy logs and draws nothing.
    m_World.device->ClearRecords();
    LogCapture log;
    BlitCopy(Draw(), m_Target, nullptr);
    EXPECT_TRUE(log.Contains("Unable to use Blit. Shader is not yet initialized!"));
    EXPECT_EQ(m_World.device->CountCalls("ImmediateEnd"), 0u);
}

TEST_F(ImageFiltersTest, WithoutRenderTexturesFiltersAreOffSaidOnce)
{
    Component& a = AddFilterComponent();
    ImageFilters filters;
    filters.Add(Entry(a));
    GetGraphicsCaps().hasRenderToTexture = false;
    ClearLogMessagesOnce();
    LogCapture log;
    filters.Prepare(Draw(), false, false, 1);
    // The second Prepare would repeat the message if it were not limited to once; exactly one
    // message is expected after both calls and the chain.
    filters.Prepare(Draw(), false, false, 1);
    filters.RunChain(Draw(), m_Target, false, false, false, false);
    // The capability is global, so it is restored before the checks. An ASSERT that fails returns
    // from the test at once and would otherwise leave it off for later tests.
    GetGraphicsCaps().hasRenderToTexture = true;
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(filters.GetFirstTarget(), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("can't use image filters (npot-RT are not supported or RT are disabled completely)"));
}
