// Achievements with their cache, scores, leaderboard queries and the two service screens.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Services/GameService/GameServiceKit.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GameService/GameCenterScreens.h"
#include "Runtime/GameService/GameCenterService.h"
#include "Runtime/GameService/GameCenterServiceInternal.h"
#include "Runtime/GameService/GameCenterTextures.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterRecords.h"

namespace
{
    using OrvixEngine::SocialPlatforms::GameCenter::GcAchievementData;
    using OrvixEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
    using OrvixEngine::SocialPlatforms::GameCenter::GcScoreData;

    // Keyed by achievement identifier; the stored progress decides whether a new report is worth
    // sending.
    typedef std::map<std::string, GameService::Achievement> AchievementCache;

    // Absent until the first successful achievement load (or report that loaded them).
    std::unique_ptr<AchievementCache> s_Cache;
    bool s_ShowCompletionBanner = false;

    TarmicString* NewScriptString(const std::string& text)
    {
        return Tarmic::StringNewUTF8(text.c_str());
    }

    // Whole seconds since 1970, truncated, as the records carry them.
    int32_t WholeSeconds(double seconds)
    {
        // Converting a double outside the int32 range is undefined, so such values become 0.
        // Written as a negated range test, it also catches NaN, which fails both comparisons.
        if (!(seconds > -2147483648.0 && seconds < 2147483648.0))
            return 0;
        // The cast drops the fraction toward zero: 1.9 becomes 1 and -1.9 becomes -1.
        return static_cast<int32_t>(seconds);
    }

    // Text for the log lines. The fixed +0000 is right because gmtime_r breaks the time down in
    // UTC; 0 gives 1970-01-01 00:00:00 +0000, and so does a date WholeSeconds rejects.
    std::string DateText(double seconds)
    {
        const time_t time = static_cast<time_t>(WholeSeconds(seconds));
        struct tm parts = {};
        gmtime_r(&time, &parts);
        char text[40];
        strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
        return text;
    }

    // When an identifier occurs twice in the list, the later entry wins.
    std::unique_ptr<AchievementCache> CacheOf(const std::vector<GameService::Achievement>& achievements)
    {
        std::unique_ptr<AchievementCache> cache = std::make_unique<AchievementCache>();
        for (const GameService::Achievement& achievement : achievements)
            (*cache)[achievement.identifier] = achievement;
        return cache;
    }

    // Needs s_Cache to exist; both calls in GameCenterReportProgress make sure of it. Queues one
    // ProgressCallbackWrapper answer per call: at once when there is nothing to send, otherwise
    // from the report's completion.
    void ReportProgressWithCache(double progress, const std::string& identifier)
    {
        GameService::Achievement selected;
        bool isSelected = false;
        const auto found = s_Cache->find(identifier);
        if (found != s_Cache->end())
        {
            // Progress only moves up. With 40 cached, a report of 60 is sent; a second 60 is not,
            // nor is anything once the entry has reached 100.
            if (found->second.percentComplete < 100.0 && found->second.percentComplete < progress)
            {
                // The cache is raised before the service answers, so another report made in the
                // meantime is already compared with the new value.
                found->second.percentComplete = progress;
                // A copy is sent, so the fields loaded from the service travel with the new
                // percentage.
                selected = found->second;
                isSelected = true;
            }
        }
        else
        {
            // An unknown identifier is not refused: it gets a fresh entry, which is cached and
            // sent whatever its progress.
            LogString(Format("Looking for %s, cache count is %zu", identifier.c_str(), s_Cache->size()));
            selected.identifier = identifier;
            selected.percentComplete = progress;
            if (IsSystemVersionAtLeast("5.0"))
                selected.showsCompletionBanner = s_ShowCompletionBanner;
            (*s_Cache)[identifier] = selected;
            isSelected = true;
        }
        if (!isSelected)
        {
            // Nothing was sent, so no completion will run; without this the script would get no
            // answer to its report.
            QueueGameCenterCallback("ProgressCallbackWrapper", 0);
            return;
        }
        GameService::ReportAchievement(selected, [](const GameService::Error* error) { QueueGameCenterCallback("ProgressCallbackWrapper", error == nullptr ? 1 : 0); });
    }

