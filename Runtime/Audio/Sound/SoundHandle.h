// Opened sounds: an instance is one kit sound with its load state and the channels playing it; a
// SoundHandle is a counted handle to one. An instance whose last handle goes after its load has
// ended is disposed by the sound manager.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Sound/SoundCommon.h"
#include "Runtime/Serialize/StreamedResource.h"

class SoundChannel;
class SoundChannelInstance;

enum SoundFlags : uint32_t
{
    kSoundFlagShareable = 1,
    // Plays on one channel at a time: each further simultaneous channel gets a sibling instance.
    kSoundFlagInstancePerChannel = 2,
};

class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        kLoadStateLoadingFSB = 1,
        kLoadStateLoadingSubSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    class Instance
    {
    public:
        Instance();
        virtual ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        SoundChannel CreateChannel(SoundHandle& handle, bool paused);
        void UpdateLoadState();
        void Dispose();
        void ReleaseIfNotReferenced();
        // The instance ID of the clip the sound belongs to, the messages' context; 0 for none.
        int32_t GetClipInstanceID() const { return m_ClipInstanceID; }
        int32_t GetRefCount() const { return m_WeakData != nullptr ? m_WeakData->refCount.load() : 0; }

        // Starts a channel on the loaded sound: true when it started or stays pending (deferred).
        bool StartPendingChannel(SoundChannelInstance& channel);

        SoundListNode<Instance> m_Node;
        SoundUserData m_UserData;
        int m_SubSoundIndex = -1;
        SoundList<SoundChannelInstance> m_Channels;
        AudioKit::Sound* m_FSB = nullptr;
        AudioKit::Sound* m_Sound = nullptr;
        LoadState m_LoadState = kLoadStateNone;
        uint32_t m_Mode = 0;
        int32_t m_ClipInstanceID = 0;
        uint32_t m_Flags = 0;
        StreamedResource m_Resource;
        SoundList<SoundChannelInstance> m_PendingChannels;
        Instance* m_NextSibling;
        Instance* m_PrevSibling;
        bool m_Disposed = false;
        SoundWeakRecord<Instance>* m_WeakData;

        void LeaveSiblingRing();
        void EmptyWeakRecord();
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void Release() { *this = SoundHandle(); }
    SoundChannel CreateChannel(bool paused);
    // The instance, or null when empty, disposed or called off the main thread.
    Instance* operator->() const;
    Instance* Get() const { return operator->(); }
    bool IsValid() const { return Get() != nullptr; }
    bool operator==(const SoundHandle& other) const { return m_Record == other.m_Record; }

    LoadState GetLoadState() const;
    float GetLengthMS() const;

private:
    SoundWeakRecord<Instance>* m_Record = nullptr;
};

void ReleaseSoundWeakRecord(SoundWeakRecord<SoundHandle::Instance>* record);
