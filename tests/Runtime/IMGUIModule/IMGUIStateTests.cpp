// Control IDs, keyboard-focus cycling and the control event filter of the GUI state alone.
#include <gtest/gtest.h>

#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/IMGUIState.h"

namespace
{
    // Shared fixture for tests that all work on the one state GetIMGUIState hands out. Destroying
    // it both before and after each test keeps IDs, focus and clip entries from leaking into the
    // next one, and the first test relies on this when it expects the ID count to start at 1.
    class IMGUIStateTest : public testing::Test
    {
    protected:
        void SetUp() override { DestroyIMGUIState(); }
        void TearDown() override { DestroyIMGUIState(); }

        IMGUIState& State() { return GetIMGUIState(); }
        // Changes the current event in place, so a test can switch the type in the middle of an
        // open owner.
        void SetType(int32_t type) { State().GetCurrentEvent().type = type; }
    };

    TEST_F(IMGUIStateTest, OutsideOnGUIEveryCallTakesTheNextPermanentID)
    {
        // No owner is open, so there is no record list to search and the hint 7 does not matter:
        // the same hint gives 1, then 2.
        const int first = State().GetControlID(7, 1);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(State().GetControlID(7, 1), 2);
    }

    TEST_F(IMGUIStateTest, AnOwnerFindsItsIDsByHintInCallOrderAndUsedEventsGetMinusOne)
    {
        OwnerGUIState owner;
        SetType(kGUIEventRepaint);
        State().BeginOwner(owner);
        // The two requests with hint 10 can be told apart by call order alone, so the second pass
        // below has to ask in the same order: 10, 20, 10.
        const int a = State().GetControlID(10, 0);
        const int b = State().GetControlID(20, 0);
        const int a2 = State().GetControlID(10, 0);
        State().EndOwner();
        EXPECT_NE(a, b);
        EXPECT_NE(a2, a) << "a second control with the same hint is a control of its own";

        // Opening the same owner again starts the search from its first record, because the
        // records in m_IDs outlive EndOwner.
        State().BeginOwner(owner);
        EXPECT_EQ(State().GetControlID(10, 0), a);
        EXPECT_EQ(State().GetControlID(20, 0), b);
        EXPECT_EQ(State().GetControlID(10, 0), a2);
        // The type changes while the owner is still open. A used event gets -1 even though hint 10
        // has records.
        SetType(kGUIEventUsed);
        EXPECT_EQ(State().GetControlID(10, 0), -1);
        State().EndOwner();
        // Both Begin and End pairs are closed by now, and the -1 request must not have upset the
        // nesting count.
        EXPECT_EQ(State().m_GUIDepth, 0);
    }

    TEST_F(IMGUIStateTest, TheRectIsKeptForFocusableControlsOutsideLayoutAndUsedEvents)
    {
        OwnerGUIState owner;
        const Rectf rect(1.0f, 2.0f, 3.0f, 4.0f);
        struct Case
        {
            int32_t type;
            int32_t focus;
            bool stored;
        };
        // Focus values 1 and 3 have the lowest bit set and keep the rect on a repaint or a click,
        // while 0 and 2 do not. Layout drops the rect even with focus 1.
        const Case cases[] = {
            { kGUIEventRepaint, 1, true },
            { kGUIEventMouseDown, 3, true },
            { kGUIEventLayout, 1, false },
            { kGUIEventRepaint, 0, false },
            { kGUIEventRepaint, 2, false },
        };
        for (const Case& item : cases)
        {
            // Without this, hint 5 would find the record of the previous case, and a rect stored
            // by the mouse-down row would still be there for the layout row.
            owner.m_IDs.clear();
            SetType(item.type);
            State().BeginOwner(owner);
            State().GetControlID(5, item.focus, rect);
            State().EndOwner();
            ASSERT_EQ(owner.m_IDs.size(), 1u);
            // The record exists either way, as the size check shows. When the rect is not stored,
            // it must differ from (1, 2, 3, 4).
            EXPECT_EQ(owner.m_IDs[0].rect == rect, item.stored) << "type " << item.type << " focus " << item.focus;
        }
    }

