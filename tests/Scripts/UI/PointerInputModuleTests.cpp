// The pointer machinery the input modules share: directions from axes, the drag threshold, hover
// enter and exit along the hierarchy, the drag step, the press-target setter, pointers by id and
// from touches, the mouse state's slots and clearing the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/PointerInputModuleBase.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using UI::NavDirection;
    using UI::PointerInputModuleBase;

    // Calls the shared pointer code step by step instead of running an event loop. The direction
    // and threshold helpers are static and need no scene; the other module tests use a bare module
    // placed on the same object as an EventSystem. Objects made by Recorded carry a
    // PointerRecorder, which writes to this one list. The fixture empties it before a test, and
    // tests empty it between steps, so an expectation compares the events of one step in their
    // order.
    std::vector<std::string> s_PointerEvents;

    // Records "<object> <event>" for the pointer events the modules send.
    struct PointerRecorder : OrvixEngine::TarmicBehaviour
    {
        // Only these five events leave a trace. A press or click sent to the object adds no entry,
        // so an empty list does not rule those out.
        TARMIC_CLASS(PointerRecorder, OrvixEngine::TarmicBehaviour, "UITests", "PointerRecorder")
        TARMIC_IMPLEMENTS(UI::PointerEnterHandler)
        TARMIC_IMPLEMENTS(UI::PointerExitHandler)
        TARMIC_IMPLEMENTS(UI::PointerUpHandler)
        TARMIC_IMPLEMENTS(UI::DragStartHandler)
        TARMIC_IMPLEMENTS(UI::DragHandler)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerExit, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)

        void Record(const char* what) { s_PointerEvents.push_back(Tarmic::StringToUTF8(gameObject()->GetName()) + " " + what); }
        void OnPointerEnter(UI::PointerEvent*) { Record("enter"); }
        void OnPointerExit(UI::PointerEvent*) { Record("exit"); }
        void OnPointerUp(UI::PointerEvent*) { Record("up"); }
        void OnDragStart(UI::PointerEvent*) { Record("drag start"); }
        void OnDrag(UI::PointerEvent*) { Record("drag"); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", PointerRecorder)

    struct TestPointerModule : PointerInputModuleBase
    {
        // Process does nothing, so the events seen come from the module methods a test calls
        // itself.
        TARMIC_CLASS(TestPointerModule, PointerInputModuleBase, "UITests", "TestPointerModule")
        TARMIC_METHOD(Process, Tarmic::kOverride)
        void Process() {}
    };
    TARMIC_REGISTER_CLASS("UITests.dll", TestPointerModule)

    class PointerInputModuleTest : public UIScriptTest
    {
    protected:
        using Events = std::vector<std::string>;

        void SetUp() override
        {
            UIScriptTest::SetUp();
            GameObject& events = MakeObject("events");
            AddScriptAs<UI::EventSystem>(events);
            // The module goes on the object that already has the EventSystem; NewPointer and the
            // drag test reach that system through eventSystem().
            m_Module = AddScriptAs<TestPointerModule>(events);
            // The list is global and outlives a test, so entries left by an earlier one are
            // dropped here.
            s_PointerEvents.clear();
        }

        // An object with a recorder, under the parent when given.
        OrvixEngine::GameObject* Recorded(const char* name, OrvixEngine::GameObject* parent = nullptr)
        {
            // The parent arrives as a script object, while MakeObject wants the native one behind
            // it. Without a parent, null is passed and the object becomes the root of its own
            // tree.
            GameObject* native = parent != nullptr ? static_cast<GameObject*>(parent->GetCachedPtr()) : nullptr;
            GameObject& object = MakeObject(name, native);
            AddScript(object, PointerRecorder::Class());
            return ScriptOf<OrvixEngine::GameObject>(&object);
        }

        // Built directly rather than through GetPointer, so the test holds the pointer itself and
        // does not look it up by id.
        UI::PointerEvent* NewPointer() { return UI::PointerEvent::New(m_Module->eventSystem()); }

        TestPointerModule* m_Module = nullptr;
    };

    TEST(PointerDirections, AxesGiveTheLargerAxisDirectionOutsideTheDeadZone)
    {
        struct Case
        {
            float x, y;
            NavDirection expected;
        };
        // The dead zone is compared as squared length: 0.6 squared is 0.36, and (0.9, 0.1) gives
        // 0.82. Past it, the larger axis picks the direction and its sign the side; on a tie the
        // sign of y decides, so (-0.5, -0.5) is Down.
        const Case cases[] = {
            { 0.5f, 0.5f, NavDirection::Up }, // 0.5 is not below 0.36; a tie goes vertical
            { 0.3f, 0.3f, NavDirection::None }, // 0.18 is below 0.36
            { 0.9f, 0.1f, NavDirection::Right },
            { -0.9f, 0.2f, NavDirection::Left },
            { 0.1f, -0.9f, NavDirection::Down },
            { -0.5f, -0.5f, NavDirection::Down },
            { 0.6f, 0.0f, NavDirection::Right }, // exactly on the dead zone
        };
        for (const Case& c : cases)
            EXPECT_EQ(UI::InputModuleBase::DirectionFromAxes(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }

    TEST(PointerDirections, ADragStartsAtTheThresholdAndAlwaysWithoutIt)
    {
        struct Case
        {
            float x, y;
            bool apply;
            bool starts;
        };
        // The threshold of 5 is inclusive and measured in a straight line: (3, 4) is exactly 5
        // long and starts, 4.99 does not. With apply false, even a pointer that has not moved
        // starts a drag.
        const Case cases[] = {
            { 5.0f, 0.0f, true, true },
            { 4.99f, 0.0f, true, false },
            { 3.0f, 4.0f, true, true },
            { 0.0f, 0.0f, false, true },
        };
        // The press lies away from the origin, so a distance taken from the origin would fail:
        // (14.99, 10) is about 18 from there but only 4.99 from the press.
        const OrvixEngine::Vector2 press = OrvixEngine::Vector2::Make(10.0f, 10.0f);
        for (const Case& c : cases)
            EXPECT_EQ(PointerInputModuleBase::ShouldStartDrag(press, OrvixEngine::Vector2::Make(10.0f + c.x, 10.0f + c.y), 5.0f, c.apply), c.starts)
                << c.x << ", " << c.y;
    }

    TEST_F(PointerInputModuleTest, HoverEntersFromTheLeafUpAndMovingToASiblingTouchesOnlyTheTwo)
    {
        // The tree is root, then parent, then child and sibling side by side; other stands alone
        // with no shared ancestor.
        OrvixEngine::GameObject* root = Recorded("root");
        OrvixEngine::GameObject* parent = Recorded("parent", root);
        OrvixEngine::GameObject* child = Recorded("child", parent);
        OrvixEngine::GameObject* sibling = Recorded("sibling", parent);
        OrvixEngine::GameObject* other = Recorded("other");
        UI::PointerEvent* pointer = NewPointer();

        m_Module->UpdateHover(pointer, child);
        EXPECT_EQ(s_PointerEvents, (Events{ "child enter", "parent enter", "root enter" }));
        s_PointerEvents.clear();
        m_Module->UpdateHover(pointer, child);
        EXPECT_TRUE(s_PointerEvents.empty()) << "the same target again changes nothing";

        m_Module->UpdateHover(pointer, sibling);
        // The walk stops at the common ancestor: parent and root stay hovered and hear nothing.
        EXPECT_EQ(s_PointerEvents, (Events{ "child exit", "sibling enter" }));
        // The chain now holds sibling, parent and root.
        EXPECT_EQ(pointer->hoverChain->get_Count(), 3);
        EXPECT_TRUE(pointer->hoverChain->Contains(parent));
        EXPECT_FALSE(pointer->hoverChain->Contains(child));

        // The hover target destroyed: everything still in the chain exits.
        s_PointerEvents.clear();
        // A destroyed target leaves no common ancestor to stop at, so parent and root exit
        // although they still exist. The sibling itself can no longer receive an exit.
        DestroyGameObjectHierarchy(*static_cast<GameObject*>(sibling->GetCachedPtr()));
        m_Module->UpdateHover(pointer, other);
        EXPECT_EQ(s_PointerEvents, (Events{ "parent exit", "root exit", "other enter" }));

        s_PointerEvents.clear();
        // A null target leaves everything: the chain is emptied and the hover target cleared.
        m_Module->UpdateHover(pointer, nullptr);
        EXPECT_EQ(s_PointerEvents, (Events{ "other exit" }));
        EXPECT_EQ(pointer->get_hoverTarget(), nullptr);
        EXPECT_EQ(pointer->hoverChain->get_Count(), 0);
        EXPECT_EQ(UI::InputModuleBase::CommonAncestor(root, other), nullptr);
        // An object counts as its own ancestor, so root is the answer for child and root.
        EXPECT_EQ(UI::InputModuleBase::CommonAncestor(child, root), root);
    }

    TEST_F(PointerInputModuleTest, ADragOnAnotherObjectEndsThePressAndFramesWithoutMovementSendNoDrag)
    {
        OrvixEngine::GameObject* pressed = Recorded("pressed");
        OrvixEngine::GameObject* dragged = Recorded("dragged");
        UI::PointerEvent* pointer = NewPointer();
        pointer->set_pressTarget(pressed);
        pointer->set_rawPressTarget(pressed);
        pointer->set_dragTarget(dragged);
        pointer->set_clickEligible(true);
        // The press position is never set, so the moves to 5 and then 12 are measured from its
        // starting value: the first stays under 10, the second passes it.
        m_Module->eventSystem()->set_dragThreshold(10);

        // Below the threshold: nothing.
        pointer->set_position(OrvixEngine::Vector2::Make(5.0f, 0.0f));
        pointer->set_moveDelta(OrvixEngine::Vector2::Make(5.0f, 0.0f));
        m_Module->ProcessDrag(pointer);
        EXPECT_TRUE(s_PointerEvents.empty());

        pointer->set_position(OrvixEngine::Vector2::Make(12.0f, 0.0f));
        pointer->set_moveDelta(OrvixEngine::Vector2::Make(7.0f, 0.0f));
        m_Module->ProcessDrag(pointer);
        // One call does all three in this order: the drag starts, the press on the other object is
        // released, then the first drag is sent in the same frame.
        EXPECT_EQ(s_PointerEvents, (Events{ "dragged drag start", "pressed up", "dragged drag" }));
        EXPECT_TRUE(pointer->get_isDragging());
        EXPECT_FALSE(pointer->get_clickEligible());
        EXPECT_EQ(pointer->get_pressTarget(), nullptr);
        // Clearing the press target goes through its setter, which moves the old value to the
        // previous target.
        EXPECT_EQ(pointer->get_previousPressTarget(), pressed) << "the setter kept the old target";
        EXPECT_EQ(pointer->get_rawPressTarget(), nullptr);

        s_PointerEvents.clear();
        // The pointer is still dragging at this point; the zero delta alone holds the event back.
        pointer->set_moveDelta(OrvixEngine::Vector2::get_zero());
        m_Module->ProcessDrag(pointer);
        EXPECT_TRUE(s_PointerEvents.empty()) << "no movement, no drag";

        // Dragging the pressed object itself keeps its press.
        pointer->set_pressTarget(dragged);
        pointer->set_clickEligible(true);
        pointer->set_moveDelta(OrvixEngine::Vector2::Make(1.0f, 0.0f));
        m_Module->ProcessDrag(pointer);
        EXPECT_EQ(s_PointerEvents, (Events{ "dragged drag" }));
        EXPECT_TRUE(pointer->get_clickEligible());
        // Without the check for an equal value, this second call would store dragged as the
        // previous target.
        pointer->set_pressTarget(dragged);
        EXPECT_EQ(pointer->get_previousPressTarget(), nullptr) << "setting the same target keeps the previous one";
    }

    TEST_F(PointerInputModuleTest, PointersAreMadeOnDemandAndTouchesMoveThem)
    {
        EXPECT_EQ(m_Module->LastPointer(7), nullptr);
        EXPECT_FALSE(m_Module->IsPointerOverObject(7));
        EXPECT_EQ(m_Module->LastPointer(7), nullptr) << "asking created nothing";

        OrvixEngine::Touch touch{};
        touch.m_FingerId = 7;
        // The phase is Moved, not a beginning, so the press reported below comes from the pointer
        // being new.
        touch.m_Phase = OrvixEngine::TouchPhase::Moved;
        touch.m_Position = OrvixEngine::Vector2::Make(100.0f, 50.0f);
        bool pressed = false, released = false;
        UI::PointerEvent* pointer = m_Module->GetTouchPointer(touch, pressed, released);
        EXPECT_TRUE(pressed) << "a finger seen the first time presses";
        EXPECT_FALSE(released);
        EXPECT_EQ(pointer->get_pointerId(), 7);
        // A new pointer has no earlier position to measure from, so its first delta is 0 and not
        // 100.
        EXPECT_EQ(pointer->get_moveDelta().x, 0.0f);

        touch.m_Position = OrvixEngine::Vector2::Make(110.0f, 45.0f);
        EXPECT_EQ(m_Module->GetTouchPointer(touch, pressed, released), pointer);
        EXPECT_FALSE(pressed);
        // The delta is the new position minus the last one: 110 - 100 = 10 and 45 - 50 = -5.
        EXPECT_EQ(pointer->get_moveDelta().x, 10.0f);
        EXPECT_EQ(pointer->get_moveDelta().y, -5.0f);
        EXPECT_EQ(pointer->get_position().x, 110.0f);

        touch.m_Phase = OrvixEngine::TouchPhase::Ended;
        // Ending the touch only reports the release. The pointer stays registered under its id, so
        // the hover set below is still found for 7.
        m_Module->GetTouchPointer(touch, pressed, released);
        EXPECT_TRUE(released);
        EXPECT_FALSE(m_Module->IsPointerOverObject(7)) << "over nothing";
        m_Module->UpdateHover(pointer, Recorded("below"));
        EXPECT_TRUE(m_Module->IsPointerOverObject(7));

        // Drops the "below enter" entry, so only the exit sent by ClearSelection remains to
        // compare.
        s_PointerEvents.clear();
        m_Module->ClearSelection();
        EXPECT_EQ(s_PointerEvents, (Events{ "below exit" }));
        EXPECT_EQ(m_Module->LastPointer(7), nullptr) << "clearing the selection drops the pointers";

        bool created = false;
        UI::PointerEvent* made = m_Module->GetPointer(3, true, created);
        EXPECT_TRUE(created);
        // The flag is written on both paths: the second request finds the same pointer and resets
        // created to false.
        EXPECT_EQ(m_Module->GetPointer(3, true, created), made);
        EXPECT_FALSE(created);
        m_Module->RemovePointer(made);
        EXPECT_EQ(m_Module->LastPointer(3), nullptr);
    }

    TEST_F(PointerInputModuleTest, TheMouseStateKeepsOneSlotPerButton)
    {
        UI::MouseState* state = UI::MouseState::New();
        UI::MouseButtonSlot* left = state->GetSlot(UI::PointerButton::Left);
        EXPECT_EQ(state->GetSlot(UI::PointerButton::Left), left);
        EXPECT_TRUE(state->AnyPressesThisFrame()) << "a new slot starts pressed";
        // Left has to be set to Unchanged first, or its starting pressed state would keep
        // AnyPressesThisFrame true.
        state->SetSlot(UI::PointerButton::Left, UI::FramePress::Unchanged, nullptr);
        state->SetSlot(UI::PointerButton::Right, UI::FramePress::Released, nullptr);
        EXPECT_FALSE(state->AnyPressesThisFrame());
        EXPECT_TRUE(state->AnyReleasesThisFrame());
        // A press and release within one frame counts as a press too.
        state->SetSlot(UI::PointerButton::Right, UI::FramePress::PressedAndReleased, nullptr);
        EXPECT_TRUE(state->AnyPressesThisFrame());
        // Setting Right twice reused its slot, so there are two slots, one for each button.
        EXPECT_EQ(state->m_Slots->get_Count(), 2);
    }
}
