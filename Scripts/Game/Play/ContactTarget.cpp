// The contact target's effect and sounds.
#include "Scripts/Game/Play/ContactTarget.h"

#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Effects/RunEffects.h"

namespace Game
{
    void ContactTarget::SpawnHitEffect()
    {
        if (hitEffect == nullptr)
            return;
        ShowRunEffect(hitEffect, OrvixEngine::Vector3{ 0.0f, 0.0f, 0.0f }, this->transform());
    }

    void ContactTarget::OnHit()
    {
        if (hitSounds == nullptr || hitSounds->Length() == 0)
            return;
        // The array is known to hold at least one sound here, and the upper bound has to be
        // exclusive: with three sounds the index is 0, 1 or 2.
        const int32_t index = OrvixEngine::Random::Range(0, static_cast<int32_t>(hitSounds->Length()));
        SoundBank::Instance()->Play(hitSounds->Data()[index], 0.0f);
    }

    void ContactTarget::NotifyHit(ContactTarget* target)
    {
        // Looked up once, by name and with no parameters, so an override must keep both. A plain
        // C++ call would bind to this class's OnHit, as it isn't virtual in C++.
        static const TarmicMethod* const s_OnHit = Tarmic::ClassFindMethodInHierarchy(Class(), "OnHit", 0);
        Tarmic::CallVirtual<void>(target, s_OnHit);
    }
}

TARMIC_DEFINE_TABLE(Game::ContactTarget)
