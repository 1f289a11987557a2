// The owner of a mixer runtime: it supplies the constant, the start snapshot, the allocator and the
// output group, and builds, updates, routes and tears the runtime down. No mixer class is
// registered, so owners come from code (tests) rather than from files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Mixer/AudioMixerConstant.h"

struct AudioMixerRuntime;
class AudioMixer;

// Where a mixer group reference points: the mixer and the group's GUID.
struct AudioMixerGroupTarget
{
    AudioMixer* mixer = nullptr;
    AudioMixerGroupGUID guid{};
};

// Mixer group references are instance IDs of a class this system does not register, so they
// resolve only through a resolver an owner installs; without one nothing resolves.
typedef bool (*AudioMixerGroupResolver)(int32_t groupInstanceID, AudioMixerGroupTarget& target);
void SetAudioMixerGroupResolver(AudioMixerGroupResolver resolver);
bool ResolveAudioMixerGroup(int32_t groupInstanceID, AudioMixerGroupTarget& target);

class AudioMixer
{
public:
    AudioMixer();
    // Cleans up and leaves the audio manager's list.
    virtual ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    virtual const char* GetName() const = 0;
    virtual int32_t GetStartSnapshotIndex() const { return 0; }
    // After the runtime is built.
    virtual void OnRuntimeBuilt() {}
    // The constant, loaded on demand; null when there is none.
    virtual const AudioMixerConstant* LoadConstant() = 0;
    virtual void* Allocate(size_t size, size_t alignment);
    virtual void Free(void* memory);

    bool EnsureRuntime();
    void Cleanup();
    void Update(float delta);
    void RouteOutput();
    AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerGroupGUID& guid);
    void EnsureChainReady();
    void ApplyMuteSolo();
    void ApplyBypass();
    void RerouteAll();

    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    // The power ratio the quiet check compares the master level with; 0 without suspend.
    float GetSuspendThresholdRatio() const;

    // The output group reference (instance ID), the suspend threshold in decibels and its switch.
    int32_t m_OutputGroup = 0;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = false;

protected:
    const AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime* m_Runtime = nullptr;
};
