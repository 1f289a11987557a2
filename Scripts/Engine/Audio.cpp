// The audio classes' script members: plain wrappers of their internal calls, and the handler
// entries the engine calls.
#include "Scripts/Engine/Audio.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
    {
        // The slot is read once into a local, so the null test and the call use the same handler
        // even if the slot is reassigned in between. Without a handler the notification is
        // dropped.
        if (AudioConfigurationHandler* handler = OnAudioConfigurationChanged)
            handler->Invoke(deviceWasChanged);
    }

    float AudioClip::get_length() { return CallInternal<InternalCalls::AudioClip_get_length>(this); }

    // The handler delivers its samples by writing into the array it is given, as nothing is
    // returned. Without a handler the array goes back to the engine just as it came.
    void AudioClip::InvokePCMReaderCallback_Internal(Tarmic::Array<float>* data)
    {
        if (AudioPcmReaderHandler* handler = m_PCMReaderCallback)
            handler->Invoke(data);
    }

    // Tells the script where the next samples are to be read from. It is independent of the reader
    // slot: either handler may be set without the other.
    void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
    {
        if (AudioPcmSetPositionHandler* handler = m_PCMSetPositionCallback)
            handler->Invoke(position);
    }

    // The source's properties have no copy on the script side. Each read asks the engine and each
    // write goes straight to it, without range checks here.
    float AudioSource::get_volume() { return CallInternal<InternalCalls::AudioSource_get_volume>(this); }
    void AudioSource::set_volume(float value) { CallInternal<InternalCalls::AudioSource_set_volume>(this, value); }
    float AudioSource::get_pitch() { return CallInternal<InternalCalls::AudioSource_get_pitch>(this); }
    void AudioSource::set_pitch(float value) { CallInternal<InternalCalls::AudioSource_set_pitch>(this, value); }
    AudioClip* AudioSource::get_clip() { return CallInternal<InternalCalls::AudioSource_get_clip>(this); }
    void AudioSource::set_clip(AudioClip* value) { CallInternal<InternalCalls::AudioSource_set_clip>(this, value); }
    // Play() arrives here with a delay of 0. As the delay counts samples at 44100 Hz, 22050 stands
    // for half a second, whatever the clip's own rate.
    void AudioSource::Play(uint64_t delay) { CallInternal<InternalCalls::AudioSource_Play>(this, delay); }
    void AudioSource::Stop() { CallInternal<InternalCalls::AudioSource_Stop>(this); }
    bool AudioSource::get_isPlaying() { return CallInternal<InternalCalls::AudioSource_get_isPlaying>(this); }
    // The one-argument form arrives here with a scale of 1.0. The scale and the clip are handed on
    // unchecked.
    void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) { CallInternal<InternalCalls::AudioSource_PlayOneShot>(this, clip, volumeScale); }
    void AudioSource::set_loop(bool value) { CallInternal<InternalCalls::AudioSource_set_loop>(this, value); }
    void AudioSource::set_playOnAwake(bool value) { CallInternal<InternalCalls::AudioSource_set_playOnAwake>(this, value); }
    void AudioSource::set_mute(bool value) { CallInternal<InternalCalls::AudioSource_set_mute>(this, value); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::AudioConfigurationHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::AudioPcmReaderHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::AudioPcmSetPositionHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::AudioSettings)
TARMIC_DEFINE_TABLE(OrvixEngine::AudioClip)
TARMIC_DEFINE_TABLE(OrvixEngine::AudioSource)
