// The slider, its delayed sound, the looping-sound obstacle and the random replacement.
#include "Scripts/Game/Rink/HazardProps.h"

#include <algorithm>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Play/TriggerRelays.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    namespace
    {
        constexpr float kSliderPitchVariance = 0.5f;
        // The probes along a step: spheres of about the slider's half width, closer than the
        // skater's contact box is long.
        constexpr float kProbeRadius = 0.4f;
        // Centres one radius apart make neighbouring spheres overlap. A spacing above twice the
        // radius would leave gaps in which a box could be missed.
        constexpr float kProbeSpacing = 0.4f;
    }

    // ---- the slider ----

    void RandomSpinner::Construct()
    {
        // At 60 frames a second, 40 units a second is a step of about 0.67 units. The chance of
        // 0.033 is roughly one showing in thirty.
        slideSpeed = 40.0f;
        rareChance = 0.033f;
    }

    void RandomSpinner::OnEnable()
    {
        // With stepFrom at the present position there is no step to probe yet. The new lists
        // forget the boxes of the previous use, so a slider enabled again can touch the same ones.
        stepFrom = transform()->GetPosition().x;
        touched = System::Collections::Generic::List<int32_t>::New();
        passedOver = System::Collections::Generic::List<OrvixEngine::Collider*>::New();
        physicsStepped = false;
        ChooseVariant();
    }

    void RandomSpinner::Update()
    {
        OrvixEngine::Transform* own = transform();
        const Vector3 at = own->GetPosition();
        // The last step is examined before the next is taken: at is where it ended and stepFrom
        // still holds where it began. Moving first would lose that stretch.
        ReachPassedOver(at);
        if (!OrvixEngine::Object::OpImplicit(this))
            return;
        // Cleared only after the check, so the next Update finds it set only if a physics step ran
        // with the slider at its new position.
        physicsStepped = false;
        stepFrom = at.x;
        own->SetPosition(Vector3{ at.x - slideSpeed * OrvixEngine::Time::get_deltaTime(), at.y, at.z });
    }

    void RandomSpinner::OnTriggerEnter(OrvixEngine::Collider* other)
    {
        // Records what the physics has reported, so that ReachPassedOver does not pass on the same
        // contact again.
        if (other != nullptr && touched != nullptr && !touched->Contains(other->GetInstanceID()))
            touched->Add(other->GetInstanceID());
    }

    void RandomSpinner::ReachPassedOver(Vector3 at)
    {
        OrvixEngine::Collider* own = GetComponent<OrvixEngine::Collider>();
        if (own == nullptr || touched == nullptr || passedOver == nullptr)
            return;
        // Probes run from the step's end back to its start, and the last is clamped to the start.
        // For a step from 1.0 to 0.33 they sit at 0.33, 0.73 and 1.0 (1.13 clamped). If the slider
        // has not moved toward lower x, none is made.
        for (float x = at.x; stepFrom > at.x && x < stepFrom + kProbeSpacing; x += kProbeSpacing)
        {
            Tarmic::Array<OrvixEngine::Collider*>* found = OrvixEngine::Physics::OverlapSphere(Vector3{ std::min(x, stepFrom), at.y, at.z }, kProbeRadius, ~0);
            for (uint32_t i = 0; found != nullptr && i < found->Length(); ++i)
            {
                OrvixEngine::Collider* other = found->Data()[i];
                if (other != nullptr && other->GetComponent<TriggerEnterRelay>() != nullptr && !touched->Contains(other->GetInstanceID()) && !passedOver->Contains(other))
                    passedOver->Add(other);
            }
        }
        // Until a physics step tried the slider where it stands, a touch may still be reported.
        if (!physicsStepped || passedOver->get_Count() == 0)
            return;
        // The queue is detached before any contact goes out, so the loop walks a list the field no
        // longer refers to, and boxes found later go into a fresh one.
        System::Collections::Generic::List<OrvixEngine::Collider*>* skipped = passedOver;
        passedOver = System::Collections::Generic::List<OrvixEngine::Collider*>::New();
        for (int32_t i = 0; i < skipped->get_Count(); ++i)
        {
            OrvixEngine::Collider* other = skipped->get_Item(i);
            // A box may have been queued in an earlier frame and destroyed since, so it is tested
            // before its relay is fetched. The touched test is repeated because the physics may
            // have reported the box after it was queued.
            TriggerEnterRelay* relay = OrvixEngine::Object::OpImplicit(other) ? other->GetComponent<TriggerEnterRelay>() : nullptr;
            if (relay == nullptr || touched->Contains(other->GetInstanceID()))
                continue;
            // Marked before the relay runs, so a report arriving later finds the box already
            // listed and no later probe queues it again.
            touched->Add(other->GetInstanceID());
            relay->OnTriggerEnter(own);
            // The contact may have ended the slider's piece.
            if (!OrvixEngine::Object::OpImplicit(this) || touched == nullptr)
                return;
        }
    }

    void RandomSpinner::RememberStart()
    {
        startPosition = transform()->GetLocalPosition();
    }

    void RandomSpinner::RestoreStart()
    {
        // Awake saved this position and OnDisable puts it back, so each new use of the slider
        // begins from the same place on its parent.
        transform()->SetLocalPosition(startPosition);
    }

    void RandomSpinner::ChooseVariant()
    {
        ShowVariant(OrvixEngine::Random::Range(0.0f, 1.0f));
    }

    void RandomSpinner::ShowVariant(float r)
    {
        // With the default chance, r = 0.02 shows the rare variant and r = 0.5 does not; the bound
        // itself counts as rare.
        const bool rare = r <= rareChance;
        if (body != nullptr)
        {
            // The angles are zeroed in both cases, so a turn left over from the previous use does
            // not carry over.
            body->GetTransform()->SetLocalEulerAngles(Vector3{ 0.0f, 0.0f, 0.0f });
            if (RandomRotator* rotator = body->GetComponent<RandomRotator>())
                rotator->SetEnabled(!rare);
        }
        if (rareVariant != nullptr)
            rareVariant->SetActive(rare);
    }

    // ---- its sound ----

    void DelayedSound::StartSound()
    {
        DelayedSoundRoutine* routine = static_cast<DelayedSoundRoutine*>(Tarmic::ObjectNew(DelayedSoundRoutine::Class()));
        routine->piece = this;
        TimedRoutine::Run(this, routine);
    }

    bool DelayedSoundRoutine::MoveNext()
    {
        if (step == 0)
        {
            Next();
            return true;
        }
        // A spinner on the piece or among its active children.
        Tarmic::Array<RandomSpinner*>* spinners = piece->gameObject()->GetComponentsInChildren<RandomSpinner>(false);
        // The search runs after the wait and skips inactive objects, so a piece whose spinner is
        // inactive by then stays silent.
        if (spinners != nullptr && spinners->Length() > 0)
        {
            SoundBank* bank = SoundBank::Instance();
            bank->Play(bank->effectClips->delayed, kSliderPitchVariance);
        }
        return false;
    }

    // ---- the looping obstacle ----

    void LoopSoundSource::StartLoop()
    {
        // The current loop may belong to another obstacle. It is only stopped here, not destroyed:
        // its owner still holds it and discards it on its own next start or stop.
        if (s_CurrentLoop != nullptr && OrvixEngine::Object::IsNativeObjectAlive(s_CurrentLoop))
            s_CurrentLoop->Stop();
        // Each start plays on a new looping object: the one of its last start goes first, so a
        // source enabled again and again (pooled pieces are) keeps one object, not one per start.
        DiscardLoop();
        SoundBank* bank = SoundBank::Instance();
        bank->PlayLooping(bank->effectClips->loop, loopSource);
        s_CurrentLoop = loopSource;
    }

    void LoopSoundSource::StopLoop()
    {
        if (loopSource != nullptr && loopSource == s_CurrentLoop && OrvixEngine::Object::IsNativeObjectAlive(loopSource))
            loopSource->Stop();
        DiscardLoop();
    }

    void LoopSoundSource::DiscardLoop()
    {
        if (loopSource != nullptr && OrvixEngine::Object::IsNativeObjectAlive(loopSource))
        {
            loopSource->Stop();
            OrvixEngine::Object::Destroy(loopSource->gameObject());
        }
        // Compared before loopSource is cleared. If another obstacle has started since,
        // s_CurrentLoop points to that one's source and must stay.
        if (s_CurrentLoop == loopSource)
            s_CurrentLoop = nullptr;
        loopSource = nullptr;
    }

    // ---- the replacement ----

    void RandomReplacement::Start()
    {
        const int32_t n = prefabs != nullptr ? static_cast<int32_t>(prefabs->Length()) : 0;
        if (n <= 0)
            return;
        // The integer range excludes its upper end: n = 3 draws 0, 1 or 2, each a valid index.
        const int32_t i = OrvixEngine::Random::Range(0, n);
        GameObject* prefab = prefabs->Data()[i];
        if (prefab == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(prefab))
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8("RandomReplacement: the drawn prefab is missing; the placeholder stays"), nullptr);
            return;
        }
        GameObject* copy = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab));
        if (copy == nullptr)
            return;
        OrvixEngine::Transform* own = transform();
        OrvixEngine::Transform* placed = copy->GetTransform();
        // The parent comes first, because the local rotation copied below gives the same
        // orientation only under the same parent. The scale is not copied.
        placed->SetParent(own->GetParent(), true);
        placed->SetPosition(own->GetPosition());
        placed->SetLocalRotation(own->GetLocalRotation());
        // Destroyed last, since its transform is read up to here. Every earlier return leaves the
        // placeholder standing.
        OrvixEngine::Object::Destroy(gameObject());
    }
}

TARMIC_DEFINE_TABLE(Game::RandomSpinner)
TARMIC_DEFINE_TABLE(Game::DelayedSound)
TARMIC_DEFINE_TABLE(Game::DelayedSoundRoutine)
TARMIC_DEFINE_TABLE(Game::LoopSoundSource)
TARMIC_DEFINE_TABLE(Game::RandomReplacement)
