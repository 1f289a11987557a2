// Tests of the skinning step: registration, the order and arguments of the step, and renderers
// that join or leave while the step runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Meshes/SkinnedMeshRenderer.h"

namespace
{
    // Every TracingRenderer appends here, so the entries give the order of SkinFrame calls across
    // renderers. It outlives a step and a test, and has to be cleared before a step's trace is
    // compared on its own.
    std::vector<std::string> s_Trace;

    class TracingRenderer : public SkinnedMeshRenderer
    {
    public:
        explicit TracingRenderer(const char* name) : m_Name(name) {}
        std::function<void()> onSkin;

    protected:
        // Records the call first and runs the hook second, so the entry is in the trace even when
        // the hook changes the registry. UpdateAllSkinning(2, 7) on a renderer named "a" gives "a
        // 2 7".
        void SkinFrame(int32_t a, int32_t b) override
        {
            s_Trace.push_back(m_Name + " " + std::to_string(a) + " " + std::to_string(b));
            if (onSkin)
                onSkin();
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
            // The registry is static and shared by the tests, so a renderer left over from an
            // earlier one would add entries and shift the order.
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
    // a is passed twice; the count of 3 and its single trace entry show that registering again
    // neither adds it nor moves it.
    for (TracingRenderer* renderer : { &a, &b, &c, &a })
        renderer->RegisterForSkinning();
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 3u);
    EXPECT_FALSE(idle.IsRegisteredForSkinning());

    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1 0", "b 1 0", "c 1 0" }));

    // Leaving keeps the others' order; rejoining goes to the end.
    b.UnregisterFromSkinning();
    // The repeated call must be harmless: b is already out, and a and c have to stay registered.
    b.UnregisterFromSkinning();
    EXPECT_FALSE(b.IsRegisteredForSkinning());
    b.RegisterForSkinning();
    s_Trace.clear();
    SkinnedMeshRenderer::UpdateAllSkinning(2, 7);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 2 7", "c 2 7", "b 2 7" }));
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
    // The hook runs while the step is at b, with a behind it and c and d ahead. Removing a and b
    // must not make the step jump over d, and c must lose its turn.
    b.onSkin = [&] {
        b.UnregisterFromSkinning();
        a.UnregisterFromSkinning();
        c.UnregisterFromSkinning();
        joiner.RegisterForSkinning();
        late = &joiner;
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1 0", "b 1 0", "d 1 0" })) << "the joiner waits for the next frame";
    ASSERT_NE(late, nullptr);

    s_Trace.clear();
    b.onSkin = nullptr;
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "d 1 0", "joiner 1 0" }));

    // A renderer destroyed during the step leaves the registry with it.
    s_Trace.clear();
    TracingRenderer* doomed = new TracingRenderer("doomed");
    doomed->RegisterForSkinning();
    // doomed is registered after d and joiner, so it is deleted before its turn and the step must
    // not reach the freed object.
    d.onSkin = [&] {
        delete doomed;
        doomed = nullptr;
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "d 1 0", "joiner 1 0" }));
    d.onSkin = nullptr;

    // Everyone leaving during the step ends it cleanly.
    s_Trace.clear();
    // joiner is still waiting when d removes both, so the step finds nothing left and the trace
    // holds d alone.
    d.onSkin = [&] {
        d.UnregisterFromSkinning();
        joiner.UnregisterFromSkinning();
    };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, std::vector<std::string>{ "d 1 0" });
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u);
}

TEST_F(SkinningTest, AStepStartedFromInsideTheStepDoesNothing)
{
    TracingRenderer a("a");
    TracingRenderer b("b");
    a.RegisterForSkinning();
    b.RegisterForSkinning();
    // Had the inner step run, its arguments would show up as entries ending in "9 9". The outer
    // step must still go on to b afterwards.
    a.onSkin = [] { SkinnedMeshRenderer::UpdateAllSkinning(9, 9); };
    SkinnedMeshRenderer::UpdateAllSkinning(1, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "a 1 0", "b 1 0" }));
}
