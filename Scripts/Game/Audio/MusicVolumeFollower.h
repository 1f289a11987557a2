// The behaviour on the music source's object: it follows the music settings every frame and
// starts queued music when the source falls idle.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct MusicQueueEntry : TarmicObject
    {
        TARMIC_CLASS(MusicQueueEntry, TarmicObject, "Game", "MusicQueueEntry", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::AudioClip*, clip, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, loop, Tarmic::kFieldPublic)

        static MusicQueueEntry* New(OrvixEngine::AudioClip* clip, bool loop);
    };

    using MusicQueue = System::Collections::Generic::List<MusicQueueEntry*>;

    struct MusicVolumeFollower : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(MusicVolumeFollower, OrvixEngine::TarmicBehaviour, "Game", "MusicVolumeFollower", Tarmic::kTypeSealed)
        TARMIC_FIELD(MusicQueue*, queue, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnDestroy)

        void Awake();
        void Update();
        // Lets go of the queue.
        void OnDestroy();
        MusicQueue* Queue();
    };

    // On every looping sound's object: keeps its source muted while the effects are off.
    struct AudioSourceRegistrar : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(AudioSourceRegistrar, OrvixEngine::TarmicBehaviour, "Game", "AudioSourceRegistrar", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::AudioSource*, source, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        // The mute is applied again only on every fifth frame.
        static constexpr int32_t kFramesBetweenChecks = 5;

        void Start();
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::MusicQueueEntry)
TARMIC_EXTERN_TABLE(Game::MusicVolumeFollower)
TARMIC_EXTERN_TABLE(Game::AudioSourceRegistrar)
