// Sources and the listener: a writer clip played through a source on the stepped null output at
// the source's volume, pitch and distance attenuation; ends, non-blocking clips, scheduled starts,
// pause, one-shots, refused pitches; spatial parameters, reverb mix, limits, the older stored forms
// and the listener's velocity.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/NullPhysics.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // About 0.7071, the gain a centred mono sound gets in each of the two output channels.
    // Expected levels are multiplied by it.
    const float kHalfPower = std::sqrt(0.5f);

    // A mono sine at the rate the caller gives. With the output's own rate and a whole-number
    // pitch, each output frame falls on a clip sample, so the capture can be compared sample by
    // sample.
    SineClipSettings Sine(int rate, float seconds = 0.1f)
    {
        SineClipSettings sine;
        sine.sampleRate = rate;
        sine.channels = 1;
        sine.frequency = 440.0f;
        sine.amplitude = 0.5f;
        sine.seconds = seconds;
        return sine;
    }

    // The first frame whose left sample is not silent, or -1.
    int64_t Onset(const std::vector<float>& capture)
    {
        // Steps through interleaved stereo. The sine's first sample is 0 and counts as silent, so
        // the frame found is the second of the clip: callers require at least 1 and pass the
        // result minus 1 as the start.
        for (size_t i = 0; i + 1 < capture.size(); i += 2)
            if (std::fabs(capture[i]) > 1e-6f)
                return static_cast<int64_t>(i / 2);
        return -1;
    }

    // The largest difference between both output channels and gain x the sine read at pitch, with
    // the clip starting at frame `start` of the capture (the sine is 0 at its first frame).
    double WorstError(const std::vector<float>& capture, int64_t start, const SineClipSettings& sine, float gain, int pitch)
    {
        // A higher pitch reads the clip faster and shortens it: 0.1 s at 48000 Hz is 4800 frames
        // at pitch 1 and 2400 at pitch 2.
        const int64_t frames = static_cast<int64_t>(sine.seconds * sine.sampleRate) / pitch;
        double worst = 0.0;
        for (int64_t i = 0; i < frames; ++i)
        {
            const size_t at = static_cast<size_t>(2 * (start + i));
            // A capture that ends before the clip does counts as an error of 1, far above the 1e-4
            // that callers allow, so missing sound cannot pass.
            if (at + 1 >= capture.size())
                return 1.0;
            const float expected = gain * SineClipSample(sine, i * pitch);
            worst = std::max(worst, static_cast<double>(std::fabs(capture[at] - expected)));
            worst = std::max(worst, static_cast<double>(std::fabs(capture[at + 1] - expected)));
        }
        return worst;
    }

    void SetSingleKey(AnimationCurve& curve, float value)
    {
        // With a single key the curve reads the same value at whatever distance. Assign takes a
        // range with its end one past the last key.
        const Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }

    // Falls from 1 to 0 in a straight line over the normalised distance.
    void SetLinearFall(AnimationCurve& curve)
    {
        Keyframe keys[2] = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f) };
        // Both tangents equal the slope between the keys, (0 - 1) / (1 - 0) = -1, which makes the
        // interpolation a straight line; flat tangents would bend it into an S.
        keys[0].outSlope = keys[1].inSlope = -1.0f;
        curve.Assign(keys, keys + 2);
    }
}

// One row of settings with the factor they should lead to. attenuation is the expected result of
// the distance settings and is not passed to the source.
struct HeardCase
{
    const char* name;
    float volume;
    // A whole number, since WorstError steps through the clip's samples by it.
    int pitch;
    // Chooses the pan level curve's constant: 1 for fully 3D, 0 for 2D, where distance has no
    // effect.
    bool threeD;
    // 0 is logarithmic, 1 linear and 2 the custom curve.
    int rolloffMode;
    float minDistance, maxDistance;
    float distance;
    float attenuation;
};

TEST(AudioSourcePlayback, AWriterClipIsHeardAtTheSourcesVolumePitchAndAttenuationAndEndsItsChannel)
{
    // The attenuations work out as 1 / 4 = 0.25 for the logarithmic row, (12 - 7) / (12 - 2) = 0.5
    // for the linear one, and 1 - 6 / 8 = 0.25 for the custom curve, which is read at distance
    // over maximum distance.
    const HeardCase cases[] = {
        { "2D at half volume", 0.5f, 1, false, 0, 1.0f, 500.0f, 0.0f, 1.0f },
        { "2D at double pitch", 0.8f, 2, false, 0, 1.0f, 500.0f, 0.0f, 1.0f },
        { "3D logarithmic at 4", 1.0f, 1, true, 0, 1.0f, 500.0f, 4.0f, 0.25f },
        { "3D linear half way", 1.0f, 1, true, 1, 2.0f, 12.0f, 7.0f, 0.5f },
        { "3D custom curve at 3/4", 1.0f, 1, true, 2, 1.0f, 8.0f, 6.0f, 0.25f },
    };
    for (const HeardCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AudioWorld world;
        const SineClipSettings sine = Sine(world.SampleRate());
        AudioClip& clip = world.MakeClip(sine);
        world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
        // Straight ahead of the listener, so the 3D pan is centred.
        AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, c.distance), &clip);
        SetSingleKey(source.GetPanLevelCurve(), c.threeD ? 1.0f : 0.0f);
        source.SetRolloffMode(c.rolloffMode);
        // Set in each case, though it shapes the sound in mode 2 alone.
        SetLinearFall(source.GetCustomRolloffCurve());
        // The minimum goes first because the maximum's setter does not go below the current
        // minimum.
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        source.SetVolume(c.volume);
        source.SetPitch(static_cast<float>(c.pitch));

        source.Play(0.0);
        EXPECT_TRUE(source.IsPlaying());
        // Long enough for the whole 0.1 s clip and its end, which the checks after the comparison
        // depend on.
        for (int frame = 0; frame < 8; ++frame)
            world.Frame();
        const std::vector<float> capture = world.TakeCapture();
        const int64_t onset = Onset(capture);
        ASSERT_GE(onset, 1);
        // Volume, attenuation and centre pan multiply: for the logarithmic row that is 1.0 x 0.25
        // x 0.7071, about 0.177 of the clip's own samples.
        EXPECT_LT(WorstError(capture, onset - 1, sine, c.volume * c.attenuation * kHalfPower, c.pitch), 1e-4);
        // Played to the end: the end notice emptied the main channel.
        EXPECT_FALSE(source.GetMainChannel().IsValid());
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_FALSE(world.scope->manager.IsSourceScheduled(source));
        // The streamed text is evaluated just when the check fails, and then there is at least one
        // message to index.
        EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    }
}

