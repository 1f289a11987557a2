// What the control tests share: an event system, an 800 x 800 canvas and a time manager on a
// clock the test moves, so fades, release routines and scrolling see unscaled frame times.
#pragma once

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

namespace UITests
{
    class ControlTest : public UIGraphicsTest
    {
    protected:
        ControlTest() : m_Time(kMemBaseObject) {}

        void SetUp() override;
        void TearDown() override;
        // The clock moves on and the time manager takes its frame.
        void NextFrame(double seconds);
        // A left-button pointer at a canvas position (the canvas is at the origin, no camera).
        OrvixEngine::UI::PointerEvent* PointerAt(float x, float y);
        OrvixEngine::UI::AxisEvent* Move(OrvixEngine::UI::NavDirection direction);

        OrvixEngine::UI::EventSystem* m_System = nullptr;
        GameObject* m_Canvas = nullptr;
        TimeManager m_Time;
        Object* m_SavedTime = nullptr;
    };
}
