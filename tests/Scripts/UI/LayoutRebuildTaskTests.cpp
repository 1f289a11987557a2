// The layout rebuild over recording layout components: which root a mark queues, that a root marked
// twice rebuilds once, the order of the four passes and where they stop descending, tasks for
// different roots with equal hashes, the immediate rebuild, the driven-properties event and
// components a layout callback adds during the rebuild.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using UI::LayoutRebuildTask;

    // The one record shared by all recording components. Calls are appended as they happen, so
    // comparing the whole list checks both which operations ran and their order.
    std::vector<std::string> s_LayoutCalls;
    // Runs after each recorded call with what it recorded, when set.
    std::function<void(const std::string&)> s_AfterLayoutCall;

    // Each operation records "<label> <operation>"; the sizes report nothing.
#define ORVIX_RECORDING_LAYOUT_METHODS \
    TARMIC_FIELD(TarmicString*, m_Label, Tarmic::kFieldPublic) \
    TARMIC_FIELD(bool, m_Raise, Tarmic::kFieldPublic) \
    TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kVirtual) \
    TARMIC_METHOD(CalculateInputVertical, Tarmic::kVirtual) \
    TARMIC_METHOD(get_minWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_preferredWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_flexibleWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_minHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_preferredHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_flexibleHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_layoutPriority, Tarmic::kVirtual) \
    TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kVirtual) \
    TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kVirtual) \
    void Record(const char* operation) \
    { \
        s_LayoutCalls.push_back(Tarmic::StringToUTF8(m_Label) + " " + operation); \
        if (s_AfterLayoutCall) \
            s_AfterLayoutCall(s_LayoutCalls.back()); \
        if (m_Raise) \
            Tarmic::RaiseInvalidOperation("the layout component failed"); \
    } \
    void CalculateInputHorizontal() { Record("gather x"); } \
    void CalculateInputVertical() { Record("gather y"); } \
    float get_minWidth() { return -1.0f; } \
    float get_preferredWidth() { return -1.0f; } \
    float get_flexibleWidth() { return -1.0f; } \
    float get_minHeight() { return -1.0f; } \
    float get_preferredHeight() { return -1.0f; } \
    float get_flexibleHeight() { return -1.0f; } \
    int32_t get_layoutPriority() { return 0; } \
    void ApplyLayoutHorizontal() { Record("apply x"); } \
    void ApplyLayoutVertical() { Record("apply y"); }

    // A leaf that reports sizes, as a text or an image does.
    struct RecordingLeaf : OrvixEngine::TarmicBehaviour
    {
        // The shared methods include the apply operations, but the class declares only the size
        // provider interface. The rebuild goes by interfaces, so a leaf is expected to show gather
        // entries and no apply entries.
        TARMIC_CLASS(RecordingLeaf, OrvixEngine::TarmicBehaviour, "UITests", "RecordingLeaf")
        TARMIC_IMPLEMENTS(UI::LayoutSizeProvider)
        ORVIX_RECORDING_LAYOUT_METHODS
    };
    TARMIC_REGISTER_CLASS("UITests.dll", RecordingLeaf)

    // Reports sizes and lays out its children, as a layout group does.
    struct RecordingGroup : OrvixEngine::TarmicBehaviour
    {
        // Being both a size provider and a controller of its children, it appears in all four
        // passes, and a mark from below can climb to it.
        TARMIC_CLASS(RecordingGroup, OrvixEngine::TarmicBehaviour, "UITests", "RecordingGroup")
        TARMIC_IMPLEMENTS(UI::LayoutSizeProvider)
        TARMIC_IMPLEMENTS(UI::ChildLayoutController)
        ORVIX_RECORDING_LAYOUT_METHODS
    };
    TARMIC_REGISTER_CLASS("UITests.dll", RecordingGroup)

    // Lays out its own rect transform, as a fitter does.
    struct RecordingFitter : OrvixEngine::TarmicBehaviour
    {
        // Has no size provider interface, so its gather methods are not called and it shows up in
        // the apply passes alone.
        TARMIC_CLASS(RecordingFitter, OrvixEngine::TarmicBehaviour, "UITests", "RecordingFitter")
        TARMIC_IMPLEMENTS(UI::SelfLayoutController)
        ORVIX_RECORDING_LAYOUT_METHODS
    };
    TARMIC_REGISTER_CLASS("UITests.dll", RecordingFitter)