TEST(AudioSourcePlayback, ANonBlockingClipStartsOnceLoadedWithTheParametersSetWhileItWaited)
{
    LogCapture log;
    AudioWorld world;
    const SineClipSettings sine = Sine(world.SampleRate());
    AudioClip& clip = world.MakeClip(sine, false, true);
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
    SetSingleKey(source.GetPanLevelCurve(), 0.0f);
    source.Play(0.0);
    // The source already holds a valid channel object although the kit has no channel for it yet.
    // Volume and pitch set now have to be kept and handed over when the sound is attached.
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetMainChannel()->GetFMODChannel(), nullptr);
    source.SetVolume(0.25f);
    source.SetPitch(2.0f);
    EXPECT_TRUE(source.IsPlaying());
    // The load runs on the kit's thread; the sound manager's passes attach the channel once it is
    // done. Nothing is mixed while waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Bounded by a deadline, so a load that does not finish fails the check below instead of
    // hanging. The loop updates the sound manager and not the world, so the output stays where it
    // was.
    while (source.GetMainChannel()->GetFMODChannel() == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        GetSoundManager()->Update();
    }
    ASSERT_NE(source.GetMainChannel()->GetFMODChannel(), nullptr);
    for (int frame = 0; frame < 8; ++frame)
        world.Frame();
    const std::vector<float> capture = world.TakeCapture();
    const int64_t onset = Onset(capture);
    ASSERT_GE(onset, 1);
    // Compared from the clip's first sample on, so a volume or pitch applied late, after the
    // channel had begun, would show as an error.
    EXPECT_LT(WorstError(capture, onset - 1, sine, 0.25f * kHalfPower, 2), 1e-4);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSourcePlayback, ADelayedStartBeginsToTheSampleAndAPauseAcrossItShiftsItByThePausedTicks)
{
    // The same start is checked twice, once left alone and once with the player paused while its
    // time goes by.
    for (const bool pause : { false, true })
    {
        SCOPED_TRACE(pause ? "paused across the start" : "not paused");
        AudioWorld world;
        const SineClipSettings sine = Sine(world.SampleRate());
        AudioClip& clip = world.MakeClip(sine);
        AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
        SetSingleKey(source.GetPanLevelCurve(), 0.0f);
        world.TakeCapture();
        // Read before Play, as the expected start is counted from this clock value.
        const uint64_t clockAtPlay = world.scope->manager.GetDSPClock();
        // A start value below 0 is a delay from the manager's next update, in seconds.
        source.Play(-1.0);
        EXPECT_TRUE(source.IsPlaying());
        world.Frame();
        EXPECT_TRUE(source.HasScheduledStartDelay());
        unsigned int hi = 0, lo = 0;
        source.GetMainChannel()->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
        // The kit reports the 64-bit clock value in two 32-bit halves.
        uint64_t start = (static_cast<uint64_t>(hi) << 32) | lo;
        // A delay of 1 second is as many clock ticks as the sample rate: at 48000 Hz, the clock at
        // Play plus 48000.
        EXPECT_EQ(start, clockAtPlay + static_cast<uint64_t>(world.SampleRate()));
        if (pause)
        {
            world.scope->manager.SetPlayerPause(true);
            // Both clock readings are taken while paused. The clock runs on through the pause, so
            // their difference is the time by which the start must move.
            const uint64_t pausedAt = world.scope->manager.GetDSPClock();
            for (int frame = 0; frame < 45; ++frame)
                world.Frame();
            const uint64_t resumedAt = world.scope->manager.GetDSPClock();
            world.scope->manager.SetPlayerPause(false);
            source.GetMainChannel()->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
            const uint64_t shifted = (static_cast<uint64_t>(hi) << 32) | lo;
            // If 50000 ticks pass while paused, a start at tick 48000 moves to 98000.
            EXPECT_EQ(shifted, start + (resumedAt - pausedAt));
            start = shifted;
        }
        // These frames have to cover the one-second delay and the 0.1 s clip after it; too few
        // would make WorstError run past the capture and return 1.
        for (int frame = 0; frame < 45; ++frame)
            world.Frame();
        uint64_t first = 0;
        const std::vector<float> capture = world.TakeCapture(&first);
        // first is the clock at the capture's first frame, so the difference is the start's
        // position within the capture.
        const int64_t at = static_cast<int64_t>(start - first);
        ASSERT_GT(at, 0);
        // Compared with exactly 0, and the position comes from the scheduled clock and not from
        // Onset, so a start that is one sample early or late is caught.
        for (int64_t i = 0; i < at; ++i)
            ASSERT_EQ(capture[static_cast<size_t>(2 * i)], 0.0f) << "sound before its start at frame " << i;
        EXPECT_LT(WorstError(capture, at, sine, kHalfPower, 1), 1e-4);
    }
}

