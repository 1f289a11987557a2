// OrvixEngine.AudioClip, AudioSource and AudioSettings, and the three handler types through which
// the audio system calls back into scripts: the configuration change, and the PCM reading and
// positioning of clips whose samples come from script.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    // (whether the audio device was changed)
    struct AudioConfigurationHandler : Tarmic::TypedDelegate<AudioConfigurationHandler, void, bool>
    {
        TARMIC_CLASS(AudioConfigurationHandler, System::MulticastDelegate, "OrvixEngine", "AudioConfigurationHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // (the samples to fill)
    struct AudioPcmReaderHandler : Tarmic::TypedDelegate<AudioPcmReaderHandler, void, Tarmic::Array<float>*>
    {
        TARMIC_CLASS(AudioPcmReaderHandler, System::MulticastDelegate, "OrvixEngine", "AudioPcmReaderHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // (the new read position in samples)
    struct AudioPcmSetPositionHandler : Tarmic::TypedDelegate<AudioPcmSetPositionHandler, void, int32_t>
    {
        TARMIC_CLASS(AudioPcmSetPositionHandler, System::MulticastDelegate, "OrvixEngine", "AudioPcmSetPositionHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct AudioSettings : TarmicObject
    {
        TARMIC_CLASS(AudioSettings, TarmicObject, "OrvixEngine", "AudioSettings", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(AudioConfigurationHandler*, OnAudioConfigurationChanged, Tarmic::kFieldPublic)
        TARMIC_METHOD(InvokeOnAudioConfigurationChanged)

        // Called by the engine: the handler, when one is set, with the flag.
        static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    };

    struct AudioClip : Object
    {
        TARMIC_CLASS(AudioClip, Object, "OrvixEngine", "AudioClip", Tarmic::kTypeSealed)
        TARMIC_FIELD(AudioPcmReaderHandler*, m_PCMReaderCallback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AudioPcmSetPositionHandler*, m_PCMSetPositionCallback, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_length)
        TARMIC_METHOD(InvokePCMReaderCallback_Internal)
        TARMIC_METHOD(InvokePCMSetPositionCallback_Internal)

        float get_length();
        // Called by the engine (on the kit's streaming thread): the handlers, when set.
        void InvokePCMReaderCallback_Internal(Tarmic::Array<float>* data);
        void InvokePCMSetPositionCallback_Internal(int32_t position);
    };

    struct AudioSource : Behaviour
    {
        TARMIC_CLASS(AudioSource, Behaviour, "OrvixEngine", "AudioSource", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_volume)
        TARMIC_METHOD(set_volume)
        TARMIC_METHOD(get_pitch)
        TARMIC_METHOD(set_pitch)
        TARMIC_METHOD(get_clip)
        TARMIC_METHOD(set_clip)
        TARMIC_METHOD_OVERLOAD(Play, Tarmic::kMethodPublic, void (AudioSource::*)())
        TARMIC_METHOD_OVERLOAD(Play, Tarmic::kMethodPublic, void (AudioSource::*)(uint64_t))
        TARMIC_METHOD(Stop)
        TARMIC_METHOD(get_isPlaying)
        TARMIC_METHOD_OVERLOAD(PlayOneShot, Tarmic::kMethodPublic, void (AudioSource::*)(AudioClip*))
        TARMIC_METHOD_OVERLOAD(PlayOneShot, Tarmic::kMethodPublic, void (AudioSource::*)(AudioClip*, float))
        TARMIC_METHOD(set_loop)
        TARMIC_METHOD(set_playOnAwake)
        TARMIC_METHOD(set_mute)

        float get_volume();
        void set_volume(float value);
        float get_pitch();
        void set_pitch(float value);
        AudioClip* get_clip();
        void set_clip(AudioClip* value);
        void Play() { Play(0); }
        // delay counts samples at 44100 Hz.
        void Play(uint64_t delay);
        void Stop();
        bool get_isPlaying();
        void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
        void PlayOneShot(AudioClip* clip, float volumeScale);
        void set_loop(bool value);
        void set_playOnAwake(bool value);
        void set_mute(bool value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::AudioConfigurationHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::AudioPcmReaderHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::AudioPcmSetPositionHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::AudioSettings)
TARMIC_EXTERN_TABLE(OrvixEngine::AudioClip)
TARMIC_EXTERN_TABLE(OrvixEngine::AudioSource)
