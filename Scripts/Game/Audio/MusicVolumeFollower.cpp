// The music follower and the looping sources' registrar.
#include "Scripts/Game/Audio/MusicVolumeFollower.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundSettings.h"

namespace Game
{
    using OrvixEngine::AudioSource;

    MusicQueueEntry* MusicQueueEntry::New(OrvixEngine::AudioClip* clip, bool loop)
    {
        MusicQueueEntry* entry = static_cast<MusicQueueEntry*>(Tarmic::ObjectNew(Class()));
        entry->clip = clip;
        entry->loop = loop;
        return entry;
    }

    void MusicVolumeFollower::Awake()
    {
        // The queue is ready before the first Update, and the object is kept across scene loads so
        // that music outlives a change of scene.
        queue = MusicQueue::New();
        OrvixEngine::Object::DontDestroyOnLoad(GetGameObjectObject());
    }

    // Makes the list on demand, so a caller that arrives before Awake or after OnDestroy still
    // gets a usable queue.
    MusicQueue* MusicVolumeFollower::Queue()
    {
        if (queue == nullptr)
            queue = MusicQueue::New();
        return queue;
    }

    void MusicVolumeFollower::Update()
    {
        AudioPlayer* player = AudioPlayer::Instance();
        AudioSource* source = static_cast<OrvixEngine::GameObject*>(GetGameObjectObject())->GetComponent<AudioSource>();
        if (source == nullptr)
            return;
        // A queued clip waits for the source to fall idle, and one Update starts at most one
        // entry.
        if (Queue()->get_Count() > 0 && !source->get_isPlaying())
        {
            // Starting a queued clip empties the queue behind it (PlayMusic clears it).
            MusicQueueEntry* entry = Queue()->get_Item(0);
            player->PlayMusic(entry->clip, entry->loop);
            // PlayMusic may already have emptied the list, so the count is read again before index
            // 0 is removed; if the list was left alone, this drops the entry just started so it is
            // not started twice.
            if (Queue()->get_Count() > 0)
                Queue()->RemoveAt(0);
        }
        // The stored setting acts only as a switch: with 0.3 stored and musicVolume at 1.0 the
        // source plays at 1.0, and with 0 stored it plays at 0.
        source->set_volume(SoundSettings::GetMusicVolume() != 0.0f ? player->musicVolume : 0.0f);
        source->set_mute(player->muted);
    }

    void MusicVolumeFollower::OnDestroy()
    {
        if (queue != nullptr)
            queue->Clear();
        queue = nullptr;
    }

    void AudioSourceRegistrar::Start()
    {
        // The source is looked up only here, so one added to the object later is not followed.
        source = static_cast<OrvixEngine::GameObject*>(GetGameObjectObject())->GetComponent<AudioSource>();
        if (source != nullptr)
            source->set_mute(!AudioPlayer::Instance()->IsEffectsEnabled());
    }

    void AudioSourceRegistrar::Update()
    {
        // Passes on frame counts divisible by 5: a change seen at frame 11 is applied at frame 15.
        if (OrvixEngine::Time::get_frameCount() % kFramesBetweenChecks != 0 || source == nullptr)
            return;
        source->set_mute(!AudioPlayer::Instance()->IsEffectsEnabled());
    }
}

TARMIC_DEFINE_TABLE(Game::MusicQueueEntry)
TARMIC_DEFINE_TABLE(Game::MusicVolumeFollower)
TARMIC_DEFINE_TABLE(Game::AudioSourceRegistrar)
