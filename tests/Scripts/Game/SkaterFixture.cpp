// The skater of the game's scenarios.
#include "tests/Scripts/Game/SkaterFixture.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/TriggerRelays.h"

namespace GamePlayer
{
    using ScriptObject = OrvixEngine::GameObject;

    // Allocation and construction are separate steps here, and ConstructNamed has to run before
    // GetTransform is used for the parenting. With a null parent the object stays at the top of
    // the scene.
    ScriptObject* NewObject(const char* name, ScriptObject* parent)
    {
        ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
        object->ConstructNamed(Tarmic::StringNewUTF8(name));
        if (parent != nullptr)
            object->GetTransform()->SetParent(parent->GetTransform());
        return object;
    }

    // The references the controller and the outfit need are assigned by hand, and only then does
    // the single frame at the end run. A caller that wants something in place at start has to do
    // it in dress, since by the return that frame is over.
    Skater MakeSkater(Player& player, void (*dress)(Skater&))
    {
        Skater skater;
        skater.object = NewObject("Skater", nullptr);
        Game::CharacterAnimator* animator = skater.object->AddComponent<Game::CharacterAnimator>();
        animator->animator = skater.object->AddComponent<OrvixEngine::Animator>();
        skater.body = NewObject("Body", skater.object);
        skater.outfit = skater.object->AddComponent<Game::CharacterOutfit>();
        skater.outfit->rewardEffect = NewObject("RewardEffect", skater.object);
        skater.outfit->skatingEffect = NewObject("SkatingEffect", skater.object);
        // The prefab has no parent, so it is not part of the skater. Copies of it are named
        // "Smash(Clone)", which is how the contacts scenario counts them.
        skater.outfit->smashPrefab = NewObject("Smash", nullptr);
        skater.contacts = NewObject("Contacts", skater.object)->AddComponent<Game::TriggerEnterRelay>();
        skater.walls = NewObject("Walls", skater.object)->AddComponent<Game::TriggerRelay>();
        skater.player = skater.object->AddComponent<Game::PlayerController>();
        skater.player->animator = animator;
        skater.player->body = skater.body;
        skater.player->contactRelay = skater.contacts;
        skater.player->wallRelay = skater.walls;
        // By now each field of the skater is filled, so dress can reach the outfit, the body and
        // the relays.
        if (dress != nullptr)
            dress(skater);
        player.Frame(1.0 / 30.0);
        return skater;
    }
}
