// The audio manager: settings clamps, scheduled starts, rolloff, smoothing, pause accounting, and
// the kit's start-up, fallbacks, device changes, resets and configuration notices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/AudioKit/AudioKitTesting.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Runtime/Audio/AudioTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The buffer starts zeroed, so a group that writes no name gives an empty string.
    std::string GroupName(AudioKit::ChannelGroup* group)
    {
        char name[64] = {};
        group->getName(name, sizeof(name));
        return name;
    }

    // Warnings and plain messages do not count, since some start-ups and fallbacks here may log
    // them without having failed.
    bool HasError(const LogCapture& log)
    {
        for (LogType type : log.Types())
            if (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException)
                return true;
        return false;
    }
}

TEST(AudioManagerSettings, CheckConsistencyClampsAndNonFiniteValuesTakeTheirDefaults)
{
    // This manager is never started; clamping touches its fields and needs no kit.
    AudioManager manager(kMemBaseObject);
    struct Case
    {
        const char* name;
        float volume;
        float doppler;
        int32_t speakerMode;
        int32_t sampleRate;
        int32_t virtualVoices;
        int32_t realVoices;
        float expectedVolume;
        float expectedDoppler;
        int32_t expectedSpeakerMode;
        int32_t expectedSampleRate;
        int32_t expectedVirtual;
        int32_t expectedReal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values outside a range go to its nearest end: a speaker mode of 0 becomes 1 and 9 becomes 7,
    // a rate of 200000 becomes 96000, 300 real voices become 255. Virtual voices stop at 4095, so
    // 4096 loses one. Values that are not finite skip the clamp and take the default, which is why
    // an infinite Doppler factor gives 1 and not the upper limit of 10.
    const Case cases[] = {
        { "below", -1.0f, -3.0f, 0, -5, 0, 0, 0.0f, 0.0f, 1, 0, 1, 1 },
        { "above", 2.0f, 11.0f, 9, 200000, 5000, 300, 1.0f, 10.0f, 7, 96000, 4095, 255 },
        { "4096 virtual voices", 0.5f, 2.0f, 2, 48000, 4096, 32, 0.5f, 2.0f, 2, 48000, 4095, 32 },
        { "not finite", nan, inf, 2, 0, 512, 32, 1.0f, 1.0f, 2, 0, 512, 32 },
    };
    for (const Case& c : cases)
    {
        manager.m_Volume = c.volume;
        manager.m_DopplerFactor = c.doppler;
        // Not a number in every row, so each pass also checks that the rolloff scale returns to 1.
        manager.m_RolloffScale = nan;
        manager.m_DefaultSpeakerMode = c.speakerMode;
        manager.m_SampleRate = c.sampleRate;
        manager.m_VirtualVoiceCount = c.virtualVoices;
        manager.m_RealVoiceCount = c.realVoices;
        manager.CheckConsistency();
        EXPECT_EQ(manager.m_Volume, c.expectedVolume) << c.name;
        EXPECT_EQ(manager.m_DopplerFactor, c.expectedDoppler) << c.name;
        EXPECT_EQ(manager.m_RolloffScale, 1.0f) << c.name;
        EXPECT_EQ(manager.m_DefaultSpeakerMode, c.expectedSpeakerMode) << c.name;
        EXPECT_EQ(manager.m_SampleRate, c.expectedSampleRate) << c.name;
        EXPECT_EQ(manager.m_VirtualVoiceCount, c.expectedVirtual) << c.name;
        EXPECT_EQ(manager.m_RealVoiceCount, c.expectedReal) << c.name;
    }
    manager.m_DSPBufferSize = 9000;
    manager.CheckConsistency();
    EXPECT_EQ(manager.m_DSPBufferSize, 8192);
    manager.m_SpatializerPlugin = "x";
    manager.Reset();
    EXPECT_EQ(manager.m_VirtualVoiceCount, 512);
    EXPECT_EQ(manager.m_RealVoiceCount, 32);
    EXPECT_EQ(manager.m_DefaultSpeakerMode, 2);
    EXPECT_TRUE(manager.m_SpatializerPlugin.empty());
}

TEST(AudioManagerSettings, ScheduledStartsRolloffAndSmoothing)
{
    // A positive time counts from the third argument: 2.5 * 48000 + 1000 = 121000. A negative one
    // is a delay from the fourth: 0.5 * 48000 + 5000 = 29000. Zero gives the fourth argument as it
    // is.
    EXPECT_EQ(ScheduledStartClock(2.5, 48000, 1000, 777), 121000u);
    EXPECT_EQ(ScheduledStartClock(-0.5, 48000, 1000, 5000), 29000u);
    EXPECT_EQ(ScheduledStartClock(0.0, 48000, 1000, 5000), 5000u);

    AudioManager manager(kMemBaseObject);
    manager.m_RolloffScale = 2.0f;
    AudioRolloffSettings logarithmic;
    logarithmic.minDistance = 1.0f;
    // The scale stretches the distance beyond the minimum: 1 / (1 + 2 * (3 - 1)) = 0.2. Closer
    // than the minimum the volume stays at 1.
    EXPECT_NEAR(manager.CalculateRolloff(logarithmic, 3.0f), 0.2f, 1e-6f);
    EXPECT_EQ(manager.CalculateRolloff(logarithmic, 0.5f), 1.0f);
    AudioRolloffSettings linear;
    linear.rolloffMode = 1;
    // Equal distances leave a range of 0 to divide by, so this case has to be answered without the
    // division, with full volume even at 100.
    linear.minDistance = 5.0f;
    linear.maxDistance = 5.0f;
    EXPECT_EQ(manager.CalculateRolloff(linear, 100.0f), 1.0f);
    linear.minDistance = 0.0f;
    linear.maxDistance = 10.0f;
    // 1 - 7.5 / 10 = 0.25: the rolloff scale of 2 set above has no part in the linear mode.
    EXPECT_NEAR(manager.CalculateRolloff(linear, 7.5f), 0.25f, 1e-6f);
    EXPECT_EQ(manager.CalculateRolloff(linear, 20.0f), 0.0f);
    AudioRolloffSettings custom;
    custom.rolloffMode = 2;
    custom.maxDistance = 10.0f;
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.75f));
    // The settings hold just the address of the curve, so the curve must live as long as they are
    // used. With a single key it gives 0.75 at any distance.
    custom.rolloffCurve = &curve;
    EXPECT_NEAR(manager.CalculateRolloff(custom, 4.0f), 0.75f, 1e-6f);

    // The coefficient approximates 1 - (1 - a)^(1 / x), the step that reaches a after x repeats.
    // The wide tolerance covers the error of the fast power.
    for (float a : { 0.1f, 0.5f, 0.9f })
        for (float x : { 0.5f, 1.0f, 4.0f, 100.0f })
            EXPECT_NEAR(SmoothingCoefficient(a, x), 1.0f - std::pow(1.0f - a, 1.0f / x), 5e-3f) << a << " " << x;
    // log2(0.5) is exact from the bits; 2^-0.25 comes from the quadratic in the fraction 0.75.
    EXPECT_NEAR(SmoothingCoefficient(0.5f, 4.0f), 1.0f - 0.5f * (1.0f + 0.6822701f * 0.75f + 0.31772992f * 0.5625f), 1e-6f);
    // With no steps to spread the change over, the whole of it is applied at once and 1 / x is not
    // needed.
    EXPECT_EQ(SmoothingCoefficient(0.5f, 0.0f), 1.0f);
    EXPECT_EQ(SmoothingCoefficient(0.5f, -1.0f), 1.0f);
}

