// Tests of the player's pause steps: the pause and resume steps, requests that change nothing, and
// values that are refused before anything changes.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"
#include "tests/Runtime/Player/Loop/PlayerLoopTestSupport.h"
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
        int resumed = 0;
    };
    // At file scope because the resume callback captures nothing and could not reach a fixture
    // member.
    PauseRecord s_Record;

    // The audio module's slot as the pause steps reach it: only its player pause is heard.
    class PauseRecordingAudio : public IAudio
    {
    public:
        void SetListenerPause(bool) override {}
        // Records every call, including one that repeats the current value, so a step that runs
        // twice is noticed.
        void SetPlayerPause(bool pause) override { s_Record.audio.push_back(pause); }
        void FixedUpdate() override {}
        void Update() override {}
        void QuitListedObjects() override {}
        void UpdateListedObjects() override {}
        void LevelLoadListedObjects() override {}
        void ListedObjectsCallA() override {}
        void ListedObjectsCallB() override {}
        AudioClip* CreateAudioClipFromStream(WWW*, bool, bool, int32_t) override { return nullptr; }
        bool IsFormatSupported(const char*) override { return false; }
        AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
        AudioCustomFilter* CreateCustomFilter(TarmicBehaviour*) override { return nullptr; }
        void DestroyCustomFilter(AudioCustomFilter*) override {}
        AudioKit::DSP* GetCustomFilterDSPIfCreated(AudioCustomFilter*) override { return nullptr; }
        int32_t SetDSPBypass(AudioKit::DSP*, bool) override { return 0; }
        void AwakeAudioManager(AwakeFromLoadMode) override {}
    };

    // Puts its own managers, audio module, screen and resume callback in place of the installed
    // ones for the length of a test, then puts the old ones back.
    class PlayerPauseTests : public testing::Test
    {
    protected:
        PlayerPauseTests() : buildSettings(kMemBaseObject), timeManager(kMemBaseObject) {}

        void SetUp() override
        {
            // Everything replaced below is saved first, since these slots are shared by the whole
            // process.
            savedBuildSettings = GetManagerFromContext(kBuildSettingsSlot);
            savedTimeManager = GetManagerFromContext(kTimeManagerSlot);
            savedAudio = GetIAudio();
            savedScreen = GetScreenManagerPtr();
            savedResume = GetPlatformResumeCallback();
            SetManagerInContext(kBuildSettingsSlot, &buildSettings);
            SetManagerInContext(kTimeManagerSlot, &timeManager);
            SetIAudio(&audio);
            SetScreenManager(&screen);
            SetPlatformResumeCallback([] { ++s_Record.resumed; });
            // The pause state outlives a single test. If an earlier one left the player paused,
            // the steps counted here would be different, so the set-up stops.
            ASSERT_EQ(GetPlayerPauseState(), kPlayerRunning);
            s_Record = PauseRecord();
            HoldFocus();
            // The reset frame and the nominal frame after it: the pause flag is clear from here on.
            timeManager.Update();
            timeManager.Update();
            ASSERT_FALSE(timeManager.IsFirstFrameAfterPause());
        }

        void TearDown() override
        {
            SetPlayerPauseState(kPlayerRunning);
            SetPlatformResumeCallback(savedResume);
            SetScreenManager(savedScreen);
            SetIAudio(savedAudio);
            // Build settings and time manager are members of the fixture, so the slots must stop
            // pointing at them before the fixture is destroyed.
            SetManagerInContext(kBuildSettingsSlot, savedBuildSettings);
            SetManagerInContext(kTimeManagerSlot, savedTimeManager);
        }

        // A focused screen with the cursor locked inside it, as a pause finds it.
        void HoldFocus()
        {
            screen.SetHasFocus(true);
            screen.SetMouseInsideScreen(true);
            screen.cursorLock = true;
        }
        // Not the opposite of FocusHeld: when only one or two of the three values have changed,
        // both functions return false, so a partial release fails either check.
        bool FocusReleased() { return !screen.GetHasFocus() && !screen.GetMouseInsideScreen() && !screen.cursorLock; }
        bool FocusHeld() { return screen.GetHasFocus() && screen.GetMouseInsideScreen() && screen.cursorLock; }

        BuildSettingsStandIn buildSettings;
        TimeManager timeManager;
        PauseRecordingAudio audio;
        TestScreenManager screen;
        Object* savedBuildSettings = nullptr;
        Object* savedTimeManager = nullptr;
        IAudio* savedAudio = nullptr;
        ScreenManager* savedScreen = nullptr;
        PlatformResumeCallback savedResume = nullptr;
    };
}