TEST(AudioSourcePlayback, AOneShotOverlapsTheMainChannelAndStopEndsBoth)
{
    AudioWorld world;
    const SineClipSettings sine = Sine(world.SampleRate(), 0.5f);
    AudioClip& clip = world.MakeClip(sine);
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
    SetSingleKey(source.GetPanLevelCurve(), 0.0f);
    source.SetVolume(0.5f);
    source.Play(0.0);
    world.Frame();
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    world.Frame();
    world.Frame();
    const std::vector<float> both = world.TakeCapture();
    // Where both play, the output is louder than the main channel alone can be.
    float peak = 0.0f;
    for (float v : both)
        peak = std::max(peak, std::fabs(v));
    // The main channel alone peaks at amplitude 0.5 x volume 0.5 x 0.7071, about 0.177. The check
    // asks for 10 percent more, about 0.194, which takes both sounds together.
    EXPECT_GT(peak, 0.5f * 0.5f * kHalfPower * 1.1f);

    // Stop(false) keeps the one-shot.
    source.Stop(false);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(world.scope->manager.IsSourcePlayingListed(source));
    // Started again so that Stop(true) has a main channel and a one-shot to end at once.
    source.Play(0.0);
    world.Frame();
    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_FALSE(world.scope->manager.IsSourcePlayingListed(source));
    world.Frame();
    // Drops the frame in which the stop took effect; silence is judged on the next one.
    world.TakeCapture();
    world.Frame();
    const std::vector<float> after = world.TakeCapture();
    // Onset also answers -1 for an empty capture, so the silence check needs to know that there
    // were samples.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(Onset(after), -1);
}

// A one-shot that ended on the mixer thread waits for its end notice until the kit's update, after
// the sources' frame: that frame, which sets the source's volume on all its channels, and a
// script's volume change say nothing about the ended one.
TEST(AudioSourcePlayback, AOneShotThatEndedOnTheMixerBeforeTheSourcesFrameIsPassedOverQuietly)
{
    LogCapture log;
    AudioWorld world;
    AudioClip& music = world.MakeClip(Sine(world.SampleRate(), 0.5f));
    AudioClip& blip = world.MakeClip(Sine(world.SampleRate(), 0.05f));
    world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 1.0f), &music);
    source.Play(0.0);
    world.Frame();
    source.PlayOneShot(blip, 0.5f);
    world.Frame();
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    ASSERT_TRUE(source.GetMainChannel().IsValid());

    // As the real-time mixer does between two frames: past the one-shot's end, short of the main's.
    world.System().mixFrames(static_cast<unsigned int>(world.SampleRate() / 10));
    // Reaches the ended one-shot's channel before its end notice has been handled, which must not
    // log anything.
    source.SetVolume(0.25f);
    world.Frame();
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    // The frame above delivered the end notice, which took the one-shot off the list and left the
    // main channel alone.
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_TRUE(source.IsPlaying());
    source.Stop(true);
    world.Frame();
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

TEST(AudioSourcePlayback, PlayResumesAPausedChannelAndRefusesWithoutClipOrWhenDisabled)
{
    LogCapture log;
    AudioWorld world;
    AudioClip& clip = world.MakeClip(Sine(world.SampleRate(), 0.5f));
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
    source.Play(0.0);
    world.Frame();
    // Kept to tell a resumed channel from a new one by comparing it with the source's current
    // channel.
    const SoundChannel first = source.GetMainChannel();
    // The flag alone changes nothing in the kit; UpdatePauseState carries it over.
    first->m_Paused = true;
    first->UpdatePauseState();
    source.Play(0.0);
    EXPECT_TRUE(source.GetMainChannel() == first);
    EXPECT_FALSE(first->m_Paused);
    // Playing again while it plays starts a new channel.
    source.Play(0.0);
    EXPECT_FALSE(source.GetMainChannel() == first);

    AudioSource& silent = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    silent.Play(0.0);
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (source)."));
    EXPECT_FALSE(silent.IsPlaying());

    // Deactivating the game object disables the source, so the Play that follows is refused with a
    // message and the source stays silent.
    source.GetGameObject().Deactivate(kNormalDeactivate);
    source.Play(0.0);
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSourceParameters, PitchRefusalsAndLimits)
{
    LogCapture log;
    AudioWorld world;
    AudioClip& compressed = world.MakeClip(Sine(world.SampleRate()), true);
    // With load type 1 the clip stays compressed in memory, and the source refuses to play it
    // backwards. The same clip under type 0, further down, takes the negative pitch.
    compressed.m_LoadType = 1;
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &compressed);
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), 1.0f);
    EXPECT_TRUE(log.Contains("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored in an uncompressed format or will be decompressed at load time."));
    source.SetPitch(std::numeric_limits<float>::infinity());
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    // A refused value leaves the former pitch in place instead of being replaced by a limit.
    EXPECT_EQ(source.GetPitch(), 1.0f);
    EXPECT_TRUE(log.Contains("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(log.Contains("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    // Decompressed at load, a negative pitch is kept; so it is with no clip.
    compressed.m_LoadType = 0;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);
    source.SetAudioClip(nullptr);
    source.SetPitch(5.0f);
    EXPECT_EQ(source.GetPitch(), 5.0f);

    // Setter and getter are pointers to members, so one loop can drive different properties with
    // their own input and expected result.
    struct Limit { const char* name; void (AudioSource::*set)(float); float (AudioSource::*get)() const; float in, out; };
    const Limit limits[] = {
        { "volume above 1", &AudioSource::SetVolume, &AudioSource::GetVolume, 1.5f, 1.0f },
        { "volume below 0", &AudioSource::SetVolume, &AudioSource::GetVolume, -2.0f, 0.0f },
        { "volume NaN", &AudioSource::SetVolume, &AudioSource::GetVolume, std::numeric_limits<float>::quiet_NaN(), 1.0f },
        { "doppler 7", &AudioSource::SetDopplerLevel, &AudioSource::GetDopplerLevel, 7.0f, 5.0f },
        { "doppler -1", &AudioSource::SetDopplerLevel, &AudioSource::GetDopplerLevel, -1.0f, 0.0f },
        { "min distance -3", &AudioSource::SetMinDistance, &AudioSource::GetMinDistance, -3.0f, 0.0f },
    };
    for (const Limit& l : limits)
    {
        SCOPED_TRACE(l.name);
        (source.*l.set)(l.in);
        EXPECT_EQ((source.*l.get)(), l.out);
    }
    source.SetMinDistance(10.0f);
    source.SetMaxDistance(4.0f);
    // A maximum below the minimum is raised to it: 4 becomes 10.
    EXPECT_EQ(source.GetMaxDistance(), 10.0f);
    source.CheckConsistency();
    // CheckConsistency goes further than the setter and keeps the two apart. At 10 a float's step
    // is about 9.5e-7, so the bound is the next float above 10.
    EXPECT_GE(source.GetMaxDistance(), 10.0f + 1e-6f);
    // Priorities are held within 0 and 256, both included.
    for (const auto& [in, out] : { std::pair{ 300, 256 }, std::pair{ -5, 0 } })
    {
        source.SetPriority(in);
        EXPECT_EQ(source.GetPriority(), out);
    }
}

