// The tween runner: a tween on an inactive host takes its end value at once, a routine steps on
// the frame's delta time and ends on the end value, and a new tween replaces the running one.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    // Collects the fraction of each RecordingTween::TweenValue call, in call order. It sits
    // outside the tween because the tests hand the routine a temporary and keep no tween of their
    // own to ask. SetUp empties it.
    std::vector<float> s_Applied;

    // Has the four calls a routine makes on a tween, answered from plain fields, so a test can
    // choose the duration, the clock and whether a target exists without building a real one.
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

    double s_TweenClock = 0.0;
    // Time stands still between calls unless a test adds to s_TweenClock, so every delta is an
    // exact, chosen number. The context argument is not used.
    double ManualClock(void*) { return s_TweenClock; }

    class TweenRunnerTest : public UIScriptTest
    {
    protected:
        TweenRunnerTest() : m_Time(kMemBaseObject) {}

        void SetUp() override
        {
            UIScriptTest::SetUp();
            m_Saved = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &m_Time);
            // The clock variable outlives a test, so it goes back to 0 before it is installed and
            // the manager is reset.
            s_TweenClock = 0.0;
            m_Time.SetRealClock(&ManualClock, nullptr);
            m_Time.ResetTime(true);
            s_Applied.clear();
        }
        void TearDown() override
        {
            // The base teardown runs while m_Time is still the installed time manager. Only then
            // does the saved one return. m_Time dies with the fixture, so leaving it in the slot
            // would leave a dangling pointer there.
            UIScriptTest::TearDown();
            SetManagerInContext(kTimeManagerSlot, m_Saved);
        }

        void NextFrame(double seconds)
        {
            // The clock moves before Update reads it, so the frame's unscaled delta is the given
            // number of seconds.
            s_TweenClock += seconds;
            m_Time.Update();
        }

        static RecordingTween Tween(float duration)
        {
            RecordingTween tween{};
            tween.duration = duration;
            // With unscaled time chosen, the durations in the tests are counted straight in the
            // seconds given to NextFrame.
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
        // The delta is added before the value is applied, so the first step gives 0.2 / 0.5 = 0.4
        // and not 0. The second gives 0.8, and the third, at 0.6 s, is clamped from 1.2 to 1. The
        // fourth finds the duration used up, applies 1 once more and returns false. The fifth
        // returns false and applies nothing, hence four values from five steps.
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
        // The script is added while the host is still active, and the host is switched off before
        // the tween starts. No frame is run afterwards, so the single 1 must come from StartTween
        // itself.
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
        // Ten seconds and no further frame mean the first routine cannot end by itself, so a
        // change of the running routine can only come from the second StartTween.
        runner->StartTween(Tween(10.0f));
        UI::TweenRoutine<RecordingTween>* first = runner->GetRunning();
        ASSERT_NE(first, nullptr);
        runner->StartTween(Tween(10.0f));
        EXPECT_NE(runner->GetRunning(), first);
        // Null would also differ from the first routine, so a running replacement is checked
        // separately.
        EXPECT_NE(runner->GetRunning(), nullptr);
    }

    // The callbacks capture nothing and write to these two lists by name. SetUp empties both for
    // each test.
    std::vector<OrvixEngine::Color> s_Colors;
    std::vector<float> s_Floats;

    class ValueTweenTest : public TweenRunnerTest
    {
    protected:
        void SetUp() override
        {
            TweenRunnerTest::SetUp();
            s_Colors.clear();
            s_Floats.clear();
        }

        static UI::ColorTweenValue ColorTween(UI::ColorTweenMode mode, float duration, bool ignoreTimeScale)
        {
            UI::ColorTweenValue tween{};
            // Start and target differ in every channel, so a channel that wrongly moves or wrongly
            // stays shows up in the recorded colours.
            tween.set_startColor(OrvixEngine::Color::Make(1.0f, 0.5f, 0.0f, 1.0f));
            tween.set_targetColor(OrvixEngine::Color::Make(0.0f, 1.0f, 1.0f, 0.0f));
            tween.set_tweenMode(mode);
            tween.set_duration(duration);
            tween.set_ignoreTimeScale(ignoreTimeScale);
            tween.AddOnChangedCallback(OrvixEngine::Events::EventAction1<OrvixEngine::Color>::FromLambda([](OrvixEngine::Color c) { s_Colors.push_back(c); }));
            return tween;
        }

        // Steps the routine a frame at a time until it ends; the number of frames it took.
        template<class T>
        int RunToEnd(const T& tween, double frame)
        {
            UI::TweenRoutine<T>* routine = UI::TweenRoutine<T>::New(tween);
            int frames = 0;
            // The count includes the frame whose MoveNext returns false. The cap stops a tween
            // that never ends, so 100 means it was still running, unless it ended on exactly that
            // frame.
            do
            {
                NextFrame(frame);
                ++frames;
            } while (routine->MoveNext() && frames < 100);
            return frames;
        }
    };

    TEST_F(ValueTweenTest, AnUnscaledColourTweenCompletesWhileTimeStandsStill)
    {
        NextFrame(0.1);
        m_Time.SetTimeScale(0.0f);
        // Three steps of 0.1 s reach 0.3 s, and the fourth applies the end value and returns
        // false, which makes 4.
        EXPECT_EQ(RunToEnd(ColorTween(UI::ColorTweenMode::TweenAll, 0.3f, true), 0.1), 4);
        ASSERT_FALSE(s_Colors.empty());
        EXPECT_EQ(s_Colors.back().r, 0.0f);
        EXPECT_EQ(s_Colors.back().a, 0.0f);

        s_Colors.clear();
        // At time scale 0 the scaled delta is 0, so the elapsed time never grows and the loop runs
        // into its cap.
        EXPECT_EQ(RunToEnd(ColorTween(UI::ColorTweenMode::TweenAll, 0.3f, false), 0.1), 100) << "scaled time does not move";
        m_Time.SetTimeScale(1.0f);
    }

    TEST_F(ValueTweenTest, TheModeKeepsTheStartChannelsItDoesNotMove)
    {
        NextFrame(0.1);
        RunToEnd(ColorTween(UI::ColorTweenMode::TweenAlpha, 0.4f, true), 0.1);
        ASSERT_GE(s_Colors.size(), 4u);
        for (const OrvixEngine::Color& c : s_Colors)
        {
            EXPECT_EQ(c.r, 1.0f);
            EXPECT_EQ(c.g, 0.5f);
            EXPECT_EQ(c.b, 0.0f);
        }
        // The second step stands at 0.2 / 0.4 = 0.5, and alpha runs from 1 to 0.
        EXPECT_FLOAT_EQ(s_Colors[1].a, 0.5f) << "the alpha moves";

        s_Colors.clear();
        UI::ColorTweenValue rgb = ColorTween(UI::ColorTweenMode::TweenRgb, 0.4f, true);
        // Called directly, without a routine. At 0.5 green is halfway from 0.5 to 1, which is
        // 0.75. At 2 an unclamped blend would take blue from 0 past its target of 1 to 2.
        rgb.TweenValue(0.5f);
        rgb.TweenValue(2.0f);
        ASSERT_EQ(s_Colors.size(), 2u);
        EXPECT_FLOAT_EQ(s_Colors[0].g, 0.75f);
        EXPECT_EQ(s_Colors[0].a, 1.0f) << "the alpha stays";
        EXPECT_EQ(s_Colors[1].b, 1.0f) << "the fraction is clamped";
    }

    TEST_F(ValueTweenTest, DurationZeroGivesOneCallWithTheTarget)
    {
        NextFrame(0.1);
        UI::FloatTweenValue tween{};
        tween.set_startValue(2.0f);
        tween.set_targetValue(6.0f);
        tween.set_duration(0.0f);
        tween.set_ignoreTimeScale(true);
        EXPECT_FALSE(tween.ValidTarget());
        // With no callback yet, this call must pass without effect. The final list holding only 6
        // also shows that this halfway value was not kept for later.
        tween.TweenValue(0.5f);
        tween.AddOnChangedCallback(OrvixEngine::Events::EventAction1<float>::FromLambda([](float v) { s_Floats.push_back(v); }));
        EXPECT_TRUE(tween.ValidTarget());
        // The first MoveNext already applies the end value and returns false, so no running step
        // comes before it.
        EXPECT_EQ(RunToEnd(tween, 0.1), 1);
        EXPECT_EQ(s_Floats, (std::vector<float>{ 6.0f }));

        s_Colors.clear();
        RunToEnd(ColorTween(UI::ColorTweenMode::TweenAll, 0.0f, false), 0.1);
        ASSERT_EQ(s_Colors.size(), 1u);
        EXPECT_EQ(s_Colors[0].g, 1.0f);
    }
}
