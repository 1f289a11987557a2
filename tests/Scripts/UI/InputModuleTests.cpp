// The press and release sequence the touch and standalone modules share, on pointers whose hits the
// tests set: a tap's events in order, click counts against the unscaled clock, releases over
// another object with and without a drag, and a drag on the pressed object keeping its click; the
// event trigger running its entries by kind and catching presses below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/Time.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/EventTrigger.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "Scripts/UI/EventSystem/StandaloneInputModule.h"
#include "Scripts/UI/EventSystem/TouchInputModule.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "tests/Scripts/UI/PointerEventRecorder.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    // Kept at namespace scope because recorder scripts and trigger callbacks append to it from
    // outside the fixture. Entries from all objects land in one list in arrival order, so
    // comparing it checks the order between objects as well as within one. SetUp empties it, and
    // tests clear it midway to look at a single step.
    std::vector<std::string> s_Presses;
    TARMIC_REGISTER_CLASS("UITests.dll", PressRecorder)

    double s_PressClock = 0.0;
    // Time stands still unless a test moves s_PressClock, so click and repeat intervals don't
    // depend on how fast the machine runs.
    double PressClock(void*) { return s_PressClock; }

    class InputModuleTest : public UIScriptTest
    {
    protected:
        using Events = std::vector<std::string>;

        InputModuleTest() : m_Time(kMemBaseObject) {}

        // The manager slot is saved after the base SetUp, so what TearDown puts back is whatever
        // the base left there. The zeroed clock is installed before ResetTime, so the test's time
        // counts from 0.
        void SetUp() override
        {
            UIScriptTest::SetUp();
            m_Saved = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &m_Time);
            s_PressClock = 0.0;
            m_Time.SetRealClock(&PressClock, nullptr);
            m_Time.ResetTime(true);
            GameObject& events = MakeObject("events");
            AddScriptAs<UI::EventSystem>(events);
            m_Touch = AddScriptAs<UI::TouchInputModule>(events);
            s_Presses.clear();
        }
        // The base tears down first, while m_Time still fills the slot. The saved manager must go
        // back before the fixture is destroyed, since the slot would otherwise point at a dead
        // member.
        void TearDown() override
        {
            UIScriptTest::TearDown();
            SetManagerInContext(kTimeManagerSlot, m_Saved);
        }

        // Moving the clock alone changes nothing scripts can read; the new time arrives with
        // Update. Advance(0.0) is therefore still a frame, only one in which no time passes.
        void Advance(double seconds)
        {
            s_PressClock += seconds;
            m_Time.Update();
        }

        // Returns the script-side object rather than the native one, because raycast hits and the
        // pointer's targets are held and compared as script objects.
        OrvixEngine::GameObject* Recorded(const char* name)
        {
            GameObject& object = MakeObject(name);
            AddScript(object, PressRecorder::Class());
            return ScriptOf<OrvixEngine::GameObject>(&object);
        }

        // Asks for the pointer with id 0 and lets the module create it. The created flag is of no
        // interest here, so it is dropped.
        UI::PointerEvent* Finger()
        {
            bool created = false;
            return m_Touch->GetPointer(0, true, created);
        }

        // Stands in for a raycast: the hit is cleared, then given just its object, so no canvas or
        // raycaster has to exist. It only changes what the pointer is over; no event is sent until
        // the module processes the pointer.
        static void Over(UI::PointerEvent* pointer, OrvixEngine::GameObject* target)
        {
            UI::UIRaycastHit hit{};
            hit.Clear();
            hit.hitObject = target;
            pointer->set_pointerCurrentRaycast(hit);
        }

        // Points to the script added to the "events" object in SetUp.
        UI::TouchInputModule* m_Touch = nullptr;
        TimeManager m_Time;
        Object* m_Saved = nullptr;
    };

    TEST_F(InputModuleTest, ATapInOneFrameEntersPressesReleasesClicksAndExits)
    {
        OrvixEngine::GameObject* button = Recorded("button");
        UI::PointerEvent* finger = Finger();
        Over(finger, button);
        // Pressed and released are both true, so this one call runs the press half and then the
        // release half. The drag is prepared on the press even though no drag follows, and the
        // exit comes last because a lifted finger hovers over nothing.
        m_Touch->ProcessTouchPress(finger, true, true);
        EXPECT_EQ(s_Presses, (Events{ "button enter", "button down 0", "button drag prepare", "button up", "button click 1", "button exit" }));
        EXPECT_EQ(finger->get_hoverTarget(), nullptr);
        EXPECT_EQ(finger->get_pressTarget(), nullptr);
        EXPECT_FALSE(finger->get_clickEligible());
    }

    // The recorded number is the count the pointer holds when the event arrives. PointerDown still
    // sees the count of the previous click, while the click sees the updated one.
    TEST_F(InputModuleTest, ClickCountsGrowWithinThreeTenthsOfASecondOnTheSameTarget)
    {
        OrvixEngine::GameObject* button = Recorded("button");
        OrvixEngine::GameObject* other = Recorded("other");
        struct Step
        {
            double after;
            OrvixEngine::GameObject* target;
            const char* down;
            const char* click;
        };
        // With clicks at 0.0, 0.2, 0.6 and 0.7 s, the second is 0.2 s after the first and counts
        // 2. The third is 0.4 s after the second, so it falls back to 1, though its down still
        // shows 2. The fourth is only 0.1 s later but on another object, so it is 1 as well.
        const Step steps[] = {
            { 0.0, button, "button down 0", "button click 1" },
            { 0.2, button, "button down 1", "button click 2" }, // the count moves after PointerDown
            { 0.4, button, "button down 2", "button click 1" },
            { 0.1, other, "other down 1", "other click 1" }, // another press target starts over
        };
        UI::PointerEvent* finger = Finger();
        for (const Step& step : steps)
        {
            Advance(step.after);
            s_Presses.clear();
            Over(finger, step.target);
            // Press and release are separate calls at the same clock time, so the interval under
            // test is the one between taps and not the length of a press.
            m_Touch->ProcessTouchPress(finger, true, false);
            m_Touch->ProcessTouchPress(finger, false, true);
            const Events expected = { step.down, step.click };
            Events seen;
            // Enter, up, drag prepare and exit are filtered out, leaving the two events that carry
            // a count. The spaces around the words keep an object's name from matching by
            // accident.
            for (const std::string& event : s_Presses)
                if (event.find(" down ") != std::string::npos || event.find(" click ") != std::string::npos)
                    seen.push_back(event);
            EXPECT_EQ(seen, expected) << step.after << " s later";
        }
    }

    TEST_F(InputModuleTest, AReleaseElsewhereGivesNoClickAndEndsADragWithADrop)
    {
        OrvixEngine::GameObject* source = Recorded("source");
        OrvixEngine::GameObject* target = Recorded("target");
        UI::PointerEvent* finger = Finger();
        // Both passes use the same finger, so the dragging pass also shows that the plain release
        // before it left no state behind.
        for (bool dragging : { false, true })
        {
            Over(finger, source);
            m_Touch->ProcessTouchPress(finger, true, false);
            if (dragging)
            {
                // Position and delta are set by hand because no touch goes through the input
                // manager here. ProcessDrag works from the pointer alone, and 40 units is far
                // enough for the drag to begin.
                finger->set_position(OrvixEngine::Vector2::Make(40.0f, 0.0f));
                finger->set_moveDelta(OrvixEngine::Vector2::Make(40.0f, 0.0f));
                m_Touch->ProcessDrag(finger);
            }
            // Drops the press and drag events, so the expected lists hold only what the release
            // causes.
            s_Presses.clear();
            Over(finger, target);
            m_Touch->ProcessTouchPress(finger, false, true);
            // Up, drag end and exit go to the object that was pressed; only the drop goes to the
            // object now under the finger. There is no click in either pass, and the target gets
            // no enter although the finger is over it.
            const Events expected = dragging ? Events{ "source up", "target drop", "source drag end", "source exit" } : Events{ "source up", "source exit" };
            EXPECT_EQ(s_Presses, expected) << (dragging ? "dragging" : "not dragging");
            // Checked in both passes: a release ends the drag state whether or not a drag had
            // begun.
            EXPECT_FALSE(finger->get_isDragging());
            EXPECT_EQ(finger->get_dragTarget(), nullptr);
        }
    }

    // Press target and drag target are the same object here, so starting the drag doesn't cancel
    // the press. If the click were lost, a draggable button could not be clicked after a small
    // movement.
    TEST_F(InputModuleTest, ADragOnThePressedObjectKeepsTheClick)
    {
        OrvixEngine::GameObject* handle = Recorded("handle");
        UI::PointerEvent* finger = Finger();
        Over(finger, handle);
        m_Touch->ProcessTouchPress(finger, true, false);
        finger->set_position(OrvixEngine::Vector2::Make(20.0f, 0.0f));
        finger->set_moveDelta(OrvixEngine::Vector2::Make(20.0f, 0.0f));
        // One call yields both the drag start and the first drag event. On release the click
        // arrives after the up and before the drag end.
        m_Touch->ProcessDrag(finger);
        m_Touch->ProcessTouchPress(finger, false, true);
        EXPECT_EQ(s_Presses, (Events{ "handle enter", "handle down 0", "handle drag prepare", "handle drag start", "handle drag", "handle up",
                                 "handle click 1", "handle drag end", "handle exit" }));
    }

    TEST_F(InputModuleTest, TheStandaloneModuleHoversAgainFromWhereTheButtonWasReleased)
    {
        GameObject& events = MakeObject("mouse events");
        AddScriptAs<UI::EventSystem>(events);
        UI::StandaloneInputModule* standalone = AddScriptAs<UI::StandaloneInputModule>(events);
        // Both values are read from a freshly added script, so they check the defaults. Ten
        // actions a second is also the 0.1 s repeat interval that the held stick test relies on.
        EXPECT_EQ(Tarmic::StringToUTF8(standalone->get_horizontalAxis()), "Horizontal");
        EXPECT_EQ(standalone->get_inputActionsPerSecond(), 10.0f);
        OrvixEngine::GameObject* first = Recorded("first");
        OrvixEngine::GameObject* second = Recorded("second");
        bool created = false;
        // The mouse is asked for under id -1, apart from the finger's 0.
        UI::PointerEvent* mouse = standalone->GetPointer(-1, true, created);
        Over(mouse, first);
        // Hovering comes before the press, so "first" is already the hover target and the release
        // has something to exit.
        standalone->ProcessMove(mouse);
        UI::MouseButtonRecord* record = UI::MouseButtonRecord::New();
        record->pointer = mouse;
        // The frame state selects which half of ProcessMousePress runs. The same record is reused
        // for the release with only this field changed.
        record->frameState = UI::FramePress::Pressed;
        standalone->ProcessMousePress(record);
        s_Presses.clear();
        Over(mouse, second);
        record->frameState = UI::FramePress::Released;
        standalone->ProcessMousePress(record);
        // No click, since the release is over another object. Unlike a finger, the mouse is still
        // somewhere after the button goes up, so hover moves on to "second" instead of ending
        // empty.
        EXPECT_EQ(s_Presses, (Events{ "first up", "first exit", "second enter" }));
        EXPECT_EQ(mouse->get_hoverTarget(), second);
    }
}

