// The tween runner: a tween on an inactive host takes its end value at once, a routine steps on
// the frame's delta time and ends on the end value, and a new tween replaces the running one.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    std::vector<float> s_Applied;

    struct RecordingTween
    {
        TARMIC_STRUCT(RecordingTween, "UITests", "RecordingTween")
        TARMIC_FIELD(float, duration, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, ignoreTimeScale, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, hasTarget, Tarmic::kFieldPublic)

        bool ValidTarget() { return hasTarget; }
        float GetDuration() { return duration; }
        bool GetIgnoreTimeScale() { return ignoreTimeScale; }
        void TweenValue(float fraction) { s_Applied.push_back(fraction); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", RecordingTween)

    struct TweenHost : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TweenHost, OrvixEngine::TarmicBehaviour, "UITests", "TweenHost")
    };
    TARMIC_REGISTER_CLASS("UITests.dll", TweenHost)

    double s_Clock = 0.0;
    double ManualClock(void*) { return s_Clock; }

    class TweenRunnerTest : public UIScriptTest
    {
    protected:
        TweenRunnerTest() : m_Time(kMemBaseObject) {}

        void SetUp() override
        {
            UIScriptTest::SetUp();
            m_Saved = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &m_Time);
            s_Clock = 0.0;
            m_Time.SetRealClock(&ManualClock, nullptr);
            m_Time.ResetTime(true);
            s_Applied.clear();
        }
        void TearDown() override
        {
            UIScriptTest::TearDown();
            SetManagerInContext(kTimeManagerSlot, m_Saved);
        }

        void NextFrame(double seconds)
        {
            s_Clock += seconds;
            m_Time.Update();
        }

        static RecordingTween Tween(float duration)
        {
            RecordingTween tween{};
            tween.duration = duration;
            tween.ignoreTimeScale = true;
            tween.hasTarget = true;
            return tween;
        }

        TimeManager m_Time;
        Object* m_Saved = nullptr;
    };

    TEST_F(TweenRunnerTest, HalfASecondAtFifthOfASecondFramesAppliesTwoFifthsFourFifthsAndTheEndTwice)
    {
        NextFrame(0.2);
        UI::TweenRoutine<RecordingTween>* routine = UI::TweenRoutine<RecordingTween>::New(Tween(0.5f));
        std::vector<bool> more;
        for (int frame = 0; frame < 5; ++frame)
        {
            NextFrame(0.2);
            more.push_back(routine->MoveNext());
        }
        ASSERT_EQ(s_Applied.size(), 4u);
        EXPECT_FLOAT_EQ(s_Applied[0], 0.4f);
        EXPECT_FLOAT_EQ(s_Applied[1], 0.8f);
        EXPECT_EQ(s_Applied[2], 1.0f);
        EXPECT_EQ(s_Applied[3], 1.0f);
        EXPECT_EQ(more, (std::vector<bool>{ true, true, true, false, false }));

        // No target: ends without a call.
        RecordingTween idle = Tween(0.5f);
        idle.hasTarget = false;
        EXPECT_FALSE(UI::TweenRoutine<RecordingTween>::New(idle)->MoveNext());
        EXPECT_EQ(s_Applied.size(), 4u);
    }

    TEST_F(TweenRunnerTest, AnInactiveHostTakesTheEndValueAtOnce)
    {
        GameObject& owner = MakeObject("host");
        TweenHost* host = AddScriptAs<TweenHost>(owner);
        owner.SetActive(false);
        UI::TweenRunner<RecordingTween>* runner = UI::TweenRunner<RecordingTween>::New();
        runner->Init(host);
        runner->StartTween(Tween(0.5f));
        EXPECT_EQ(s_Applied, (std::vector<float>{ 1.0f }));
        EXPECT_EQ(runner->GetRunning(), nullptr) << "no coroutine";
    }

    TEST_F(TweenRunnerTest, ANewTweenReplacesTheRunningOne)
    {
        GameObject& owner = MakeObject("host");
        TweenHost* host = AddScriptAs<TweenHost>(owner);
        UI::TweenRunner<RecordingTween>* runner = UI::TweenRunner<RecordingTween>::New();
        runner->Init(host);
        NextFrame(0.1);
        runner->StartTween(Tween(10.0f));
        UI::TweenRoutine<RecordingTween>* first = runner->GetRunning();
        ASSERT_NE(first, nullptr);
        runner->StartTween(Tween(10.0f));
        EXPECT_NE(runner->GetRunning(), first);
        EXPECT_NE(runner->GetRunning(), nullptr);
    }
}