TEST(AudioSourceParameters, NewAndResetCurvesAndTheSpatialParametersAChannelGets)
{
    AudioWorld world;
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    source.Reset();
    // The default rolloff has two keys and ends at 0 at normalised distance 1. The default pan
    // level is a constant 0, which means 2D.
    ASSERT_EQ(source.GetCustomRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source.GetCustomRolloffCurve().GetKey(1).time, 1.0f);
    EXPECT_EQ(source.GetCustomRolloffCurve().GetKey(1).value, 0.0f);
    ASSERT_EQ(source.GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source.GetPanLevelCurve().GetKey(0).value, 0.0f);

    struct SpatialCase { const char* name; float spread, reverbMix; bool bypassReverb; float wantSpread; int wantRoom; };
    // The spread curve's value is a fraction of 360 degrees, kept within 0 and 360: 0.25 gives 90,
    // 1.5 gives 360 and -0.2 gives 0. The mix becomes hundredths of a decibel: 2000 x log10(0.5)
    // is -602, and 0 gives the floor of -10000. Above 1 the scale differs, as 1.1 reaches 1000
    // where the logarithm would give about 83.
    const SpatialCase cases[] = {
        { "mix 1.1", 0.25f, 1.1f, false, 90.0f, 1000 },
        { "mix 1", 1.5f, 1.0f, false, 360.0f, 0 },
        { "mix 0.5", -0.2f, 0.5f, false, 0.0f, -602 },
        { "mix 0", 0.0f, 0.0f, false, 0.0f, -10000 },
        { "bypassed", 0.0f, 1.0f, true, 0.0f, -10000 },
    };
    for (const SpatialCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetSingleKey(source.GetSpreadCurve(), c.spread);
        SetSingleKey(source.GetReverbZoneMixCurve(), c.reverbMix);
        SetSingleKey(source.GetPanLevelCurve(), 0.75f);
        source.SetPan2D(-0.5f);
        source.SetBypassReverbZones(c.bypassReverb);
        // A channel without a kit channel keeps what it was given in its buffer.
        SoundChannelInstance channel(SoundHandle(), true);
        // The distance of 3 has no influence here, because the curves each hold a single key.
        source.ApplySpatialParameters(channel, 3.0f);
        source.ApplyReverbZoneMix(channel, 3.0f);
        EXPECT_EQ(channel.GetBuffer().spread, c.wantSpread);
        EXPECT_EQ(channel.GetBuffer().panlevel, 0.75f);
        EXPECT_EQ(channel.GetBuffer().pan, -0.5f);
        EXPECT_EQ(channel.GetBuffer().reverbproperties.room, c.wantRoom);
    }
}

TEST(AudioSourceParameters, RolloffAtDistancesForEachMode)
{
    struct RolloffCase { const char* name; int mode; float minDistance, maxDistance, distance, scale, want; };
    // Logarithmic rolloff with minimum 1 is 1 / (1 + scale x (distance - 1)): at 3 that is 1 / 3,
    // and with scale 2 it is 1 / 5 = 0.2. Inside the minimum it stays 1. Linear falls from minimum
    // to maximum and stays 0 beyond. The custom row reads the falling line at 2 / 8, so 0.75.
    const RolloffCase cases[] = {
        { "logarithmic at 3", 0, 1.0f, 500.0f, 3.0f, 1.0f, 1.0f / 3.0f },
        { "logarithmic scaled", 0, 1.0f, 500.0f, 3.0f, 2.0f, 0.2f },
        { "logarithmic inside min", 0, 1.0f, 500.0f, 0.5f, 1.0f, 1.0f },
        { "linear half way", 1, 2.0f, 12.0f, 7.0f, 1.0f, 0.5f },
        { "linear beyond max", 1, 2.0f, 12.0f, 20.0f, 1.0f, 0.0f },
        { "custom at 1/4", 2, 1.0f, 8.0f, 2.0f, 1.0f, 0.75f },
        { "no listener reads distance 0", 1, 2.0f, 12.0f, -1.0f, 1.0f, 1.0f },
    };
    for (const RolloffCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioWorld world;
        world.scope->manager.m_RolloffScale = c.scale;
        if (c.distance >= 0.0f)
            world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
        // A negative distance stands for having no listener. The source is then put at 5, where a
        // listener at the origin would give (12 - 5) / 10 = 0.7, so the expected 1 shows that the
        // position is not used.
        AudioSource& source = world.MakeSource(Vector3f(c.distance >= 0.0f ? c.distance : 5.0f, 0.0f, 0.0f), nullptr);
        // Comes before the setters, since it would put their values back to the defaults.
        source.Reset();
        source.SetRolloffMode(c.mode);
        SetLinearFall(source.GetCustomRolloffCurve());
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(source.GetRolloff(), c.want, 1e-6f);
    }
}

