// The factory of the rink's pieces: it loads the three sets, sorts the main set into 100
// difficulty buckets (an empty bucket shares a neighbour's list), draws pieces by difficulty with
// a generator seeded from a counter and the clock, holds a piece back for its reuse gap after it
// is handed out, and pools recycled pieces for reuse by name. One lives for the whole application.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    using GameObjectList = System::Collections::Generic::List<OrvixEngine::GameObject*>;
    using PieceHistory = System::Collections::Generic::Dictionary<TarmicString*, int32_t>;
    using NameList = System::Collections::Generic::List<TarmicString*>;

    struct PieceFactory : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PieceFactory, OrvixEngine::TarmicBehaviour, "Game", "PieceFactory")
        TARMIC_FIELD(OrvixEngine::GameObject*, marker, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, mainSet, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, setB, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, setC, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<GameObjectList*>*, buckets, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObjectList*, pool, Tarmic::kFieldPrivate)
        // The name of each pooled piece, read once as it enters the pool, in the pool's order: the
        // hand-out compares them without reading every waiting piece's name again. They belong to
        // the list in namedPool; a pool list set from outside has its names read again.
        TARMIC_FIELD(NameList*, poolNames, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObjectList*, namedPool, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, counter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PieceHistory*, history, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, warnedEmpty, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(PieceFactory*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD(SpawnPersistent)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(ResetHistory)
        TARMIC_METHOD(LoadSets)
        TARMIC_METHOD(BuildBuckets)
        TARMIC_METHOD(Buckets)
        TARMIC_METHOD(Spawn)
        TARMIC_METHOD(DrawSetB)
        TARMIC_METHOD(DrawSetC)
        TARMIC_METHOD(SpawnSetB)
        TARMIC_METHOD(SpawnSetC)
        TARMIC_METHOD(SpawnMarker)
        TARMIC_METHOD(FirstRunPiece)
        TARMIC_METHOD(Recycle)
        TARMIC_METHOD(SetMainSet)
        TARMIC_METHOD(PoolCount)

        // The factory, made from its prefab on first use and kept across scene loads; null, logged,
        // when the prefab is missing or carries no factory.
        static PieceFactory* SpawnPersistent();
        void Awake();
        void ResetHistory();
        void LoadSets();
        // Sorts the main set into the buckets; a prefab without a piece, or with a bucket outside
        // 0 to 99, is skipped with an error naming it.
        void BuildBuckets();
        Tarmic::Array<GameObjectList*>* Buckets() { return buckets; }
        // An active piece: the given prefab, or one drawn around the difficulty (up to three draws,
        // each refused while its piece is held back; then the first piece of bucket 0), taken from
        // the pool when an instance of it waits there. Null, with one error, when the main set has
        // no piece and none is given.
        OrvixEngine::GameObject* Spawn(int32_t difficulty, int32_t spread, int32_t distance, OrvixEngine::GameObject* prefab);
        // A prefab of set B or C; null when the set is empty.
        OrvixEngine::GameObject* DrawSetB();
        OrvixEngine::GameObject* DrawSetC();
        OrvixEngine::GameObject* SpawnSetB();
        OrvixEngine::GameObject* SpawnSetC();
        OrvixEngine::GameObject* SpawnMarker();
        // A new instance of the first play's piece each time; null when that asset is missing.
        static OrvixEngine::GameObject* FirstRunPiece();
        // Inactive, under the factory where it stands, at the end of the pool.
        void Recycle(OrvixEngine::GameObject* piece);
        // The main set as given (for a rink made by code), sorted into fresh buckets.
        void SetMainSet(Tarmic::Array<OrvixEngine::GameObject*>* pieces);
        int32_t PoolCount() { return pool != nullptr ? pool->get_Count() : 0; }

        void Seed();
        OrvixEngine::GameObject* Draw(Tarmic::Array<OrvixEngine::GameObject*>* set);
        OrvixEngine::GameObject* HandOut(OrvixEngine::GameObject* prefab, int32_t distance);
        NameList* PoolNames();
    };

    // The engine's clone suffix taken out of the object's name.
    void RemoveCloneSuffix(OrvixEngine::Object* object);
}

TARMIC_EXTERN_TABLE(Game::PieceFactory)