    // The image completions of one description load, counted apart from any other load.
    struct ImageLoad
    {
        // Set before the first image request, so a completion that runs at once cannot match a
        // total that is still 0.
        size_t expected = 0;
        size_t arrived = 0;
    };

    // Builds script strings for the record, so it is used where the record is handed to script
    // code or stored in a script array.
    GcScoreData ScoreRecord(const GameService::Score& score)
    {
        GcScoreData record{};
        record.m_Category = NewScriptString(score.category);
        // The record carries the score as two 32-bit halves. Going through unsigned keeps the bit
        // pattern: 5000000000 becomes high 1 and low 705032704, and a low half with its top bit
        // set shows as a negative int.
        const uint64_t value = static_cast<uint64_t>(score.value);
        record.m_ValueLow = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFu));
        record.m_ValueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
        record.m_Date = WholeSeconds(score.date);
        record.m_FormattedValue = NewScriptString(score.formattedValue);
        record.m_PlayerID = NewScriptString(score.playerID);
        record.m_Rank = score.rank;
        return record;
    }

    // Screens: at most one wrapper of each kind lives, holding its screen while it is shown.
    struct ScreenWrapper
    {
        std::unique_ptr<GameService::Screen> screen;
    };
    std::unique_ptr<ScreenWrapper> s_AchievementWrapper;
    std::unique_ptr<ScreenWrapper> s_LeaderboardWrapper;

    // A finish takes the screen off the root and drops the wrapper with its screen; the screen runs
    // a copy of its finish handler, so it may go from inside it.
    void ScreenDidFinish(std::unique_ptr<ScreenWrapper>& wrapper)
    {
        // GameCenterScreens keeps a plain pointer to the shown screen and calls it while
        // dismissing, so the screen must still exist here; the wrapper that owns it goes
        // afterwards.
        DismissRootModalViewController();
        wrapper.reset();
    }

    // The wrapper must already exist, as its screen is looked at here; both callers create it
    // first. Ownership of a screen that is not taken over ends with this call.
    void Show(std::unique_ptr<ScreenWrapper>& wrapper, std::unique_ptr<GameService::Screen> screen)
    {
        // A screen already shown stays; the new one is not needed.
        if (screen == nullptr || wrapper->screen != nullptr)
            return;
        // The handler captures the address of the static slot, not of the wrapper. The slot lives
        // as long as the program, while the wrapper is destroyed by the finish.
        std::unique_ptr<ScreenWrapper>* owner = &wrapper;
        screen->SetFinishHandler([owner](GameService::Screen*) { ScreenDidFinish(*owner); });
        // Taken before the move, which leaves the local pointer empty.
        GameService::Screen* shown = screen.get();
        // Stored before presenting, because presentation keeps no ownership; otherwise the screen
        // would be destroyed when this function returns.
        wrapper->screen = std::move(screen);
        PresentOnRootViewController(shown);
    }

    // A null category leaves the new screen's own board and time scope untouched, and timeScope is
    // then ignored.
    void ShowLeaderboard(const char* category, int32_t timeScope)
    {
        if (s_LeaderboardWrapper == nullptr)
            s_LeaderboardWrapper = std::make_unique<ScreenWrapper>();
        std::unique_ptr<GameService::Screen> screen = GameService::CreateLeaderboardScreen();
        if (screen != nullptr && category != nullptr)
        {
            // The time scope counts only together with a board.
            screen->SetCategory(category);
            screen->SetTimeScope(timeScope);
        }
        Show(s_LeaderboardWrapper, std::move(screen));
    }
}