TEST(AudioListenerTests, VelocityFollowsTheStepAndTheListenerJoinsTheManagerWhileEnabled)
{
    struct VelocityCase { const char* name; double step; float want; };
    // The listener moves 1 unit in one step. At 0.02 s that is 1 / 0.02 = 50 units per second. For
    // a step as small as 1e-6 s the expected value is the bare distance of 1, not a million.
    for (const VelocityCase& c : { VelocityCase{ "0.02 s frames", 0.02, 50.0f }, VelocityCase{ "a step of 1e-6 s", 1e-6, 1.0f } })
    {
        SCOPED_TRACE(c.name);
        AudioWorld world;
        TimeManager* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        time->Reset();
        // The capture frame rate fixes the length of a step regardless of real time: 50 frames per
        // second for 0.02 s, 1000000 for 1e-6 s.
        time->SetCaptureFramerate(static_cast<int32_t>(std::lround(1.0 / c.step)));
        SetManagerInContext(kTimeManagerSlot, time);
        time->Update();
        AudioListener& listener = world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(world.scope->manager.GetAudioListener(), &listener);
        TransformOf(listener.GetGameObject()).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        // The velocity comes from the change in position since the listener was made at the
        // origin.
        listener.Update();
        AudioKit::VECTOR position{}, velocity{}, forward{}, up{};
        world.System().get3DListenerAttributes(0, &position, &velocity, &forward, &up);
        EXPECT_FLOAT_EQ(velocity.x, c.want);
        EXPECT_EQ(velocity.y, 0.0f);
        EXPECT_EQ(forward.z, 1.0f);
        EXPECT_EQ(up.y, 1.0f);
        listener.GetGameObject().Deactivate(kNormalDeactivate);
        EXPECT_EQ(world.scope->manager.GetAudioListener(), nullptr);
        // The slot is emptied before the manager is destroyed, so that nothing reads a freed time
        // manager.
        SetManagerInContext(kTimeManagerSlot, nullptr);
        DestroySingleObject(time);
    }
}

namespace
{
    // The first stored layout: a volume band and a rolloff factor in place of curves.
    struct StoredSourceV1
    {
        // When false, the three band fields are left out of the stored data and reading has to
        // fall back on a minimum of 0, a maximum of 1 and a factor of 1.
        bool withBand = true;
        float volume = 0.8f, pitch = 1.5f, minVolume = 0.1f, maxVolume = 0.9f, rolloffFactor = 1.0f;
        bool playOnAwake = false, loop = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(playOnAwake, "m_PlayOnAwake");
            transfer.Transfer(loop, "Loop");
            // The two bools take two bytes; aligning puts the floats after them on the next 4-byte
            // boundary.
            transfer.Align();
            transfer.Transfer(volume, "m_Volume");
            transfer.Transfer(pitch, "m_Pitch");
            if (withBand)
            {
                transfer.Transfer(minVolume, "m_MinVolume");
                transfer.Transfer(maxVolume, "m_MaxVolume");
                transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            }
        }
        // Names the type being imitated, so the stored description is that of an AudioSource.
        static const char* GetTypeString() { return "AudioSource"; }
    };

    // The second layout: the current fields with curves over world distance.
    struct StoredSourceV2
    {
        // The distance that makes the curves' key times normalised when this layout is read.
        float maxDistance = 100.0f;
        AnimationCurve rolloff, pan, reverb;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(maxDistance, "MaxDistance");
            transfer.Transfer(rolloff, "rolloffCustomCurve");
            transfer.Transfer(pan, "panLevelCustomCurve");
            transfer.Transfer(reverb, "reverbZoneMixCustomCurve");
        }
        static const char* GetTypeString() { return "AudioSource"; }
    };

    // Writes the old layout, describes it from the same object and reads the bytes into a current
    // source by that description. Bytes and description must come from one object, because
    // withBand changes both.
    template<class Stored>
    void ConvertInto(Stored& stored, AudioSource& target)
    {
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        TypeTree tree;
        DescribeObject(stored, tree);
        EXPECT_FALSE(ConvertObjectBytes(target, tree, bytes).outOfBounds);
    }
}