namespace UITests
{
    class EventTriggerTest : public InputModuleTest
    {
    protected:
        // Adds an entry whose callback logs the label and whether event data reached it. It is
        // static so that a callback can call it with just the trigger captured, and it returns the
        // entry so a test can attach further listeners.
        static UI::EventTriggerEntry* Entry(UI::EventTrigger* trigger, UI::UIEventKind kind, const char* label)
        {
            UI::EventTriggerEntry* entry = UI::EventTriggerEntry::New();
            entry->eventID = kind;
            TarmicString* text = Tarmic::StringNewUTF8(label);
            entry->callback->AddListener(OrvixEngine::Events::EventAction1<UI::UIEvent*>::FromLambda([text](UI::UIEvent* data) {
                s_Presses.push_back(Tarmic::StringToUTF8(text) + (data != nullptr ? " with the event" : " without"));
            }));
            trigger->get_triggers()->Add(entry);
            return entry;
        }
    };

    TEST_F(EventTriggerTest, EntriesOfTheKindRunInOrderAndANewEntryIsAClick)
    {
        GameObject& object = MakeObject("trigger");
        UI::EventTrigger* trigger = AddScriptAs<UI::EventTrigger>(object);
        EXPECT_EQ(UI::EventTriggerEntry::New()->eventID, UI::UIEventKind::PointerClick);
        // The click entry sits between the two drag entries, so the expected result needs both the
        // filter by kind and the list order.
        Entry(trigger, UI::UIEventKind::Drag, "first drag");
        Entry(trigger, UI::UIEventKind::PointerClick, "click");
        UI::EventTriggerEntry* second = Entry(trigger, UI::UIEventKind::Drag, "second drag");
        UI::PointerEvent* data = Finger();
        trigger->OnDrag(data);
        EXPECT_EQ(s_Presses, (Events{ "first drag with the event", "second drag with the event" }));

        // An entry added by a callback waits for the next event.
        s_Presses.clear();
        // This listener runs after the label's own, during dispatch. The count is 3 on the first
        // run and 4 once the late entry is in, so the guard adds it only once. The list grows
        // while OnDrag is going through it, yet "late drag" must not show up in this event.
        second->callback->AddListener(OrvixEngine::Events::EventAction1<UI::UIEvent*>::FromLambda([trigger](UI::UIEvent*) {
            if (trigger->get_triggers()->get_Count() == 3)
                Entry(trigger, UI::UIEventKind::Drag, "late drag");
        }));
        trigger->OnDrag(data);
        EXPECT_EQ(s_Presses, (Events{ "first drag with the event", "second drag with the event" }));
        s_Presses.clear();
        trigger->OnPointerClick(data);
        EXPECT_EQ(s_Presses, (Events{ "click with the event" }));
    }

