// The audio player: the pool, the cached switches, music, the queue and the fade.
#include "Scripts/Game/Audio/AudioPlayer.h"

#include <algorithm>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Audio/MusicVolumeFollower.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::AudioClip;
    using OrvixEngine::AudioSource;
    using OrvixEngine::GameObject;

    namespace
    {
        // The settings are read from the store at most this often (wall-clock seconds).
        constexpr int64_t kSettingsInterval = System::DateTime::TicksPerSecond;

        int64_t LocalNow()
        {
            return System::DateTime::get_Now().get_Ticks();
        }

        GameObject* NewGameObject(const char* name)
        {
            GameObject* object = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }

        GameObject* HostObject(OrvixEngine::Component* component)
        {
            return static_cast<GameObject*>(component->GetGameObjectObject());
        }
    }

    MusicFadeRoutine* MusicFadeRoutine::New(AudioPlayer* owner, float target, float duration)
    {
        MusicFadeRoutine* routine = static_cast<MusicFadeRoutine*>(Tarmic::ObjectNew(Class()));
        routine->owner = owner;
        routine->target = target;
        routine->duration = duration;
        return routine;
    }

    bool MusicFadeRoutine::MoveNext()
    {
        const float now = OrvixEngine::Time::get_time();
        if (!started)
        {
            started = true;
            startTime = now;
            startLevel = owner->musicVolume;
        }
        const float elapsed = now - startTime;
        if (elapsed >= duration)
        {
            owner->musicVolume = target;
            return false;
        }
        progress = elapsed / duration;
        owner->musicVolume = std::clamp(startLevel + (target - startLevel) * progress, 0.0f, 1.0f);
        return true;
    }

    AudioPlayer* AudioPlayer::Instance()
    {
        if (s_Instance != nullptr)
            return s_Instance;
        AudioPlayer* player = static_cast<AudioPlayer*>(Tarmic::ObjectNew(Class()));
        player->muted = false;
        player->effectsMuted = false;
        player->musicVolume = 0.75f;
        player->effectsVolume = 1.0f;
        // The minimum date: the first check reads the settings.
        player->lastSettingsRead = 0;
        s_Instance = player;
        player->oneShotSources = Tarmic::Array<AudioSource*>::New(kPoolSize);
        for (int32_t i = 0; i < kPoolSize; ++i)
            player->oneShotSources->Data()[i] = HostObject(player->MusicHost())->AddComponent<AudioSource>();
        return player;
    }

    MusicVolumeFollower* AudioPlayer::MusicHost()
    {
        if (musicHost != nullptr && OrvixEngine::Object::IsNativeObjectAlive(musicHost))
            return musicHost;
        GameObject* host = NewGameObject(GameTexts::kMusicHostName);
        host->AddComponent<MusicVolumeFollower>();
        host->AddComponent<AudioSource>();
        musicHost = host->GetComponent<MusicVolumeFollower>();
        return musicHost;
    }

    AudioSource* AudioPlayer::MusicSource()
    {
        MusicVolumeFollower* host = MusicHost();
        return host != nullptr ? HostObject(host)->GetComponent<AudioSource>() : nullptr;
    }

    AudioClip* AudioPlayer::MusicClip()
    {
        AudioSource* source = MusicSource();
        return source != nullptr ? source->get_clip() : nullptr;
    }

    bool AudioPlayer::IsEffectsEnabled()
    {
        if (LocalNow() - lastSettingsRead >= kSettingsInterval)
        {
            effectsEnabled = SoundSettings::GetEffectsVolume() != 0.0f;
            lastSettingsRead = LocalNow();
        }
        return effectsEnabled && !effectsMuted;
    }

    bool AudioPlayer::IsMusicEnabled()
    {
        if (LocalNow() - lastSettingsRead >= kSettingsInterval)
        {
            musicEnabled = SoundSettings::GetMusicVolume() != 0.0f;
            lastSettingsRead = LocalNow();
        }
        return musicEnabled;
    }

    void AudioPlayer::RefreshEffectsSetting()
    {
        effectsEnabled = SoundSettings::GetEffectsVolume() != 0.0f;
        lastSettingsRead = LocalNow();
    }

    AudioSource* AudioPlayer::NextOneShotSource()
    {
        if (++nextSourceIndex == kPoolSize)
            nextSourceIndex = 0;
        return oneShotSources->Data()[nextSourceIndex];
    }

    AudioSource* AudioPlayer::PlayOneShot(AudioClip* clip, float pitch)
    {
        if (!IsEffectsEnabled() || muted)
            return nullptr;
        AudioSource* source = NextOneShotSource();
        source->set_pitch(pitch);
        source->PlayOneShot(clip, effectsVolume);
        if (OrvixEngine::Object::IsNativeObjectAlive(source))
            source->set_mute(!IsEffectsEnabled() && !effectsMuted);
        return source;
    }

    AudioSource* AudioPlayer::PlayLooping(AudioClip* clip, float pitch)
    {
        GameObject* object = NewGameObject(GameTexts::kLoopingSoundName);
        AudioSource* source = object->AddComponent<AudioSource>();
        object->AddComponent<AudioSourceRegistrar>();
        source->set_clip(clip);
        source->set_loop(true);
        source->set_volume(effectsVolume);
        source->set_pitch(pitch);
        source->Play();
        return source;
    }

    void AudioPlayer::PlayMusic(AudioClip* clip, bool loop)
    {
        MusicVolumeFollower* host = MusicHost();
        if (host == nullptr)
            return;
        AudioSource* source = MusicSource();
        // The playing track is kept, so each play scene's start lets the music run on.
        if (source == nullptr || OrvixEngine::Object::CompareBaseObjects(source->get_clip(), clip))
            return;
        host->Queue()->Clear();
        source->set_clip(clip);
        source->set_loop(loop);
        source->Play();
    }

    void AudioPlayer::QueueMusic(AudioClip* clip, bool loop)
    {
        if (MusicVolumeFollower* host = MusicHost())
            host->Queue()->Add(MusicQueueEntry::New(clip, loop));
    }

    void AudioPlayer::FadeMusic(float target, float duration)
    {
        MusicVolumeFollower* host = MusicHost();
        host->StopAllCoroutines();
        host->StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(MusicFadeRoutine::New(this, target, duration))));
    }
}

TARMIC_DEFINE_TABLE(Game::MusicFadeRoutine)
TARMIC_DEFINE_TABLE(Game::AudioPlayer)