TEST(AudioSourceStoredForm, CurrentFormRoundTripsAndOlderFormsReadIntoIt)
{
    AudioWorld world;
    AudioSource& written = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    written.SetVolume(0.3f);
    written.SetPitch(-2.0f);
    written.SetPriority(7);
    written.SetMinDistance(2.0f);
    written.SetMaxDistance(40.0f);
    written.SetRolloffMode(1);
    written.SetLoop(true);
    SetLinearFall(written.GetCustomRolloffCurve());
    const std::vector<uint8_t> bytes = WriteObjectBytes(written);
    // Read into a source of no game object: the stored form names the writer's game object.
    AudioSource& read = *static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateNormal));
    EXPECT_FALSE(ReadObjectBytes<BinaryReadTransfer>(read, bytes).outOfBounds);
    EXPECT_EQ(read.GetVolume(), 0.3f);
    EXPECT_EQ(read.GetPitch(), -2.0f);
    EXPECT_EQ(read.GetPriority(), 7);
    EXPECT_EQ(read.GetMaxDistance(), 40.0f);
    EXPECT_EQ(read.GetRolloffMode(), 1);
    EXPECT_TRUE(read.GetLoop());
    EXPECT_EQ(read.GetCustomRolloffCurve().GetKeyCount(), 2);
    // Data in the current layout must not be marked as older, unlike the two layouts read below.
    EXPECT_FALSE(read.IsLoadedFromOlderVersion());
    DestroySingleObject(&read);

    struct LegacyCase { const char* name; bool withBand; float firstKey, lastKey; };
    // The volume of 0.8 lies within the band and is the first key's value. At distance 500 the
    // sound would fall to 0.8 / 500 = 0.0016: the band lifts that to its minimum of 0.1, and
    // without a band the small value stays.
    for (const LegacyCase& c : { LegacyCase{ "with its band", true, 0.8f, 0.1f }, LegacyCase{ "without it: 0, 1 and 1", false, 0.8f, 0.8f / 500.0f } })
    {
        SCOPED_TRACE(c.name);
        StoredSourceV1 stored;
        stored.withBand = c.withBand;
        AudioSource& target = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        ConvertInto(stored, target);
        EXPECT_TRUE(target.IsLoadedFromOlderVersion());
        // The old factor is turned into keys, so the source has to use the custom curve.
        EXPECT_EQ(target.GetRolloffMode(), 2);
        EXPECT_EQ(target.GetVolume(), 0.8f);
        EXPECT_EQ(target.GetPitch(), 1.5f);
        EXPECT_TRUE(target.GetLoop());
        const AnimationCurve& curve = target.GetCustomRolloffCurve();
        // 0, then 0.1 doubling below 500 (13 keys), then 500.
        ASSERT_EQ(curve.GetKeyCount(), 15);
        EXPECT_EQ(curve.GetKey(0).time, 0.0f);
        EXPECT_NEAR(curve.GetKey(0).value, c.firstKey, 1e-6f);
        EXPECT_NEAR(curve.GetKey(1).time, 0.1f, 1e-6f);
        EXPECT_EQ(curve.GetKey(14).time, 500.0f);
        EXPECT_NEAR(curve.GetKey(14).value, c.lastKey, 1e-6f);
    }

    StoredSourceV2 stored;
    Keyframe key(50.0f, 0.5f);
    // A slope is value per distance, so shrinking the time axis by 100 must make it 100 times
    // steeper: 0.02 becomes 2, while the key's time goes from 50 to 0.5.
    key.inSlope = key.outSlope = 0.02f;
    stored.rolloff.Assign(&key, &key + 1);
    stored.rolloff.AddKey(Keyframe(100.0f, 0.0f));
    stored.pan.Assign(&key, &key + 1);
    stored.pan.AddKey(Keyframe(100.0f, 1.0f));
    stored.reverb.Assign(&key, &key + 1);
    stored.reverb.AddKey(Keyframe(100.0f, 1.0f));
    AudioSource& target = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    ConvertInto(stored, target);
    EXPECT_TRUE(target.IsLoadedFromOlderVersion());
    // These two curves were stored over world distance and are divided by the maximum of 100.
    for (AnimationCurve* curve : { &target.GetCustomRolloffCurve(), &target.GetPanLevelCurve() })
    {
        EXPECT_FLOAT_EQ(curve->GetKey(0).time, 0.5f);
        EXPECT_FLOAT_EQ(curve->GetKey(0).outSlope, 2.0f);
        EXPECT_FLOAT_EQ(curve->GetKey(1).time, 1.0f);
    }
    // The reverb mix curve was already over normalised distance.
    EXPECT_EQ(target.GetReverbZoneMixCurve().GetKey(0).time, 50.0f);
}

TEST(AudioSourcePlayback, AfterASoundSystemResetClipsHaveTheirSoundsBackAndSourcesPlayAgain)
{
    LogCapture log;
    AudioWorld world;
    const SineClipSettings sine = Sine(world.SampleRate());
    AudioClip& clip = world.MakeClip(sine);
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
    SetSingleKey(source.GetPanLevelCurve(), 0.0f);
    source.SetVolume(0.5f);
    source.Play(0.0);
    world.Frame();
    // Playing made the groups; this gives the null check after the reset its meaning.
    ASSERT_NE(source.GetDryGroup(), nullptr);

    world.scope->manager.ResetSoundSystem();
    // The reset stopped the source, released its groups and reloaded the clip's sound.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(clip.m_Sound.GetLoadState(), SoundHandle::kLoadStateLoaded);

    // Empties the capture so that Onset finds the second start and not the sound from before the
    // reset.
    world.TakeCapture();
    source.Play(0.0);
    for (int frame = 0; frame < 8; ++frame)
        world.Frame();
    const std::vector<float> capture = world.TakeCapture();
    const int64_t onset = Onset(capture);
    ASSERT_GE(onset, 1);
    EXPECT_LT(WorstError(capture, onset - 1, sine, 0.5f * kHalfPower, 1), 1e-4);
    // Messages as such are allowed during a reset; those containing "Error" are not.
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("Error"), std::string::npos) << message;
}