TEST(AudioManagerLifecycle, DisabledAudioMakesNoKitCallAndTheClockStaysZero)
{
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.m_DisableAudio = true;
    // Reset after the manager exists, so the 0 expected at the end covers the load and everything
    // after it, the getters included.
    AudioKit::Testing::ResetCallCount();
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    manager.Update();
    manager.FixedUpdate();
    manager.SetPlayerPause(true);
    manager.SetListenerPause(true);
    int32_t count = 0;
    EXPECT_EQ(manager.GetEffectDefinitions(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(manager.GetDSPClock(), 0u);
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_EQ(AudioKit::Testing::GetCallCount(), 0u);
}

TEST(AudioManagerLifecycle, StartsOnTheSteppedNullOutputWithTheFourGroupsAndTheMasterDSP)
{
    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    // Set before the load, because start-up passes the volume on to the groups.
    manager.m_Volume = 0.5f;
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioKit::System* system = manager.GetFMODSystem();
    ASSERT_NE(system, nullptr);
    // Starts on another value than the one expected, so getOutput has to write it.
    AudioKit::OUTPUTTYPE output = AudioKit::OUTPUTTYPE_AUTODETECT;
    system->getOutput(&output);
    EXPECT_EQ(output, AudioKit::OUTPUTTYPE_NOSOUND);

    AudioKit::ChannelGroup* master = manager.GetChannelGroup_FMODMaster();
    int children = 0;
    master->getNumGroups(&children);
    // Under the master sit the two groups that ignore the volume, and each has one child that uses
    // it. A group's volume also reaches its children, so the setting has to sit on the lower
    // groups; on the upper ones it would turn down sounds meant to ignore it.
    ASSERT_EQ(children, 2);
    AudioKit::ChannelGroup* first = nullptr;
    AudioKit::ChannelGroup* second = nullptr;
    master->getGroup(0, &first);
    master->getGroup(1, &second);
    EXPECT_EQ(first, manager.GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(second, manager.GetChannelGroup_NoFX_IgnoreVolume());
    AudioKit::ChannelGroup* parent = nullptr;
    manager.GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, first);
    manager.GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, second);
    EXPECT_EQ(GroupName(manager.GetChannelGroup_NoFX_UseVolume()), "NoFX_UseVol");
    float volume = 0.0f;
    manager.GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
    manager.GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);

    AudioKit::DSP* head = nullptr;
    AudioKit::DSP* below = nullptr;
    master->getDSPHead(&head);
    // The master DSP is the first input of the master group's head, so the whole mix runs through
    // it. That is what lets it count the clock.
    head->getInput(0, &below, nullptr);
    ASSERT_EQ(below, manager.GetMasterDSP());
    char name[32] = {};
    below->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "MasterDSP");

    // Thirty frames at 30 a second mix one second in whole blocks; the master DSP counted each.
    for (int frame = 0; frame < 30; ++frame)
        manager.Update();
    const uint64_t mixed = manager.GetDSPClock();
    EXPECT_EQ(mixed, system->GetMixedFrames());
    EXPECT_EQ(GetAudioDSPGlobalState().dspClock.load(), mixed);
    // The reroute's update at start-up is the 31st tick.
    EXPECT_EQ(mixed, 31u * 1600u / 1024u * 1024u);
    EXPECT_EQ(GetAudioDSPGlobalState().sampleRate.load(), 48000);
    EXPECT_FALSE(HasError(log)) << (log.Messages().empty() ? "" : log.Messages()[0]);
}

