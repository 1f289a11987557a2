// Every clip of the game and the one entry point that plays them; it lives on a prefab loaded from
// the resources on first use and survives scene loads.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    using ClipArray = Tarmic::Array<OrvixEngine::AudioClip*>;

    // Declared ahead because the clip sets name SoundBank as their declaring class, while
    // SoundBank itself holds pointers to the sets and so comes after them.
    struct SoundBank;

    // The clips for the menus. Like the other sets it holds only references and no playing logic:
    // a caller picks a clip here and hands it to one of the bank's play methods, which ignore a
    // null clip.
    struct MenuClipSet : TarmicObject
    {
        TARMIC_CLASS(MenuClipSet, TarmicObject, "Game", "MenuClipSet", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(SoundBank)
        TARMIC_FIELD(OrvixEngine::AudioClip*, click, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, close, Tarmic::kFieldPublic)
    };

    // The clips of the play screen. Two members, encounters and cheers, are arrays from which the
    // caller picks a clip. On a bank made without its prefab nothing fills them, so test the array
    // itself before indexing: the null check in Play covers only the clip already picked.
    struct PlayScreenClipSet : TarmicObject
    {
        TARMIC_CLASS(PlayScreenClipSet, TarmicObject, "Game", "PlayScreenClipSet", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(SoundBank)
        TARMIC_FIELD(OrvixEngine::AudioClip*, open, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, swish, Tarmic::kFieldPublic)
        TARMIC_FIELD(ClipArray*, encounters, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, results, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, record, Tarmic::kFieldPublic)
        TARMIC_FIELD(ClipArray*, cheers, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, countdown, Tarmic::kFieldPublic)
    };

    // The clips for the end of a run. All three are single clips, so they can be passed to a play
    // method without a check by the caller.
    struct RunEndClipSet : TarmicObject
    {
        TARMIC_CLASS(RunEndClipSet, TarmicObject, "Game", "RunEndClipSet", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(SoundBank)
        TARMIC_FIELD(OrvixEngine::AudioClip*, shot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, scored, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, missed, Tarmic::kFieldPublic)
    };

    // The clips of the player's own actions. Only strokes is an array and needs a check before it
    // is indexed; the rest are single clips that may be null.
    struct PlayerClipSet : TarmicObject
    {
        TARMIC_CLASS(PlayerClipSet, TarmicObject, "Game", "PlayerClipSet", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(SoundBank)
        TARMIC_FIELD(ClipArray*, strokes, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, brake, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, spare, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, sink, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, coin, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, knock, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, unlock, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, reward, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, stumble, Tarmic::kFieldPublic)
    };

    // The clips of the remaining effects. The three numbered unlock clips are separate fields, not
    // an array, so a caller chooses among them by name; they are also distinct from unlock in
    // PlayerClipSet. Only crushed is an array.
    struct EffectClipSet : TarmicObject
    {
        TARMIC_CLASS(EffectClipSet, TarmicObject, "Game", "EffectClipSet", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(SoundBank)
        TARMIC_FIELD(OrvixEngine::AudioClip*, options, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, knockDown, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, delayed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, moving, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, loop, Tarmic::kFieldPublic)
        TARMIC_FIELD(ClipArray*, crushed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, unlock1, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, unlock2, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, unlock3, Tarmic::kFieldPublic)
    };

    // The bank holds clips but no playback state: levels, mute flags and sources belong to
    // AudioPlayer, to which every play method forwards. Awake creates missing sets but leaves
    // music and runLoop as they are, so on a bare bank these two stay null and PlayMusic ignores
    // them.
    struct SoundBank : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SoundBank, OrvixEngine::TarmicBehaviour, "Game", "SoundBank")
        TARMIC_FIELD(OrvixEngine::AudioClip*, music, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::AudioClip*, runLoop, Tarmic::kFieldPublic)
        TARMIC_FIELD(MenuClipSet*, menuClips, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayScreenClipSet*, playScreenClips, Tarmic::kFieldPublic)
        TARMIC_FIELD(RunEndClipSet*, runEndClips, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayerClipSet*, playerClips, Tarmic::kFieldPublic)
        TARMIC_FIELD(EffectClipSet*, effectClips, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(SoundBank*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Play)
        TARMIC_METHOD(PlayAlt)
        TARMIC_METHOD(PlayLooping)
        TARMIC_METHOD(PlayMusic)
        TARMIC_METHOD(StopMusic)
        TARMIC_METHOD(IsMuted)
        TARMIC_METHOD(IsEffectsMuted)

        // The live bank; the first call loads the prefab. Without the prefab it logs one error and
        // makes a bare bank whose sets are empty, so every play does nothing.
        static SoundBank* Instance();
        // Registers the bank for Instance(), which relies on this having run by the time the
        // object or component has been created.
        void Awake();
        // A one-shot at a pitch drawn within half the variance of 1; nothing for a null clip.
        void Play(OrvixEngine::AudioClip* clip, float pitchVariance);
        // A one-shot at pitch 1 that hands back its source, or null when the clip is null or the
        // effects are off or muted. The source belongs to the shared pool of 32, so after 32
        // further one-shots it has been given to another sound; do not hold on to it for long.
        void PlayAlt(OrvixEngine::AudioClip* clip, OrvixEngine::AudioSource*& source);
        // Starts a loop at pitch 1 and hands back the source that AudioPlayer returns. Keep it:
        // the bank does not remember the source, so it offers no other way to reach this loop
        // later. A null clip gives a null source.
        void PlayLooping(OrvixEngine::AudioClip* clip, OrvixEngine::AudioSource*& source);
        // Music at full level; the running track is kept, another restarts and empties the queue.
        void PlayMusic(OrvixEngine::AudioClip* clip, bool loop);
        // Fades the music to 0 over the game-time seconds; the source keeps playing.
        void StopMusic(float fadeTime);
        // Reports the player's flag, not the stored settings: a stored music volume of 0 silences
        // the music while this can still be false.
        bool IsMuted();
        bool IsEffectsMuted();
    };
}

// Each table declared here is defined once in SoundBank.cpp, so a new clip set needs a line in
// both places.
TARMIC_EXTERN_TABLE(Game::MenuClipSet)
TARMIC_EXTERN_TABLE(Game::PlayScreenClipSet)
TARMIC_EXTERN_TABLE(Game::RunEndClipSet)
TARMIC_EXTERN_TABLE(Game::PlayerClipSet)
TARMIC_EXTERN_TABLE(Game::EffectClipSet)
TARMIC_EXTERN_TABLE(Game::SoundBank)
