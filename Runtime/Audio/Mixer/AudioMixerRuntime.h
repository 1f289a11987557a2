// A mixer's running form: one channel group per mixing group with its effect units, fader and meter
// records, send/receive buffers, and the parameter values that snapshots and overrides drive.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Mixer/AudioMixerConstant.h"
#include "Runtime/Audio/Mixer/AudioMixerEffects.h"

class AudioMixer;

enum AudioMixerTransitionType : int32_t
{
    kAudioMixerTransitionLinear = 0,
    kAudioMixerTransitionSmooth = 1,
    kAudioMixerTransitionSquared = 2,
    kAudioMixerTransitionSquareRoot = 3,
    kAudioMixerTransitionJumpAtStart = 4,
    kAudioMixerTransitionJumpAtEnd = 5,
};

// The value at progress t of a transition of that type from a to b.
float AudioMixerInterpolate(int32_t type, float a, float b, float t);

struct AudioMixerRuntime
{
    // Builds the units and groups of the constant on the system with the owner's allocator, then
    // runs one update. Null when the system or the constant is missing.
    static AudioMixerRuntime* Create(const AudioMixerConstant& constant, AudioKit::System* system, AudioMixer& owner, int32_t startSnapshot, bool enableSuspend);
    static void Update(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, float delta, AudioKit::System* system, float threshold);
    static void Destroy(const AudioMixerConstant& constant, AudioMixerRuntime* runtime, AudioKit::System* system, AudioMixer& owner);

    // Suspended: the master group's head is inactive and pulls nothing.
    void SetSuspended(bool suspend);
    bool IsSuspended() const;
    void SetGroupMute(int32_t group, bool mute);
    // Effects are bypassed by the rule of the update, from their stored levels.
    void UpdateBypass(const AudioMixerConstant& constant);
    // A transition from the current values to a snapshot over the given seconds (0: at once).
    void StartTransition(const AudioMixerConstant& constant, int32_t snapshot, float seconds);
    // Exposed parameter i takes the value; negative infinity lets the snapshot decide again.
    void SetExposedOverride(uint32_t exposed, float value);

    uint32_t groupCount;
    uint32_t effectCount;
    uint32_t parameterCount;
    AudioKit::ChannelGroup** groups;
    AudioMixerFaderData* faders;
    AudioMixerFaderData* meters;
    // The meter's "VUFader" unit per group; null when the meter is off.
    AudioKit::DSP** meterDSPs;
    AudioMixerEffectRuntime* effects;
    float* scratch;
    float* startValues;
    float* currentValues;
    float* previousValues;
    float* exposedOverrides;
    // Interpolation mode's far end: the current values move from the start values towards these.
    float* targetValues;
    uint8_t* changed;
    int32_t snapshot;
    float transitionProgress;
    float transitionTime;
    bool interpolationMode;
    uint8_t* groupMute;
    AudioKit::ChannelGroup* muteGroup;
};
