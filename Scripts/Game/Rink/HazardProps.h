// The rink's sliding hazard and its sound, the looping-sound obstacle and the placeholder that
// replaces itself by one of its prefabs.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Rink/EndOfFrameRoutine.h"
#include "Scripts/Game/Rink/LevelPiece.h"

namespace Game
{
    // Slides toward the character along x; now and then it shows its rare variant instead of its
    // spinning body. Closing on a skater at some 2 units a frame, it can step over the skater's
    // contact box between two physics steps: a contact box its last step passed over gets the
    // contact through the box's relay, unless the physics reported their touch, once a physics
    // step has tried the slider where that step ended (at 60 frames a second some frames run none,
    // and a touch the physics reports later must not be a second contact).
    struct RandomSpinner : ContactTarget
    {
        TARMIC_CLASS(RandomSpinner, ContactTarget, "Game", "RandomSpinner")
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rareVariant, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, slideSpeed, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rareChance, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, startPosition, Tarmic::kFieldPrivate)
        // Where the last step began, the contact boxes touched since the slider was enabled, and
        // those its last step passed over, with their relays.
        TARMIC_FIELD(float, stepFrom, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::Generic::List<int32_t>*, touched, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::Generic::List<OrvixEngine::Collider*>*, passedOver, Tarmic::kFieldPrivate)
        // Whether a physics step ran since the last frame's update.
        TARMIC_FIELD(bool, physicsStepped, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(FixedUpdate)
        TARMIC_METHOD(OnTriggerEnter)
        TARMIC_METHOD(RememberStart)
        TARMIC_METHOD(RestoreStart)
        TARMIC_METHOD(ChooseVariant)
        TARMIC_METHOD(ShowVariant)

        void Construct();
        void Awake() { RememberStart(); }
        void OnEnable();
        void OnDisable() { RestoreStart(); }
        void Update();
        void FixedUpdate() { physicsStepped = true; }
        void OnTriggerEnter(OrvixEngine::Collider* other);
        // Finds the contact boxes the last step went over; once a physics step has run since, passes
        // the contact to those of them and of earlier steps the physics did not report touching.
        void ReachPassedOver(OrvixEngine::Vector3 at);
        void RememberStart();
        void RestoreStart();
        // Draws r in [0, 1] and shows what it picks.
        void ChooseVariant();
        // The rare variant at r up to the chance, with the body's rotator off; else the spinning body.
        void ShowVariant(float r);
    };

    // The slider's sound, a frame after its piece is handed out again.
    struct DelayedSound : LevelPiece
    {
        TARMIC_CLASS(DelayedSound, LevelPiece, "Game", "DelayedSound")
        TARMIC_METHOD(OnReuse, Tarmic::kOverride)
        TARMIC_METHOD(StartSound)

        // A reused piece is the common case once the pool is warm.
        void OnReuse() { StartSound(); }
        void StartSound();
    };

    struct DelayedSoundRoutine : EndOfFrameRoutine
    {
        TARMIC_CLASS(DelayedSoundRoutine, EndOfFrameRoutine, "Game", "DelayedSoundRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(DelayedSound*, piece, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // An obstacle with a looping sound; only the most recently started one of the whole game plays.
    struct LoopSoundSource : ContactTarget
    {
        TARMIC_CLASS(LoopSoundSource, ContactTarget, "Game", "LoopSoundSource")
        TARMIC_FIELD(OrvixEngine::AudioSource*, loopSource, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(OrvixEngine::AudioSource*, s_CurrentLoop, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(StartLoop)
        TARMIC_METHOD(StopLoop)

        void OnEnable() { StartLoop(); }
        void OnDisable() { StopLoop(); }
        // Stops the current loop and starts a new one of its own.
        void StartLoop();
        // Stops its loop while it is still the current one, and lets its looping object go.
        void StopLoop();
        // Stops and destroys the looping object of its last start, if any.
        void DiscardLoop();
        OrvixEngine::AudioSource* LoopSource() { return loopSource; }
        static OrvixEngine::AudioSource* CurrentLoop() { return s_CurrentLoop; }
    };

    // A placeholder that puts a random one of its prefabs in its place.
    struct RandomReplacement : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomReplacement, OrvixEngine::TarmicBehaviour, "Game", "RandomReplacement")
        // Kept for the scenes' data; the replacement reads it nowhere.
        TARMIC_FIELD(int32_t, variantHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, prefabs, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)

        void Start();
    };
}

TARMIC_EXTERN_TABLE(Game::RandomSpinner)
TARMIC_EXTERN_TABLE(Game::DelayedSound)
TARMIC_EXTERN_TABLE(Game::DelayedSoundRoutine)
TARMIC_EXTERN_TABLE(Game::LoopSoundSource)
TARMIC_EXTERN_TABLE(Game::RandomReplacement)