    // Handlers are found by the interfaces a script implements, not by its entries, so the search
    // from the label stops at its parent even though the trigger's list is empty. An empty trigger
    // on a panel thus takes presses from everything below it that has no handler of its own.
    TEST_F(EventTriggerTest, ATriggerWithoutEntriesBecomesThePressTargetOfAPressBelowIt)
    {
        GameObject& panel = MakeObject("panel");
        AddScriptAs<UI::EventTrigger>(panel);
        GameObject& label = MakeObject("label", &panel);
        OrvixEngine::GameObject* panelObject = ScriptOf<OrvixEngine::GameObject>(&panel);
        OrvixEngine::GameObject* labelObject = ScriptOf<OrvixEngine::GameObject>(&label);
        EXPECT_EQ(UI::UIDispatch::FindHandler<UI::PointerClickHandler>(labelObject), panelObject);
        EXPECT_EQ(UI::UIDispatch::FindHandler<UI::CancelHandler>(labelObject), panelObject);
        UI::PointerEvent* finger = Finger();
        Over(finger, labelObject);
        m_Touch->ProcessTouchPress(finger, true, false);
        // The press target is the object that handles the press, while the raw target stays the
        // object that was hit. The two differ whenever a parent does the handling.
        EXPECT_EQ(finger->get_pressTarget(), panelObject);
        EXPECT_EQ(finger->get_rawPressTarget(), labelObject);
    }
}

