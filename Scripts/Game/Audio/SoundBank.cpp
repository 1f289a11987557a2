// The sound bank: its prefab, its plays and its music calls.
#include "Scripts/Game/Audio/SoundBank.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::AudioClip;
    using OrvixEngine::AudioSource;

    namespace
    {
        // One helper for the five set types: T::Class() picks the type to allocate. Nothing is
        // assigned to the new set, and a clip that is null is ignored by the play methods.
        template<class T>
        T* NewSet()
        {
            return static_cast<T*>(Tarmic::ObjectNew(T::Class()));
        }
    }

    // Returns the registered bank or builds one. The pointer is never assigned from the new object
    // here: Awake sets s_Instance while Instantiate or AddComponent is running, and this method
    // only reads the result.
    SoundBank* SoundBank::Instance()
    {
        // The static can outlast the native object it points to, so a non-null pointer alone does
        // not prove that the bank still exists.
        if (s_Instance != nullptr && OrvixEngine::Object::IsNativeObjectAlive(s_Instance))
            return s_Instance;
        // Clearing the dead pointer first lets the null test after Instantiate tell whether a new
        // bank really registered itself.
        s_Instance = nullptr;
        OrvixEngine::Object* prefab = OrvixEngine::Resources::Load(Tarmic::StringNewUTF8(GameTexts::kSoundBankPath));
        if (prefab != nullptr)
            OrvixEngine::Object::Instantiate(prefab);
        if (s_Instance == nullptr)
        {
            // The copy's wake-up registers it; without one every caller would meet a null bank.
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(prefab == nullptr ? "The sound bank prefab is not among the resources: the game plays no sounds"
                                                                                 : "The sound bank prefab carries no SoundBank: the game plays no sounds"),
                nullptr);
            OrvixEngine::GameObject* host = static_cast<OrvixEngine::GameObject*>(Tarmic::ObjectNew(OrvixEngine::GameObject::Class()));
            host->ConstructNamed(Tarmic::StringNewUTF8(GameTexts::kSoundBankName));
            // Adding the component runs Awake, which names the host, fills in the sets and
            // registers the bank that is returned below.
            host->AddComponent<SoundBank>();
        }
        return s_Instance;
    }

    void SoundBank::Awake()
    {
        OrvixEngine::GameObject* host = static_cast<OrvixEngine::GameObject*>(GetGameObjectObject());
        host->SetName(Tarmic::StringNewUTF8(GameTexts::kSoundBankName));
        OrvixEngine::Object::DontDestroyOnLoad(host);
        // A bank made without its prefab has empty sets.
        if (menuClips == nullptr)
            menuClips = NewSet<MenuClipSet>();
        // Each set is created only when it is null, so the clips that came with the prefab are
        // kept.
        if (playScreenClips == nullptr)
            playScreenClips = NewSet<PlayScreenClipSet>();
        if (runEndClips == nullptr)
            runEndClips = NewSet<RunEndClipSet>();
        if (playerClips == nullptr)
            playerClips = NewSet<PlayerClipSet>();
        if (effectClips == nullptr)
            effectClips = NewSet<EffectClipSet>();
        // Registration comes last, when no set is null any more. If a second bank wakes, it takes
        // the place of the first.
        s_Instance = this;
    }

    void SoundBank::Play(AudioClip* clip, float pitchVariance)
    {
        if (clip == nullptr)
            return;
        // With a variance of 0.2, r lies between -0.1 and 0.1 and the pitch between 0.9 and 1.1; a
        // variance of 0 gives a pitch of exactly 1.
        const float r = OrvixEngine::Random::Range(-pitchVariance * 0.5f, pitchVariance * 0.5f);
        AudioPlayer::Instance()->PlayOneShot(clip, 1.0f + r);
    }

    void SoundBank::PlayAlt(AudioClip* clip, AudioSource*& source)
    {
        // Cleared before the clip is checked, so the caller never keeps a source from an earlier
        // sound when nothing is played.
        source = nullptr;
        if (clip != nullptr)
            source = AudioPlayer::Instance()->PlayOneShot(clip, 1.0f);
    }

    void SoundBank::PlayLooping(AudioClip* clip, AudioSource*& source)
    {
        source = nullptr;
        if (clip != nullptr)
            source = AudioPlayer::Instance()->PlayLooping(clip, 1.0f);
    }

    void SoundBank::PlayMusic(AudioClip* clip, bool loop)
    {
        if (clip == nullptr)
            return;
        AudioPlayer* player = AudioPlayer::Instance();
        // StopMusic fades this level to 0 and leaves it there, so without the reset the next track
        // would run silently. A null clip returns earlier and leaves the level alone.
        player->musicVolume = 1.0f;
        player->PlayMusic(clip, loop);
    }

    void SoundBank::StopMusic(float fadeTime)
    {
        // Queued music is not started by the fade itself, because the follower waits for the
        // source to stop playing, not for silence.
        AudioPlayer::Instance()->FadeMusic(0.0f, fadeTime);
    }

    bool SoundBank::IsMuted()
    {
        // The same flag mutes the music source in the follower and blocks one-shots through
        // CanPlayEffects.
        return AudioPlayer::Instance()->muted;
    }

    bool SoundBank::IsEffectsMuted()
    {
        return AudioPlayer::Instance()->effectsMuted;
    }
}

TARMIC_DEFINE_TABLE(Game::MenuClipSet)
TARMIC_DEFINE_TABLE(Game::PlayScreenClipSet)
TARMIC_DEFINE_TABLE(Game::RunEndClipSet)
TARMIC_DEFINE_TABLE(Game::PlayerClipSet)
TARMIC_DEFINE_TABLE(Game::EffectClipSet)
TARMIC_DEFINE_TABLE(Game::SoundBank)
