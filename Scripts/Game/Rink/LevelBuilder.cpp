// The level builder: the layout, the run's set-up and the rink laid and cleared every frame.
#include "Scripts/Game/Rink/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace Game
{
    namespace GT = GameTexts;
    using OrvixEngine::GameObject;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector3;
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // How far ahead the tracks reach and how far behind pieces and threats are cleared.
        constexpr float kLookAhead = 35.0f;
        // Measured in world units back from the character. CleanUpBehind compares a piece's front
        // edge with this mark, but a threat's own position.
        constexpr float kCleanUpDistance = 28.0f;
        // Equals minus kCleanUpDistance, so with the character at x 0 the first pieces laid from
        // here end ahead of the clean-up mark and are kept.
        constexpr float kTrackStart = -28.0f;
        // Main pieces whose head lies below this come from bucket 0 without spread.
        constexpr float kCalmStart = 5.0f;
        // Both ends are exclusive: on the first play a main head at 0 or at 15 still gets an
        // ordinary piece, one at 0.5 a first-run piece.
        constexpr float kFirstRunEnd = 15.0f;
        constexpr int32_t kSpread = 5;
        constexpr float kThreatProbeRadius = 0.5f;
        constexpr int32_t kThreatLayer = GameLayers::kContactTargets;

        // What the builder runs on when the layout asset cannot be read: one row of gentle pieces.
        constexpr const char* kBuiltInLayout =
            R"({"firstTimeBonus": 100, "levelValues": [0], "threatSpacing": 60, "spare": 0, "bonusMin": 10, "bonusMax": 50,
                "rows": [{"count": 1000, "envelope": {"peak": 10}}]})";

        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }

        // The value as a T when it is one, else null: the layout's values are of any kind.
        template<class T>
        T* As(TarmicObject* value)
        {
            // The null test has to come first, since the class is read through the pointer; the
            // class test then makes the cast valid.
            return value != nullptr && Tarmic::ClassIsSubclassOf(value->m_Class, T::Class()) ? static_cast<T*>(value) : nullptr;
        }

        // Gives null when the table is itself null or no Hashtable, so lookups can be nested and
        // only the last result needs checking.
        TarmicObject* Member(TarmicObject* table, const char* key)
        {
            Hashtable* asTable = As<Hashtable>(table);
            return asTable != nullptr ? asTable->get_Item(S(key)) : nullptr;
        }

        bool IsTable(TarmicObject* value) { return As<Hashtable>(value) != nullptr; }

        // A number within the range of a 32-bit int, as the layout's counts and values are.
        bool IsInt(TarmicObject* value)
        {
            double number = 0.0;
            // Finite and in range is enough: a fraction passes and IntOf rounds it. The strict
            // bounds keep the rounded value inside a 32-bit int.
            return BoxedNumberOf(value, number) && std::isfinite(number) && number > -2147483648.0 && number < 2147483647.0;
        }

        int32_t IntOf(TarmicObject* value)
        {
            double number = 0.0;
            BoxedNumberOf(value, number);
            // Rounds to the nearest integer instead of cutting off, so 2.6 in the layout becomes
            // 3. The cast relies on the range that IsInt checked beforehand.
            return static_cast<int32_t>(std::nearbyint(number));
        }

        float FloatOf(TarmicObject* value)
        {
            double number = 0.0;
            BoxedNumberOf(value, number);
            return static_cast<float>(number);
        }

        TarmicString* EntryTextOf(TarmicObject* value)
        {
            // Comparing the exact class suffices because the string class is sealed. A name or
            // picture address of another kind comes out as null.
            return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
        }

        // Used for sorting, markers and passing alike, so the three agree on where a friend
        // stands.
        int32_t EntryScoreOf(TarmicObject* entry) { return IntOf(Member(entry, SocialManager::kScoreKey)); }
        bool Alive(OrvixEngine::Object* object) { return OrvixEngine::Object::OpImplicit(object); }

        // The order is tied to the array of field pointers in ReadLayout, which pairs the two by
        // index. Index 0, the base value, is the one read as a whole number. A new option needs an
        // entry at the same place in both, and the loop bound there raised.
        const char* const kEnvelopeOptions[] = { GT::kEnvelopeBaseKey, GT::kEnvelopeMarginKey, GT::kEnvelopeAttackKey, GT::kEnvelopeDecayKey,
            GT::kEnvelopeSustainEndKey, GT::kEnvelopeSustainLevelKey };
    }

    LevelBuilder* LevelBuilder::Instance()
    {
        // Asks the engine whether the object still lives instead of testing the pointer, so a
        // builder that was destroyed is replaced by a new one.
        if (Alive(s_Instance))
            return s_Instance;
        GameObject* host = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
        host->ConstructNamed(S(GT::kLevelBuilderName));
        OrvixEngine::Object::DontDestroyOnLoad(host);
        s_Instance = host->AddComponent<LevelBuilder>();
        return s_Instance;
    }

    LevelBuilder* LevelBuilder::Existing() { return Alive(s_Instance) ? s_Instance : nullptr; }

    // Checks in the order ReadLayout reads and stops at the first problem. ReadLayout uses the
    // lists and envelopes without null checks, so whatever it dereferences has to be verified here
    // first.
    TarmicString* LevelBuilder::ValidateLayout(TarmicObject* root)
    {
        if (!IsTable(root))
            return S("the layout is not a JSON object");
        for (const char* key : { GT::kLayoutFirstTimeBonusKey, GT::kLayoutThreatSpacingKey, GT::kLayoutSpareKey, GT::kLayoutBonusMinKey, GT::kLayoutBonusMaxKey })
            if (!IsInt(Member(root, key)))
                return S((std::string("\"") + key + "\" is not a whole number").c_str());
        ArrayList* values = As<ArrayList>(Member(root, GT::kLayoutLevelValuesKey));
        if (values == nullptr)
            return S((std::string("\"") + GT::kLayoutLevelValuesKey + "\" is not a list").c_str());
        // An empty list of level values passes, since GetLevelValue has an answer for it; an empty
        // list of rows does not.
        for (int32_t i = 0; i < values->get_Count(); ++i)
            if (!IsInt(values->get_Item(i)))
                return S((std::string("level value ") + std::to_string(i) + " is not a whole number").c_str());
        ArrayList* list = As<ArrayList>(Member(root, GT::kLayoutRowsKey));
        if (list == nullptr || list->get_Count() == 0)
            return S((std::string("\"") + GT::kLayoutRowsKey + "\" is not a list of rows").c_str());
        // Sums the counts the way ReadLayout will, in 64 bits so that the sum itself cannot
        // overflow before the test. The total is the last row's end, which has to fit the int32 it
        // is stored in.
        int64_t end = 0;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            const std::string row = "row " + std::to_string(i);
            TarmicObject* entry = list->get_Item(i);
            if (!IsTable(entry))
                return S((row + " is not a JSON object").c_str());
            TarmicObject* count = Member(entry, GT::kRowCountKey);
            // A count of at least 1 keeps each row's end above its start, and SpawnAhead divides
            // by that difference.
            if (!IsInt(count) || IntOf(count) < 1)
                return S((row + ": \"" + GT::kRowCountKey + "\" is not a count of 1 or more").c_str());
            end += IntOf(count);
            if (end > 2147483647LL)
                return S((row + " ends past the largest distance").c_str());
            TarmicObject* envelope = Member(entry, GT::kRowEnvelopeKey);
            if (!IsTable(envelope))
                return S((row + ": \"" + GT::kRowEnvelopeKey + "\" is not a JSON object").c_str());
            if (!IsInt(Member(envelope, GT::kEnvelopePeakKey)))
                return S((row + ": the envelope's \"" + GT::kEnvelopePeakKey + "\" is not a whole number").c_str());
            for (const char* key : kEnvelopeOptions)
            {
                double number = 0.0;
                // Tells an option left out, which is fine, from one given with an unusable value,
                // which is an error.
                const bool present = As<Hashtable>(envelope)->ContainsKey(S(key));
                TarmicObject* value = Member(envelope, key);
                // The key is compared by pointer, which works because kEnvelopeOptions holds the
                // same constant.
                if (present && (key == GT::kEnvelopeBaseKey ? !IsInt(value) : !BoxedNumberOf(value, number) || !std::isfinite(number)))
                    return S((row + ": the envelope's \"" + key + "\" is not a number").c_str());
            }
        }
        return nullptr;
    }

    void LevelBuilder::LoadLayout()
    {
        OrvixEngine::TextAsset* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(S(GT::kLevelLayoutPath));
        if (asset == nullptr)
        {
            OrvixEngine::Debug::LogError(S((std::string("The level layout \"") + GT::kLevelLayoutPath + "\" is not among the resources; the built-in layout is used").c_str()), nullptr);
            ReadLayout(JsonCodec::Deserialize(S(kBuiltInLayout)));
            return;
        }
        LoadLayoutText(asset->GetText());
    }

    void LevelBuilder::LoadLayoutText(TarmicString* json)
    {
        TarmicObject* root = JsonCodec::Deserialize(json);
        // LastParseSucceeded speaks of the parse just made, so it is asked before anything else is
        // deserialized. ValidateLayout runs only on a root that parsed.
        TarmicString* problem = JsonCodec::LastParseSucceeded() ? ValidateLayout(root) : S("the layout is not valid JSON");
        if (problem != nullptr)
        {
            OrvixEngine::Debug::LogError(S(("The level layout cannot be read (" + Tarmic::StringToUTF8(problem) + "); the built-in layout is used").c_str()), nullptr);
            // The built-in text goes to ReadLayout unvalidated. Its keys are spelled out in the
            // literal, so a key constant changed in GameTexts has to be changed there too.
            root = JsonCodec::Deserialize(S(kBuiltInLayout));
        }
        ReadLayout(root);
    }

    // Turns a valid layout into the builder's fields. Each row becomes a table of start, end and
    // envelope, the form AdvanceRow reads back. The parameter hides the root transform field
    // within this method.
    void LevelBuilder::ReadLayout(TarmicObject* root)
    {
        rows = ArrayList::New();
        firstTimeBonus = IntOf(Member(root, GT::kLayoutFirstTimeBonusKey));
        levelValues = IntList::New();
        ArrayList* values = As<ArrayList>(Member(root, GT::kLayoutLevelValuesKey));
        for (int32_t i = 0; i < values->get_Count(); ++i)
            levelValues->Add(IntOf(values->get_Item(i)));
        threatSpacing = IntOf(Member(root, GT::kLayoutThreatSpacingKey));
        spare = IntOf(Member(root, GT::kLayoutSpareKey));
        bonusMin = IntOf(Member(root, GT::kLayoutBonusMinKey));
        bonusMax = IntOf(Member(root, GT::kLayoutBonusMaxKey));
        ArrayList* list = As<ArrayList>(Member(root, GT::kLayoutRowsKey));
        // Index of the last distance step covered so far; -1 makes the first row start at 0.
        int32_t index = -1;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            TarmicObject* row = list->get_Item(i);
            const int32_t count = IntOf(Member(row, GT::kRowCountKey));
            const int32_t start = index + 1;
            // A row's end is also the next row's start. Counts of 10 and 20 give 0 to 10 and 10 to
            // 30; since Update moves on only past the end, distance 10 still belongs to the first
            // row and 11 to the second.
            const int32_t end = start + count;
            TarmicObject* shape = Member(row, GT::kRowEnvelopeKey);
            RowEnvelope* envelope = RowEnvelope::New();
            envelope->peak = static_cast<float>(IntOf(Member(shape, GT::kEnvelopePeakKey)));
            // The envelope gets the same length as the row, its count of distance steps.
            envelope->length = static_cast<float>(count);
            float* const optional[] = { &envelope->baseValue, &envelope->margin, &envelope->attackEnd, &envelope->decayEnd, &envelope->sustainEnd,
                &envelope->sustainLevel };
            // Only options present in the layout are written; the others keep the value the new
            // envelope came with.
            for (size_t k = 0; k < 6; ++k)
                if (As<Hashtable>(shape)->ContainsKey(S(kEnvelopeOptions[k])))
                    *optional[k] = k == 0 ? static_cast<float>(IntOf(Member(shape, kEnvelopeOptions[k]))) : FloatOf(Member(shape, kEnvelopeOptions[k]));
            Hashtable* entry = Hashtable::New();
            entry->set_Item(S(GT::kRowStartKey), Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &start));
            entry->set_Item(S(GT::kRowEndKey), Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &end));
            entry->set_Item(S(GT::kRowEnvelopeKey), envelope);
            // Takes the first row as the current one when none has been chosen yet, so that there
            // is an envelope before Setup calls AdvanceRow.
            if (rowEnvelope == nullptr)
            {
                rowIndex = 0;
                rowEnvelope = envelope;
                rowStart = start;
                rowEnd = end;
            }
            rows->Add(entry);
            index += count;
        }
    }

    // Starts a run from the layout as it stands: threatSpacing and rows are read here, so a layout
    // has to be loaded beforehand. Creating the piece list is also what lets Update begin its
    // work.
    void LevelBuilder::Setup()
    {
        pieces = PieceList::New();
        threats = ThreatList::New();
        nextMarker = 0;
        nextFriend = 0;
        allFriendsPassed = false;
        mainHead = trackCHead = trackBHead = kTrackStart;
        threatPrefab = OrvixEngine::Resources::Load<GameObject>(S(GT::kThreatPath));
        nextThreatAt = threatSpacing;
        // The list has to be built before the announcement, which reads its first entry; the
        // friend index and the passed flag are already reset by then.
        BuildFriendList();
        AnnounceNextFriend();
        if (PieceFactory* factory = PieceFactory::SpawnPersistent())
            factory->ResetHistory();
        // AdvanceRow adds one first, so -1 leads to row 0.
        rowIndex = -1;
        if (rows != nullptr && rows->get_Count() > 0)
            AdvanceRow();
    }

    void LevelBuilder::Rebuild()
    {
        Setup();
        LoadLayout();
    }

    void LevelBuilder::BuildFriendList()
    {
        friends = ArrayList::New();
        SocialManager* social = SocialManager::Instance();
        // The player's own entry joins only when there is a best distance. Being added first, it
        // stays ahead of others with the same score after the sort.
        if (SaveData::Instance()->GetBestDistance() != 0 && social->GetPlayerEntry() != nullptr)
            friends->Add(social->GetPlayerEntry());
        // The friend entries are asked for only when logged in; the null used otherwise is skipped
        // by the inner loop's condition.
        for (ArrayList* list : { social->GetBuiltInEntries(), social->IsLoggedIn() ? social->GetFriendEntries() : nullptr })
            for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
                friends->Add(list->get_Item(i));
        // Ascending by score; insertion keeps equal scores in the order they came.
        for (int32_t i = 1; i < friends->get_Count(); ++i)
        {
            // Held aside while larger scores shift up one place. For 50, 30, 50 the 30 moves to
            // the front and the two 50s keep their order. SpawnAhead relies on the ascending
            // order, as it walks the list forward and stops at the first friend too far off.
            TarmicObject* entry = friends->get_Item(i);
            int32_t j = i - 1;
            for (; j >= 0 && EntryScoreOf(friends->get_Item(j)) > EntryScoreOf(entry); --j)
                friends->set_Item(j + 1, friends->get_Item(j));
            friends->set_Item(j + 1, entry);
        }
    }

    void LevelBuilder::AnnounceNextFriend()
    {
        // An empty list ends up here at once. The flag is set before handlers are looked at,
        // because Update needs it even when nobody listens: it keeps Update from indexing past the
        // end of the list.
        if (friends == nullptr || nextFriend >= friends->get_Count())
        {
            allFriendsPassed = true;
            return;
        }
        if (onNextFriend == nullptr)
            return;
        TarmicObject* entry = friends->get_Item(nextFriend);
        onNextFriend->Invoke(EntryTextOf(Member(entry, SocialManager::kNameKey)), EntryScoreOf(entry),
            EntryTextOf(Member(entry, SocialManager::kPictureUrlKey)), As<OrvixEngine::Texture>(Member(entry, SocialManager::kPictureKey)));
    }

    void LevelBuilder::AdvanceRow()
    {
        // Stays on the last row once it is reached, so a run longer than the layout goes on with
        // that row's envelope.
        rowIndex = std::min(rowIndex + 1, rows->get_Count() - 1);
        TarmicObject* entry = rows->get_Item(rowIndex);
        rowEnvelope = As<RowEnvelope>(Member(entry, GT::kRowEnvelopeKey));
        rowStart = IntOf(Member(entry, GT::kRowStartKey));
        rowEnd = IntOf(Member(entry, GT::kRowEndKey));
    }

    void LevelBuilder::Update()
    {
        // Without a piece list Setup has not run yet, and the lists used below do not exist.
        if (!Alive(player) || pieces == nullptr)
            return;
        const int32_t distance = player->GetDistanceIndex();
        // Moves on by one row per frame at most.
        if (rows != nullptr && rows->get_Count() > 0 && distance > rowEnd)
            AdvanceRow();
        // Sends the steps left to the next friend: with a friend at 120 and the character at 45,
        // 75. Once all are passed it sends the distance covered instead. It runs before SpawnAhead
        // moves to the next friend, so the frame of passing can send a negative number, such as -1
        // at 121.
        if (onFriendDistance != nullptr)
            onFriendDistance->Invoke(allFriendsPassed ? distance : EntryScoreOf(friends->get_Item(nextFriend)) - distance);
        SpawnAhead();
        SpawnThreat();
        CleanUpBehind();
    }

    // Returns false without moving the head when there is no usable piece; the filling loops must
    // then stop, or they would repeat forever. For the same reason a piece's length has to be
    // above 0.
    bool LevelBuilder::Lay(GameObject* made, float& head)
    {
        LevelPiece* piece = made != nullptr ? made->GetComponent<LevelPiece>() : nullptr;
        if (piece == nullptr)
        {
            if (made != nullptr)
                OrvixEngine::Object::Destroy(made);
            return false;
        }
        pieces->Add(piece);
        Transform* placed = made->GetTransform();
        placed->SetParent(root, true);
        // With the head at -28 and a length of 10 the middle lands at -23 and the head moves to
        // -18. Heads are local to root but are compared with the character's world x, so root is
        // expected at x 0 and unscaled.
        placed->SetLocalPosition(Vector3{ head + 0.5f * piece->pieceLength, 0.0f, 0.0f });
        head += piece->pieceLength;
        return true;
    }

    void LevelBuilder::SpawnAhead()
    {
        PieceFactory* factory = PieceFactory::SpawnPersistent();
        if (factory == nullptr)
            return;
        // Fixed for the whole call: all three tracks are filled up to the same x.
        const float ahead = player->transform()->GetPosition().x + kLookAhead;
        const int32_t distance = player->GetDistanceIndex();
        const bool firstPlay = SaveData::Instance()->GetPlayCount() == 0;
        // A piece that cannot be had ends the track's filling for this frame.
        while (mainHead < ahead)
        {
            // Position within the current row, 0 at its start and 1 at its end; beyond the end of
            // the last row it exceeds 1. It follows the character's distance, not the head's, so
            // pieces laid in one call share the same t.
            const float t = static_cast<float>(distance - rowStart) / static_cast<float>(rowEnd - rowStart);
            difficulty = rowEnvelope != nullptr ? static_cast<int32_t>(rowEnvelope->Evaluate(t)) : 0;
            int32_t spread = kSpread;
            if (mainHead < kCalmStart)
                difficulty = spread = 0;
            // First-run pieces replace ordinary ones only while the saved play count is 0; when
            // none can be had, the factory's usual choice fills the gap.
            GameObject* made = firstPlay && mainHead > 0.0f && mainHead < kFirstRunEnd ? PieceFactory::FirstRunPiece() : nullptr;
            if (made == nullptr)
                made = factory->Spawn(difficulty, spread, distance, nullptr);
            if (!Lay(made, mainHead))
                break;
        }
        // The head is tested first, so no piece is taken from the factory once the track reaches
        // far enough. Lay does the work in the condition and the body stays empty.
        while (trackCHead < ahead && Lay(factory->SpawnSetC(), trackCHead))
        {
        }
        while (trackBHead < ahead && Lay(factory->SpawnSetB(), trackBHead))
        {
        }
        // Converts world x into the distance units scores use; the fallback of 1 avoids dividing
        // by zero when the step is not set.
        const float unit = player->forwardStep > 0.0f ? player->forwardStep : 1.0f;
        const float reached = player->transform()->GetPosition().x / unit;
        while (nextMarker < friends->get_Count())
        {
            TarmicObject* entry = friends->get_Item(nextMarker);
            // The gap is counted in steps here, not world units: with a step of 2 and x at 100,
            // reached is 50, and a friend at 85 gets a marker while one at 86 waits.
            if (static_cast<float>(EntryScoreOf(entry)) - reached > kLookAhead)
                break;
            PlaceFriendMarker(EntryTextOf(Member(entry, SocialManager::kNameKey)), EntryScoreOf(entry));
            ++nextMarker;
        }
        // Drawing level is not yet passing. Several friends may be passed in one frame; each step
        // announces the following one, and the last step sets the passed flag.
        while (nextFriend < friends->get_Count() && distance > EntryScoreOf(friends->get_Item(nextFriend)))
        {
            ++nextFriend;
            AnnounceNextFriend();
        }
    }

    void LevelBuilder::PlaceFriendMarker(TarmicString* name, int32_t score)
    {
        // SpawnAhead has already returned if there is no factory, so the result is used here
        // without a check.
        GameObject* made = PieceFactory::SpawnPersistent()->SpawnMarker();
        DistanceLabel* label = made != nullptr ? made->GetComponent<DistanceLabel>() : nullptr;
        if (label == nullptr)
        {
            if (made != nullptr)
                pieces->Add(made->GetComponent<LevelPiece>());
            return;
        }
        // A DistanceLabel is itself a LevelPiece, so CleanUpBehind later recycles the marker along
        // with the track pieces.
        pieces->Add(label);
        label->SetLabel(name, score);
        made->GetTransform()->SetParent(root, true);
        // The score times the step is the x the character has at that distance: 85 steps of 2 put
        // the marker at 170.
        made->GetTransform()->SetLocalPosition(Vector3{ player->forwardStep * static_cast<float>(score), 0.0f, 0.0f });
    }

    void LevelBuilder::SpawnThreat()
    {
        // Due as soon as the distance reaches the mark; one call places at most one threat.
        if (nextThreatAt > player->GetDistanceIndex() || threatPrefab == nullptr)
            return;
        GameObject* threat = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(threatPrefab));
        if (threat == nullptr)
            return;
        // Threats hang under the builder itself, not under root as the pieces do.
        threat->GetTransform()->SetParent(transform(), true);
        const int32_t lanes = player->laneCount;
        const float x = player->transform()->GetPosition().x + kLookAhead;
        // Twice as many draws as lanes; when every one finds its lane taken, the threat waits a frame.
        for (int32_t draw = 0; draw < 4 * lanes; ++draw)
        {
            const int32_t lane = OrvixEngine::Random::Range(-lanes, lanes);
            // Lanes are numbered around 0, so with a lane width of 2 lane -1 lies at z -2.
            const Vector3 at{ x, 0.0f, player->laneWidth * static_cast<float>(lane) };
            threat->GetTransform()->SetPosition(at);
            Tarmic::Array<OrvixEngine::Collider*>* hits = OrvixEngine::Physics::OverlapSphere(at, kThreatProbeRadius, 1 << kThreatLayer);
            bool taken = false;
            // The threat already stands at the probed spot and its own colliders may be among the
            // hits. Those under its transform are ignored, otherwise it could block its own lane.
            for (uint32_t i = 0; hits != nullptr && i < hits->Length() && !taken; ++i)
                taken = !hits->Data()[i]->transform()->IsChildOf(threat->GetTransform());
            if (taken)
                continue;
            threats->Add(threat);
            // Counts on from the mark, not from the present distance, so a threat that had to wait
            // does not shift the later ones: with a spacing of 60 the marks stay 60, 120, 180.
            nextThreatAt += threatSpacing;
            return;
        }
        // No free lane was found. The mark is left as it is, so the next frame makes a new threat
        // and tries again.
        OrvixEngine::Object::Destroy(threat);
    }

    void LevelBuilder::CleanUpBehind()
    {
        const float behind = player->transform()->GetPosition().x - kCleanUpDistance;
        PieceFactory* factory = PieceFactory::SpawnPersistent();
        // The index moves only when an item is kept, because RemoveAt shifts the next one into the
        // same place.
        for (int32_t i = 0; i < pieces->get_Count();)
        {
            LevelPiece* piece = pieces->get_Item(i);
            // Judged by the front edge, the middle plus half the length. With the character at 100
            // the mark is 72: a piece of length 10 stays with its middle at 67 and goes at 66.
            // Entries whose object no longer lives are dropped as well.
            if (Alive(piece) && piece->transform()->GetPosition().x + 0.5f * piece->pieceLength >= behind)
            {
                ++i;
                continue;
            }
            pieces->RemoveAt(i);
            if (Alive(piece) && factory != nullptr)
                factory->Recycle(piece->gameObject());
        }
        for (int32_t i = 0; i < threats->get_Count();)
        {
            GameObject* threat = threats->get_Item(i);
            if (Alive(threat) && threat->GetTransform()->GetPosition().x >= behind)
            {
                ++i;
                continue;
            }
            threats->RemoveAt(i);
            // Threats are instantiated here and not drawn from the factory, so they are destroyed,
            // not recycled.
            if (Alive(threat))
                OrvixEngine::Object::Destroy(threat);
        }
    }

    int32_t LevelBuilder::GetLevelValue()
    {
        if (levelValues == nullptr || levelValues->get_Count() == 0)
        {
            OrvixEngine::Debug::LogWarning(S("The level layout has no level values: the level value is 0"), nullptr);
            return 0;
        }
        // A negative setting counts as 0 and one too high as the last index: with three values,
        // setting 7 gives the value at index 2.
        const int32_t setting = std::max(SaveData::Instance()->GetLevelSetting(), 0);
        return levelValues->get_Item(std::min(setting, levelValues->get_Count() - 1));
    }

    // Combining gives a new delegate and leaves the old one unchanged, so the result has to be
    // stored back. A handler added after Setup misses the first announcement and hears of the next
    // friend when one is passed.
    void LevelBuilder::add_NextFriend(NextFriendEvent* handler) { onNextFriend = CombinedEvent(onNextFriend, handler); }
    void LevelBuilder::remove_NextFriend(NextFriendEvent* handler) { onNextFriend = RemovedEvent(onNextFriend, handler); }
    void LevelBuilder::add_FriendDistance(FriendDistanceEvent* handler) { onFriendDistance = CombinedEvent(onFriendDistance, handler); }
    void LevelBuilder::remove_FriendDistance(FriendDistanceEvent* handler) { onFriendDistance = RemovedEvent(onFriendDistance, handler); }
    void LevelBuilder::add_Signal(System::Action* handler) { onSignal = CombinedEvent(onSignal, handler); }
    void LevelBuilder::remove_Signal(System::Action* handler) { onSignal = RemovedEvent(onSignal, handler); }
}

TARMIC_DEFINE_TABLE(Game::NextFriendEvent)
TARMIC_DEFINE_TABLE(Game::LevelBuilder)
