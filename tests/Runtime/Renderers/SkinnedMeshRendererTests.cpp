// Tests of the skinning step: registration, the order and arguments of the step, and renderers
// that join or leave while the step runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace
{
    std::vector<std::string> s_Trace;

    class TracingRenderer : public SkinnedMeshRenderer
    {
    public:
        explicit TracingRenderer(const char* name) : SkinnedMeshRenderer(kMemRenderer), m_Name(name) {}
        std::function<void()> onSkin;

    protected:
        // Traces the pass it is prepared in (1 normal, 0 cloth) and prepares no job.
        SkinMeshInfo* PrepareSkinWithGPUData(GfxDevice*, uint32_t flags) override
        {
            const bool normal = (flags & kPrepareAllowGPUSkinning) != 0;
            EXPECT_EQ((flags & kPrepareClothVertices) != 0, !normal) << "the cloth pass writes the CPU array";
            s_Trace.push_back(m_Name + (normal ? " 1" : " 0"));
            if (onSkin)
                onSkin();
            return nullptr;
        }

    private:
        std::string m_Name;
    };

    class SkinningTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Trace.clear();
            ASSERT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u);
        }
    };
}

TEST_F(SkinningTest, RegisteredRenderersAreSkinnedInOrderWithTheArguments)
{
    // Nothing registered: the step does nothing.
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_TRUE(s_Trace.empty());

    TracingRenderer a("a");
    TracingRenderer b("b");
    TracingRenderer c("c");
    TracingRenderer idle("idle");
    for (TracingRenderer* renderer : { &a, &b, &c, &a })
        renderer->RegisterForSkinning();
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 3u);
    EXPECT_FALSE(idle.IsRegisteredForSkinning());

    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1", "b 1", "c 1" }));

    // Leaving keeps the others' order; rejoining goes to the end.
    b.UnregisterFromSkinning();
    b.UnregisterFromSkinning();
    EXPECT_FALSE(b.IsRegisteredForSkinning());
    b.RegisterForSkinning();
    s_Trace.clear();
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1", "c 1", "b 1" }));

    // A renderer with a cloth is prepared by the cloth pass only, the others by the normal pass.
    c.SetCloth(&idle);
    s_Trace.clear();
    SkinnedMeshRenderer::UpdateAllSkinning(0, nullptr);
    EXPECT_EQ(s_Trace, std::vector<std::string>{ "c 0" });
    s_Trace.clear();
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1", "b 1" }));
}

TEST_F(SkinningTest, RenderersLeavingOrJoiningDuringTheStepAreNeitherSkippedNorRepeated)
{
    TracingRenderer a("a");
    TracingRenderer b("b");
    TracingRenderer c("c");
    TracingRenderer d("d");
    TracingRenderer* late = nullptr;
    for (TracingRenderer* renderer : { &a, &b, &c, &d })
        renderer->RegisterForSkinning();

    // b removes itself and a (already skinned) and c (not yet skinned); a new renderer joins.
    TracingRenderer joiner("joiner");
    b.onSkin = [&] {
        b.UnregisterFromSkinning();
        a.UnregisterFromSkinning();
        c.UnregisterFromSkinning();
        joiner.RegisterForSkinning();
        late = &joiner;
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1", "b 1", "d 1" })) << "the joiner waits for the next frame";
    ASSERT_NE(late, nullptr);

    s_Trace.clear();
    b.onSkin = nullptr;
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "d 1", "joiner 1" }));

    // A renderer destroyed during the step leaves the registry with it.
    s_Trace.clear();
    TracingRenderer* doomed = new TracingRenderer("doomed");
    doomed->RegisterForSkinning();
    d.onSkin = [&] {
        delete doomed;
        doomed = nullptr;
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "d 1", "joiner 1" }));
    d.onSkin = nullptr;

    // Everyone leaving during the step ends it cleanly.
    s_Trace.clear();
    d.onSkin = [&] {
        d.UnregisterFromSkinning();
        joiner.UnregisterFromSkinning();
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, std::vector<std::string>{ "d 1" });
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u);
}

TEST_F(SkinningTest, AStepStartedFromInsideTheStepDoesNothing)
{
    TracingRenderer a("a");
    TracingRenderer b("b");
    a.RegisterForSkinning();
    b.RegisterForSkinning();
    a.onSkin = [] { SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr); };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1", "b 1" }));
}