TEST(AudioSourcePlayback, GroupsRouteIntoTheManagersOutputGroupsByTheBypassSwitches)
{
    // output is a pointer to the manager's getter and not a group, so the table can be built
    // before the manager exists.
    struct RouteCase { const char* name; bool bypassEffects, bypassListener, ignoreVolume; AudioKit::ChannelGroup* (AudioManager::*output)() const; };
    // Two switches choose among four output groups: one decides whether the listener's effects are
    // passed, the other whether its volume applies. Bypassing the source's own effects does not
    // change the output group, just the way to it.
    const RouteCase cases[] = {
        { "neither", false, false, false, &AudioManager::GetChannelGroup_FX_UseVolume },
        { "ignoring the listener volume", false, false, true, &AudioManager::GetChannelGroup_FX_IgnoreVolume },
        { "bypassing listener effects", false, true, false, &AudioManager::GetChannelGroup_NoFX_UseVolume },
        { "both", false, true, true, &AudioManager::GetChannelGroup_NoFX_IgnoreVolume },
        { "bypassing effects", true, false, false, &AudioManager::GetChannelGroup_FX_UseVolume },
    };
    AudioWorld world;
    AudioClip& clip = world.MakeClip(Sine(world.SampleRate()));
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &clip);
        source.SetBypassEffects(c.bypassEffects);
        source.SetBypassListenerEffects(c.bypassListener);
        source.SetIgnoreListenerVolume(c.ignoreVolume);
        // The source's groups are looked at after Play, which is what connects them according to
        // the switches.
        source.Play(0.0);
        AudioKit::ChannelGroup* dryParent = nullptr;
        AudioKit::ChannelGroup* wetParent = nullptr;
        source.GetDryGroup()->getParentGroup(&dryParent);
        source.GetWetGroup()->getParentGroup(&wetParent);
        AudioKit::ChannelGroup* output = (world.scope->manager.*c.output)();
        // With effects bypassed the dry group goes straight to the output. Otherwise it runs
        // through the wet group, and it is the wet group that joins the output.
        if (c.bypassEffects)
            EXPECT_EQ(dryParent, output);
        else
        {
            EXPECT_EQ(dryParent, source.GetWetGroup());
            EXPECT_EQ(wetParent, output);
        }
        AudioKit::ChannelGroup* channelGroup = nullptr;
        source.GetMainChannel()->GetFMODChannel()->getChannelGroup(&channelGroup);
        // The channel plays into the dry group in each case, whatever the switches say.
        EXPECT_EQ(channelGroup, source.GetDryGroup());
    }
}

namespace
{
    // Below 0 means that the plugin gives no answer. It outlives the test, so whoever sets it has
    // to put it back to -1.
    float s_PluginAttenuation = -1.0f;

    int32_t PassThrough(AudioEffectState*, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
    {
        // length counts frames, so the number of floats copied is length times the input channels.
        std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
        return 0;
    }

    // A plugin that answers its own attenuation when s_PluginAttenuation is not negative.
    int32_t PluginAttenuation(AudioEffectState*, float, float, float* out)
    {
        // A result other than 0 leaves out unwritten, and the source's own attenuation stays in
        // force, as the first three blend cases show.
        if (s_PluginAttenuation < 0.0f)
            return 1;
        *out = s_PluginAttenuation;
        return 0;
    }

    int32_t CreateSpatializer(AudioEffectState* state)
    {
        // Each new effect instance gets the callback here, through the spatializer data in its
        // state.
        static_cast<AudioSpatializerData*>(state->visible.fields.spatializerData)->distanceAttenuationCallback = &PluginAttenuation;
        return 0;
    }
}

TEST(AudioSourcePlayback, UnderASpatializerTheVolumeCarriesTheAttenuationByTheSpatialBlend)
{
    LogCapture log;
    AudioWorld world;
    // Static, so the lambdas below can name it without a capture and its address remains valid
    // after they return.
    static AudioEffectDefinition s_Spatial;
    std::memset(&s_Spatial, 0, sizeof(s_Spatial));
    s_Spatial.structSize = kAudioEffectDefinitionSize;
    s_Spatial.paramStructSize = kAudioEffectParameterDefinitionSize;
    std::strcpy(s_Spatial.name, "Spatial");
    s_Spatial.flags = kAudioEffectFlagSpatializer;
    s_Spatial.create = &CreateSpatializer;
    s_Spatial.process = &PassThrough;
    // Starts from the current hooks and replaces two, so the others keep working as they were.
    AudioHostHooks hooks = GetAudioHostHooks();
    hooks.getNativePluginCount = []() { return int32_t(1); };
    hooks.getNativePluginEffectDefinitions = [](int32_t, AudioEffectDefinition*** definitions) {
        static AudioEffectDefinition* s_List[] = { &s_Spatial };
        *definitions = s_List;
        return int32_t(1);
    };
    SetAudioHostHooks(hooks);

    AudioClip& clip = world.MakeClip(Sine(world.SampleRate(), 0.5f));
    world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 4.0f), &clip);
    // Turned on before a plugin is chosen on purpose: this has to log the failure. The plugin's
    // name is set next, ahead of Play.
    source.SetSpatialize(true);
    EXPECT_TRUE(log.Contains("Failed to initialize spatializer. No plugin has been selected. Please check the spatializer plugin in the audio settings."));
    world.scope->manager.m_SpatializerPlugin = "Spatial";
    source.SetVolume(0.8f);
    source.Play(0.0);
    world.Frame();

    struct BlendCase { const char* name; float blend, pluginAttenuation, want; };
    // The source is 4 units ahead, so its own attenuation is 0.25. The blend moves the factor from
    // 1 towards it: at 0.5 it is 1 - 0.75 x 0.5 = 0.625, and the volume 0.8 x 0.625 = 0.5. In the
    // last row the plugin's 0.5 takes the place of 0.25.
    const BlendCase cases[] = {
        { "2D: the volume whatever the distance", 0.0f, -1.0f, 0.8f },
        { "3D: the volume times the attenuation", 1.0f, -1.0f, 0.8f * 0.25f },
        { "half way", 0.5f, -1.0f, 0.8f * (1.0f + (0.25f - 1.0f) * 0.5f) },
        { "the plugin's own attenuation", 1.0f, 0.5f, 0.8f * 0.5f },
    };
    for (const BlendCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_PluginAttenuation = c.pluginAttenuation;
        SetSingleKey(source.GetPanLevelCurve(), c.blend);
        // Recomputes the channel's volume from the changed curve and attenuation without mixing a
        // frame.
        source.UpdateAllChannels();
        EXPECT_FLOAT_EQ(source.GetMainChannel()->m_Volume, c.want);
    }
    s_PluginAttenuation = -1.0f;
    source.Stop(true);
    source.Cleanup();
}

