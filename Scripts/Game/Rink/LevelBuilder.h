// The rink ahead of the character: pieces on three tracks (the main one by the difficulty the
// layout's rows give, two side tracks from sets B and C), friend markers at the distances friends
// reached, threats at regular intervals in free lanes, and everything far enough behind recycled
// or destroyed. One lives for the whole application; the run prepares it with Setup.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/RowEnvelope.h"

namespace Game
{
    // The next friend to pass: name, score (distance-index units), identifier, picture or null.
    struct NextFriendEvent : Tarmic::TypedDelegate<NextFriendEvent, void, TarmicString*, int32_t, TarmicString*, OrvixEngine::Texture*>
    {
        TARMIC_CLASS(NextFriendEvent, System::MulticastDelegate, "Game", "NextFriendEvent", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };
    typedef System::Action1<int32_t> FriendDistanceEvent;
    using PieceList = System::Collections::Generic::List<LevelPiece*>;
    using ThreatList = System::Collections::Generic::List<OrvixEngine::GameObject*>;
    using IntList = System::Collections::Generic::List<int32_t>;

    struct LevelBuilder : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LevelBuilder, OrvixEngine::TarmicBehaviour, "Game", "LevelBuilder")
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, root, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Collections::ArrayList*, rows, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PieceList*, pieces, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ThreatList*, threats, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, firstTimeBonus, Tarmic::kFieldPrivate)
        TARMIC_FIELD(IntList*, levelValues, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, spare, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, threatSpacing, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, nextThreatAt, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, bonusMin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, bonusMax, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, mainHead, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, trackCHead, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, trackBHead, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, nextMarker, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, nextFriend, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, allFriendsPassed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, friends, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, rowIndex, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RowEnvelope*, rowEnvelope, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, rowStart, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, rowEnd, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, difficulty, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, threatPrefab, Tarmic::kFieldPrivate)
        TARMIC_FIELD(NextFriendEvent*, onNextFriend, Tarmic::kFieldPrivate)
        TARMIC_FIELD(FriendDistanceEvent*, onFriendDistance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, onSignal, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(LevelBuilder*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(LoadLayout)
        TARMIC_METHOD(LoadLayoutText)
        TARMIC_METHOD(ValidateLayout)
        TARMIC_METHOD(Setup)
        TARMIC_METHOD(Rebuild)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(GetLevelValue)
        TARMIC_METHOD(Rows)
        TARMIC_METHOD(Difficulty)
        TARMIC_METHOD(GetSpare)
        TARMIC_METHOD(GetFirstTimeBonus)
        TARMIC_METHOD(GetBonusMin)
        TARMIC_METHOD(GetBonusMax)
        TARMIC_METHOD(Pieces)
        TARMIC_METHOD(Threats)
        TARMIC_METHOD(add_NextFriend)
        TARMIC_METHOD(remove_NextFriend)
        TARMIC_METHOD(add_FriendDistance)
        TARMIC_METHOD(remove_FriendDistance)
        TARMIC_METHOD(add_Signal)
        TARMIC_METHOD(remove_Signal)

        // The builder, made on first use on an object of a fixed name kept across scene loads.
        static LevelBuilder* Instance();
        // The builder when one is alive, else null: for those that let go of it without making one.
        static LevelBuilder* Existing();
        // Reads the layout asset; a missing or invalid one logs an error naming the first problem
        // and the built-in one-row layout is read instead.
        void LoadLayout();
        // The same for a layout's text.
        void LoadLayoutText(TarmicString* json);
        // The first problem of a parsed layout, null when it can be read whole.
        static TarmicString* ValidateLayout(TarmicObject* root);
        void Setup();
        void Rebuild();
        void Update();
        // The level value for the saved level setting, clamped to the list; 0, with a warning,
        // when the list is empty.
        int32_t GetLevelValue();
        System::Collections::ArrayList* Rows() { return rows; }
        int32_t Difficulty() { return difficulty; }
        int32_t GetSpare() { return spare; }
        int32_t GetFirstTimeBonus() { return firstTimeBonus; }
        int32_t GetBonusMin() { return bonusMin; }
        int32_t GetBonusMax() { return bonusMax; }
        PieceList* Pieces() { return pieces; }
        ThreatList* Threats() { return threats; }
        void add_NextFriend(NextFriendEvent* handler);
        void remove_NextFriend(NextFriendEvent* handler);
        void add_FriendDistance(FriendDistanceEvent* handler);
        void remove_FriendDistance(FriendDistanceEvent* handler);
        void add_Signal(System::Action* handler);
        void remove_Signal(System::Action* handler);

        void ReadLayout(TarmicObject* root);
        void BuildFriendList();
        void AnnounceNextFriend();
        void AdvanceRow();
        void SpawnAhead();
        void SpawnThreat();
        void CleanUpBehind();
        void PlaceFriendMarker(TarmicString* name, int32_t score);
        // Adds the piece to the track: under root, its middle half its length past the head.
        bool Lay(OrvixEngine::GameObject* made, float& head);
    };
}

TARMIC_EXTERN_TABLE(Game::NextFriendEvent)
TARMIC_EXTERN_TABLE(Game::LevelBuilder)
