// A script behaviour's audio filter: a kit unit whose read callback hands each block to the
// behaviour's "OnAudioFilterRead" on the mixer thread and takes the script's samples back.
#pragma once

#include <atomic>

#include "Platform/AudioKit/AudioKit.h"

class AudioListener;
class AudioSource;
class TarmicBehaviour;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(TarmicBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Creates the unit (bypassed) while audio runs and none exists.
    void Init();
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetDSPIfCreated() const { return m_DSP; }
    // Stops the source that plays this filter, then releases the unit. Waits for a read callback
    // that is running; callbacks after it find no filter.
    void Cleanup();

    static AudioKit::RESULT ReadCallback(AudioKit::DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int outChannels);

    TarmicBehaviour* GetOwner() const { return m_Owner; }
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_acquire); }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }

    // Kept by the audio manager across a reset of the kit.
    bool m_SavedBypassState;

private:
    AudioKit::DSP* m_DSP;
    TarmicBehaviour* m_Owner;
    std::atomic<bool> m_InCallback;
    AudioSource* m_PlayingSource;
    AudioListener* m_Listener;
};
