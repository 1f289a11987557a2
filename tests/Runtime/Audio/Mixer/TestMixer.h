// A test-only mixer owner: a constant built in the test from plain lists of groups, effects and
// snapshots, and the resolver that lets a group reference (a made-up instance ID) reach it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"

// Turns short lists written in a test into the constant an audio mixer runtime loads. The three
// structs are plain records that refer to one another by int32_t index, and their optional indices
// default to -1. TestMixer keeps its own copies of the lists in vectors, next to the record
// vectors and m_Built, which LoadConstant hands out. GroupReference and GroupGUID give a test the
// keys that name one group of this mixer, and OnRuntimeBuilt only counts.
struct TestMixerGroup
{
    TestMixerGroup(std::string name_, int32_t parent_, int32_t volume, int32_t pitch = -1, bool mute_ = false, bool solo_ = false, bool bypass = false)
        : name(std::move(name_)), parent(parent_), volumeParameter(volume), pitchParameter(pitch), mute(mute_), solo(solo_), bypassEffects(bypass)
    {
    }
    std::string name;
    int32_t parent;
    int32_t volumeParameter;
    int32_t pitchParameter;
    bool mute;
    bool solo;
    bool bypassEffects;
};

struct TestMixerEffect
{
    // Five int32_t arguments stand side by side, so two swapped ones still compile; the order is
    // type, group, send target, mix level, dry level. The dry level argument lands in
    // dryLevelEffect.
    TestMixerEffect(int32_t type_, int32_t group_, int32_t sendTarget_ = -1, int32_t mixLevel = -1, int32_t dryLevel = -1, bool bypass_ = false, std::vector<int32_t> parameters_ = {})
        : type(type_), group(group_), sendTarget(sendTarget_), mixLevelParameter(mixLevel), dryLevelEffect(dryLevel), bypass(bypass_), parameters(std::move(parameters_))
    {
    }
    int32_t type;
    int32_t group;
    int32_t sendTarget;
    int32_t mixLevelParameter;
    int32_t dryLevelEffect;
    bool bypass;
    std::vector<int32_t> parameters;
};

struct TestMixerSnapshot
{
    // With only values given, a snapshot is a linear transition without overrides.
    TestMixerSnapshot(std::vector<float> values_, int32_t type = kAudioMixerTransitionLinear, std::vector<int32_t> overrideTypes_ = {}, std::vector<int32_t> overrideParameters_ = {})
        : values(std::move(values_)), transitionType(type), overrideTypes(std::move(overrideTypes_)), overrideParameters(std::move(overrideParameters_))
    {
    }
    std::vector<float> values;
    int32_t transitionType;
    std::vector<int32_t> overrideTypes;
    std::vector<int32_t> overrideParameters;
};

class TestMixer final : public AudioMixer
{
public:
    TestMixer(std::vector<TestMixerGroup> groups, std::vector<TestMixerEffect> effects, std::vector<TestMixerSnapshot> snapshots, std::vector<int32_t> exposed = {});
    ~TestMixer() override;

    const char* GetName() const override { return "TestMixer"; }
    // Each call returns the address of the same member, so the pointer lasts only as long as this
    // mixer and must not be freed by the caller.
    const AudioMixerConstant* LoadConstant() override { return &m_Built; }
    void OnRuntimeBuilt() override { ++m_Builds; }

    // Plugin effect names, NUL-separated: effect type 1000 + i names the i-th.
    void SetPluginNames(std::string names);
    // The made-up instance ID a source's output reference takes to play into group g.
    int32_t GroupReference(uint32_t group) const;
    AudioMixerGroupGUID GroupGUID(uint32_t group) const;
    // Public so that a test can compare it before and after a step and see whether a runtime was
    // built in between.
    int m_Builds = 0;

private:
    std::vector<TestMixerGroup> m_Groups;
    std::vector<TestMixerEffect> m_Effects;
    std::vector<TestMixerSnapshot> m_Snapshots;
    std::vector<int32_t> m_Exposed;
    std::string m_Names;
    std::string m_PluginNames;
    std::vector<AudioMixerGroupConstant> m_GroupRecords;
    std::vector<AudioMixerGroupGUID> m_GUIDs;
    std::vector<AudioMixerEffectConstant> m_EffectRecords;
    std::vector<AudioMixerSnapshotConstant> m_SnapshotRecords;
    // The braces zero it first, so a field the constructor does not set reads as zero or null.
    AudioMixerConstant m_Built{};
    int32_t m_Serial;
};
