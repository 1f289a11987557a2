// The mixer runtime with a test-only owner on the stepped null output: gains through snapshot
// transitions, mute and solo, the bypass rule, suspend and resume; and the internal effects' blocks
// (fader, duck, send and receive) run on hand-made states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Mixer/AudioMixerEffects.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Runtime/Audio/Mixer/TestMixer.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Sums in double over the interleaved samples of both channels together. An empty capture
    // gives 0 instead of a division by zero.
    double RMS(const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (float s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    // Returns what was mixed during these frames alone, because the first take drops everything
    // older. Callers that ignore the result use it to let ramps finish.
    std::vector<float> Listen(AudioWorld& world, int frames)
    {
        world.TakeCapture();
        for (int i = 0; i < frames; ++i)
            world.Frame();
        return world.TakeCapture();
    }

    // The clip matches the world's output rate and loops, so listening past its two seconds still
    // finds sound. The caller starts it with Play.
    AudioSource& LoopingSource(AudioWorld& world)
    {
        SineClipSettings sine;
        sine.sampleRate = world.SampleRate();
        sine.seconds = 2.0f;
        AudioSource& source = world.MakeSource(Vector3f(0, 0, 0), &world.MakeClip(sine));
        source.SetLoop(true);
        return source;
    }

    // An effect state as the effect framework hands it to a process callback.
    struct EffectState
    {
        EffectState(void* data, float* buffer, uint32_t rate = 48000)
        {
            // Fields not set below stay null or 0. The data and buffer pointers are borrowed and
            // have to outlive the state.
            std::memset(&state, 0, sizeof(state));
            state.visible.fields.effectData = data;
            state.visible.fields.sideChainBuffer = buffer;
            state.visible.fields.sampleRate = rate;
        }
        AudioEffectState state;
    };

    // Uses EXPECT because gtest's ASSERT macros return no value and don't compile in a function
    // that returns bool.
    bool Bypassed(AudioKit::DSP* dsp)
    {
        bool bypass = false;
        EXPECT_EQ(dsp->getBypass(&bypass), AudioKit::OK);
        return bypass;
    }
}

// A tolerance of 0 demands an exact result: silence at -80 dB and below, and 1 at 0 dB. Just above
// the floor the formula applies: -79.9 dB gives 10^(-79.9 / 20), about 1.0116e-4.
TEST(AudioMixerMath, GainAndFastExp2FollowTheirFormulas)
{
    struct Case
    {
        float dB;
        float gain;
        float tolerance;
    };
    const Case cases[] = {
        { -100.0f, 0.0f, 0.0f },
        { -80.0f, 0.0f, 0.0f },
        { -79.9f, 1.0116e-4f, 3e-6f },
        { -40.0f, 0.01f, 2e-4f },
        { 0.0f, 1.0f, 0.0f },
        { 6.02f, 2.0f, 0.01f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixerGain(c.dB), c.gain, c.tolerance) << c.dB << " dB";
    // Whole exponents come out exact. At 0.5 the polynomial gives about 1.42057 where the true
    // power is about 1.41421, so the check below compares with the polynomial.
    EXPECT_EQ(FastExp2(3.0f), 8.0f);
    EXPECT_EQ(FastExp2(-1.0f), 0.5f);
    // The fraction's quadratic: 2^0.5 as 1 + 0.6822701 / 2 + 0.31772992 / 4.
    EXPECT_FLOAT_EQ(FastExp2(0.5f), 1.0f + 0.6822701f * 0.5f + 0.31772992f * 0.25f);
    // Below -127 the argument is held there, where an exponent field of 0 makes the power 0.
    EXPECT_EQ(FastExp2(-500.0f), 0.0f);
    EXPECT_EQ(FastExp2(-127.0f), 0.0f);
    EXPECT_GT(FastExp2(-126.0f), 0.0f);
}

// The table's cases move from 0 to 10, so a value is ten times the curve at t. Smooth is 3t^2 -
// 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, hence 1.5625. A negative t under the square
// root gives the start, not NaN. One jump switches as soon as t is above 0, the other when t
// reaches 1.
TEST(AudioMixerMath, TheSixTransitionTypesGoFromStartToTarget)
{
    struct Case
    {
        int32_t type;
        float t;
        float value;
    };
    const Case cases[] = {
        { kAudioMixerTransitionLinear, 0.25f, 2.5f },
        { kAudioMixerTransitionSmooth, 0.25f, 10.0f * (3.0f * 0.0625f - 2.0f * 0.015625f) },
        { kAudioMixerTransitionSmooth, 0.5f, 5.0f },
        { kAudioMixerTransitionSquared, 0.5f, 2.5f },
        { kAudioMixerTransitionSquareRoot, 0.25f, 5.0f },
        { kAudioMixerTransitionSquareRoot, -0.5f, 0.0f },
        { kAudioMixerTransitionJumpAtStart, 0.0f, 0.0f },
        { kAudioMixerTransitionJumpAtStart, 0.001f, 10.0f },
        { kAudioMixerTransitionJumpAtEnd, 0.999f, 0.0f },
        { kAudioMixerTransitionJumpAtEnd, 1.0f, 10.0f },
        { 17, 0.5f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AudioMixerInterpolate(c.type, 0.0f, 10.0f, c.t), c.value) << "type " << c.type << " at " << c.t;
    EXPECT_EQ(AudioMixerInterpolate(17, 4.0f, 4.0f, 0.5f), 4.0f) << "equal ends give the end, whatever the type";
}

TEST(AudioMixerRuntime, ASourceRoutedIntoAGroupFollowsItsGainThroughASmoothSnapshotTransition)
{
    // The world is declared before the mixer, so the mixer is destroyed first and its Cleanup runs
    // while the world still stands. The runtime tests below keep this order.
    AudioWorld world;
    // After a group's name come its parent and its volume parameter: Master reads parameter 0 and
    // Music parameter 1, which the second snapshot takes to -80 dB.
    TestMixer mixer({ { "Master", -1, 0 }, { "Music", 0, 1 } },
        { { kAudioMixerEffectEmbeddedFader, 0 }, { kAudioMixerEffectEmbeddedFader, 1 } },
        { { { 0.0f, 0.0f } }, { { 0.0f, -80.0f }, kAudioMixerTransitionSmooth } });
    AudioSource& source = LoopingSource(world);
    source.Play(0.0);
    world.Frame();
    const double direct = RMS(Listen(world, 4));
    ASSERT_GT(direct, 0.1);

    source.SetOutputAudioMixerGroupInstanceID(mixer.GroupReference(1));
    // The runtime is built on demand: nothing here calls EnsureRuntime, and this Play into the
    // group brings it up.
    source.Play(0.0);
    ASSERT_NE(mixer.GetRuntime(), nullptr) << "playing into the group builds its mixer";
    EXPECT_EQ(mixer.m_Builds, 1);
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    AudioKit::ChannelGroup* parent = nullptr;
    ASSERT_EQ(source.GetWetGroup()->getParentGroup(&parent), AudioKit::OK);
    EXPECT_EQ(parent, runtime.groups[1]);
    world.Frame();
    EXPECT_NEAR(RMS(Listen(world, 4)) / direct, 1.0, 0.01) << "0 dB passes the source unchanged";

    // Snapshot 1 is reached over one second, so the two updates of 0.5 land on its middle and its
    // end. The smooth curve is 0.5 at the middle, so Music stands at 0.5 * -80 = -40 dB, a gain of
    // 0.01.
    runtime.StartTransition(*mixer.GetConstant(), 1, 1.0f);
    mixer.Update(0.5f);
    // Halfway through a smooth transition the curve is at its middle: -40 dB.
    EXPECT_FLOAT_EQ(runtime.currentValues[1], -40.0f);
    EXPECT_FLOAT_EQ(runtime.faders[1].targetGain, AudioMixerGain(-40.0f));
    EXPECT_FLOAT_EQ(runtime.faders[0].targetGain, 1.0f);
    // The fader ramps to a new target, so two frames are mixed and dropped before the level is
    // measured.
    Listen(world, 2);
    EXPECT_NEAR(RMS(Listen(world, 4)) / direct, AudioMixerGain(-40.0f), 0.02 * AudioMixerGain(-40.0f));

    mixer.Update(0.5f);
    EXPECT_EQ(runtime.transitionProgress, 1.0f);
    EXPECT_EQ(runtime.faders[1].targetGain, 0.0f) << "-80 dB is silence";
    Listen(world, 2);
    EXPECT_LT(RMS(Listen(world, 4)), 1e-6);
}

// GetGroupChannelGroup tells where a source in a group plays: the group's own channel group, or
// the mute group when it is silenced. A mute spreads to the group's child. A solo silences the
// groups outside the soloed branch, the master included, and overrides a mute set below it.
TEST(AudioMixerRuntime, SoloAndMuteChooseTheGroupsThatPlayIntoMuteGroup)
{
    AudioWorld world;
    struct Case
    {
        const char* name;
        bool soloA;
        bool muteAChild;
        bool muteB;
        bool muted[5];
    };
    // Groups: 0 master, 1 A, 2 A's child, 3 B, 4 B's child.
    const Case cases[] = {
        { "nothing set", false, false, false, { false, false, false, false, false } },
        { "B muted", false, false, true, { false, false, false, true, true } },
        { "A soloed", true, false, false, { true, false, false, true, true } },
        { "a mute below a soloed parent", true, true, false, { true, false, false, true, true } },
    };
    for (const Case& c : cases)
    {
        TestMixer mixer({ { "Master", -1, 0 }, { "A", 0, 0, -1, false, c.soloA }, { "AChild", 1, 0, -1, c.muteAChild }, { "B", 0, 0, -1, c.muteB }, { "BChild", 3, 0 } }, {}, { { { 0.0f } } });
        ASSERT_TRUE(mixer.EnsureRuntime());
        const AudioMixerRuntime& runtime = *mixer.GetRuntime();
        for (uint32_t g = 0; g < 5; ++g)
        {
            AudioKit::ChannelGroup* expected = c.muted[g] ? runtime.muteGroup : runtime.groups[g];
            EXPECT_EQ(mixer.GetGroupChannelGroup(mixer.GroupGUID(g)), expected) << c.name << ", group " << g;
        }
        // GroupGUID stores the index plus 1 in the last byte, so this value matches no group and
        // the lookup gives null.
        AudioMixerGroupGUID unknown{};
        EXPECT_EQ(mixer.GetGroupChannelGroup(unknown), nullptr);
    }
}

// After an effect's type come its group, send target, mix-level parameter and dry-level effect,
// with -1 for none. Effects 1 and 2 thus send from group 3 into effect 0, at -80 dB and 0 dB. A
// send at level 0 would add nothing and is bypassed. The duck keeps running in the bypassing
// group, while the low-pass beside it does not.
TEST(AudioMixerRuntime, TheBypassRuleSparesTheDuckAndBypassesASendAtLevelZero)
{
    AudioWorld world;
    // Parameters: 0 volume, 1 a send level of -80 dB, 2 one of 0 dB, 3 the duck's threshold, 4 a
    // pitch, 5 a level of -6 dB.
    TestMixer mixer({ { "Master", -1, 0 }, { "Receiving", 0, 0, 4 }, { "Bypassing", 0, 0, -1, false, false, true }, { "Sending", 0, 0 } },
        {
            { kAudioMixerEffectReceive, 1 },
            { kAudioMixerEffectSend, 3, 0, 1 },
            { kAudioMixerEffectSend, 3, 0, 2 },
            { kAudioMixerEffectDuckVolume, 2, -1, -1, -1, false, { 3 } },
            { AudioKit::DSP_TYPE_LOWPASS, 2 },
            { AudioKit::DSP_TYPE_LOWPASS, 1, -1, 5, 1 },
        },
        { { { 0.0f, -80.0f, 0.0f, -30.0f, 0.5f, -6.0f } } });
    ASSERT_TRUE(mixer.EnsureRuntime());
    const AudioMixerRuntime& runtime = *mixer.GetRuntime();
    for (uint32_t e = 0; e < 6; ++e)
        ASSERT_NE(runtime.effects[e].dsp, nullptr) << "effect " << e;
    EXPECT_EQ(runtime.effects[1].buffer, runtime.effects[0].buffer) << "a send writes into its target's buffer";
    EXPECT_NE(runtime.effects[0].buffer, nullptr);
    EXPECT_FALSE(Bypassed(runtime.effects[0].dsp));
    EXPECT_TRUE(Bypassed(runtime.effects[1].dsp)) << "a send at level 0";
    EXPECT_FALSE(Bypassed(runtime.effects[2].dsp)) << "a send at 0 dB";
    EXPECT_FALSE(Bypassed(runtime.effects[3].dsp)) << "the duck, in a group that bypasses its effects";
    EXPECT_TRUE(Bypassed(runtime.effects[4].dsp)) << "a built-in unit in that group";
    EXPECT_FALSE(Bypassed(runtime.effects[5].dsp));
    EXPECT_EQ(runtime.effects[1].level, 0.0f);
    EXPECT_EQ(runtime.effects[2].level, 1.0f);

    // Wet and dry paths: level and 1 - level, the dry one scaled by a dry-level reference's level
    // (effect 5 refers to the silent send).
    struct Mixes
    {
        uint32_t effect;
        float wet;
        float dry;
    };
    // -6 dB is a gain of about 0.501, so effect 5 alone would have a dry level of about 0.499;
    // scaled by effect 1's level of 0, it becomes 0.
    const float minus6 = AudioMixerGain(-6.0f);
    const Mixes mixes[] = { { 1, 0.0f, 1.0f }, { 2, 1.0f, 0.0f }, { 5, minus6, 0.0f } };
    for (const Mixes& m : mixes)
    {
        float wet = -1.0f;
        float dry = -1.0f;
        ASSERT_NE(runtime.effects[m.effect].wet, nullptr);
        ASSERT_NE(runtime.effects[m.effect].dry, nullptr);
        runtime.effects[m.effect].wet->getMix(&wet);
        runtime.effects[m.effect].dry->getMix(&dry);
        EXPECT_FLOAT_EQ(wet, m.wet) << "effect " << m.effect;
        EXPECT_FLOAT_EQ(dry, m.dry) << "effect " << m.effect;
    }
    // Parameters reach their units; a group's pitch its channel group.
    void* userData = nullptr;
    // The unit's user data is its AudioEffectState, whose effectData is the duck's own state. The
    // duck was given one parameter index, 3, so the snapshot's -30 lands in its first parameter,
    // the threshold.
    ASSERT_EQ(runtime.effects[3].dsp->getUserData(&userData), AudioKit::OK);
    const DuckVolumeState* duck = static_cast<const DuckVolumeState*>(static_cast<AudioEffectState*>(userData)->visible.fields.effectData);
    EXPECT_EQ(duck->threshold, -30.0f);
    EXPECT_EQ(duck->ratio, 2.0f) << "the rest keep their defaults";
    float pitch = 0.0f;
    ASSERT_EQ(runtime.groups[1]->getPitch(&pitch), AudioKit::OK);
    EXPECT_EQ(pitch, 0.5f);
}

// The source's group reaches the master directly and, with the send on, again through the return.
// Both copies are the same block in phase, so amplitudes add and the RMS doubles; unrelated
// signals would give a factor of sqrt(2).
TEST(AudioMixerRuntime, AReturnGroupsReceiveCarriesEachBlocksSendOnceAndNeverTheirRunningSum)
{
    AudioWorld world;
    AudioSource& source = LoopingSource(world);
    source.Play(0.0);
    world.Frame();
    const double direct = RMS(Listen(world, 4));
    ASSERT_GT(direct, 0.1);

    // Groups: 0 master, 1 the source's with a send at parameter 1, 2 the return with its receive.
    for (const float sendLevel : { -80.0f, 0.0f })
    {
        TestMixer mixer({ { "Master", -1, 0 }, { "Source", 0, 0 }, { "Return", 0, 0 } },
            { { kAudioMixerEffectReceive, 2 }, { kAudioMixerEffectSend, 1, 0, 1 } },
            { { { 0.0f, sendLevel } } });
        source.SetOutputAudioMixerGroupInstanceID(mixer.GroupReference(1));
        source.Play(0.0);
        world.Frame();
        Listen(world, 2);
        // The send runs before the receive in each block, so the return adds the same block again:
        // twice the source with the send on, the source alone with it off. A receive that kept
        // adding up the sends would grow from one look to the next.
        const double expected = sendLevel == 0.0f ? 2.0 : 1.0;
        EXPECT_NEAR(RMS(Listen(world, 4)) / direct, expected, 0.02) << "send at " << sendLevel << " dB";
        Listen(world, 10);
        EXPECT_NEAR(RMS(Listen(world, 4)) / direct, expected, 0.02) << "send at " << sendLevel << " dB, later";
        // The source outlives this pass's mixer, so it is stopped and unrouted before the mixer is
        // destroyed at the end of the loop body.
        source.Stop(true);
        source.SetOutputAudioMixerGroupInstanceID(0);
    }
}

TEST(AudioMixerRuntime, PluginEffectsAreFoundByNameAndToldWhenTheirGroupIsMuted)
{
    AudioWorld world;
    // Static, because the lambdas below become plain function pointers, which cannot capture, and
    // still have to refer to the definition.
    static AudioEffectDefinition s_Gate;
    std::memset(&s_Gate, 0, sizeof(s_Gate));
    s_Gate.structSize = kAudioEffectDefinitionSize;
    s_Gate.paramStructSize = kAudioEffectParameterDefinitionSize;
    s_Gate.flags = kAudioEffectFlagSideChainTarget;
    std::strcpy(s_Gate.name, "Gate");
    AudioHostHooks hooks = GetAudioHostHooks();
    hooks.getNativePluginCount = []() { return int32_t(1); };
    hooks.getNativePluginEffectDefinitions = [](int32_t, AudioEffectDefinition*** definitions) {
        static AudioEffectDefinition* s_Offered[] = { &s_Gate };
        *definitions = s_Offered;
        return int32_t(1);
    };
    SetAudioHostHooks(hooks);

    // A type of kAudioMixerEffectFirstNameID + n picks entry n of the name table, counted from 0,
    // so both effects here are "Gate".
    TestMixer mixer({ { "Master", -1, 0 }, { "Muted", 0, 0, -1, true }, { "Open", 0, 0 } },
        { { kAudioMixerEffectFirstNameID + 1, 1 }, { kAudioMixerEffectFirstNameID + 1, 2 } }, { { { 0.0f } } });
    // The length of 11 counts both terminators (5 + 1 + 4 + 1); without it the string would end
    // after "Other". The names are set before EnsureRuntime, whose build looks them up.
    mixer.SetPluginNames(std::string("Other\0Gate\0", 11));
    ASSERT_TRUE(mixer.EnsureRuntime());
    const AudioMixerRuntime& runtime = *mixer.GetRuntime();
    for (uint32_t e = 0; e < 2; ++e)
    {
        ASSERT_NE(runtime.effects[e].dsp, nullptr) << "effect " << e;
        EXPECT_NE(runtime.effects[e].buffer, nullptr) << "a side-chained plugin gets a buffer of its own";
        void* userData = nullptr;
        ASSERT_EQ(runtime.effects[e].dsp->getUserData(&userData), AudioKit::OK);
        const uint32_t flags = static_cast<AudioEffectState*>(userData)->visible.fields.flags;
        EXPECT_EQ((flags & 0x4u) != 0, e == 0) << "effect " << e;
    }
    EXPECT_NE(runtime.effects[0].buffer, runtime.effects[1].buffer);
    hooks.getNativePluginCount = nullptr;
    hooks.getNativePluginEffectDefinitions = nullptr;
    SetAudioHostHooks(hooks);
}

TEST(AudioMixerRuntime, AResetTearsTheRuntimeDownAndTheNextFrameBuildsItAgain)
{
    AudioWorld world;
    TestMixer mixer({ { "Master", -1, 0 } }, { { kAudioMixerEffectEmbeddedFader, 0 } }, { { { -6.0f } } });
    ASSERT_TRUE(mixer.EnsureRuntime());
    // Once built, the mixer is registered with the manager, and after the reset a plain frame
    // rebuilds it without a call to EnsureRuntime. The fader gets its -6 dB back from the
    // snapshot, which the test mixer keeps across the reset.
    ASSERT_EQ(GetAudioManager().GetMixers().size(), 1u);
    GetAudioManager().ResetSoundSystem();
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
    world.Frame();
    ASSERT_NE(mixer.GetRuntime(), nullptr);
    EXPECT_EQ(mixer.m_Builds, 2);
    EXPECT_FLOAT_EQ(mixer.GetRuntime()->faders[0].targetGain, AudioMixerGain(-6.0f));
}

TEST(AudioMixerRuntime, AQuietMixerWithSuspendSuspendsAfterItsCountdownAndResumesWhenASourceStartsIntoIt)
{
    AudioWorld world;
    TestMixer mixer({ { "Master", -1, 0 } }, { { kAudioMixerEffectEmbeddedFader, 0 } }, { { { 0.0f } } });
    mixer.m_EnableSuspend = true;
    mixer.m_SuspendThreshold = -80.0f;
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    EXPECT_NE(runtime.meterDSPs[0], nullptr) << "the master meter measures what the countdown waits on";
    EXPECT_FALSE(runtime.IsSuspended()) << "not at its first update";
    const uint64_t start = world.System().GetMixedFrames();
    int frames = 0;
    // The cap of 200 frames turns a mixer that never suspends into a failed assertion instead of
    // an endless loop.
    while (!runtime.IsSuspended() && frames < 200)
    {
        world.Frame();
        ++frames;
    }
    ASSERT_TRUE(runtime.IsSuspended());
    // A second of quiet at the output rate, and at most one more frame to notice it.
    const uint64_t quiet = world.System().GetMixedFrames() - start;
    EXPECT_GE(quiet, static_cast<uint64_t>(world.SampleRate()));
    // At a rate of 48000 the upper bound is 48000 + 3200 + 2048 = 53248 mixed frames.
    EXPECT_LE(quiet, static_cast<uint64_t>(world.SampleRate()) + 2 * world.SampleRate() / 30 + 2048);

    AudioSource& source = LoopingSource(world);
    source.SetOutputAudioMixerGroupInstanceID(mixer.GroupReference(0));
    source.Play(0.0);
    // Checked before another frame is stepped, so Play itself has to do the waking, not the next
    // update.
    EXPECT_FALSE(runtime.IsSuspended()) << "a source starting into the mixer readies its chain";
    world.Frame();
    EXPECT_GT(RMS(Listen(world, 40)), 0.1);
    EXPECT_FALSE(runtime.IsSuspended()) << "a playing mixer stays awake";

    // Quiet again, it suspends again.
    source.Stop(true);
    for (frames = 0; !runtime.IsSuspended() && frames < 200; ++frames)
        world.Frame();
    EXPECT_TRUE(runtime.IsSuspended());
}

TEST(AudioMixerRuntime, OutputsIntoAnotherMixerAndReportsWhatCannotBeBuilt)
{
    AudioWorld world;
    TestMixer below({ { "Master", -1, 0 }, { "In", 0, 0 } }, {}, { { { 0.0f } } });
    TestMixer above({ { "Master", -1, 0 } }, { { 1500, 0 } }, { { { 0.0f } } });
    above.m_OutputGroup = below.GroupReference(1);
    // The capture is opened before the build, which logs both messages. An effect that cannot be
    // created does not make EnsureRuntime fail.
    LogCapture log;
    ASSERT_TRUE(above.EnsureRuntime());
    EXPECT_TRUE(log.Contains("Audio effect  could not be found. Check that the plugin providing it is registered with the player."));
    EXPECT_TRUE(log.Contains("AudioMixer: Instantiation of DSP effect of type 1500 failed."));
    AudioKit::ChannelGroup* parent = nullptr;
    ASSERT_EQ(above.GetRuntime()->groups[0]->getParentGroup(&parent), AudioKit::OK);
    EXPECT_EQ(parent, below.GetRuntime()->groups[1]) << "routing built the mixer it outputs into";

    // The mixer has two groups, so reference 7 still resolves to the mixer but yields a GUID that
    // matches none of its groups. The master is then routed to the manager's FX group.
    above.m_OutputGroup = below.GroupReference(7);
    above.RouteOutput();
    EXPECT_TRUE(log.Contains("Invalid AudioMixerGroup output for mixer: TestMixer, routing directly to device output."));
    ASSERT_EQ(above.GetRuntime()->groups[0]->getParentGroup(&parent), AudioKit::OK);
    EXPECT_EQ(parent, GetAudioManager().GetChannelGroup_FX_UseVolume());
}

TEST(AudioMixerRuntime, AnExposedOverrideWinsOverTheSnapshotUntilCleared)
{
    AudioWorld world;
    TestMixer mixer({ { "Master", -1, 0 } }, { { kAudioMixerEffectEmbeddedFader, 0 } }, { { { -6.0f } } }, { 0 });
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    EXPECT_FLOAT_EQ(runtime.faders[0].targetGain, AudioMixerGain(-6.0f));
    runtime.SetExposedOverride(0, -20.0f);
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(runtime.faders[0].targetGain, AudioMixerGain(-20.0f));
    // Negative infinity clears the override, and the snapshot's -6 dB applies again. An update of
    // 0 seconds is enough for either change to reach the fader.
    runtime.SetExposedOverride(0, -std::numeric_limits<float>::infinity());
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(runtime.faders[0].targetGain, AudioMixerGain(-6.0f));
}

// A plain copy is right only when the current gain has arrived at 1 too. In the first case the
// step is (1 - 0.5) / 4 = 0.125: samples start at the old gain and end one step short, at 0.875,
// and the next block starts at 1. Looking at the target alone would make the gain jump.
TEST(AudioMixerEffects, TheFaderRampsToItsTargetEvenWhenTheTargetIsOne)
{
    struct Case
    {
        float current;
        float target;
        float samples[4];
        float after;
    };
    const Case cases[] = {
        // The block ramps from the current gain, one step per frame, and ends at the target.
        { 0.5f, 1.0f, { 0.5f, 0.625f, 0.75f, 0.875f }, 1.0f },
        { 1.0f, 0.5f, { 1.0f, 0.875f, 0.75f, 0.625f }, 0.5f },
        // Arrived at 1: the block is copied.
        { 1.0f, 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f }, 1.0f },
    };
    for (const Case& c : cases)
    {
        AudioMixerFaderData fader{};
        fader.flags = kAudioMixerFaderApplyGain;
        fader.currentGain = c.current;
        fader.targetGain = c.target;
        EffectState state(&fader, nullptr);
        float in[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        float out[4] = {};
        ASSERT_EQ(EmbeddedFaderProcess(&state.state, in, out, 4, 1, 1), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(out[i], c.samples[i]) << c.current << " to " << c.target << ", sample " << i;
        EXPECT_FLOAT_EQ(fader.currentGain, c.after);
    }
}

TEST(AudioMixerEffects, TheMeterTakesItsCoefficientsFromTheRateAndMeasuresPeaksAndLevels)
{
    AudioMixerFaderData meter{};
    // The expected values are times at 48000 frames per second: a hold of 2 s, a peak falling to a
    // tenth in 1.7 s, a held peak falling by 10^0.5 in 1 s, and a level closing 99 percent of a
    // gap in 0.3 s.
    InitAudioMixerFader(meter, 48000);
    EXPECT_EQ(meter.holdLength, 96000);
    EXPECT_NEAR(meter.peakDecay, std::pow(0.1, 1.0 / (1.7 * 48000.0)), 1e-5);
    EXPECT_NEAR(meter.holdDecay, std::pow(10.0, -0.5 / 48000.0), 1e-5);
    EXPECT_NEAR(meter.levelCoefficient, 1.0 - std::pow(0.01, 1.0 / (0.3 * 48000.0)), 2e-5);

    meter.flags = kAudioMixerFaderMetering | kAudioMixerFaderSuspendMonitor;
    meter.suspendCountdown = 100;
    EffectState state(&meter, nullptr);
    std::vector<float> in(2 * 64);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (i % 2 == 0) ? 0.5f : -0.25f;
    std::vector<float> out(in.size());
    ASSERT_EQ(EmbeddedFaderProcess(&state.state, in.data(), out.data(), 64, 2, 2), 0);
    EXPECT_EQ(out, in) << "a meter does not touch the signal";
    EXPECT_FLOAT_EQ(meter.channels[0].peak, 0.5f);
    EXPECT_FLOAT_EQ(meter.channels[1].peak, 0.25f);
    EXPECT_FLOAT_EQ(meter.summaryPeak, 0.5f);
    EXPECT_FLOAT_EQ(meter.summaryPeakHold, 0.5f);
    // These 64 frames cover about 2 percent of the way to the steady level, so it is checked
    // against bounds.
    EXPECT_GT(meter.summaryRMS, 0.0f);
    EXPECT_LT(meter.summaryRMS, 0.25f) << "64 samples of a 0.3 s smoothing have not arrived";
    EXPECT_GT(meter.masterLevel, 0.0f);
    // The countdown runs in frames, not samples: 100 - 64 = 36. The second block would reach -28
    // and is held at 0.
    EXPECT_EQ(meter.suspendCountdown, 36);
    ASSERT_EQ(EmbeddedFaderProcess(&state.state, in.data(), out.data(), 64, 2, 2), 0);
    EXPECT_EQ(meter.suspendCountdown, 0) << "counted down, never below 0";
}

// q is the side chain's power over the threshold's: 0.5 against -20 dB gives 0.25 / 0.01 = 25, and
// ratio 2 makes the gain 25^-0.25, about 0.447 or -7 dB. In the knee case the level sits exactly
// at the threshold and already loses (1 - 1/4) * 100 / (4 * 10) = 1.875 dB.
TEST(AudioMixerEffects, DuckVolumeDucksAToneAgainstItsSideChainByTheGainLaw)
{
    struct Case
    {
        const char* name;
        float threshold, ratio, knee, makeUp;
        float sidechain;
        float gain;
    };
    const Case cases[] = {
        { "below the threshold, knee 0", -20.0f, 2.0f, 0.0f, 0.0f, 0.05f, 1.0f },
        { "above it, knee 0: q^((1/ratio - 1)/2)", -20.0f, 2.0f, 0.0f, 0.0f, 0.5f, std::pow(25.0f, -0.25f) },
        { "ratio 1 gives the make-up gain only", -20.0f, 1.0f, 0.0f, 6.0f, 0.5f, std::pow(10.0f, 0.3f) },
        { "inside the knee", -20.0f, 4.0f, 10.0f, 0.0f, 0.1f, std::pow(10.0f, 0.0125f * (0.25f - 1.0f) * 100.0f / 10.0f) },
    };
    for (const Case& c : cases)
    {
        EffectState state(nullptr, nullptr);
        ASSERT_EQ(DuckVolumeCreate(&state.state), 0);
        // With zeros at indices 2 and 3 the full gain is expected from the first sample on. The
        // final 1 takes the level entirely from the side chain, so the tone does not influence its
        // own gain.
        const float values[kDuckVolumeParameterCount] = { c.threshold, c.ratio, 0.0f, 0.0f, c.makeUp, c.knee, 1.0f };
        for (int32_t i = 0; i < static_cast<int32_t>(kDuckVolumeParameterCount); ++i)
            DuckVolumeSetParameter(&state.state, i, values[i]);
        // Index 7 is one past the last parameter. The call has to leave the seven values alone for
        // the checks below to hold.
        DuckVolumeSetParameter(&state.state, 7, 99.0f);
        std::vector<float> sidechain(256, c.sidechain);
        state.state.visible.fields.sideChainBuffer = sidechain.data();
        std::vector<float> tone(256);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        std::vector<float> out(tone.size());
        ASSERT_EQ(DuckVolumeProcess(&state.state, tone.data(), out.data(), 128, 2, 2), 0);
        for (size_t i = 0; i < tone.size(); ++i)
            ASSERT_NEAR(out[i], tone[i] * c.gain, 1e-5f + 1e-4f * std::fabs(tone[i])) << c.name << ", sample " << i;
        float metering[2] = {};
        ASSERT_EQ(DuckVolumeGetMetering(&state.state, metering), 0);
        EXPECT_NEAR(metering[1], 20.0f * std::log10(c.gain), 1e-3f) << c.name;
        EXPECT_NEAR(metering[0], 10.0f * std::log10(c.sidechain * c.sidechain), 1e-3f) << c.name;
        DuckVolumeRelease(&state.state);
    }
    const AudioEffectParameterDefinition* parameters = GetDuckVolumeParameters();
    EXPECT_STREQ(parameters[0].name, "Threshold");
    EXPECT_STREQ(parameters[4].name, "Make-up Gain");
    EXPECT_STREQ(parameters[6].description, "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.");
    EXPECT_EQ(parameters[6].displayScale, 100.0f);
    EXPECT_EQ(parameters[2].displayExponent, 3.0f);
}

TEST(AudioMixerEffects, ASendRampsIntoTheReceiveWhichHoldsOneBlockOfSendsNotTheirSum)
{
    std::vector<float> buffer(4, 0.0f);
    AudioMixerEffectRuntime sendRecord{};
    // The zeroed record starts the send at a current level of 0. The ramp steps by 1 / 4 per
    // interleaved sample, not per frame, so the two channels of one frame get different levels.
    sendRecord.level = 1.0f;
    EffectState send(&sendRecord, buffer.data());
    EffectState receive(nullptr, buffer.data());
    float ones[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float out[4] = {};
    // Two frames of stereo: the level goes from 0 to 1 across the block's four samples.
    ASSERT_EQ(SendProcess(&send.state, ones, out, 2, 2, 2), 0);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(ones, ones + 4)) << "the send passes its input on";
    EXPECT_EQ(buffer, (std::vector<float>{ 0.0f, 0.25f, 0.5f, 0.75f }));
    EXPECT_FLOAT_EQ(sendRecord.currentSendLevel, 1.0f);

    float silence[4] = {};
    ASSERT_EQ(ReceiveProcess(&receive.state, silence, out, 2, 2, 2), 0);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{ 0.0f, 0.25f, 0.5f, 0.75f }));
    // The level has arrived, so this block sends 1 throughout. Had the first block stayed in the
    // shared buffer and been added to, the next receive would give 2, 2.25, 2.5, 2.75.
    ASSERT_EQ(SendProcess(&send.state, ones, out, 2, 2, 2), 0);
    ASSERT_EQ(ReceiveProcess(&receive.state, ones, out, 2, 2, 2), 0);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{ 2.0f, 2.0f, 2.0f, 2.0f })) << "input plus this block's send only";
    ASSERT_EQ(ReceiveProcess(&receive.state, silence, out, 2, 2, 2), 0);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 0.0f)) << "nothing sent, nothing received";
}
