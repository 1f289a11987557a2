// What the slider and scroll-view tests share: a clock of the class library that the test steps by
// the millisecond, and styles with the sizes a test gives them.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"

namespace IMGUISliderSupport
{
    inline int64_t& TestTicks()
    {
        static int64_t s_Ticks = 0;
        return s_Ticks;
    }

    // The local time the GUI's repeats read, from an arbitrary start, while the object lives; the
    // hot control and the held step button are cleared on both ends.
    class TestClock
    {
    public:
        TestClock()
        {
            SetMilliseconds(0);
            Tarmic::SetDateTimeClock(&kClock);
            Reset();
        }
        ~TestClock()
        {
            Tarmic::SetDateTimeClock(nullptr);
            Reset();
        }
        TestClock(const TestClock&) = delete;
        TestClock& operator=(const TestClock&) = delete;

        void SetMilliseconds(int32_t milliseconds) { TestTicks() = kStart + int64_t(milliseconds) * 10000; }

    private:
        static void Reset()
        {
            OrvixEngine::GUI::StaticConstruct();
            OrvixEngine::GUIUtility::set_hotControl(0);
            OrvixEngine::GUI::repeatScrollerId = 0;
            OrvixEngine::GUI::trackClickSide = 0;
        }

        static constexpr int64_t kStart = System::DateTime::Epoch2010Ticks;
        static int64_t UtcTicks() { return TestTicks(); }
        static int64_t NoOffset(int64_t) { return 0; }
        static constexpr Tarmic::DateTimeClock kClock = { &UtcTicks, &NoOffset };
    };

    inline ::GUIStyle& Native(OrvixEngine::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

    inline OrvixEngine::GUIStyle* Style(float fixedWidth, float fixedHeight, int32_t paddingLeft = 0)
    {
        OrvixEngine::GUIStyle* style = OrvixEngine::GUIStyle::New();
        Native(style).m_FixedWidth = fixedWidth;
        Native(style).m_FixedHeight = fixedHeight;
        Native(style).m_Padding.m_Left = paddingLeft;
        return style;
    }
}
