// The sound layer between clips and the kit: opens sounds for streamed resources, wraps sounds made
// elsewhere, advances non-blocking loads once per frame, starts channels that waited for their sound,
// and destroys disposed instances. The audio manager owns the one manager.
#pragma once

#include <cstdint>

#include "Runtime/Audio/Sound/SoundChannel.h"
#include "Runtime/Audio/Sound/SoundHandle.h"

class SampleClip;

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Empty on failure. clipInstanceID names the clip for messages (0 for none).
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t flags, int32_t clipInstanceID, bool forceNew);
    AudioKit::RESULT createSound(const char* name, uint32_t mode, AudioKit::CREATESOUNDEXINFO* exinfo, SoundHandle& handle, uint32_t flags, int32_t clipInstanceID);
    SoundHandle GetHandleFromFMODSound(AudioKit::Sound* sound, uint32_t flags, int32_t clipInstanceID);
    bool AwaitLoading(SoundHandle::Instance* instance);
    void DisposeSound(SoundHandle::Instance* instance);
    void DynamicUnload(SoundHandle::Instance* instance);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();

    // Clips whose audio data was loaded on request.
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);

    SoundList<SoundChannelInstance> m_Channels;
    SoundList<SoundHandle::Instance> m_LoadingSounds;
    SoundList<SoundHandle::Instance> m_LoadedSounds;
    SoundList<SoundHandle::Instance> m_DisposedSounds;
    SoundList<SampleClip> m_ModifiedClips;

private:
    // Starts the channels waiting on a loaded instance; true when a start was tried.
    bool StartPendingChannels(SoundHandle::Instance& instance);
    void DestroyInstance(SoundHandle::Instance* instance);
};

// The audio manager's sound manager; null without audio or off the main thread.
SoundManager* GetSoundManager();
