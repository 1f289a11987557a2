/*
 * Gives the control tests a scene and a clock of their own. SetUp swaps the fixture's time manager
 * into the context, and time then moves only when NextFrame adds seconds and updates it, so frame
 * times are the same on every run. The event helpers use the event system made there, so they need
 * SetUp first.
 */
#include "tests/Scripts/UI/ControlTestSupport.h"

namespace UITests
{
    namespace
    {
        double s_Clock = 0.0;
        double TestClock(void*) { return s_Clock; }
    }

    void ControlTest::SetUp()
    {
        UIGraphicsTest::SetUp();
        m_SavedTime = GetManagerFromContext(kTimeManagerSlot);
        SetManagerInContext(kTimeManagerSlot, &m_Time);
        s_Clock = 0.0;
        m_Time.SetRealClock(&TestClock, nullptr);
        m_Time.ResetTime(true);
        m_System = AddScriptAs<OrvixEngine::UI::EventSystem>(MakeObject("events"));
        m_Canvas = &MakeUIObject("canvas", 800.0f, 800.0f);
        AddCanvas(*m_Canvas);
    }

    void ControlTest::TearDown()
    {
        UIGraphicsTest::TearDown();
        // Restored after the base teardown, so cleanup code still finds m_Time, which must not
        // stay in the context once the fixture is gone.
        SetManagerInContext(kTimeManagerSlot, m_SavedTime);
    }

    void ControlTest::NextFrame(double seconds)
    {
        s_Clock += seconds;
        m_Time.Update();
    }

    OrvixEngine::UI::PointerEvent* ControlTest::PointerAt(float x, float y)
    {
        OrvixEngine::UI::PointerEvent* pointer = OrvixEngine::UI::PointerEvent::New(m_System);
        pointer->set_button(OrvixEngine::UI::PointerButton::Left);
        pointer->set_position(OrvixEngine::Vector2::Make(x, y));
        return pointer;
    }

    OrvixEngine::UI::AxisEvent* ControlTest::Move(OrvixEngine::UI::NavDirection direction)
    {
        OrvixEngine::UI::AxisEvent* move = OrvixEngine::UI::AxisEvent::New(m_System);
        move->set_direction(direction);
        return move;
    }
}