TEST(AudioManagerLifecycle, AFailingInitIsRetriedOnceOnTheNullOutputWithTheSameArguments)
{
    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.m_VirtualVoiceCount = 100;
    SetAudioSteppedOutputRate(0);
    // The player settings ask for a recording session that silences other audio.
    PlayerSettings settings(kMemBaseObject);
    settings.prepareIOSForRecording = true;
    settings.overrideIPodMusic = true;
    // The context keeps a bare pointer to this local, so it is cleared at the end of the test. It
    // has to be in place before the load, since start-up reads the session choice from it.
    SetManagerInContext(kPlayerSettingsSlot, &settings);
    // The fault is used up by one call: the first init fails and the second goes through.
    AudioKit::Testing::FailCall("System::init", AudioKit::ERR_OUTPUT_START);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    const std::vector<AudioKit::Testing::InitCall> calls = AudioKit::Testing::GetInitCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The virtual voice count becomes the kit's channel count, and the retry must not fall back to
    // another number.
    EXPECT_EQ(calls[0].maxchannels, 100);
    EXPECT_EQ(calls[1].maxchannels, 100);
    EXPECT_EQ(calls[0].flags, calls[1].flags);
    EXPECT_EQ(calls[0].extradriverdata, calls[1].extradriverdata);
    EXPECT_EQ(calls[1].output, AudioKit::OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(manager.GetExtraDriverData().sessionCategory, 4);
    EXPECT_FALSE(manager.GetExtraDriverData().forceMixWithOthers);
    EXPECT_TRUE(log.Contains("FMOD failed to initialize the output device, attempting to initialize the null output."));
    SetManagerInContext(kPlayerSettingsSlot, nullptr);
}

TEST(AudioManagerLifecycle, AStartUpThatFailsAfterTheSystemExistsReleasesItAndKeepsTheError)
{
    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    // Channel groups are made once the system exists, so this failure leaves a half-built system
    // that start-up has to take apart.
    AudioKit::Testing::FailCall("System::createChannelGroup", AudioKit::ERR_MEMORY);
    // Called directly and not through the load, because the result is wanted here.
    EXPECT_FALSE(manager.InitFMOD());
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_EQ(manager.GetMasterDSP(), nullptr);
    // The error outlives the system it came from, so a caller can still ask why there is no sound.
    EXPECT_EQ(manager.GetLastFMODErrorResult(), 43);
    EXPECT_EQ(manager.GetLastErrorString(), "There is not enough memory.");
    EXPECT_TRUE(log.Contains("FMOD failed to setup channel groups ... There is not enough memory."));
    // A later load starts it again from nothing.
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    // This group has a parent of its own, so finding it shows that the tree was built again and
    // not just the system.
    EXPECT_NE(manager.GetChannelGroup_NoFX_UseVolume(), nullptr);
}

TEST(AudioManagerLifecycle, SpeakerModesAboveTheDriversAreLoweredExceptTheMatrixModeAndRatesFallBack)
{
    struct Case
    {
        int32_t configured;
        AudioKit::SPEAKERMODE passed;
    };
    // The null output offers stereo, so 6 is lowered to it. 7 passes although it is above what the
    // driver reports, and mono is below and stays.
    for (const Case& c : { Case{ 6, AudioKit::SPEAKERMODE_STEREO }, Case{ 7, AudioKit::SPEAKERMODE_SRS5_1_MATRIX }, Case{ 1, AudioKit::SPEAKERMODE_MONO } })
    {
        // A new scope for each row, so the count of one init call belongs to this row.
        AudioManagerScope scope;
        AudioManager& manager = scope.manager;
        manager.m_DefaultSpeakerMode = c.configured;
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        AudioKit::SPEAKERMODE mode = AudioKit::SPEAKERMODE_RAW;
        manager.GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.passed) << c.configured;
        // The active configuration keeps the mode as configured, not as lowered. With the lowered
        // one stored, the next load would compare 6 with stereo, see a change and reset the kit
        // for nothing.
        EXPECT_EQ(manager.GetActiveConfig().speakerMode, c.configured);
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(AudioKit::Testing::GetInitCalls().size(), 1u) << "no reset for an unchanged configuration";
    }

    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.m_SampleRate = 44100;
    manager.m_DSPBufferSize = 512;
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    int rate = 0;
    unsigned int block = 0;
    manager.GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    manager.GetFMODSystem()->getDSPBufferSize(&block, nullptr);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(block, 512u);
    // A changed rate resets the kit; a rate the kit refuses falls back to its own without a word.
    manager.m_SampleRate = 22050;
    // Armed after the first start, so it is the reset that meets the refusal.
    AudioKit::Testing::FailCall("System::setSoftwareFormat", AudioKit::ERR_INVALID_PARAM);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    manager.GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, 44100);
    // The rate reads 44100 before and after, so it is the second init call that shows a reset took
    // place.
    EXPECT_EQ(AudioKit::Testing::GetInitCalls().size(), 2u);
    EXPECT_FALSE(HasError(log));
}

