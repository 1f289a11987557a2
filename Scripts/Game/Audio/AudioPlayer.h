// The game's sound output: the music source on a kept host object, a pool of one-shot sources
// beside it, the music and effects levels, the mute flags, the cached effects switch and the fade.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Game/Audio/MusicVolumeFollower.h"

namespace Game
{
    struct AudioPlayer;

    // A fade's steps: once a frame in game time (standing still at time scale 0), ending exactly at
    // the target.
    struct MusicFadeRoutine : TarmicObject
    {
        TARMIC_CLASS(MusicFadeRoutine, TarmicObject, "Game", "MusicFadeRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(bool, started, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, startTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, duration, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, progress, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, startLevel, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, target, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AudioPlayer*, owner, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static MusicFadeRoutine* New(AudioPlayer* owner, float target, float duration);
        bool MoveNext();
        // Null: the next step comes the next frame, after the Update behaviours (a batch-mode
        // player never resumes end-of-frame waits, and the fade must run there too).
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { started = false; }
    };

    struct AudioPlayer : TarmicObject
    {
        TARMIC_CLASS(AudioPlayer, TarmicObject, "Game", "AudioPlayer", Tarmic::kTypeSealed)
        TARMIC_FIELD(MusicVolumeFollower*, musicHost, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, musicVolume, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, effectsVolume, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, muted, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, effectsMuted, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, effectsEnabled, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, musicEnabled, Tarmic::kFieldPrivate)
        // Local wall-clock ticks of the last settings read; the minimum date at creation.
        TARMIC_FIELD(int64_t, lastSettingsRead, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::AudioSource*>*, oneShotSources, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, nextSourceIndex, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(AudioPlayer*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD_NAMED("get_MusicHost", MusicHost)
        TARMIC_METHOD_NAMED("get_MusicClip", MusicClip)
        TARMIC_METHOD(IsEffectsEnabled)
        TARMIC_METHOD(IsMusicEnabled)
        TARMIC_METHOD(CanPlayEffects)
        TARMIC_METHOD(RefreshEffectsSetting)
        TARMIC_METHOD(NextOneShotSource)
        TARMIC_METHOD(PlayOneShot)
        TARMIC_METHOD(PlayLooping)
        TARMIC_METHOD(PlayMusic)
        TARMIC_METHOD(QueueMusic)
        TARMIC_METHOD(FadeMusic)

        static constexpr int32_t kPoolSize = 32;

        static AudioPlayer* Instance();
        // The host, made again when its object was destroyed (the pool is not rebuilt).
        MusicVolumeFollower* MusicHost();
        OrvixEngine::AudioSource* MusicSource();
        OrvixEngine::AudioClip* MusicClip();
        // The store is read at most once a second of wall-clock time; both switches share the time.
        bool IsEffectsEnabled();
        bool IsMusicEnabled();
        bool CanPlayEffects() { return IsEffectsEnabled() && !muted; }
        void RefreshEffectsSetting();
        // The pool in turn: the first one-shot after creation takes slot 1, the 32nd slot 0.
        OrvixEngine::AudioSource* NextOneShotSource();
        // Null when the effects are off or muted. The pitch belongs to the pool source, so a later
        // one-shot on it changes the pitch of a sound still ringing there.
        OrvixEngine::AudioSource* PlayOneShot(OrvixEngine::AudioClip* clip, float pitch);
        OrvixEngine::AudioSource* PlayLooping(OrvixEngine::AudioClip* clip, float pitch);
        void PlayMusic(OrvixEngine::AudioClip* clip, bool loop);
        void QueueMusic(OrvixEngine::AudioClip* clip, bool loop);
        // One fade at a time, stepped once a frame in game time, ending exactly at the target.
        void FadeMusic(float target, float duration);
    };
}

TARMIC_EXTERN_TABLE(Game::MusicFadeRoutine)
TARMIC_EXTERN_TABLE(Game::AudioPlayer)
