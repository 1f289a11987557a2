// The read-only description of one mixer that its runtime is built from: groups, effects,
// snapshots and parameters. Arrays sit anywhere and are reached by offsets from their own field, so
// one block of memory (or a builder's separate arrays) can hold the whole description.
#pragma once

#include <cstddef>
#include <cstdint>

// A pointer kept as the distance from its own address; 0 is null. The distance is pointer-sized,
// so arrays need not share one block.
template<class T>
struct AudioMixerOffsetPtr
{
    intptr_t offset = 0;

    T* Get() const { return offset != 0 ? reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + offset) : nullptr; }
    void Set(T* target) { offset = target != nullptr ? reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this) : 0; }
    T& operator[](size_t index) const { return Get()[index]; }
};

struct AudioMixerGroupGUID
{
    uint8_t bytes[16];
};

struct AudioMixerGroupConstant
{
    int32_t parentIndex;       // -1 for the master group (group 0)
    int32_t volumeIndex;       // parameter in decibels
    int32_t pitchIndex;        // parameter, raw pitch factor
    uint8_t mute;
    uint8_t solo;
    uint8_t bypassEffects;
    uint8_t spare;
};
static_assert(sizeof(AudioMixerGroupConstant) == 16, "16-byte group records");

enum AudioMixerEffectType : int32_t
{
    kAudioMixerEffectDuckVolume = -5,
    kAudioMixerEffectReceive = -4,
    kAudioMixerEffectSend = -3,
    kAudioMixerEffectEmbeddedFader = -2,
    // 1..999: a built-in unit of that type; 0 or from 1000 on: a plugin effect found by name.
    kAudioMixerEffectFirstNameID = 1000,
};

struct AudioMixerEffectConstant
{
    int32_t type;
    int32_t groupIndex;
    int32_t sendTargetEffectIndex;   // -1 none
    int32_t mixLevelIndex;           // parameter in decibels, -1 none
    int32_t dryLevelEffectIndex;     // -1 none
    uint8_t bypass;
    int32_t parameterCount;
    AudioMixerOffsetPtr<int32_t> parameterIndices;
};

struct AudioMixerSnapshotConstant
{
    AudioMixerOffsetPtr<float> values;   // one per parameter
    int32_t transitionType;              // the default for every parameter
    int32_t overrideCount;
    AudioMixerOffsetPtr<int32_t> overrideTypes;
    AudioMixerOffsetPtr<int32_t> overrideParameters;
};

struct AudioMixerConstant
{
    uint32_t groupCount;
    AudioMixerOffsetPtr<char> groupNames;   // NUL-terminated, one after the other, in group order
    AudioMixerOffsetPtr<AudioMixerGroupConstant> groups;
    AudioMixerOffsetPtr<AudioMixerGroupGUID> groupGUIDs;
    uint32_t effectCount;
    AudioMixerOffsetPtr<AudioMixerEffectConstant> effects;
    uint32_t snapshotCount;
    AudioMixerOffsetPtr<AudioMixerSnapshotConstant> snapshots;
    uint32_t parameterCount;
    uint32_t exposedCount;
    AudioMixerOffsetPtr<int32_t> exposedParameters;   // the parameter each exposed one overrides
    uint32_t bufferCount;                              // effects with a send/receive buffer of their own
    AudioMixerOffsetPtr<char> nameTable;               // plugin names, NUL-terminated one after another
};

// The i-th of a run of NUL-terminated strings; null past the end of count strings.
const char* AudioMixerStringAt(const char* strings, uint32_t count, uint32_t index);
