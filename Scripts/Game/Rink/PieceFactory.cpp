// The piece factory: sets, buckets, seeded draws, the history and the pool.
#include "Scripts/Game/Rink/PieceFactory.h"

#include <algorithm>
#include <string>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Rink/LevelPiece.h"

namespace Game
{
    using OrvixEngine::GameObject;

    namespace
    {
        constexpr int32_t kBucketCount = 100;
        constexpr int32_t kDraws = 3;

        void Error(const std::string& text) { OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr); }

        std::string NameOf(OrvixEngine::Object* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : std::string(); }

        Tarmic::Array<GameObject*>* LoadFolder(const char* folder)
        {
            Tarmic::Array<GameObject*>* found = OrvixEngine::Resources::LoadAll<GameObject>(Tarmic::StringNewUTF8(folder));
            return found != nullptr ? found : Tarmic::Array<GameObject*>::New(0);
        }

        // Whole seconds from 1970 to the local date and time now, toward zero.
        int64_t SecondsSince1970()
        {
            const int64_t ticks = System::DateTime::get_Now().get_Ticks() - System::DateTime::UnixEpochTicks;
            return ticks / System::DateTime::TicksPerSecond;
        }
    }

    void LevelPiece::NotifyReuse(LevelPiece* piece)
    {
        static const TarmicMethod* const s_OnReuse = Tarmic::ClassFindMethodInHierarchy(Class(), "OnReuse", 0);
        Tarmic::CallVirtual<void>(piece, s_OnReuse);
    }

    void LevelPiece::NotifyCreate(LevelPiece* piece)
    {
        static const TarmicMethod* const s_OnCreate = Tarmic::ClassFindMethodInHierarchy(Class(), "OnCreate", 0);
        Tarmic::CallVirtual<void>(piece, s_OnCreate);
    }

    void RemoveCloneSuffix(OrvixEngine::Object* object)
    {
        std::string name = NameOf(object);
        const std::string suffix = GameTexts::kCloneSuffix;
        bool changed = false;
        for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
        {
            name.erase(at, suffix.size());
            changed = true;
        }
        if (changed)
            object->SetName(Tarmic::StringNewUTF8(name.c_str()));
    }

    PieceFactory* PieceFactory::SpawnPersistent()
    {
        if (OrvixEngine::Object::OpImplicit(s_Instance))
            return s_Instance;
        GameObject* prefab = OrvixEngine::Resources::Load<GameObject>(Tarmic::StringNewUTF8(GameTexts::kPieceFactoryPath));
        GameObject* made = prefab != nullptr ? OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab)) : nullptr;
        PieceFactory* factory = made != nullptr ? made->GetComponent<PieceFactory>() : nullptr;
        if (factory == nullptr)
        {
            Error(std::string("The piece factory's prefab \"") + GameTexts::kPieceFactoryPath + "\" is missing or carries no factory");
            if (made != nullptr)
                OrvixEngine::Object::Destroy(made);
            return nullptr;
        }
        RemoveCloneSuffix(made);
        OrvixEngine::Object::DontDestroyOnLoad(made);
        s_Instance = factory;
        return factory;
    }

    void PieceFactory::Awake()
    {
        ResetHistory();
        LoadSets();
        BuildBuckets();
        pool = GameObjectList::New();
    }

    void PieceFactory::ResetHistory() { history = PieceHistory::New(); }

    void PieceFactory::LoadSets()
    {
        mainSet = LoadFolder(GameTexts::kMainPieceFolder);
        setB = LoadFolder(GameTexts::kSetBPieceFolder);
        setC = LoadFolder(GameTexts::kSetCPieceFolder);
    }

    void PieceFactory::SetMainSet(Tarmic::Array<GameObject*>* pieces)
    {
        mainSet = pieces;
        warnedEmpty = false;
        BuildBuckets();
    }

    void PieceFactory::BuildBuckets()
    {
        buckets = Tarmic::Array<GameObjectList*>::New(kBucketCount);
        for (int32_t k = 0; k < kBucketCount; ++k)
            buckets->Data()[k] = GameObjectList::New();
        for (uint32_t i = 0; mainSet != nullptr && i < mainSet->Length(); ++i)
        {
            GameObject* prefab = mainSet->Data()[i];
            LevelPiece* piece = prefab != nullptr ? prefab->GetComponent<LevelPiece>() : nullptr;
            if (piece == nullptr)
            {
                Error("The rink piece \"" + NameOf(prefab) + "\" carries no level piece; it is left out");
                continue;
            }
            if (piece->bucketIndex < 0 || piece->bucketIndex >= kBucketCount)
            {
                Error("The rink piece \"" + NameOf(prefab) + "\" names bucket " + std::to_string(piece->bucketIndex) + ", outside 0 to 99; it is left out");
                continue;
            }
            buckets->Data()[piece->bucketIndex]->Add(prefab);
        }
        // An empty run of buckets is split between its neighbours: the lower half refers to the
        // bucket below, the middle one and the upper half to the bucket above.
        GameObjectList** lists = buckets->Data();
        int32_t first = -1;
        for (int32_t k = 0; k < kBucketCount && first < 0; ++k)
            if (lists[k]->get_Count() > 0)
                first = k;
        if (first < 0)
            return;
        bool own[kBucketCount];
        for (int32_t k = 0; k < kBucketCount; ++k)
            own[k] = lists[k]->get_Count() > 0;
        int32_t previous = first;
        for (int32_t k = 0; k < kBucketCount; ++k)
        {
            if (!own[k])
            {
                lists[k] = lists[previous];
                continue;
            }
            const int32_t from = std::max((previous + k) / 2, previous + 1);
            for (int32_t j = from; j < k; ++j)
                lists[j] = lists[k];
            previous = k;
        }
        for (int32_t j = 0; j < first; ++j)
            lists[j] = lists[first];
    }

    void PieceFactory::Seed()
    {
        ++counter;
        // Wrapping 32-bit sums, as the generator takes its seed.
        OrvixEngine::Random::set_seed(static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(SecondsSince1970())));
    }

    GameObject* PieceFactory::Spawn(int32_t difficulty, int32_t spread, int32_t distance, GameObject* prefab)
    {
        int32_t centre = difficulty;
        GameObjectList** lists = buckets != nullptr ? buckets->Data() : nullptr;
        if (prefab == nullptr && (lists == nullptr || lists[0]->get_Count() == 0))
        {
            if (!warnedEmpty)
                Error("The piece factory has no main piece to draw: the rink is not extended");
            warnedEmpty = true;
            return nullptr;
        }
        for (int32_t tries = kDraws; prefab == nullptr && tries >= 1; --tries)
        {
            Seed();
            const int32_t k = spread > 0 ? OrvixEngine::Random::Range(-spread, spread) : 0;
            const int32_t index = std::min(std::max(centre + k, 0), kBucketCount - 1);
            Seed();
            GameObjectList* list = lists[index];
            GameObject* candidate = list->get_Item(OrvixEngine::Random::Range(0, list->get_Count()));
            int32_t heldUntil = 0;
            if (!history->TryGetValue(candidate->GetName(), heldUntil) || heldUntil < distance)
                prefab = candidate;
            centre = index;
        }
        if (prefab == nullptr)
            prefab = lists[0]->get_Item(0);
        return HandOut(prefab, distance);
    }

    GameObject* PieceFactory::HandOut(GameObject* prefab, int32_t distance)
    {
        TarmicString* name = prefab->GetName();
        NameList* names = PoolNames();
        for (int32_t i = 0; pool != nullptr && i < pool->get_Count(); ++i)
        {
            GameObject* waiting = pool->get_Item(i);
            // A pooled piece destroyed meanwhile raises here, as reading its name did.
            if (waiting == nullptr || waiting->GetCachedPtr() == nullptr)
                waiting->GetName();
            if (!Tarmic::StringEquals(names->get_Item(i), name))
                continue;
            LevelPiece* piece = waiting->GetComponent<LevelPiece>();
            history->set_Item(name, distance + (piece != nullptr ? piece->reuseGap : 0));
            pool->RemoveAt(i);
            names->RemoveAt(i);
            waiting->SetActive(true);
            if (piece != nullptr)
                LevelPiece::NotifyReuse(piece);
            return waiting;
        }
        GameObject* made = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab));
        if (made == nullptr)
            return nullptr;
        RemoveCloneSuffix(made);
        LevelPiece* piece = made->GetComponent<LevelPiece>();
        if (piece != nullptr)
            LevelPiece::NotifyCreate(piece);
        history->set_Item(name, distance + (piece != nullptr ? piece->reuseGap : 0));
        return made;
    }

    GameObject* PieceFactory::Draw(Tarmic::Array<GameObject*>* set)
    {
        if (set == nullptr || set->Length() == 0)
            return nullptr;
        Seed();
        return set->Data()[OrvixEngine::Random::Range(0, static_cast<int32_t>(set->Length()))];
    }

    GameObject* PieceFactory::DrawSetB() { return Draw(setB); }
    GameObject* PieceFactory::DrawSetC() { return Draw(setC); }

    GameObject* PieceFactory::SpawnSetB()
    {
        GameObject* prefab = DrawSetB();
        return prefab != nullptr ? Spawn(0, 0, 0, prefab) : nullptr;
    }

    GameObject* PieceFactory::SpawnSetC()
    {
        GameObject* prefab = DrawSetC();
        return prefab != nullptr ? Spawn(0, 0, 0, prefab) : nullptr;
    }

    GameObject* PieceFactory::SpawnMarker() { return marker != nullptr ? Spawn(0, 0, 0, marker) : nullptr; }

    GameObject* PieceFactory::FirstRunPiece()
    {
        GameObject* prefab = OrvixEngine::Resources::Load<GameObject>(Tarmic::StringNewUTF8(GameTexts::kFirstRunPiecePath));
        return prefab != nullptr ? OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab)) : nullptr;
    }

    void PieceFactory::Recycle(GameObject* piece)
    {
        if (piece == nullptr)
            return;
        piece->SetActive(false);
        piece->GetTransform()->SetParent(transform(), true);
        if (pool == nullptr)
            pool = GameObjectList::New();
        NameList* names = PoolNames();
        pool->Add(piece);
        names->Add(piece->GetName());
    }

    NameList* PieceFactory::PoolNames()
    {
        if (pool == nullptr)
            return nullptr;
        if (namedPool == pool && poolNames != nullptr && poolNames->get_Count() == pool->get_Count())
            return poolNames;
        poolNames = NameList::New();
        for (int32_t i = 0; i < pool->get_Count(); ++i)
        {
            // A destroyed piece has no name to keep; the hand-out raises when it reaches it.
            GameObject* waiting = pool->get_Item(i);
            poolNames->Add(waiting != nullptr && waiting->GetCachedPtr() != nullptr ? waiting->GetName() : nullptr);
        }
        namedPool = pool;
        return poolNames;
    }
}

TARMIC_DEFINE_TABLE(Game::PieceFactory)
