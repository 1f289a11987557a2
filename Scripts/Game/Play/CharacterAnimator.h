// The animator of a character (the player, the goalie, enemies) behind one named operation per
// state or one-shot, so that no caller handles parameter names. It keeps no animation state: the
// controller decides the transitions.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct CharacterAnimator : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(CharacterAnimator, OrvixEngine::TarmicBehaviour, "Game", "CharacterAnimator")
        TARMIC_FIELD(OrvixEngine::Animator*, animator, Tarmic::kFieldPublic)
        TARMIC_METHOD(ResetStates)
        TARMIC_METHOD(SetDuelStance)
        TARMIC_METHOD(SetSkating)
        TARMIC_METHOD(SetBraking)
        TARMIC_METHOD(SetEvading)
        TARMIC_METHOD(TriggerShot)
        TARMIC_METHOD(SetRevived)
        TARMIC_METHOD(TriggerDuelStart)
        TARMIC_METHOD(TriggerDuelMoveA)
        TARMIC_METHOD(TriggerDuelMoveB)
        TARMIC_METHOD(TriggerDuelEndA)
        TARMIC_METHOD(TriggerDuelEndB)
        TARMIC_METHOD(TriggerKnockDown)
        TARMIC_METHOD(SetGuard)
        TARMIC_METHOD(TriggerDive)
        TARMIC_METHOD(TriggerStumble)
        TARMIC_METHOD(TriggerGetUp)
        TARMIC_METHOD(PlayPoseA)
        TARMIC_METHOD(PlayPoseB)

        // Each sets exactly its parameters, in this order.
        void ResetStates();
        void SetDuelStance();
        void SetSkating();
        void SetBraking();
        void SetEvading();
        void TriggerShot();
        void SetRevived();
        void TriggerDuelStart();
        void TriggerDuelMoveA();
        void TriggerDuelMoveB();
        void TriggerDuelEndA();
        void TriggerDuelEndB();
        void TriggerKnockDown();
        void SetGuard();
        void TriggerDive();
        void TriggerStumble();
        void TriggerGetUp();
        // A random pose blend, then the pose.
        void PlayPoseA();
        void PlayPoseB();
    };
}

TARMIC_EXTERN_TABLE(Game::CharacterAnimator)