namespace UITests
{
    // Records what navigation reaches the selected object.
    struct NavigationRecorder : OrvixEngine::TarmicBehaviour
    {
        // A move is logged with its direction as a number, so a test can tell directions apart;
        // the other three events log a plain word.
        TARMIC_CLASS(NavigationRecorder, OrvixEngine::TarmicBehaviour, "UITests", "NavigationRecorder")
        TARMIC_IMPLEMENTS(UI::MoveHandler)
        TARMIC_IMPLEMENTS(UI::SubmitHandler)
        TARMIC_IMPLEMENTS(UI::CancelHandler)
        TARMIC_IMPLEMENTS(UI::SelectedUpdateHandler)
        TARMIC_METHOD(OnMove, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnCancel, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelectedUpdate, Tarmic::kVirtual)

        void OnMove(UI::AxisEvent* data) { s_Presses.push_back("move " + std::to_string(static_cast<int32_t>(data->get_direction()))); }
        void OnSubmit(UI::UIEvent*) { s_Presses.push_back("submit"); }
        void OnCancel(UI::UIEvent*) { s_Presses.push_back("cancel"); }
        void OnSelectedUpdate(UI::UIEvent*) { s_Presses.push_back("update"); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", NavigationRecorder)

    // The standalone module forced active over an input manager with the default axes; frames a
    // 32nd of a second apart, so every time is exact.
    class NavigationTest : public InputModuleTest
    {
    protected:
        NavigationTest() : m_Input(kMemBaseObject) {}

        void SetUp() override
        {
            // The base comes first because Advance, used further down, needs m_Time in its slot.
            InputModuleTest::SetUp();
            // The key names table, which the axes' buttons are read through.
            static bool s_KeyNames = false;
            // SetUp runs for each test, but the flag is static, so the table is built once per
            // process.
            if (!s_KeyNames)
            {
                s_KeyNames = true;
                InputManager::InitializeClass();
            }
            m_Input.MakeDefaultAxes();
            m_SavedInput = GetManagerFromContext(kInputManagerSlot);
            SetManagerInContext(kInputManagerSlot, &m_Input);
            GameObject& events = MakeObject("navigation events");
            m_System = AddScriptAs<UI::EventSystem>(events);
            m_Standalone = AddScriptAs<UI::StandaloneInputModule>(events);
            m_Standalone->set_forceModuleActive(true);
            GameObject& selected = MakeObject("selected");
            AddScript(selected, NavigationRecorder::Class());
            m_System->SetSelectedObject(ScriptOf<OrvixEngine::GameObject>(&selected));
            // Thirty-two frames of 1/32 s bring unscaled time to exactly 1.0, as 1/32 has no
            // rounding error in binary. The module doesn't process during these frames, and the
            // clear drops anything logged by the setup, such as from selecting the object.
            for (int i = 0; i < 32; ++i)
                Advance(1.0 / 32.0);
            s_Presses.clear();
        }
        void TearDown() override
        {
            // Undoes SetUp in reverse: m_Input leaves its slot before the base takes down the
            // objects and the time manager.
            SetManagerInContext(kInputManagerSlot, m_SavedInput);
            InputModuleTest::TearDown();
        }

        // One frame: the clock, the input, then the module's processing.
        void Frame()
        {
            // The order matters. Time moves first so the module measures against this frame,
            // ProcessInput turns raw keys and sticks into axis values, and Process reads them.
            // NewFrame closes the frame last, so a key set between two calls belongs to the next
            // one.
            Advance(1.0 / 32.0);
            m_Input.ProcessInput();
            m_Standalone->Process();
            m_Input.NewFrame();
        }

        InputManager m_Input;
        Object* m_SavedInput = nullptr;
        UI::EventSystem* m_System = nullptr;
        UI::StandaloneInputModule* m_Standalone = nullptr;
    };

    TEST_F(NavigationTest, AHeldStickMovesAtOnceAfterTheDelayThenAtTheRepeatRate)
    {
        // The frame numbers below hold only from this starting time, so the test stops here if it
        // is off.
        ASSERT_FLOAT_EQ(OrvixEngine::Time::get_unscaledTime(), 1.0f);
        // The stick is pushed once and never let go, so all later moves are repeats.
        m_Input.SetJoystickAxis(1, 0, 1.0f);
        std::vector<int> moved;
        // Frame n runs at 1 + n/32 s. Frame 17 is exactly 0.5 s after the first move and is not
        // past it, so the repeat waits for frame 18 at 1.5625 s. Frame 21 is 0.09375 s after that,
        // too early, so 22 moves, and then 26 in the same way. The next would be frame 30, beyond
        // the loop.
        for (int frame = 1; frame <= 28; ++frame)
        {
            // Clearing each frame ties a logged move to its frame number. The selected object also
            // gets an update each frame, which the prefix test below skips.
            s_Presses.clear();
            Frame();
            for (const std::string& event : s_Presses)
                if (event.rfind("move", 0) == 0)
                {
                    EXPECT_EQ(event, "move 2") << "right";
                    moved.push_back(frame);
                }
        }
        // Frame 1 at 1.03125 s; the second move is the first frame past 0.5 s after it, then each
        // first frame past 0.1 s after the last.
        EXPECT_EQ(moved, (std::vector<int>{ 1, 18, 22, 26 }));
    }

    TEST_F(NavigationTest, SubmitComesBeforeCancelAndWithoutNavigationOnlyTheUpdateArrives)
    {
        for (bool navigation : { true, false })
        {
            // The switch holds back submit and cancel but not the selected object's update, which
            // arrives first in both passes.
            m_System->set_navigationEventsEnabled(navigation);
            s_Presses.clear();
            // Both keys go down in the same frame, so the order of submit and cancel comes from
            // the module and not from the input.
            m_Input.SetKeyState(InputManager::KeyNameToCode("return"), true);
            m_Input.SetKeyState(InputManager::KeyNameToCode("escape"), true);
            Frame();
            m_Input.SetKeyState(InputManager::KeyNameToCode("return"), false);
            m_Input.SetKeyState(InputManager::KeyNameToCode("escape"), false);
            const Events expected = navigation ? Events{ "update", "submit", "cancel" } : Events{ "update" };
            EXPECT_EQ(s_Presses, expected) << (navigation ? "navigation on" : "navigation off");
        }
    }
}
