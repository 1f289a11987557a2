/*
 * Shows effect prefabs by taking a copy from the current pool or, failing that, by instantiating
 * one; both routes meet in Place. ShowLoopingEffect builds on ShowRunEffect, then gives the copy
 * the prefab's own local pose and restarts its particles, and StopLoopingEffect takes the object
 * it returned. Nothing is stored here, so a caller's pointer to a pooled copy stays its own only
 * until the pool's turn comes round. With the six copies preloaded here, the seventh show hands
 * out the first again.
 */
#include "Scripts/Game/Effects/RunEffects.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/PrefabPool.h"

namespace Game
{
    namespace
    {
        // A parent whose native object is gone counts as no parent, and the effect then goes to
        // the world point. With a living parent the point is ignored. Only the position is set, so
        // the rotation is left to the caller.
        void Place(OrvixEngine::GameObject* effect, const OrvixEngine::Vector3& at, OrvixEngine::Transform* parent)
        {
            OrvixEngine::Transform* transform = effect->GetTransform();
            if (parent != nullptr && OrvixEngine::Object::IsNativeObjectAlive(parent))
            {
                // Parented first, because the local position is measured from whatever parent the
                // transform has at that moment.
                transform->SetParent(parent);
                transform->SetLocalPosition(OrvixEngine::Vector3{ 0.0f, 0.0f, 0.0f });
            }
            else
            {
                transform->SetPosition(at);
            }
        }
    }

    OrvixEngine::GameObject* ShowRunEffect(OrvixEngine::GameObject* prefab, const OrvixEngine::Vector3& at, OrvixEngine::Transform* parent)
    {
        if (prefab == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(prefab))
            return nullptr;
        PrefabPool* pool = PrefabPool::Current();
        if (pool != nullptr && pool->IsReady())
        {
            // Preload appends, so without this test every show would add six more copies: 18 after
            // three shows.
            if (!PrefabPool::Holds(prefab))
                PrefabPool::Preload(prefab, kPooledRunEffectCopies);
            OrvixEngine::GameObject* copy = PrefabPool::Spawn(prefab, false);
            // A copy something else destroyed is no longer the pool's to hand out.
            if (copy != nullptr && OrvixEngine::Object::IsNativeObjectAlive(copy))
            {
                // Placed before it wakes, so that its first particles start at the point.
                Place(copy, at, parent);
                copy->SetActive(true);
                return copy;
            }
        }
        // Reached without a ready pool, or when the pool's turn gave no living copy. The new
        // object is not added to the pool.
        OrvixEngine::GameObject* made = OrvixEngine::CastTo<OrvixEngine::GameObject>(OrvixEngine::Object::Instantiate(prefab));
        if (made != nullptr)
            Place(made, at, parent);
        return made;
    }

    OrvixEngine::GameObject* ShowLoopingEffect(OrvixEngine::GameObject* prefab, OrvixEngine::Transform* parent)
    {
        if (parent == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(parent))
            return nullptr;
        // The zero point is only a filler: the parent was found alive above, so Place takes its
        // parent branch.
        OrvixEngine::GameObject* shown = ShowRunEffect(prefab, OrvixEngine::Vector3{ 0.0f, 0.0f, 0.0f }, parent);
        if (shown == nullptr)
            return nullptr;
        // The prefab's own place is its place under the parent; the parenting kept the copy's world
        // turn instead.
        OrvixEngine::Transform* own = prefab->GetTransform();
        OrvixEngine::Transform* placed = shown->GetTransform();
        // Has to follow ShowRunEffect, which has just put the copy at the parent's origin and
        // would overwrite an earlier offset.
        placed->SetLocalPosition(own->GetLocalPosition());
        placed->SetLocalRotation(own->GetLocalRotation());
        // A copy handed out again after its stop emits anew.
        if (OrvixEngine::ParticleSystem* system = shown->GetComponent<OrvixEngine::ParticleSystem>())
            system->Play(true);
        return shown;
    }

    void StopLoopingEffect(OrvixEngine::GameObject* shown)
    {
        // The caller may still hold a copy that was destroyed along with its parent; stopping it
        // then does nothing.
        if (shown == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(shown))
            return;
        if (OrvixEngine::ParticleSystem* system = shown->GetComponent<OrvixEngine::ParticleSystem>())
            system->Stop(true);
    }
}
