// Tests of the player pause state: the pause and resume steps, requests that change nothing, and
// values that are refused before anything changes.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Stands in for the build settings, whose presence is all the pause state asks about.
    class BuildSettingsStandIn : public GlobalGameManager
    {
    public:
        explicit BuildSettingsStandIn(MemLabelId label) : GlobalGameManager(label) {}
    };

    struct PauseRecord
    {
        std::vector<bool> audio;
        int focusLost = 0;
        int resumed = 0;
    };
    // The hooks are lambdas without captures, so they report through this one record. It outlives
    // each test, which is why SetUp clears it.
    PauseRecord s_Record;

    // Puts its own managers, audio pointer and hooks into the global slots for one test and puts
    // the previous managers and audio pointer back afterwards. The pause state itself is global
    // too, so each test has to start and end in the running state.
    class PlayerPauseTests : public testing::Test
    {
    protected:
        PlayerPauseTests() : buildSettings(kMemBaseObject), timeManager(kMemBaseObject) {}

        void SetUp() override
        {
            savedBuildSettings = GetManagerFromContext(kBuildSettingsSlot);
            savedTimeManager = GetManagerFromContext(kTimeManagerSlot);
            savedAudio = GetIAudio();
            SetManagerInContext(kBuildSettingsSlot, &buildSettings);
            SetManagerInContext(kTimeManagerSlot, &timeManager);
            // The audio module is never called through the pointer here, only handed to the hook.
            SetIAudio(reinterpret_cast<IAudio*>(&audioModule));
            PlayerPauseHooks hooks;
            hooks.pauseAudio = [](IAudio*, bool paused) { s_Record.audio.push_back(paused); };
            hooks.releaseCursorAndFocus = [] { ++s_Record.focusLost; };
            hooks.platformResume = [] { ++s_Record.resumed; };
            SetPlayerPauseHooks(hooks);
            // Checked before the record is cleared, since a state left over from an earlier test
            // would make the first request take a different path.
            ASSERT_EQ(GetPlayerPauseState(), kPlayerRunning);
            s_Record = PauseRecord();
            // The reset frame and the nominal frame after it: the pause flag is clear from here on.
            timeManager.Update();
            timeManager.Update();
            // With the flag known to be clear, a test that later finds it set knows that the state
            // change did it.
            ASSERT_FALSE(timeManager.IsFirstFrameAfterPause());
        }

        void TearDown() override
        {
            // Goes first, while the hooks and the fixture's managers are still installed, because
            // resuming uses them. Later lines take them away one by one.
            SetPlayerPauseState(kPlayerRunning);
            SetPlayerPauseHooks(PlayerPauseHooks());
            SetIAudio(savedAudio);
            // The slots point at members of this fixture, so they must be switched back before it
            // is destroyed.
            SetManagerInContext(kBuildSettingsSlot, savedBuildSettings);
            SetManagerInContext(kTimeManagerSlot, savedTimeManager);
        }

        BuildSettingsStandIn buildSettings;
        TimeManager timeManager;
        // Only its address matters: it provides a non-null audio pointer, and nothing may call
        // through it.
        int audioModule = 0;
        Object* savedBuildSettings = nullptr;
        Object* savedTimeManager = nullptr;
        IAudio* savedAudio = nullptr;
    };
}

TEST_F(PlayerPauseTests, PauseRunsItsStepsOnce)
{
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(s_Record.audio, std::vector<bool>{ true });
    EXPECT_EQ(s_Record.focusLost, 1);
    EXPECT_EQ(s_Record.resumed, 0);
    EXPECT_TRUE(timeManager.IsFirstFrameAfterPause());

    // Asking again, or asking for a pause request while paused, changes nothing.
    timeManager.Update();
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(SetPlayerPauseState(kPlayerPausing), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(s_Record.audio.size(), 1u);
    EXPECT_EQ(s_Record.focusLost, 1);
    // The Update above used up the flag from the real pause, so a set flag here would mean that a
    // repeated request had marked a new pause.
    EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
}

TEST_F(PlayerPauseTests, ResumeUnpausesAudioAndCallsThePlatform)
{
    SetPlayerPauseState(kPlayerPaused);
    // Clears the flag set by pausing, so the check at the end sees the one set by resuming.
    timeManager.Update();
    EXPECT_EQ(SetPlayerPauseState(kPlayerRunning), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // The order counts: paused first, then unpaused. The extra parentheses keep the comma inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ(s_Record.audio, (std::vector<bool>{ true, false }));
    EXPECT_EQ(s_Record.resumed, 1);
    EXPECT_TRUE(timeManager.IsFirstFrameAfterPause());
}

TEST_F(PlayerPauseTests, PauseRequestPausesAudioWithoutTouchingFocus)
{
    EXPECT_EQ(SetPlayerPauseState(kPlayerPausing), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausing);
    EXPECT_EQ(s_Record.audio, std::vector<bool>{ true });
    EXPECT_EQ(s_Record.focusLost, 0);
    // From a request the pause proper still runs.
    SetPlayerPauseState(kPlayerPaused);
    // Focus is released on the step from pausing to paused, so the count goes from 0 to 1 only
    // here.
    EXPECT_EQ(s_Record.focusLost, 1);
}

TEST_F(PlayerPauseTests, InvalidStatesAreRefusedBeforeAnythingChanges)
{
    for (int32_t state : { 3, -1, 7, -3 })
    {
        SCOPED_TRACE(state);
        // Made anew for each value, so the single expected message belongs to that value alone.
        // The state needs no reset between passes because a refused value leaves it running.
        LogCapture log;
        EXPECT_EQ(SetPlayerPauseState(state), kPlayerPauseStateInvalid);
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_TRUE(s_Record.audio.empty());
        // Both counters only ever go up, so a sum of 0 proves that neither hook ran.
        EXPECT_EQ(s_Record.focusLost + s_Record.resumed, 0);
        EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Types()[0], kLogTypeError);
    }
}

TEST_F(PlayerPauseTests, NothingHappensBeforeTheBuildSettingsAreLoaded)
{
    SetManagerInContext(kBuildSettingsSlot, nullptr);
    // The result is 0, the same as for a pause that took effect, so only the state read below
    // tells that the request was ignored.
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_TRUE(s_Record.audio.empty());
    EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
}

TEST_F(PlayerPauseTests, AudioIsLeftAloneWithoutAnAudioModule)
{
    // A missing audio module skips just the audio hook, and the state still becomes paused. The
    // direct SetAudioPaused call below has to make the same check, as it does not go through a
    // state change.
    SetIAudio(nullptr);
    SetPlayerPauseState(kPlayerPaused);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_TRUE(s_Record.audio.empty());
    SetAudioPaused(false);
    EXPECT_TRUE(s_Record.audio.empty());
}
