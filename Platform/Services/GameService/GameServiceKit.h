// An offline game service: a local player with sign-in, other players with photos, achievements and
// their descriptions, scores and leaderboards, and the service's two screens. Its state comes from a
// fixture file; every completion runs on the main run loop on a later turn, never inside the request.
// Requests are made on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostViewController.h"

namespace GameService
{
    // An error a request answers with: a name and the text a user would be shown.
    struct Error
    {
        std::string name;
        std::string description;
    };

    // A picture as the service hands it over: its size in points and its PNG representation (empty
    // when the service has none).
    struct Image
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> png;
    };

    // Texts the service may lack carry a has-flag beside them.
    struct Player
    {
        std::string alias;
        bool hasAlias = false;
        std::string playerID;
        bool isFriend = false;
        bool hasPhoto = false;
        Image photo;
    };

    struct AchievementDescription
    {
        std::string identifier;
        std::string title;
        std::string achievedDescription;
        std::string unachievedDescription;
        bool hidden = false;
        int32_t maximumPoints = 0;
        bool hasImage = false;
        Image image;
    };

    struct Achievement
    {
        std::string identifier;
        double percentComplete = 0.0;
        bool hidden = false;
        // Seconds since 1970-01-01 00:00:00 UTC.
        double lastReportedDate = 0.0;
        bool showsCompletionBanner = false;
        bool IsCompleted() const { return percentComplete >= 100.0; }
    };

    struct Score
    {
        std::string playerID;
        std::string category;
        int64_t value = 0;
        std::string formattedValue;
        double date = 0.0;
        int32_t rank = 0;
    };

    enum TimeScope : int32_t
    {
        kTimeScopeToday = 0,
        kTimeScopeWeek = 1,
        kTimeScopeAllTime = 2,
    };

    // A leaderboard request and, once loaded, its answer. Shared: a pending load keeps it alive.
    class Leaderboard : public std::enable_shared_from_this<Leaderboard>
    {
    public:
        // A board for everyone's scores, or for the given players' only.
        static std::shared_ptr<Leaderboard> Create();
        static std::shared_ptr<Leaderboard> CreateForPlayers(const std::vector<std::string>& playerIDs);

        std::string category;
        int32_t timeScope = kTimeScopeAllTime;
        int32_t playerScope = 0;
        int32_t rangeStart = 1;
        int32_t rangeLength = 10;

        bool IsLoading() const { return m_Loading; }
        bool HasPlayerIDs() const { return m_HasPlayerIDs; }
        const std::vector<std::string>& GetPlayerIDs() const { return m_PlayerIDs; }
        // What the last successful load answered.
        const std::vector<Score>& GetScores() const { return m_Scores; }
        const Score* GetLocalPlayerScore() const { return m_HasLocalScore ? &m_LocalScore : nullptr; }
        uint32_t GetMaxRange() const { return m_MaxRange; }
        const std::string& GetTitle() const { return m_Title; }
        bool HasTitle() const { return m_HasTitle; }

        // Answers with the scores (empty on error) and the error or null.
        typedef std::function<void(const std::vector<Score>& scores, const Error* error)> ScoresHandler;
        void LoadScores(ScoresHandler completion);

    private:
        friend struct LeaderboardAccess;
        bool m_Loading = false;
        bool m_HasPlayerIDs = false;
        std::vector<std::string> m_PlayerIDs;
        std::vector<Score> m_Scores;
        Score m_LocalScore;
        bool m_HasLocalScore = false;
        uint32_t m_MaxRange = 0;
        std::string m_Title;
        bool m_HasTitle = false;
    };

    // One of the service's two screens: a host view controller that tells its finish handler when
    // the player closes it.
    class Screen : public HostViewController
    {
    public:
        enum Kind
        {
            kAchievements,
            kLeaderboard,
            kSignIn,
        };
        // Every live screen is known to the kit, so a test can close what is shown.
        explicit Screen(Kind kind);
        ~Screen() override;
        Screen(const Screen&) = delete;
        Screen& operator=(const Screen&) = delete;
        Kind GetKind() const { return m_Kind; }
        void SetFinishHandler(std::function<void(Screen*)> handler) { m_FinishHandler = std::move(handler); }
        // The leaderboard screen's board; the time scope counts only with a category.
        void SetCategory(const std::string& category) { m_Category = category; m_HasCategory = true; }
        void SetTimeScope(int32_t scope) { m_TimeScope = scope; }
        bool HasCategory() const { return m_HasCategory; }
        const std::string& GetCategory() const { return m_Category; }
        int32_t GetTimeScope() const { return m_TimeScope; }
        // The player closed the screen (the test interface's FinishScreens).
        void Finish();
        // Logged as shown (the test interface's call log).
        void ViewDidAppear(bool animated) override;

    private:
        Kind m_Kind;
        std::function<void(Screen*)> m_FinishHandler;
        std::string m_Category;
        bool m_HasCategory = false;
        int32_t m_TimeScope = kTimeScopeAllTime;
    };

    // Whether the service can be reached at all (the kit loaded). Reads the fixture named by the host
    // setting "GameServiceFixture" on first use; without one nobody is signed in.
    bool IsPresent();

    // ---- the local player ----
    bool IsAuthenticated();
    bool IsUnderage();
    // Empty without a signed-in player; hasAlias tells a missing alias apart.
    std::string GetAlias(bool* hasAlias = nullptr);
    std::string GetPlayerID(bool* hasPlayerID = nullptr);

    // The handler form: answers (sign-in screen, null) when the player has to sign in, then again
    // (null, error or null) once the sign-in finished.
    typedef std::function<void(Screen* signInScreen, const Error* error)> AuthenticateHandler;
    void SetAuthenticateHandler(AuthenticateHandler handler);
    // The completion form: answers once, when the sign-in finished.
    void AuthenticateWithCompletion(std::function<void(const Error* error)> completion);
    // Whether the service offers the handler form (a test can take it away).
    bool RespondsToSetAuthenticateHandler();

    // The photo of a player (the local player's when the ID is empty); null without one.
    void LoadPhoto(const std::string& playerID, std::function<void(const Image* photo, const Error* error)> completion);
    // The local player's friends' IDs; hasIDs false when the service answers with none at all.
    void LoadFriendIDs(std::function<void(const std::vector<std::string>& ids, bool hasIDs, const Error* error)> completion);
    // The players of the IDs that exist, in the order asked; hasPlayers false on error.
    void LoadPlayers(const std::vector<std::string>& playerIDs,
        std::function<void(const std::vector<Player>& players, bool hasPlayers, const Error* error)> completion);

    // ---- achievements ----
    void LoadAchievementDescriptions(std::function<void(const std::vector<AchievementDescription>& descriptions, const Error* error)> completion);
    void LoadAchievementImage(const std::string& identifier, std::function<void(const Image* image, const Error* error)> completion);
    void LoadAchievements(std::function<void(const std::vector<Achievement>& achievements, const Error* error)> completion);
    void ReportAchievement(const Achievement& achievement, std::function<void(const Error* error)> completion);
    void ResetAchievements(std::function<void(const Error* error)> completion);

    // ---- scores ----
    void ReportScore(const std::string& category, int64_t value, std::function<void(const Error* error)> completion);

    // ---- screens ----
    // New screens, owned by the caller until presented; null when the service is absent.
    std::unique_ptr<Screen> CreateAchievementScreen();
    std::unique_ptr<Screen> CreateLeaderboardScreen();
}
