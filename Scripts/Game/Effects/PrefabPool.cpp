// The effect pool's preload, turn-by-turn hand-out and unload.
#include "Scripts/Game/Effects/PrefabPool.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::GameObject;
    namespace GT = GameTexts;

    namespace
    {
        // Reads the prefab's name, so callers pass a prefab that Reach has accepted.
        TarmicString* KeyedText(const char* lead, GameObject* prefab, int32_t key)
        {
            return Tarmic::StringNewUTF8((std::string(lead) + Tarmic::StringToUTF8(prefab->GetName()) + GT::kPoolKeyText + std::to_string(key) + GT::kPoolClosingText).c_str());
        }
    }

    void PrefabPool::Construct()
    {
        prefabs = Tarmic::Array<GameObject*>::New(0);
        counts = Tarmic::Array<int32_t>::New(0);
        pools = EffectPools::New();
        cursors = EffectCursors::New();
    }

    // A second pool logs a warning and still takes over instance, so later calls work on its lists
    // and not on the earlier pool's.
    void PrefabPool::Awake()
    {
        if (Current() != nullptr)
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(GT::kSecondPoolWarning), gameObject());
        instance = this;
    }

    PrefabPool* PrefabPool::Current()
    {
        // The pointer can outlive the engine object behind it, so both are tested. That way a
        // destroyed pool counts as none without instance being cleared.
        return instance != nullptr && OrvixEngine::Object::IsNativeObjectAlive(instance) ? instance : nullptr;
    }

    void PrefabPool::Start()
    {
        ready = false;
        for (uint32_t i = 0; prefabs != nullptr && i < prefabs->Length(); ++i)
        {
            // Counts pair with prefabs by index. With three prefabs and counts of 5 and 2, the
            // third logs a warning and is preloaded with 0 copies, which still registers it.
            const bool counted = counts != nullptr && i < counts->Length();
            if (!counted && prefabs->Data()[i] != nullptr)
                OrvixEngine::Debug::LogWarning(
                    Tarmic::StringNewUTF8((std::string(GT::kPoolMissingCountWarning) + Tarmic::StringToUTF8(prefabs->Data()[i]->GetName())).c_str()), gameObject());
            Preload(prefabs->Data()[i], counted ? counts->Data()[i] : 0);
        }
        ready = true;
    }

    // The key is set only when this returns true. One error text covers a missing pool, a null
    // prefab and a destroyed one. Keying by instance ID keeps prefabs of the same name apart.
    bool PrefabPool::Reach(GameObject* prefab, PrefabPool*& pool, int32_t& key)
    {
        pool = Current();
        if (pool == nullptr || prefab == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(prefab))
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(GT::kPoolNotAwakeError), nullptr);
            return false;
        }
        key = prefab->GetInstanceID();
        return true;
    }

    // Preloading a prefab again adds to its list and leaves its cursor alone: 3 copies and then 2
    // make 5.
    void PrefabPool::Preload(GameObject* prefab, int32_t count)
    {
        PrefabPool* pool = nullptr;
        int32_t key = 0;
        if (!Reach(prefab, pool, key))
            return;
        EffectCopies* copies = nullptr;
        if (!pool->pools->TryGetValue(key, copies))
        {
            copies = EffectCopies::New();
            pool->pools->Add(key, copies);
            // The two maps gain and lose a key together, because Spawn reads the cursor without
            // testing that it is there.
            pool->cursors->Add(key, 0);
        }
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* copy = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab));
            if (copy == nullptr)
                continue;
            copy->SetActive(false);
            // The copy has just been deactivated, so the search has to include inactive objects.
            // The flags are set on the copy's components, not the prefab's, since the same copy is
            // handed out again on later turns.
            Tarmic::Array<AutoDestructParticles*>* destructs = copy->GetComponentsInChildren<AutoDestructParticles>(true);
            for (uint32_t k = 0; destructs != nullptr && k < destructs->Length(); ++k)
                destructs->Data()[k]->onlyDeactivate = true;
            Tarmic::Array<LightFade*>* fades = copy->GetComponentsInChildren<LightFade>(true);
            for (uint32_t k = 0; fades != nullptr && k < fades->Length(); ++k)
                fades->Data()[k]->destroyWhenDone = false;
            copies->Add(copy);
            if (pool->hideInHierarchy)
                copy->SetHideFlags(1);
        }
    }

    // Hands out copies in turn without asking whether one is still in use: with 3 copies the
    // fourth call returns the first again. Passing false for activate lets the caller place the
    // copy before switching it on.
    GameObject* PrefabPool::Spawn(GameObject* prefab, bool activate)
    {
        PrefabPool* pool = nullptr;
        int32_t key = 0;
        if (!Reach(prefab, pool, key))
            return nullptr;
        EffectCopies* copies = nullptr;
        // A prefab preloaded with no copies has nothing to hand out, as one never preloaded.
        if (!pool->pools->TryGetValue(key, copies) || copies->get_Count() == 0)
        {
            OrvixEngine::Debug::LogError(KeyedText(GT::kPoolSpawnError, prefab, key), nullptr);
            return nullptr;
        }
        const int32_t i = pool->cursors->get_Item(key);
        // The cursor moves on before the copy is looked at, so a destroyed copy does not hold up
        // the turn. With 3 copies it runs 0, 1, 2, 0.
        pool->cursors->set_Item(key, i + 1 >= copies->get_Count() ? 0 : i + 1);
        GameObject* copy = copies->get_Item(i);
        // A destroyed copy is skipped here but still returned, so callers have to test what they
        // get.
        if (activate && copy != nullptr && OrvixEngine::Object::IsNativeObjectAlive(copy))
            copy->SetActive(true);
        return copy;
    }

    // Asks without logging, so it can be called before a pool exists. It counts list entries,
    // whether or not the copies are still alive.
    bool PrefabPool::Holds(GameObject* prefab)
    {
        PrefabPool* pool = Current();
        EffectCopies* copies = nullptr;
        return pool != nullptr && prefab != nullptr && OrvixEngine::Object::IsNativeObjectAlive(prefab) &&
            pool->pools->TryGetValue(prefab->GetInstanceID(), copies) && copies->get_Count() > 0;
    }

    void PrefabPool::Unload(GameObject* prefab)
    {
        PrefabPool* pool = nullptr;
        int32_t key = 0;
        if (!Reach(prefab, pool, key))
            return;
        EffectCopies* copies = nullptr;
        if (!pool->pools->TryGetValue(key, copies))
        {
            OrvixEngine::Debug::LogWarning(KeyedText(GT::kPoolUnloadWarning, prefab, key), nullptr);
            return;
        }
        // Going from the back, each removal leaves the indices still to visit unchanged. Copies in
        // use are destroyed too.
        for (int32_t j = copies->get_Count() - 1; j >= 0; --j)
        {
            GameObject* copy = copies->get_Item(j);
            copies->RemoveAt(j);
            OrvixEngine::Object::Destroy(copy);
        }
        pool->pools->Remove(key);
        pool->cursors->Remove(key);
    }

    // False until Start has gone through its whole prefab list; a later Preload or Unload does not
    // change it.
    bool PrefabPool::IsReady()
    {
        PrefabPool* pool = Current();
        return pool != nullptr && pool->ready;
    }
}

TARMIC_DEFINE_TABLE(Game::PrefabPool)