// Holds the target of a query: a strong handle, so the script object outlives native references,
// and the flag that stops deliveries once the query is released.
struct GameCenterLeaderboardQuery::Target
{
    // Zero means no script object is held, and then there is nothing to free.
    ScriptingGCHandle handle = 0;
    ~Target()
    {
        if (handle != 0)
            ScriptingGCHandleFree(handle);
    }
};

namespace
{
    // Loads the board's scores for the target, or for the global score callback without one. The
    // completion holds the target weakly: a released query delivers nothing.
    void LoadLeaderboardScores(const std::shared_ptr<GameService::Leaderboard>& board, const std::shared_ptr<GameCenterLeaderboardQuery::Target>& target)
    {
        // Remembered separately because a weak pointer that fails to lock looks the same whether
        // there was no target at all or the query has since been released.
        const bool hasTarget = target != nullptr;
        std::weak_ptr<GameCenterLeaderboardQuery::Target> weakTarget = target;
        std::weak_ptr<GameService::Leaderboard> weakBoard = board;
        // A global load keeps its board alive itself; a query's board lives with the query.
        std::shared_ptr<GameService::Leaderboard> keep = hasTarget ? nullptr : board;
        board->LoadScores([hasTarget, weakTarget, weakBoard, keep](const std::vector<GameService::Score>& scores, const GameService::Error* error) {
            // Both locks last until the completion returns, so a query released by one of the
            // script calls below does not pull its board or handle away halfway.
            std::shared_ptr<GameCenterLeaderboardQuery::Target> liveTarget = weakTarget.lock();
            std::shared_ptr<GameService::Leaderboard> liveBoard = weakBoard.lock();
            if (hasTarget && (liveTarget == nullptr || liveBoard == nullptr))
                return;
            // The script object is looked up when the scores arrive, not when the load starts.
            ScriptingObjectPtr targetObject = hasTarget ? ScriptingGCHandleGetTarget(liveTarget->handle) : nullptr;
            if (hasTarget && targetObject == nullptr)
                return;
            // A failed load makes an empty array, so the global callback below gets an array in
            // either case.
            Tarmic::Array<GcScoreData>* records = Tarmic::Array<GcScoreData>::New(static_cast<uint32_t>(error != nullptr ? 0 : scores.size()));
            if (error != nullptr)
            {
                LogString(Format("Failed to load scores %s", error->description.c_str()));
                // A target hears of a failure through the 0 alone; none of its setters is called.
                if (hasTarget)
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (size_t i = 0; i < scores.size(); ++i)
                {
                    LogString(Format("Nr %d: %s - %s - %s", static_cast<int>(i), scores[i].playerID.c_str(), scores[i].formattedValue.c_str(),
                        DateText(scores[i].date).c_str()));
                    records->Data()[i] = ScoreRecord(scores[i]);
                }
                if (hasTarget)
                {
                    // The target is filled step by step, and the success callback is queued after
                    // the last setter, so that a handler finds scores, range and title in place.
                    ScriptingArguments arguments;
                    arguments.AddArray(static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(records)));
                    InvokeGameCenterInstance(targetObject, "SetScores", arguments);
                    // The local player may have no score on the board; SetLocalScore is then
                    // skipped.
                    if (const GameService::Score* local = liveBoard->GetLocalPlayerScore())
                    {
                        GcScoreData localRecord = ScoreRecord(*local);
                        ScriptingArguments localArguments;
                        localArguments.AddStructPointer(&localRecord);
                        InvokeGameCenterInstance(targetObject, "SetLocalScore", localArguments);
                    }
                    ScriptingArguments range;
                    range.AddInt(static_cast<int32_t>(liveBoard->GetMaxRange()));
                    InvokeGameCenterInstance(targetObject, "SetMaxRange", range);
                    ScriptingArguments title;
                    title.AddString(liveBoard->HasTitle() ? liveBoard->GetTitle().c_str() : "");
                    InvokeGameCenterInstance(targetObject, "SetTitle", title);
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
                }
            }
            // Reached on success and failure alike, since a global load has no separate result
            // code.
            if (!hasTarget)
                InvokeGameCenterStaticArray("ScoreLoaderCallbackWrapper", static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(records)));
        });
    }
}