namespace
{
    // A component of the rigidbody's class ID; this binary has no physics.
    class RigidbodyStandIn : public Component
    {
    public:
        typedef Component Super;
        static constexpr int32_t kClassID = 54;
        static constexpr const char* kClassName = "Rigidbody";
        static constexpr bool kIsAbstract = false;
        explicit RigidbodyStandIn(MemLabelId label) : Component(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    // Reports a fixed velocity that no movement in the test could produce, so it can be told apart
    // from one derived from positions.
    struct VelocityPhysics : NullPhysics
    {
        Vector3f GetRigidbodyVelocity(Object&) override { return Vector3f(3.0f, 0.0f, 0.0f); }
    };
}

TEST(AudioSourcePlayback, UnderARigidbodyChannelsUpdateInTheFixedStepWithTheBodysOwnVelocity)
{
    EnsureAudioComponentEnvironment();
    // Registered just when the class ID is still free, as another test in the same binary may have
    // taken it.
    if (ClassRegistry::Get().GetClassInfo(RigidbodyStandIn::kClassID) == nullptr)
        EnsureTestClassRegistered<RigidbodyStandIn>();
    AudioWorld world;
    VelocityPhysics physics;
    // Points at a local object, so the test has to take it out again at its end.
    SetIPhysics(&physics);
    AudioClip& clip = world.MakeClip(Sine(world.SampleRate(), 0.5f));
    AudioListener& listener = world.MakeListener(Vector3f(0.0f, 0.0f, 0.0f));

    struct BodyCase { const char* name; bool onChild; float wantVelocityX; };
    // On the body itself the source takes the body's velocity, 3. On a child it goes by its own
    // movement, and since the child stands still, that is 0.
    for (const BodyCase& c : { BodyCase{ "the body's own game object", false, 3.0f }, BodyCase{ "a child of the body", true, 0.0f } })
    {
        SCOPED_TRACE(c.name);
        GameObject& body = world.MakeObject("body", Vector3f(0.0f, 0.0f, 2.0f));
        std::string error;
        ASSERT_NE(AddComponent(body, RigidbodyStandIn::kClassID, nullptr, &error), nullptr) << error;
        AudioSource* source;
        if (c.onChild)
        {
            GameObject& child = MakeGameObject("child", &body);
            // Sets the child to the same place as the body, so the position expected after the
            // fixed step is 2 in both cases.
            TransformOf(child).SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
            child.Deactivate(kNormalDeactivate);
            source = static_cast<AudioSource*>(AddComponent(child, AudioSource::kClassID, nullptr, nullptr));
            child.Activate();
        }
        else
        {
            body.Deactivate(kNormalDeactivate);
            source = static_cast<AudioSource*>(AddComponent(body, AudioSource::kClassID, nullptr, nullptr));
            body.Activate();
        }
        source->SetAudioClip(&clip);
        source->Play(0.0);
        world.Frame();
        // Mode 1 is the fixed step, chosen because there is a body on the source's game object or
        // on a parent.
        EXPECT_EQ(source->GetVelocityUpdateMode(), 1);
        // The frame update leaves the channel alone; the fixed step places it.
        const AudioKit::VECTOR moved{ 7.0f, 7.0f, 7.0f };
        source->GetMainChannel()->GetFMODChannel()->set3DAttributes(&moved, nullptr);
        source->Update();
        AudioKit::VECTOR position{}, velocity{};
        source->GetMainChannel()->GetFMODChannel()->get3DAttributes(&position, &velocity);
        EXPECT_EQ(position.x, 7.0f);
        source->FixedUpdate();
        source->GetMainChannel()->GetFMODChannel()->get3DAttributes(&position, &velocity);
        EXPECT_EQ(position.z, 2.0f);
        EXPECT_EQ(velocity.x, c.wantVelocityX);
        source->Stop(true);
        if (c.onChild)
        {
            // A listener under the body places the ear in the fixed step only.
            listener.GetGameObject().Deactivate(kNormalDeactivate);
            GameObject& ear = MakeGameObject("ear", &body);
            AudioListener& underBody = *static_cast<AudioListener*>(AddComponent(ear, AudioListener::kClassID, nullptr, nullptr));
            TransformOf(ear).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
            underBody.Update();
            AudioKit::VECTOR ears[4] = {};
            world.System().get3DListenerAttributes(0, &ears[0], &ears[1], &ears[2], &ears[3]);
            // Update left the ear at the origin although its game object is already at 5;
            // FixedUpdate then moves it there.
            EXPECT_EQ(ears[0].x, 0.0f);
            underBody.FixedUpdate();
            world.System().get3DListenerAttributes(0, &ears[0], &ears[1], &ears[2], &ears[3]);
            EXPECT_EQ(ears[0].x, 5.0f);
            EXPECT_EQ(underBody.GetVelocityUpdateMode(), 1);
        }
    }
    // Removes the pointer before the local physics object goes out of scope.
    SetIPhysics(nullptr);
}
