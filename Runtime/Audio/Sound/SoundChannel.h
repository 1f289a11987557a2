// One voice of a sound: the engine's side of a kit channel. It keeps the last value of every channel
// parameter so callers can set them before the kit channel exists, forwards them once it is attached,
// mixes the owner's volume and pitch, and destroys itself when the kit reports the channel's end.
// The rest of the engine holds weak SoundChannel handles, empty once the instance is gone.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Sound/SoundCommon.h"
#include "Runtime/Audio/Sound/SoundHandle.h"

class SoundChannel;

// Told when a channel it owns ends (an audio source).
class SoundChannelOwner
{
public:
    virtual void OnChannelEnded(const SoundChannel& channel) = 0;

protected:
    ~SoundChannelOwner() = default;
};

class SoundChannelInstance
{
public:
    // The kit's delay types index the delay entries.
    static constexpr int kDelayTypeCount = 2;

    struct ParameterBuffer
    {
        AudioKit::VECTOR pos{};
        AudioKit::VECTOR vel{};
        float dopplerlevel = 0;
        float minDist = 0, maxDist = 0;
        float panlevel = 0;
        float spread = 0;
        AudioKit::ChannelGroup* group = nullptr;
        uint32_t delayhi[kDelayTypeCount] = {};
        uint32_t delaylo[kDelayTypeCount] = {};
        float pan = 0;
        uint32_t position_pcm = 0;
        int priority = 0;
        AudioKit::REVERB_CHANNELPROPERTIES reverbproperties{};
        bool mute = false;
        bool loop = false;

        bool positionPending : 1 = false;
        bool velocityPending : 1 = false;
        bool dopplerPending : 1 = false;
        bool distancesPending : 1 = false;
        bool panLevelPending : 1 = false;
        bool spreadPending : 1 = false;
        bool groupPending : 1 = false;
        bool delayPending[kDelayTypeCount] = {};
        bool panPending : 1 = false;
        bool pcmPending : 1 = false;
        bool priorityPending : 1 = false;
        bool reverbPending : 1 = false;
        bool mutePending : 1 = false;
        bool loopPending : 1 = false;
        bool anyPending : 1 = false;

        void Apply(AudioKit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    AudioKit::RESULT set3DAttributes(const AudioKit::VECTOR* pos, const AudioKit::VECTOR* vel);
    AudioKit::RESULT set3DDopplerLevel(float dopplerlevel);
    AudioKit::RESULT set3DMinMaxDistance(float minDist, float maxDist);
    AudioKit::RESULT set3DPanLevel(float panlevel);
    AudioKit::RESULT set3DSpread(float spread);
    AudioKit::RESULT setChannelGroup(AudioKit::ChannelGroup* group);
    AudioKit::RESULT setDelay(AudioKit::DELAYTYPE delaytype, uint32_t delayhi, uint32_t delaylo);
    AudioKit::RESULT setMute(bool mute);
    AudioKit::RESULT setPan(float pan);
    AudioKit::RESULT setPriority(int priority);
    AudioKit::RESULT setReverbProperties(const AudioKit::REVERB_CHANNELPROPERTIES* reverbproperties);
    AudioKit::RESULT SetLoop(bool loop);
    AudioKit::RESULT SetPositionPCM(uint32_t samples);

    AudioKit::RESULT getDelay(AudioKit::DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    AudioKit::RESULT isPlaying(bool* playing);
    AudioKit::RESULT getReverbProperties(AudioKit::REVERB_CHANNELPROPERTIES* props);

    void SetFMODChannel(AudioKit::Channel* channel);
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();

    static AudioKit::RESULT FMODChannelCallback(AudioKit::Channel* channel, AudioKit::CHANNEL_CALLBACKTYPE type, void* data1, void* data2);

    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    AudioKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    // The kit voice ended (on the mixer, or it was stopped) and the instance let go of its kit
    // channel; the instance itself goes with the end notice at the kit's next update.
    bool HasVoiceEnded() const { return m_VoiceEnded; }
    const SoundHandle& GetSoundHandle() const { return m_SoundHandle; }
    SoundWeakRecord<SoundChannelInstance>* GetWeakRecord() const { return m_WeakData; }

    SoundListNode<SoundChannelInstance> m_InstanceNode;
    SoundListNode<SoundChannelInstance> m_PendingNode;
    SoundListNode<SoundChannelInstance> m_ManagerNode;
    float m_Volume = 1.0f;
    float m_VolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    bool m_Stopped = false;
    SoundChannelOwner* m_AudioSource = nullptr;
    bool m_UseVolumeScale = false;

private:
    AudioKit::Channel* LiveChannel();
    AudioKit::RESULT ForwardToVoice(AudioKit::RESULT result, int line, const char* text);
    void ForgetVoice();

    ParameterBuffer m_Buffer;
    SoundUserData m_UserData;
    AudioKit::Channel* m_FMODChannel = nullptr;
    bool m_VoiceEnded = false;
    SoundHandle m_SoundHandle;
    SoundWeakRecord<SoundChannelInstance>* m_WeakData;
};

// A weak handle to a channel instance.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    // The instance, or null for an empty handle, a destroyed instance or a call off the main thread.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return operator->(); }
    bool IsValid() const { return Get() != nullptr; }
    bool operator==(const SoundChannel& other) const { return m_Record == other.m_Record; }

    static SoundChannel Create(const SoundHandle& handle, bool paused);

private:
    SoundWeakRecord<SoundChannelInstance>* m_Record = nullptr;
};
