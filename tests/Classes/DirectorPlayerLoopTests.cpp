// Playables in the real player loop of the process's engine session, on a game clock the test moves:
// a script playable compiled into the test hears "PrepareFrame" and "ProcessFrame" in phase 2 of
// every frame, an input added between frames is reported once, a phase-0 player advances once per
// fixed step, and a player on unscaled time keeps moving while the time scale is 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Scripts/Engine/Director/FrameData.h"
#include "Scripts/Engine/Director/Playable.h"
#include "tests/Classes/EngineSession.h"

namespace DirectorLoopTest
{
    using OrvixEngine::Experimental::Director::FrameData;

    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }

    struct Counter : OrvixEngine::Experimental::Director::Playable
    {
        TARMIC_CLASS(Counter, OrvixEngine::Experimental::Director::Playable, "DirectorLoopTests", "Counter")
        TARMIC_METHOD(PrepareFrame)
        TARMIC_METHOD(ProcessFrame)

        void PrepareFrame(FrameData data) { Calls().push_back("Prepare " + std::to_string(data.get_updateId())); }
        void ProcessFrame(FrameData data, TarmicObject*) { Calls().push_back("Process " + std::to_string(data.get_updateId())); }
    };
    TARMIC_REGISTER_CLASS("DirectorLoopTests.dll", Counter)

    int s_FixedPhaseRuns = 0;
    void CountFixedPhaseRun(PhaseRecordArray&)
    {
        ++s_FixedPhaseRuns;
    }

    // A player of a chosen phase and time update mode that counts its topology changes; in phase 0
    // it also counts the phase's runs.
    class LoopPlayer : public DirectorPlayer
    {
    public:
        LoopPlayer(int32_t phase, int32_t timeMode) : DirectorPlayer(kMemBaseObject), m_Phase(phase), m_TimeMode(timeMode) {}

        void GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests) override
        {
            DirectorPlayer::GetFrameCallbacks(requests);
            if (m_Phase == 0)
                requests.push_back(DirectorFrameCallbackRequest{ &CountFixedPhaseRun, 0 });
        }
        void OnGraphTopologyChanged(::FrameData&, ::Playable*, int32_t) override { ++topologyChanges; }
        int32_t GetTimeUpdateMode() const override { return m_TimeMode; }
        void ApplyEvaluationPhase() override
        {
            if (m_PlayerData != nullptr)
                m_PlayerData->SetEvaluationPhase(m_Phase);
        }

        const ::FrameData& Frame() const { return m_PlayerData->m_FrameData; }

        int topologyChanges = 0;

    private:
        int32_t m_Phase;
        int32_t m_TimeMode;
    };

    // The game clock: moved by the test while set, afterwards the real clock at the pace it keeps,
    // shifted to carry on from where the test left it, so it never goes back.
    double s_ManualNow = -1.0;
    double s_Offset = 0.0;
    double GameClock(void*)
    {
        if (s_ManualNow >= 0.0)
            return s_ManualNow;
        return GetTimeSinceStartup() + s_Offset;
    }

    class DirectorPlayerLoop : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(session.controller->IsStarted());
            ASSERT_NE(GetDirectorManagerPtr(), nullptr) << "the start-up made the director";
            s_ManualNow = GetTimeSinceStartup() + s_Offset;
            GetTimeManager().SetRealClock(&GameClock, nullptr);
            // The first frame on the new clock takes whatever step the switch made.
            Frame(0.0);
            Calls().clear();
        }
        void TearDown() override
        {
            GetTimeManager().SetTimeScale(1.0f);
            s_Offset = s_ManualNow - GetTimeSinceStartup();
            s_ManualNow = -1.0;
        }

        void Frame(double seconds)
        {
            s_ManualNow += seconds;
            session.controller->Repaint();
        }

        EngineSession& session = GetEngineSession();
    };

    TEST_F(DirectorPlayerLoop, AScriptPlayableIsPreparedAndProcessedInPhaseTwoOfEveryFrame)
    {
        DirectorManager& manager = GetDirectorManager();
        ::Playable* root = ORVIX_NEW(::Playable, kMemDirector)(Counter::Class());
        ::Playable* sibling = ORVIX_NEW(::Playable, kMemDirector)(Counter::Class());
        EXPECT_GE(root->GetCallbackIndex(), 1);
        EXPECT_EQ(root->GetCallbackIndex(), sibling->GetCallbackIndex()) << "one class, one callback entry";

        LoopPlayer player(2, kDirectorTimeScaled);
        player.Play(root, nullptr);
        EXPECT_EQ(Calls(), std::vector<std::string>{ "Prepare 0" });
        for (int frame = 1; frame <= 3; ++frame)
        {
            Calls().clear();
            Frame(0.1);
            EXPECT_EQ(Calls(), (std::vector<std::string>{ "Prepare " + std::to_string(frame), "Process " + std::to_string(frame) }));
        }
        EXPECT_EQ(player.topologyChanges, 0);

        // An input added between frames: reported at the next frame, and only then.
        ::Playable input;
        ASSERT_TRUE(::Playable::Connect(&input, root, -1, -1));
        Frame(0.1);
        EXPECT_EQ(player.topologyChanges, 1);
        Frame(0.1);
        Frame(0.1);
        EXPECT_EQ(player.topologyChanges, 1);

        player.Stop();
        ::Playable::DisconnectInput(root, 0);
        manager.QueuePlayableDestroy(root);
        manager.QueuePlayableDestroy(sibling);
        Calls().clear();
        Frame(0.1);
        EXPECT_TRUE(Calls().empty());
    }

    TEST_F(DirectorPlayerLoop, APhaseZeroPlayerAdvancesOncePerFixedStep)
    {
        ::Playable root;
        LoopPlayer player(0, kDirectorTimeScaled);
        player.Play(&root, nullptr);
        s_FixedPhaseRuns = 0;
        // Frames of a quarter of the fixed step: most have no fixed step.
        const double step = double(GetTimeManager().GetFixedDeltaTime());
        int framesWithout = 0;
        int framesWith = 0;
        for (int frame = 0; frame < 12; ++frame)
        {
            const int32_t before = player.Frame().m_UpdateID;
            const int runsBefore = s_FixedPhaseRuns;
            Frame(step / 4.0);
            const int steps = s_FixedPhaseRuns - runsBefore;
            EXPECT_EQ(player.Frame().m_UpdateID - before, steps) << "frame " << frame;
            (steps == 0 ? framesWithout : framesWith) += 1;
        }
        EXPECT_GE(framesWithout, 6);
        EXPECT_GE(framesWith, 2);
        EXPECT_NEAR(player.Frame().m_Time, step * double(player.Frame().m_UpdateID), 1e-5);
        player.Stop();
    }

    TEST_F(DirectorPlayerLoop, UnscaledTimeMovesWhileTheTimeScaleIsZero)
    {
        ::Playable unscaledRoot, scaledRoot;
        LoopPlayer unscaled(2, kDirectorTimeUnscaled);
        LoopPlayer scaled(2, kDirectorTimeScaled);
        unscaled.Play(&unscaledRoot, nullptr);
        scaled.Play(&scaledRoot, nullptr);
        GetTimeManager().SetTimeScale(0.0f);
        Frame(0.1);
        Frame(0.1);
        EXPECT_NEAR(unscaled.Frame().m_Time - unscaled.Frame().m_LastTime, 0.1, 1e-4);
        EXPECT_EQ(unscaled.Frame().m_TimeScale, 0.0f);
        EXPECT_EQ(scaled.Frame().m_Time, 0.0);
        EXPECT_EQ(scaled.Frame().m_UpdateID, 2);
        unscaled.Stop();
        scaled.Stop();
    }
}