TEST(AudioManagerLifecycle, AFailedSetDriverWarnsResetsNextFrameAndNotifiesOnce)
{
    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioKit::System* system = manager.GetFMODSystem();
    AudioKit::Testing::FailCall("System::setDriver", AudioKit::ERR_OUTPUT_START);
    // The kit's callback does not reset by itself: it returns the kit's error and leaves a request
    // for the next update. The notice waits as well, so the handler does not run inside the
    // callback.
    EXPECT_EQ(AudioManager::HandleDeviceChange(system, AudioKit::SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr), AudioKit::ERR_OUTPUT_START);
    EXPECT_TRUE(log.Contains("Default audio device was changed, but the audio system failed to initialize it (The output would not start.). Attempting to reset sound system."));
    EXPECT_TRUE(manager.IsResetRequested());
    EXPECT_TRUE(AudioManagerScope::s_Notices.empty());

    manager.Update();
    EXPECT_FALSE(manager.IsResetRequested());
    EXPECT_EQ(AudioKit::Testing::GetInitCalls().size(), 2u);
    // True tells the handler that a device change was the cause. One notice stands for the failed
    // change and the reset it led to.
    EXPECT_EQ(AudioManagerScope::s_Notices, std::vector<bool>{ true });
    EXPECT_NE(manager.GetMasterDSP(), nullptr);
    // A further frame must neither reset nor notify again, since the request was cleared.
    manager.Update();
    EXPECT_EQ(AudioManagerScope::s_Notices.size(), 1u);

    // A device change that works only notifies, without a reset.
    EXPECT_EQ(AudioManager::HandleDeviceChange(system, AudioKit::SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr), AudioKit::OK);
    manager.Update();
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(AudioManagerScope::s_Notices, (std::vector<bool>{ true, true }));
    EXPECT_EQ(AudioKit::Testing::GetInitCalls().size(), 2u);
}