    TEST_F(IMGUIStateTest, TheControlFilterPassesWhatAControlMayTake)
    {
        // Each row gives the state before the call and the event type the filter must return. The
        // values enabled, hot and keyboard are copied straight into the state, and inside picks
        // the mouse position.
        struct Case
        {
            const char* what;
            int32_t enabled;
            int32_t hot;
            int32_t keyboard;
            bool inside;
            int32_t type;
            int32_t expected;
        };
        const int32_t I = kGUIEventIgnore;
        // The control being asked about. In the rows, 7 stands for some other control and 0 for
        // none.
        const int32_t me = 42;
        // A mouse drag outside shows how the hot control decides: with hot 0 it passes, with hot 7
        // it is ignored, and with hot 42 it passes again.
        const Case cases[] = {
            { "disabled: repaint passes", 0, 0, 0, true, kGUIEventRepaint, kGUIEventRepaint },
            { "disabled: layout passes", 0, 0, 0, true, kGUIEventLayout, kGUIEventLayout },
            { "disabled: used passes", 0, 0, 0, true, kGUIEventUsed, kGUIEventUsed },
            { "disabled: a click is ignored", 0, 0, 0, true, kGUIEventMouseDown, I },
            { "disabled: a key is ignored", 0, 0, 0, true, kGUIEventKeyDown, I },
            { "no hot: inside, a click passes", 1, 0, 0, true, kGUIEventMouseDown, kGUIEventMouseDown },
            { "no hot: outside, a click is ignored", 1, 0, 0, false, kGUIEventMouseDown, I },
            { "no hot: outside, a release is ignored", 1, 0, 0, false, kGUIEventMouseUp, I },
            { "no hot: outside, a drag update is ignored", 1, 0, 0, false, kGUIEventDragUpdated, I },
            { "no hot: outside, a context click is ignored", 1, 0, 0, false, kGUIEventContextClick, I },
            { "no hot: outside, a key passes", 1, 0, 0, false, kGUIEventKeyDown, kGUIEventKeyDown },
            { "no hot: outside, a drag passes", 1, 0, 0, false, kGUIEventMouseDrag, kGUIEventMouseDrag },
            { "hot other: outside, a drag is ignored", 1, 7, 0, false, kGUIEventMouseDrag, I },
            { "hot me: outside, a drag passes", 1, me, 0, false, kGUIEventMouseDrag, kGUIEventMouseDrag },
            { "hot other: inside, a click passes", 1, 7, 0, true, kGUIEventMouseDown, kGUIEventMouseDown },
            { "hot other: outside, a key is ignored", 1, 7, 0, false, kGUIEventKeyDown, I },
            { "hot other: outside, my keyboard focus takes the key", 1, 7, me, false, kGUIEventKeyUp, kGUIEventKeyUp },
            { "hot other: outside, the wheel is ignored", 1, 7, 0, false, kGUIEventScrollWheel, I },
            { "hot other: outside, repaint passes", 1, 7, 0, false, kGUIEventRepaint, kGUIEventRepaint },
        };
        for (const Case& item : cases)
        {
            IMGUIState& state = State();
            InputEvent& event = state.GetCurrentEvent();
            // The clip stack begins under a mouse move and the tested type is set afterwards, so
            // Begin runs alike for every row.
            event.type = kGUIEventMouseMove;
            // Inside or outside the base entry's huge region.
            event.mousePosition = item.inside ? Vector2f(5.0f, 5.0f) : Vector2f(-20000.0f, 5.0f);
            state.m_ClipStack.Begin(event);
            event.type = item.type;
            state.m_Enabled = item.enabled;
            // The hot control sits behind m_Shared, the other two values on the state itself. All
            // three are written for every row because the state lives on through the whole loop.
            state.m_Shared->m_HotControl = item.hot;
            state.m_KeyboardControl = item.keyboard;
            EXPECT_EQ(state.GetEventTypeForControl(me), item.expected) << item.what;
            // Empties the stack so that the next row begins from nothing with its own mouse
            // position.
            state.m_ClipStack.Clear();
        }
    }

    TEST_F(IMGUIStateTest, FocusCyclingWrapsOverTheOwnersInBothDirections)
    {
        OwnerGUIState a;
        OwnerGUIState b;
        OwnerGUIState empty;
        // The owner without controls sits in the middle, so going from 2 to 3 or back from 3 to 2
        // has to step across it.
        OwnerGUIState* owners[] = { &a, &empty, &b };
        auto pass = [&](int32_t keyboard) {
            // One key pass: a has controls 1 and 2, the empty owner none, b has 3 and 4.
            IMGUIState& state = State();
            state.m_KeyboardControl = keyboard;
            state.GetCurrentEvent().type = kGUIEventKeyDown;
            for (OwnerGUIState* owner : owners)
            {
                state.BeginOwner(*owner);
                // Records are planted by hand to give the controls known IDs. Dropping the old
                // ones first keeps repeated passes from piling up duplicates.
                owner->m_IDs.clear();
                if (owner != &empty)
                {
                    const int32_t base = owner == &a ? 1 : 3;
                    for (int32_t id : { base, base + 1 })
                        owner->m_IDs.push_back(GUIControlRecord{ id, id, 1, Rectf() });
                    // Hint and ID are the same number in the planted records, so these requests,
                    // made in planting order, match them.
                    state.GetControlID(base, 1);
                    state.GetControlID(base + 1, 1);
                }
                state.EndOwner();
            }
        };
        struct Case
        {
            int32_t from;
            bool forward;
            int32_t to;
        };
        // Forward from 4 wraps to 1 and backward from 1 wraps to 4. With no focus, 0, forward
        // enters at the first control and backward at the last.
        const Case cases[] = {
            { 1, true, 2 }, { 2, true, 3 }, { 3, true, 4 }, { 4, true, 1 }, { 0, true, 1 },
            { 4, false, 3 }, { 3, false, 2 }, { 1, false, 4 }, { 0, false, 4 },
        };
        for (const Case& item : cases)
        {
            // The pass is replayed for every case, since cycling changes m_KeyboardControl and
            // works on what the latest key pass left behind.
            pass(item.from);
            State().CycleKeyboardFocus(owners, 3, item.forward);
            EXPECT_EQ(State().m_KeyboardControl, item.to) << "from " << item.from << (item.forward ? " forward" : " backward");
        }
    }
}