// Descriptions are handed over first and their images follow one by one. The trigger callback is
// queued once per load: after an error, for an empty list, or when the last image request has
// answered.
void GameCenterLoadAchievementDescriptions()
{
    GameService::LoadAchievementDescriptions([](const std::vector<GameService::AchievementDescription>& descriptions, const GameService::Error* error) {
        if (error != nullptr)
        {
            LogString(Format("Failed to load achievement descriptions %s", error->description.c_str()));
            QueueGameCenterCallback("ClearAchievementDescriptions", 0);
            QueueGameCenterCallbackNoArg("TriggerAchievementDescriptionCallback");
            return;
        }
        const int32_t count = static_cast<int32_t>(descriptions.size());
        // Comes before the records, which are then passed with the indices 0 to count - 1.
        InvokeGameCenterStaticInt("ClearAchievementDescriptions", count);
        if (count == 0)
        {
            // With no descriptions there are no image completions to count, so the trigger has to
            // be queued here.
            QueueGameCenterCallbackNoArg("TriggerAchievementDescriptionCallback");
            return;
        }
        // Shared by the image completions, which may outlive this one; the last of them to go
        // frees it.
        std::shared_ptr<ImageLoad> load = std::make_shared<ImageLoad>();
        load->expected = descriptions.size();
        for (int32_t i = 0; i < count; ++i)
        {
            const GameService::AchievementDescription& description = descriptions[size_t(i)];
            GcAchievementDescriptionData record{};
            record.m_Identifier = NewScriptString(description.identifier);
            record.m_Title = NewScriptString(description.title);
            record.m_AchievedDescription = NewScriptString(description.achievedDescription);
            record.m_UnachievedDescription = NewScriptString(description.unachievedDescription);
            record.m_Hidden = description.hidden ? 1 : 0;
            record.m_Points = description.maximumPoints;
            InvokeGameCenterStaticRecordInt("SetAchievementDescription", &record, i);
            // Captures the index by value and not the description, whose list is not ours to keep
            // after this completion.
            GameService::LoadAchievementImage(description.identifier, [load, i](const GameService::Image* image, const GameService::Error* imageError) {
                // Counted before the result is looked at, so a failed or missing image does not
                // hold back the trigger. With three descriptions the third arrival queues it, even
                // if one image failed.
                ++load->arrived;
                if (imageError == nullptr && image != nullptr)
                    InvokeGameCenterStaticObjectInt("SetAchievementDescriptionImage", CreateGameCenterTexture(*image), i);
                if (load->arrived == load->expected)
                    QueueGameCenterCallbackNoArg("TriggerAchievementDescriptionCallback");
            });
        }
    });
}

// Hands the loaded achievements to the script as one array and rebuilds the cache from them. After
// an error the existing cache stays as it was and the script gets an empty array.
void GameCenterLoadAchievements()
{
    GameService::LoadAchievements([](const std::vector<GameService::Achievement>& achievements, const GameService::Error* error) {
        Tarmic::Array<GcAchievementData>* records = nullptr;
        if (error != nullptr)
        {
            LogString(Format("Failed to load achievements %s", error->description.c_str()));
            records = Tarmic::Array<GcAchievementData>::New(0);
        }
        else
        {
            records = Tarmic::Array<GcAchievementData>::New(static_cast<uint32_t>(achievements.size()));
            // A new map rather than a merge, so identifiers absent from this answer leave the
            // cache. GameCenterReportProgress merges instead.
            s_Cache = std::make_unique<AchievementCache>();
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const GameService::Achievement& achievement = achievements[i];
                LogString(Format("Nr %d: %s - %d - %s", static_cast<int>(i), achievement.identifier.c_str(), achievement.IsCompleted() ? 1 : 0,
                    DateText(achievement.lastReportedDate).c_str()));
                (*s_Cache)[achievement.identifier] = achievement;
                GcAchievementData& record = records->Data()[i];
                // The entries were created with the array, so they are filled in place.
                record.m_Identifier = NewScriptString(achievement.identifier);
                record.m_PercentCompleted = achievement.percentComplete;
                record.m_Completed = achievement.IsCompleted() ? 1 : 0;
                record.m_Hidden = achievement.hidden ? 1 : 0;
                record.m_LastReportedDate = WholeSeconds(achievement.lastReportedDate);
            }
        }
        InvokeGameCenterStaticArray("AchievementCallbackWrapper", static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(records)));
    });
}