TEST(AudioManagerLifecycle, AHandlerThatResetsEveryTimeIsCalledAtTwoLevelsAndTheThirdIsRefused)
{
    LogCapture log;
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Each notice asks for another reset, which would go on without end if the depth were not
    // limited.
    AudioManagerScope::s_OnNotice = [](AudioManager& m) { m.ResetSoundSystem(); };
    manager.ResetSoundSystem();
    // Two notices for three resets: the first and the second call the handler, the third logs the
    // error. They say false because the resets came from code and not from a device.
    EXPECT_EQ(AudioManagerScope::s_Notices, (std::vector<bool>{ false, false }));
    EXPECT_TRUE(log.Contains("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes."));
    // The depth has to unwind to 0, or later changes would find the limit already reached.
    EXPECT_EQ(manager.GetConfigChangeDepth(), 0);
    EXPECT_NE(manager.GetFMODSystem(), nullptr);
}

TEST(AudioManagerLifecycle, PausingTwiceCountsThePausedIntervalOnceFromTheFirstPause)
{
    AudioManagerScope scope;
    AudioManager& manager = scope.manager;
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioKit::System* system = manager.GetFMODSystem();
    // Mixed before any pause, so these 1024 frames must not turn up in the total.
    system->mixFrames(1024);
    manager.SetPlayerPause(true);
    system->mixFrames(2048);
    manager.SetListenerPause(true);
    system->mixFrames(1024);
    manager.SetPlayerPause(false);
    // The listener's pause still holds, so the interval is open and nothing has been added yet.
    EXPECT_EQ(manager.GetPausedDSPTicks(), 0u);
    EXPECT_TRUE(manager.IsSourcePaused(false));
    // A source that ignores the listener's pause plays again as soon as the player's pause is
    // lifted.
    EXPECT_FALSE(manager.IsSourcePaused(true));
    system->mixFrames(1024);
    manager.SetListenerPause(false);
    // 2048 + 1024 + 1024 frames passed between the first pause and the last resume. Counting each
    // pause by itself would give 3072 + 2048 = 5120.
    EXPECT_EQ(manager.GetPausedDSPTicks(), 4096u);
}