TEST_F(PlayerPauseTests, PauseRunsItsStepsOnce)
{
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(s_Record.audio, std::vector<bool>{ true });
    EXPECT_TRUE(FocusReleased());
    EXPECT_EQ(s_Record.resumed, 0);
    // The pause marks the time manager, and the mark lasts until the next Update.
    EXPECT_TRUE(timeManager.IsFirstFrameAfterPause());

    // Asking again, or asking for a pause request while paused, changes nothing.
    timeManager.Update();
    // Clearing the mark and taking the focus back gives a repeated step something to disturb, so
    // the checks below would notice it.
    HoldFocus();
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    // A request that changes nothing still returns 0. It is ignored, not refused.
    EXPECT_EQ(SetPlayerPauseState(kPlayerPausing), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(s_Record.audio.size(), 1u);
    EXPECT_TRUE(FocusHeld());
    EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
}

TEST_F(PlayerPauseTests, ResumeUnpausesAudioAndCallsThePlatform)
{
    SetPlayerPauseState(kPlayerPaused);
    // Clears the mark left by the pause, so that the one found after the resume must come from the
    // resume itself.
    timeManager.Update();
    HoldFocus();
    EXPECT_EQ(SetPlayerPauseState(kPlayerRunning), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Parentheses are needed around the list because the macro would otherwise split it at the
    // comma.
    EXPECT_EQ(s_Record.audio, (std::vector<bool>{ true, false }));
    EXPECT_EQ(s_Record.resumed, 1);
    EXPECT_TRUE(FocusHeld()) << "a resume leaves the focus to the host";
    EXPECT_TRUE(timeManager.IsFirstFrameAfterPause());

    // Without a shell callback the resume runs its other steps.
    SetPlatformResumeCallback(nullptr);
    SetPlayerPauseState(kPlayerPaused);
    EXPECT_EQ(SetPlayerPauseState(kPlayerRunning), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(s_Record.audio, (std::vector<bool>{ true, false, true, false }));
    // Still 1 from the first resume, as the callback was removed before the second.
    EXPECT_EQ(s_Record.resumed, 1);
}

TEST_F(PlayerPauseTests, PauseRequestPausesAudioWithoutTouchingFocus)
{
    EXPECT_EQ(SetPlayerPauseState(kPlayerPausing), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausing);
    // The audio goes quiet at the request already, while focus and cursor wait for the pause
    // itself.
    EXPECT_EQ(s_Record.audio, std::vector<bool>{ true });
    EXPECT_TRUE(FocusHeld());
    // From a request the pause proper still runs.
    SetPlayerPauseState(kPlayerPaused);
    EXPECT_TRUE(FocusReleased());
}

TEST_F(PlayerPauseTests, InvalidStatesAreRefusedBeforeAnythingChanges)
{
    // Values on both sides of zero, so a check of the upper bound alone would not pass.
    for (int32_t state : { 3, -1, 7, -3 })
    {
        SCOPED_TRACE(state);
        LogCapture log;
        EXPECT_EQ(SetPlayerPauseState(state), kPlayerPauseStateInvalid);
        // The state is still running, so the next value in the list starts from the same place.
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_TRUE(s_Record.audio.empty());
        EXPECT_TRUE(FocusHeld());
        EXPECT_EQ(s_Record.resumed, 0);
        EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
        // Exactly one error per refused value. The capture is created inside the loop, so earlier
        // messages are not counted.
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Types()[0], kLogTypeError);
    }
}

TEST_F(PlayerPauseTests, NothingHappensBeforeTheBuildSettingsAreLoaded)
{
    SetManagerInContext(kBuildSettingsSlot, nullptr);
    // The result is 0 although the state stays as it was: an early request is dropped without
    // being reported as an error.
    EXPECT_EQ(SetPlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_TRUE(s_Record.audio.empty());
    EXPECT_TRUE(FocusHeld());
    EXPECT_FALSE(timeManager.IsFirstFrameAfterPause());
}

TEST_F(PlayerPauseTests, AudioIsLeftAloneWithoutAnAudioModule)
{
    SetIAudio(nullptr);
    SetPlayerPauseState(kPlayerPaused);
    // The missing module skips the audio step only, and the pause itself goes through.
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_TRUE(s_Record.audio.empty());
    // The audio helper is also called directly, because it has to cope with an empty slot outside
    // a state change too.
    SetAudioPaused(false);
    EXPECT_TRUE(s_Record.audio.empty());
}