#undef ORVIX_RECORDING_LAYOUT_METHODS

    class LayoutRebuildTaskTest : public UIScriptTest
    {
    protected:
        using Calls = std::vector<std::string>;

        void SetUp() override
        {
            UIScriptTest::SetUp();
            // Runs whatever is already queued and then empties the record, so each test starts
            // with no waiting task and no foreign entries.
            RunPass();
            s_LayoutCalls.clear();
        }

        void TearDown() override
        {
            // The callbacks capture locals of the test by reference, and those are gone by now.
            // Clearing first keeps a layout call made during the base teardown from running one.
            s_AfterLayoutCall = nullptr;
            UIScriptTest::TearDown();
        }

        static void RunPass() { OrvixEngine::Canvas::SendWillRenderCanvases(); }

        // A rect-transform object, a root or under the parent.
        GameObject& Rect(const char* name, GameObject* parent = nullptr)
        {
            GameObject& object = *CreateGameObject(name, "RectTransform", nullptr);
            if (parent != nullptr)
            {
                // A child is attached to its parent and its activation refreshed under it. Only
                // objects without a parent are entered in m_Roots.
                static_cast<Transform*>(object.GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
                object.RefreshActivation();
            }
            else
                m_Roots.push_back(&object);
            return object;
        }

        template<class T>
        T* Add(GameObject& object, const char* label)
        {
            T* component = AddScriptAs<T>(object);
            // The label has to be set before the component takes part in a rebuild, since each
            // recorded entry begins with it.
            component->m_Label = Tarmic::StringNewUTF8(label);
            return component;
        }

        OrvixEngine::RectTransform* RectOf(GameObject& object) { return ScriptOf<OrvixEngine::RectTransform>(object.GetTransformPtr()); }
    };

    TEST_F(LayoutRebuildTaskTest, AMarkedLeafRebuildsOnceFromTheOutermostGroupInFourPasses)
    {
        // A canvas-like root without a group, a vertical group, a horizontal group, a text.
        GameObject& top = Rect("top");
        // The object above has no layout group, so the climb from the text ends here and this
        // column becomes the root of the rebuild.
        GameObject& column = Rect("column", &top);
        GameObject& row = Rect("row", &column);
        GameObject& text = Rect("text", &row);
        Add<RecordingGroup>(column, "column");
        Add<RecordingGroup>(row, "row");
        Add<RecordingLeaf>(text, "text");

        // The three marks, two on the text and one on the row, all lead up to the column, so they
        // make one queued task and the record holds a single set of passes.
        LayoutRebuildTask::MarkForRebuild(RectOf(text));
        LayoutRebuildTask::MarkForRebuild(RectOf(text));
        LayoutRebuildTask::MarkForRebuild(RectOf(row));
        RunPass();
        // Gathering goes from the children up, because a group's totals are built from its
        // children's sizes. Applying goes from the parent down, because a child has to have its
        // new size before it places its own children. The heights are gathered after the widths
        // are applied, so they can depend on them.
        const Calls expected = {
            "text gather x", "row gather x", "column gather x", //
            "column apply x", "row apply x", //
            "text gather y", "row gather y", "column gather y", //
            "column apply y", "row apply y",
        };
        EXPECT_EQ(s_LayoutCalls, expected);
        s_LayoutCalls.clear();
        RunPass();
        EXPECT_TRUE(s_LayoutCalls.empty()) << "nothing stays queued";
    }

    TEST_F(LayoutRebuildTaskTest, TheWalkUpStopsAtADisabledGroupAndALoneElementQueuesNothing)
    {
        GameObject& outer = Rect("outer");
        GameObject& off = Rect("off", &outer);
        GameObject& inner = Rect("inner", &off);
        GameObject& text = Rect("text", &inner);
        Add<RecordingGroup>(outer, "outer");
        // Disabled, this group breaks the chain between the outer and the inner one. The outer
        // group is enabled but must not show in the record.
        Add<RecordingGroup>(off, "off")->SetEnabled(false);
        Add<RecordingGroup>(inner, "inner");
        Add<RecordingLeaf>(text, "text");
        GameObject& lone = Rect("lone");
        // It has sizes but no controller, either on itself or above it, so there is nothing that a
        // rebuild could lay out.
        Add<RecordingLeaf>(lone, "lone");
        GameObject& fitted = Rect("fitted");
        Add<RecordingFitter>(fitted, "fitted");

        LayoutRebuildTask::MarkForRebuild(RectOf(text));
        LayoutRebuildTask::MarkForRebuild(RectOf(lone));
        // Marking a null rect is ignored, whereas an immediate rebuild of a null root raises.
        LayoutRebuildTask::MarkForRebuild(nullptr);
        RunPass();
        const Calls fromInner = { "text gather x", "inner gather x", "inner apply x", "text gather y", "inner gather y", "inner apply y" };
        EXPECT_EQ(s_LayoutCalls, fromInner) << "the walk stopped below the disabled group; the lone text queued nothing";

        s_LayoutCalls.clear();
        LayoutRebuildTask::MarkForRebuild(RectOf(fitted));
        RunPass();
        EXPECT_EQ(s_LayoutCalls, (Calls{ "fitted apply x", "fitted apply y" })) << "an element with a controller of its own is its root";
    }

    TEST_F(LayoutRebuildTaskTest, SelfControllersApplyFirstAndObjectsWithoutLayoutComponentsEndTheDescent)
    {
        GameObject& panel = Rect("panel");
        Add<RecordingGroup>(panel, "group");
        // Added after the group but expected to apply before it, so the order comes from the kind
        // of controller and not from the order of the components. The object's own size is thus
        // settled before its children are placed in it.
        Add<RecordingFitter>(panel, "fitter");
        // Below the panel: a plain rect with nothing on it, holding a text that is never reached,
        // and a leaf, which has sizes to gather but nothing to apply: the group below it is
        // gathered and never applied.
        GameObject& bare = Rect("bare", &panel);
        Add<RecordingLeaf>(Rect("hidden", &bare), "hidden");
        GameObject& leaf = Rect("leaf", &panel);
        Add<RecordingLeaf>(leaf, "leaf");
        Add<RecordingGroup>(Rect("below leaf", &leaf), "below leaf");

        LayoutRebuildTask::RebuildNow(RectOf(panel));
        // The hidden text is absent from all passes, as the plain rect above it ends the descent.
        // The group below the leaf is gathered because a leaf is a size provider, but not applied
        // because a leaf is no controller.
        const Calls expected = {
            "below leaf gather x", "leaf gather x", "group gather x", //
            "fitter apply x", "group apply x", //
            "below leaf gather y", "leaf gather y", "group gather y", //
            "fitter apply y", "group apply y",
        };
        EXPECT_EQ(s_LayoutCalls, expected);
    }

    TEST_F(LayoutRebuildTaskTest, TasksForDifferentRootsWithEqualHashesAreBothRebuilt)
    {
        GameObject& first = Rect("first");
        GameObject& second = Rect("second");
        Add<RecordingFitter>(first, "first");
        Add<RecordingFitter>(second, "second");

        LayoutRebuildTask::Pool* pool = LayoutRebuildTask::GetPool();
        LayoutRebuildTask* a = pool->Get();
        LayoutRebuildTask* b = pool->Get();
        a->Initialize(RectOf(first));
        b->Initialize(RectOf(second));
        // Forces the collision. The registry then has to tell the two tasks apart by comparing
        // their roots; going by hash alone would drop the second one.
        b->m_CachedHash = a->m_CachedHash;
        EXPECT_FALSE(Tarmic::ObjectCallEquals(a, b));
        EXPECT_TRUE(UI::CanvasRebuildRegistry::TryQueueForLayoutRebuild(a->AsElement()));
        EXPECT_TRUE(UI::CanvasRebuildRegistry::TryQueueForLayoutRebuild(b->AsElement()));

        // A task for the same root is the same entry, whatever object it is.
        LayoutRebuildTask* again = LayoutRebuildTask::New();
        again->Initialize(RectOf(first));
        EXPECT_TRUE(Tarmic::ObjectCallEquals(a, again));
        EXPECT_FALSE(UI::CanvasRebuildRegistry::TryQueueForLayoutRebuild(again->AsElement()));

        // Counted while both tasks are out of the pool, so the rise of 2 after the pass is exactly
        // their return.
        const int32_t idle = pool->get_countInactive();
        RunPass();
        // A task runs both its axes before the next one starts, so the entries of the two roots
        // are not mixed.
        EXPECT_EQ(s_LayoutCalls, (Calls{ "first apply x", "first apply y", "second apply x", "second apply y" }));
        EXPECT_EQ(pool->get_countInactive(), idle + 2) << "both tasks went back to the pool";
        // The root is cleared on return, so a task waiting in the pool does not keep pointing at
        // an object that may be destroyed.
        EXPECT_EQ(a->GetElementTransform(), nullptr) << "a pooled task holds no root";
    }

    TEST_F(LayoutRebuildTaskTest, RebuildNowRunsAtOnceAndGivesTheTaskBackEvenWhenAComponentFails)
    {
        GameObject& panel = Rect("panel");
        RecordingFitter* fitter = Add<RecordingFitter>(panel, "panel");
        LayoutRebuildTask::Pool* pool = LayoutRebuildTask::GetPool();
        LayoutRebuildTask::RebuildNow(RectOf(panel));
        EXPECT_EQ(s_LayoutCalls, (Calls{ "panel apply x", "panel apply y" }));
        // Taken after a successful rebuild, when its task is back in the pool. An equal count
        // after the failure therefore means that the task was returned although the exception
        // passed through.
        const int32_t idle = pool->get_countInactive();

        fitter->m_Raise = true;
        // The component records its call and then raises. The exception leaves RebuildNow and
        // reaches the caller, unlike in the canvas pass below, where it is logged.
        EXPECT_NE(Tarmic::CatchAtBoundary([&] { LayoutRebuildTask::RebuildNow(RectOf(panel)); }), nullptr);
        EXPECT_EQ(pool->get_countInactive(), idle);
        EXPECT_NE(Tarmic::CatchAtBoundary([] { LayoutRebuildTask::RebuildNow(nullptr); }), nullptr) << "a null root raises";

        // In the pass the failure is the registry's to log; the later passes still run.
        s_LayoutCalls.clear();
        LayoutRebuildTask::MarkForRebuild(RectOf(panel));
        LogCapture log;
        RunPass();
        // Exactly one message: the component raises in its horizontal step, and the vertical one
        // does not add a second failure.
        EXPECT_EQ(log.Count("the layout component failed"), 1);
        EXPECT_EQ(pool->get_countInactive(), idle) << "the failed task was still given back";
    }

    TEST_F(LayoutRebuildTaskTest, TheEngineAskingToReapplyDrivenPropertiesMarksTheRect)
    {
        GameObject& panel = Rect("panel");
        Add<RecordingFitter>(panel, "panel");
        LayoutRebuildTask::GetPool();
        // Takes the place of a call to MarkForRebuild: the panel is not marked anywhere else in
        // this test, so the entries found after the pass come from this event.
        OrvixEngine::RectTransform::SendReapplyDrivenProperties(RectOf(panel));
        RunPass();
        EXPECT_EQ(s_LayoutCalls, (Calls{ "panel apply x", "panel apply y" }));
    }

    TEST_F(LayoutRebuildTaskTest, AComponentALayoutCallbackAddsCountsInTheSameRebuild)
    {
        GameObject& panel = Rect("panel");
        Add<RecordingGroup>(panel, "group");
        GameObject& leaf = Rect("leaf", &panel);
        Add<RecordingLeaf>(leaf, "leaf");
        GameObject& bare = Rect("bare", &panel);
        // While the group places its children, a script gives the leaf a controller of its own
        // and the bare child a size provider, through the script API.
        s_AfterLayoutCall = [&](const std::string& call) {
            // The callback runs after each recorded call, so it has to pick out one moment. This
            // entry occurs once per rebuild, and the components are therefore added once.
            if (call != "group apply x")
                return;
            // Labelled at once, because the walk goes on to the leaf and the bare child right
            // after this and records them by label.
            ScriptOf<OrvixEngine::GameObject>(&leaf)->AddComponent<RecordingFitter>()->m_Label = Tarmic::StringNewUTF8("fitter");
            ScriptOf<OrvixEngine::GameObject>(&bare)->AddComponent<RecordingLeaf>()->m_Label = Tarmic::StringNewUTF8("extra");
        };

        LayoutRebuildTask::RebuildNow(RectOf(panel));
        // The horizontal gathering was over when the size provider was added, so "extra" first
        // appears in the vertical gathering. The fitter still makes the horizontal apply, since
        // the walk places the group before it goes down to the leaf.
        const Calls expected = {
            "leaf gather x", "group gather x", //
            "group apply x", "fitter apply x", //
            "leaf gather y", "extra gather y", "group gather y", //
            "group apply y", "fitter apply y",
        };
        EXPECT_EQ(s_LayoutCalls, expected) << "the walks after the callback saw both new components";

        // Left in place, the callback would add a second fitter and a second leaf in the next
        // rebuild.
        s_AfterLayoutCall = nullptr;
        s_LayoutCalls.clear();
        LayoutRebuildTask::RebuildNow(RectOf(panel));
        // Now both components exist from the start, and the one difference from the first run is
        // that "extra" takes part in the horizontal gathering too.
        const Calls again = {
            "leaf gather x", "extra gather x", "group gather x", //
            "group apply x", "fitter apply x", //
            "leaf gather y", "extra gather y", "group gather y", //
            "group apply y", "fitter apply y",
        };
        EXPECT_EQ(s_LayoutCalls, again);
    }

    TEST_F(LayoutRebuildTaskTest, ChildrenALayoutCallbackMovesAreWalkedAsTheyAreThen)
    {
        // While the group places its children, a script moves the second child to the front (the
        // count stays the same) or moves the first child out to a root of its own.
        struct Case
        {
            const char* name;
            bool moveOut;
            Calls expected;
        };
        // The fitters report no sizes, so gathering records the group alone. The move happens
        // during the horizontal apply, before the walk goes down to the children: in the first
        // case they are visited in the new order, and in the second the child that left is not
        // visited at all. The vertical passes find the same arrangement.
        const Case cases[] = {
            { "the second moved to the front", false,
                { "group gather x", "group apply x", "second apply x", "first apply x", //
                    "group gather y", "group apply y", "second apply y", "first apply y" } },
            { "the first moved out", true,
                { "group gather x", "group apply x", "second apply x", //
                    "group gather y", "group apply y", "second apply y" } },
        };
        for (const Case& c : cases)
        {
            GameObject& panel = Rect("panel");
            Add<RecordingGroup>(panel, "group");
            GameObject& first = Rect("first", &panel);
            Add<RecordingFitter>(first, "first");
            GameObject& second = Rect("second", &panel);
            Add<RecordingFitter>(second, "second");
            GameObject& elsewhere = Rect("elsewhere");
            // Captures the objects of this iteration by reference, which is why it is removed
            // again before the iteration ends.
            s_AfterLayoutCall = [&](const std::string& call) {
                if (call != "group apply x")
                    return;
                if (c.moveOut)
                    static_cast<Transform*>(first.GetTransformPtr())->SetParent(static_cast<Transform*>(elsewhere.GetTransformPtr()));
                else
                    static_cast<Transform*>(second.GetTransformPtr())->SetSiblingIndex(0, true);
            };
            // Drops the entries of the previous case, so the comparison covers one rebuild.
            s_LayoutCalls.clear();
            LayoutRebuildTask::RebuildNow(RectOf(panel));
            EXPECT_EQ(s_LayoutCalls, c.expected) << c.name;
            s_AfterLayoutCall = nullptr;
        }
    }
}