// With a cache, the report is judged against it right away; without one it waits for the load
// below. The load is started in both cases.
void GameCenterReportProgress(const char* identifier, double progress)
{
    if (identifier == nullptr)
    {
        // Answers 0 without starting a load, since there is no achievement to look up.
        InvokeGameCenterStaticInt("ProgressCallbackWrapper", 0);
        return;
    }
    // The completion may run after the caller's string is gone, so it captures this copy.
    const std::string id = identifier;
    // One answer per report: when the cache could answer at once, the load that follows only
    // refreshes the cache; otherwise the load's result decides, and a failed load answers 0.
    const bool answered = s_Cache != nullptr;
    if (answered)
        ReportProgressWithCache(progress, id);
    // The completion captures answered as it was at the time of the report; testing s_Cache there
    // instead could be misled by another load that filled it meanwhile.
    GameService::LoadAchievements([id, progress, answered](const std::vector<GameService::Achievement>& achievements, const GameService::Error* error) {
        if (error != nullptr)
        {
            if (!answered)
                QueueGameCenterCallback("ProgressCallbackWrapper", 0);
            return;
        }
        // Another load may have filled the cache while this one ran; it is then kept. Either way
        // it exists from here on, as ReportProgressWithCache requires.
        if (s_Cache == nullptr)
            s_Cache = CacheOf(achievements);
        if (!answered)
        {
            ReportProgressWithCache(progress, id);
            return;
        }
        // A report the cache made meanwhile is never taken back by an older answer.
        for (const GameService::Achievement& loaded : achievements)
        {
            // An identifier not yet cached gets its entry here.
            GameService::Achievement& cached = (*s_Cache)[loaded.identifier];
            // With 60 cached and 40 loaded, 60 stays, while the remaining fields take the loaded
            // values. The maximum must be taken before the assignment overwrites the cached
            // percentage.
            const double percent = std::max(cached.percentComplete, loaded.percentComplete);
            cached = loaded;
            cached.percentComplete = percent;
        }
    });
}

