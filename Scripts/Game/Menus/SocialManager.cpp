// The social manager without a social service: fixed entries and logged reports.
#include "Scripts/Game/Menus/SocialManager.h"

#include <string>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // Plain C strings keep the rows constant data; Entry makes the runtime's string objects
        // from them when the manager is built.
        struct FixedEntry
        {
            const char* name;
            int32_t score;
            const char* id;
        };
        // The rivals every rink shows, in distance-index units.
        const FixedEntry kShownEntries[] = { { "Coach", 500, "coach" }, { "Resurfacer Driver", 200, "driver" }, { "Mascot", 50, "mascot" } };
        // The best distances the reports name.
        const int32_t kReportThresholds[] = { 500, 100, 50, 400, 200, 300 };

        // Makes a new table on each call, so no two entries share one. The score is boxed as a
        // 32-bit integer, and a reader has to unbox it as that type.
        Hashtable* Entry(const char* name, int32_t score, const char* id)
        {
            Hashtable* entry = Hashtable::New();
            entry->set_Item(Tarmic::StringNewUTF8(GameTexts::kFriendNameKey), Tarmic::StringNewUTF8(name));
            entry->set_Item(Tarmic::StringNewUTF8(GameTexts::kFriendScoreKey), Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &score));
            entry->set_Item(Tarmic::StringNewUTF8(GameTexts::kFriendIdKey), Tarmic::StringNewUTF8(id));
            entry->set_Item(Tarmic::StringNewUTF8(GameTexts::kFriendPictureKey), nullptr);
            return entry;
        }
    }

    SocialManager* SocialManager::Instance()
    {
        // The static is set at the end, after the lists are filled, and later calls return that
        // same object. Its list getters hand out the lists themselves, so a change made by one
        // caller is seen by the others.
        if (s_Instance != nullptr)
            return s_Instance;
        SocialManager* manager = static_cast<SocialManager*>(Tarmic::ObjectNew(Class()));
        manager->loggedIn = false;
        manager->lastReportedScore = -1;
        manager->shownEntries = ArrayList::New();
        for (const FixedEntry& item : kShownEntries)
            manager->shownEntries->Add(Entry(item.name, item.score, item.id));
        manager->friendEntries = ArrayList::New();
        manager->reportThresholds = ArrayList::New();
        // The thresholds go in as listed, unsorted, so a reader can't take the first as the
        // lowest.
        for (int32_t threshold : kReportThresholds)
            manager->reportThresholds->Add(Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &threshold));
        s_Instance = manager;
        return manager;
    }

    // Built anew on each call, so the score is the saved best at that moment.
    Hashtable* SocialManager::OwnEntry()
    {
        return Entry("You", SaveData::Instance()->GetBestDistance(), "self");
    }

    // Keeps the latest distance without comparing it with the one before; whether it is a best is
    // the caller's decision.
    void SocialManager::ReportScore(int32_t distance)
    {
        lastReportedScore = distance;
        const std::string text = "Score report: best distance " + std::to_string(distance);
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(text.c_str()));
    }
}
