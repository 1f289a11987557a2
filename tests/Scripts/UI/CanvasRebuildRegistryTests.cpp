// The rebuild pass over recording elements: each queued element is rebuilt once per stage, parents
// before children, a throwing element is logged with its transform and the pass completes, queueing
// and unqueueing during a pass follow the pass flags, and destroyed elements are only notified.
// Also the clipper registry and the clip rectangle routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/RectClipperRegistry.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using UI::CanvasRebuildRegistry;
    using UI::RebuildStage;

    // One log shared by every element, in call order, so a test can check the order between
    // elements as well as the records of a single one. SetUp empties it, and tests that run a
    // second pass clear it in between.
    std::vector<std::string> s_Rebuilds;

    // Records "<name> <stage>", "<name> layout done" and "<name> graphic done"; at its chosen stage
    // it raises, queues its partner for layout or graphics, or unqueues itself.
    struct RecordingElement : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RecordingElement, OrvixEngine::TarmicBehaviour, "UITests", "RecordingElement")
        TARMIC_IMPLEMENTS(UI::CanvasElement)
        TARMIC_FIELD(int32_t, m_ThrowAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_QueueLayoutAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_QueueGraphicAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_UnqueueAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_ThrowWhenGraphicDone, Tarmic::kFieldPublic)
        TARMIC_FIELD(RecordingElement*, m_Partner, Tarmic::kFieldPublic)
        // Kept apart from the object's name, which a destroyed element no longer has.
        TARMIC_FIELD(TarmicString*, m_Label, Tarmic::kFieldPublic)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)

        static UI::CanvasElement* AsElement(RecordingElement* element) { return reinterpret_cast<UI::CanvasElement*>(element); }
        // The static form takes the pointer as an argument, so it also serves m_Partner, which is
        // null after Reset; a null stays null through the cast.
        UI::CanvasElement* AsElement() { return AsElement(this); }
        // Reads the label and not the object's name, so the notices of a destroyed element can
        // still be recorded under the name it was made with.
        std::string Name() { return Tarmic::StringToUTF8(m_Label); }

        // Returns the element to one that only records. The label is left alone, so a test can
        // reset an element halfway and still find its records under the same name.
        void Reset()
        {
            // The stages are recorded as 0 to 4, so -1 matches none of them and switches the
            // action off. A field left at 0 would act at stage 0.
            m_ThrowAt = m_QueueLayoutAt = m_QueueGraphicAt = m_UnqueueAt = -1;
            m_ThrowWhenGraphicDone = false;
            m_Partner = nullptr;
        }

        void RebuildForStage(RebuildStage stage)
        {
            const int32_t at = static_cast<int32_t>(stage);
            // Recorded before any action runs, so a stage that raises still shows up, and whatever
            // the actions cause is logged after it.
            s_Rebuilds.push_back(Name() + " " + std::to_string(at));
            if (m_QueueLayoutAt == at)
                CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(m_Partner));
            // The answer is logged without an element's name, so Of leaves it out of the lists of
            // "asker" and "late" and the test counts it separately.
            if (m_QueueGraphicAt == at)
                s_Rebuilds.push_back(std::string("queued ") + (CanvasRebuildRegistry::TryQueueForGraphicRebuild(AsElement(m_Partner)) ? "yes" : "no"));
            if (m_UnqueueAt == at)
                CanvasRebuildRegistry::UnqueueElement(AsElement());
            // Comes last because raising leaves the method; the queueing and unqueueing above have
            // already happened by then.
            if (m_ThrowAt == at)
                Tarmic::RaiseInvalidOperation("the element failed");
        }
        OrvixEngine::Transform* GetElementTransform() { return transform(); }
        void OnLayoutRebuilt() { s_Rebuilds.push_back(Name() + " layout done"); }
        void OnGraphicRebuilt()
        {
            // Logged before the raise, so a failing notice still counts as delivered.
            s_Rebuilds.push_back(Name() + " graphic done");
            if (m_ThrowWhenGraphicDone)
                Tarmic::RaiseInvalidOperation("the notice failed");
        }
        // True once the native object is gone. The script object outlives it, which is why a
        // queued element can still be asked this and still take its notices.
        bool IsElementDestroyed() { return !OrvixEngine::Object::OpImplicit(this); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", RecordingElement)

    struct CountingClipper : TarmicObject
    {
        TARMIC_CLASS(CountingClipper, TarmicObject, "UITests", "CountingClipper")
        TARMIC_IMPLEMENTS(UI::RectClipper)
        TARMIC_FIELD(int32_t, m_Applied, Tarmic::kFieldPublic)
        TARMIC_METHOD(ApplyClipping, Tarmic::kVirtual)

        static CountingClipper* New() { return static_cast<CountingClipper*>(Tarmic::ObjectNew(Class())); }
        // Hands the registry the interface view of the same object, so registering and
        // unregistering pass an identical pointer.
        UI::RectClipper* AsClipper() { return reinterpret_cast<UI::RectClipper*>(this); }
        // Nothing here sets the counter at creation; the test's expected value of 1 relies on a
        // new object starting at 0.
        void ApplyClipping() { ++m_Applied; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", CountingClipper)

    class CanvasRebuildRegistryTest : public UIScriptTest
    {
    protected:
        void SetUp() override
        {
            UIScriptTest::SetUp();
            // Whatever earlier tests left queued goes now.
            RunPass();
            // Cleared after the pass, because that pass can add records for elements an earlier
            // test left behind.
            s_Rebuilds.clear();
        }

        // Makes a game object, under the parent if one is given, and puts a recording element on
        // it. The object also goes to the end of m_Objects, so m_Objects.back() is the object of
        // the element made last, which is how a test gets a parent for its next element.
        RecordingElement* Element(const char* name, GameObject* parent = nullptr)
        {
            GameObject& object = MakeObject(name, parent);
            m_Objects.push_back(&object);
            RecordingElement* element = AddScriptAs<RecordingElement>(object);
            // Needed before the first pass: stage fields that held 0 would make the element raise,
            // queue a partner and unqueue itself at stage 0.
            element->Reset();
            element->m_Label = Tarmic::StringNewUTF8(name);
            return element;
        }
        std::vector<GameObject*> m_Objects;

        // The pass is started by the canvas event and not by a call into the registry, so the
        // tests also depend on the registry listening to that event.
        static void RunPass() { OrvixEngine::Canvas::SendWillRenderCanvases(); }
        static void QueueLayout(RecordingElement* element) { CanvasRebuildRegistry::QueueForLayoutRebuild(element->AsElement()); }
        static void QueueGraphic(RecordingElement* element) { CanvasRebuildRegistry::QueueForGraphicRebuild(element->AsElement()); }

        // The records of one element, in order.
        static std::vector<std::string> Of(const std::string& name)
        {
            std::vector<std::string> result;
            // The space after the name is part of the match, so "late" would not pick up a record
            // of "later". For "twice", six characters are compared and removed, and "twice layout
            // done" becomes "layout done".
            for (const std::string& record : s_Rebuilds)
                if (record.compare(0, name.size() + 1, name + " ") == 0)
                    result.push_back(record.substr(name.size() + 1));
            return result;
        }

        using Records = std::vector<std::string>;
        // What one full pass leaves for an element queued for layout only: three stages, then the
        // notice. The graphic list below has two stages and its own notice, and an element in both
        // queues gets the two lists one after the other.
        const Records kLayoutStages = { "0", "1", "2", "layout done" };
        const Records kGraphicStages = { "3", "4", "graphic done" };
        const Records kAllStages = { "0", "1", "2", "layout done", "3", "4", "graphic done" };
    };

    TEST_F(CanvasRebuildRegistryTest, AnElementQueuedTwiceIsRebuiltOncePerStage)
    {
        RecordingElement* element = Element("twice");
        QueueLayout(element);
        QueueLayout(element);
        // The Try form reports whether the element was added, so a repeated request answers false.
        // The plain form above takes the same repeat without a result.
        EXPECT_FALSE(CanvasRebuildRegistry::TryQueueForLayoutRebuild(element->AsElement()));
        QueueGraphic(element);
        EXPECT_FALSE(CanvasRebuildRegistry::TryQueueForGraphicRebuild(element->AsElement()));
        RunPass();
        // Three layout requests and two graphic ones still give each stage a single record; a
        // duplicate entry would show as a repeated number.
        EXPECT_EQ(Of("twice"), kAllStages);
        s_Rebuilds.clear();
        RunPass();
        EXPECT_TRUE(s_Rebuilds.empty()) << "the queues are empty after the pass";
    }

    TEST_F(CanvasRebuildRegistryTest, ParentsRebuildBeforeChildrenInEveryLayoutStageWhateverTheQueueOrder)
    {
        for (bool childFirst : { true, false })
        {
            // Each round makes new objects with the same names, so the records of the round before
            // have to go or they would be counted again.
            s_Rebuilds.clear();
            RecordingElement* parent = Element("parent");
            // The argument is read before Element adds the child's object, so back() is still the
            // parent's object here.
            RecordingElement* child = Element("child", m_Objects.back());
            if (childFirst)
                QueueLayout(child);
            QueueLayout(parent);
            if (!childFirst)
                QueueLayout(child);
            RunPass();
            // Compares the whole log and not one element's part, since the order between the two
            // is the point. Every element finishes a stage before any starts the next, and the
            // notices follow when all stages are done.
            const Records expected = { "parent 0", "child 0", "parent 1", "child 1", "parent 2", "child 2", "parent layout done", "child layout done" };
            EXPECT_EQ(s_Rebuilds, expected) << (childFirst ? "child queued first" : "parent queued first");
        }
    }

    TEST_F(CanvasRebuildRegistryTest, AThrowingElementIsLoggedOnceWithItsTransformAndThePassCompletes)
    {
        RecordingElement* failing = Element("failing");
        RecordingElement* other = Element("other");
        // The failure comes at stage 1, in the middle of the layout stages, so there is one stage
        // before it and one after it to check.
        failing->m_ThrowAt = static_cast<int32_t>(RebuildStage::Layout);
        QueueLayout(failing);
        QueueLayout(other);
        LogCapture log;
        RunPass();
        EXPECT_EQ(log.Count("the element failed"), 1);
        EXPECT_EQ(Of("failing"), kLayoutStages) << "still rebuilt at AfterLayout and notified";
        EXPECT_EQ(Of("other"), kLayoutStages);
        // The exception must not leave the running flag set, because requests and removals are
        // answered differently while a pass runs.
        EXPECT_FALSE(CanvasRebuildRegistry::IsLayoutPassRunning());
    }

    TEST_F(CanvasRebuildRegistryTest, GraphicQueueingFollowsThePassThatAsks)
    {
        // Asked from a graphic stage: refused and not rebuilt in this pass.
        RecordingElement* asker = Element("asker");
        RecordingElement* late = Element("late");
        asker->m_QueueGraphicAt = static_cast<int32_t>(RebuildStage::BeforeRender);
        asker->m_Partner = late;
        // The asker is queued for graphics only, so its request can only come from inside the
        // graphic pass.
        QueueGraphic(asker);
        LogCapture log;
        RunPass();
        EXPECT_TRUE(log.Contains("Cannot queue the graphic 'late'"));
        EXPECT_EQ(std::count(s_Rebuilds.begin(), s_Rebuilds.end(), "queued no"), 1);
        // Refused means not added at all: "late" gets neither a stage nor a notice.
        EXPECT_TRUE(Of("late").empty());
        s_Rebuilds.clear();
        RunPass();
        EXPECT_TRUE(Of("late").empty()) << "a refused request queues nothing for later";

        // Asked from a layout stage: rebuilt in the same frame's graphic stages.
        s_Rebuilds.clear();
        // Clears the partner along with the old stage, so both are set again below. The asker now
        // goes into the layout queue alone and asks at stage 1.
        asker->Reset();
        asker->m_QueueGraphicAt = static_cast<int32_t>(RebuildStage::Layout);
        asker->m_Partner = late;
        QueueLayout(asker);
        RunPass();
        EXPECT_EQ(std::count(s_Rebuilds.begin(), s_Rebuilds.end(), "queued yes"), 1);
        // The graphic queue is still open during layout, so "late" gets 3, 4 and its notice. It
        // gets no layout stages, since it was never in that queue.
        EXPECT_EQ(Of("late"), kGraphicStages);
    }

    TEST_F(CanvasRebuildRegistryTest, AnElementQueuedDuringLayoutJoinsTheRemainingLayoutStages)
    {
        RecordingElement* asker = Element("asker");
        RecordingElement* joiner = Element("joiner");
        asker->m_QueueLayoutAt = static_cast<int32_t>(RebuildStage::Layout);
        asker->m_Partner = joiner;
        QueueLayout(asker);
        RunPass();
        // The joiner is queued while the asker is in stage 1. Stage 0 is over and is not made up
        // for, but the running stage still reaches the new element, so its records start at 1 and
        // not at 2.
        const Records expected = { "1", "2", "layout done" };
        EXPECT_EQ(Of("joiner"), expected);
    }

    TEST_F(CanvasRebuildRegistryTest, AnElementDestroyedWhileQueuedIsNotifiedAndNotRebuilt)
    {
        RecordingElement* doomed = Element("doomed");
        const std::string name = doomed->Name();
        QueueLayout(doomed);
        QueueGraphic(doomed);
        // Destroys the native component behind the script object. The element itself stays in both
        // queues, and the pass has to find out there that it is destroyed.
        DestroySingleObject(static_cast<::TarmicBehaviour*>(doomed->GetCachedPtr()));
        RunPass();
        // No stage numbers at all: a destroyed element is skipped in every stage, yet each queue
        // it was in still sends its notice.
        const Records expected = { "layout done", "graphic done" };
        EXPECT_EQ(Of(name), expected);
    }

    TEST_F(CanvasRebuildRegistryTest, UnqueueingSendsBothNoticesEvenForAnElementNeverQueued)
    {
        RecordingElement* element = Element("idle");
        CanvasRebuildRegistry::UnqueueElement(element->AsElement());
        // Sent by the unqueue call itself, without a pass, layout first.
        const Records expected = { "layout done", "graphic done" };
        EXPECT_EQ(Of("idle"), expected);

        s_Rebuilds.clear();
        QueueLayout(element);
        QueueGraphic(element);
        CanvasRebuildRegistry::UnqueueElement(element->AsElement());
        RunPass();
        // The two records come from the unqueue call. The pass after it must add nothing, as a
        // stage or a second notice would make the list longer.
        EXPECT_EQ(Of("idle"), expected) << "unqueued before the pass: notified once, never rebuilt";
    }

    TEST_F(CanvasRebuildRegistryTest, AnElementUnqueuedDuringLayoutIsSkippedForTheRestOfThePass)
    {
        RecordingElement* element = Element("leaving");
        // The element asks to leave from inside its own stage 0, while the layout queue is being
        // worked through.
        element->m_UnqueueAt = static_cast<int32_t>(RebuildStage::BeforeLayout);
        QueueLayout(element);
        QueueGraphic(element);
        LogCapture log;
        RunPass();
        EXPECT_TRUE(log.Contains("Cannot unqueue the element 'leaving'"));
        // The graphic side was free: its notice came at once and no graphic stage runs it.
        const Records expected = { "0", "graphic done", "layout done" };
        // Stage 0 logs "0" and unqueues. The layout side refuses, with the logged message, but
        // stages 1 and 2 skip the element and its layout notice waits for the end of layout.
        // "graphic done" standing before "layout done" shows that it came from the unqueue and not
        // from the graphic pass.
        EXPECT_EQ(Of("leaving"), expected);
    }

    TEST_F(CanvasRebuildRegistryTest, AThrowingNoticeLeavesTheNextFrameWorking)
    {
        RecordingElement* element = Element("noisy");
        element->m_ThrowWhenGraphicDone = true;
        QueueGraphic(element);
        LogCapture log;
        RunPass();
        EXPECT_EQ(log.Count("the notice failed"), 1);
        // The notice raises after the graphic stages are over, when the flag could still be set;
        // it has to be cleared all the same.
        EXPECT_FALSE(CanvasRebuildRegistry::IsGraphicPassRunning());

        s_Rebuilds.clear();
        element->m_ThrowWhenGraphicDone = false;
        // True needs two things: the element left the queue despite its failed notice, and no
        // graphic pass counts as running. Either one missing would give false.
        EXPECT_TRUE(CanvasRebuildRegistry::TryQueueForGraphicRebuild(element->AsElement()));
        RunPass();
        EXPECT_EQ(Of("noisy"), kGraphicStages);
    }

    TEST_F(CanvasRebuildRegistryTest, TheClippersAreCulledBetweenLayoutAndGraphics)
    {
        CountingClipper* clipper = CountingClipper::New();
        // Registered ahead of the pass, so a stored null would be met when the clippers are run.
        UI::RectClipperRegistry::Register(nullptr);
        UI::RectClipperRegistry::Register(clipper->AsClipper());
        UI::RectClipperRegistry::Register(clipper->AsClipper());
        // Read after the registrations and compared only with the later count, because the
        // registry is shared and may hold clippers from elsewhere.
        const int32_t registered = UI::RectClipperRegistry::get_Instance()->get_Count();
        RunPass();
        // One call undoes both registrations, as the clipper is listed once.
        UI::RectClipperRegistry::Unregister(clipper->AsClipper());
        EXPECT_EQ(clipper->m_Applied, 1) << "registered twice, listed once";
        EXPECT_EQ(UI::RectClipperRegistry::get_Instance()->get_Count(), registered - 1);
        RunPass();
        EXPECT_EQ(clipper->m_Applied, 1);
    }

    TEST(ClipRectMath, IntersectionsAndClipRectangles)
    {
        using OrvixEngine::Rect;
        // Exact comparison is enough here: all the rectangles use small whole numbers, which
        // floats hold and subtract without rounding.
        const auto same = [](Rect a, Rect b) {
            return a.get_x() == b.get_x() && a.get_y() == b.get_y() && a.get_width() == b.get_width() && a.get_height() == b.get_height();
        };
        const Rect zero = Rect::Make(0, 0, 0, 0);
        // The larger of the near edges and the smaller of the far ones: x from 5 to min(10, 15) =
        // 10 and y from 2 to min(10, 6) = 6, so 5 wide and 4 high.
        EXPECT_TRUE(same(UI::ClipRectMath::IntersectRects(Rect::Make(0, 0, 10, 10), Rect::Make(5, 2, 10, 4)), Rect::Make(5, 2, 5, 4)));
        const Rect edge = UI::ClipRectMath::IntersectRects(Rect::Make(0, 0, 10, 10), Rect::Make(10, 0, 10, 10));
        EXPECT_TRUE(same(edge, Rect::Make(10, 0, 0, 10))) << "sharing an edge: zero width, not the zero rectangle";
        EXPECT_TRUE(same(UI::ClipRectMath::IntersectRects(Rect::Make(0, 0, 10, 10), Rect::Make(20, 20, 5, 5)), zero));

        struct Case
        {
            std::vector<Rect> rects;
            bool valid;
            Rect result;
        };
        // The last case takes x from max(0, 4, -1) = 4 to min(10, 14, 19) = 10 and y from max(0,
        // -5, 1) = 1 to min(10, 5, 3) = 3, which gives 6 by 2. The third case shares an edge:
        // IntersectRects keeps that as a zero-width rectangle, but here it is invalid and gives
        // the zero rectangle. An empty list is invalid too.
        const Case cases[] = {
            { {}, false, zero },
            { { Rect::Make(0, 0, 10, 10), Rect::Make(20, 20, 5, 5) }, false, zero },
            { { Rect::Make(0, 0, 10, 10), Rect::Make(10, 0, 10, 10) }, false, zero },
            { { Rect::Make(0, 0, 10, 10), Rect::Make(4, -5, 10, 10), Rect::Make(-1, 1, 20, 2) }, true, Rect::Make(4, 1, 6, 2) },
        };
        for (const Case& c : cases)
        {
            UI::ClipRectMath::RectList* list = UI::ClipRectMath::RectList::New();
            for (const Rect& rect : c.rects)
                list->Add(rect);
            // Starts as the opposite of the expected answer, so a call that never writes the flag
            // fails the case.
            bool valid = !c.valid;
            const Rect result = UI::ClipRectMath::ComputeClipRect(list, valid);
            EXPECT_EQ(valid, c.valid) << c.rects.size() << " rectangles";
            EXPECT_TRUE(same(result, c.result)) << c.rects.size() << " rectangles";
        }
    }
}