// The script is told 1 when the service reports no error and 0 otherwise.
void GameCenterResetAchievements()
{
    GameService::ResetAchievements([](const GameService::Error* error) { QueueGameCenterCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void GameCenterSetShowCompletionBanner(bool show)
{
    // Read when a report creates a new cache entry, so it does not alter entries already cached.
    s_ShowCompletionBanner = show;
}

// One ScoreCallbackWrapper answer per call: 0 at once for a null category, otherwise 1 or 0 from
// the completion.
void GameCenterReportScore(int64_t score, const char* category)
{
    if (category == nullptr)
    {
        InvokeGameCenterStaticInt("ScoreCallbackWrapper", 0);
        return;
    }
    GameService::ReportScore(category, score, [](const GameService::Error* error) { QueueGameCenterCallback("ScoreCallbackWrapper", error == nullptr ? 1 : 0); });
}

// The load without a query: no target is passed, so the scores go to the static
// ScoreLoaderCallbackWrapper, and the completion keeps the board alive once this function's
// pointer is gone.
void GameCenterLoadScores(const char* category)
{
    std::shared_ptr<GameService::Leaderboard> board = GameService::Leaderboard::Create();
    board->category = category != nullptr ? category : "";
    board->timeScope = GameService::kTimeScopeAllTime;
    board->rangeStart = 1;
    board->rangeLength = 1;
    LoadLeaderboardScores(board, nullptr);
}

void GameCenterShowAchievementsUI()
{
    // Show looks into the wrapper, and a finish destroys it, so it may have to be made anew for
    // the next showing.
    if (s_AchievementWrapper == nullptr)
        s_AchievementWrapper = std::make_unique<ScreenWrapper>();
    Show(s_AchievementWrapper, GameService::CreateAchievementScreen());
}

void GameCenterShowLeaderboardUI()
{
    // The time scope has no effect here, because ShowLeaderboard applies it together with a
    // category.
    ShowLeaderboard(nullptr, GameService::kTimeScopeAllTime);
}

void GameCenterShowSpecificLeaderboardUI(const char* leaderboardID, int32_t timeScope)
{
    ShowLeaderboard(leaderboardID, timeScope);
}

GameCenterLeaderboardQuery::GameCenterLeaderboardQuery() = default;

GameCenterLeaderboardQuery::~GameCenterLeaderboardQuery()
{
    Release();
}

// Replaces any earlier board. A load still running for the old one delivers nothing once that
// board is gone, because its completion cannot lock it.
void GameCenterLeaderboardQuery::CreateLeaderboard()
{
    m_Board = GameService::Leaderboard::Create();
}

// A null array gives an empty list, and a null entry becomes an empty string, so the other IDs
// keep their positions.
void GameCenterLeaderboardQuery::CreateLeaderboardForPlayers(ScriptingArrayPtr playerIDs)
{
    Tarmic::Array<TarmicString*>* array = static_cast<Tarmic::Array<TarmicString*>*>(static_cast<TarmicObject*>(playerIDs));
    std::vector<std::string> ids;
    if (array != nullptr)
    {
        for (uint32_t i = 0; i < array->m_Length; ++i)
            ids.push_back(array->Data()[i] != nullptr ? Tarmic::StringToUTF8(array->Data()[i]) : std::string());
    }
    m_Board = GameService::Leaderboard::CreateForPlayers(ids);
}

// Has to come before Configure, which starts a load only when a target is set. A new Target
// replaces the old one, so loads begun for the old one no longer deliver.
void GameCenterLeaderboardQuery::SetTarget(ScriptingObjectPtr target)
{
    m_Target = std::make_shared<Target>();
    m_Target->handle = target != nullptr ? ScriptingGCHandleNew(target) : 0;
}

// The step that starts the load, so the board and target must be set first. Without a board it
// does nothing; without a target it stores the settings but loads no scores.
void GameCenterLeaderboardQuery::Configure(const char* category, int32_t rangeStart, int32_t rangeLength, int32_t playerScope, int32_t timeScope)
{
    if (m_Board == nullptr)
        return;
    m_Board->category = category != nullptr ? category : "";
    m_Board->timeScope = timeScope;
    m_Board->playerScope = playerScope;
    m_Board->rangeStart = rangeStart;
    m_Board->rangeLength = rangeLength;
    if (m_Target != nullptr)
        LoadLeaderboardScores(m_Board, m_Target);
}

bool GameCenterLeaderboardQuery::IsLoading() const
{
    return m_Board != nullptr && m_Board->IsLoading();
}

// Running completions hold both objects weakly, so dropping them here silences those loads, and
// the script handle is freed with the target. A second call, as from the destructor, finds both
// empty and does nothing.
void GameCenterLeaderboardQuery::Release()
{
    m_Board.reset();
    m_Target.reset();
}

void ResetGameCenterAchievementState()
{
    // Back to absent rather than empty, so the next progress report waits for its load instead of
    // being judged against the cache.
    s_Cache.reset();
    s_ShowCompletionBanner = false;
    s_AchievementWrapper.reset();
    s_LeaderboardWrapper.reset();
}

int GetGameCenterAchievementCacheCount()
{
    // Minus one tells a cache that was never filled or has been reset from one that is loaded but
    // empty, which gives 0.
    return s_Cache != nullptr ? static_cast<int>(s_Cache->size()) : -1;
}
