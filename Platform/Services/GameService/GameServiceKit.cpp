// The offline game service: state from the fixture, answers posted to the main run loop.
#include "Platform/Services/GameService/GameServiceKit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Services/GameService/GameServiceFixture.h"
#include "Platform/Services/GameService/GameServiceTesting.h"

namespace GameService
{
    // Fills the private side of a Leaderboard: the player list when a board is created, then the
    // loading flag and the loaded result when an answer from the run loop arrives.
    struct LeaderboardAccess
    {
        static void SetLoading(Leaderboard& board, bool loading) { board.m_Loading = loading; }
        // The flag is kept apart from the list, so an empty list still makes a player query, one
        // that matches no score, and doesn't fall back to the rank range.
        static void SetPlayers(Leaderboard& board, const std::vector<std::string>& ids)
        {
            board.m_HasPlayerIDs = true;
            board.m_PlayerIDs = ids;
        }
        // A null local or title means there is none. Both are copied, so the pointers need to live
        // only for this call. Without a local score m_LocalScore keeps its earlier value, and
        // m_HasLocalScore tells whether it counts.
        static void SetAnswer(Leaderboard& board, const std::vector<Score>& scores, const Score* local, uint32_t maxRange, const std::string* title)
        {
            board.m_Scores = scores;
            board.m_HasLocalScore = local != nullptr;
            if (local != nullptr)
                board.m_LocalScore = *local;
            board.m_MaxRange = maxRange;
            board.m_HasTitle = title != nullptr;
            board.m_Title = title != nullptr ? *title : std::string();
        }
    };

    namespace
    {
        // How an operation is to end. An empty error name means success; a description alone
        // doesn't make an error.
        struct Outcome
        {
            Error error;
            int delayTurns = 1;
        };

        // The one shared state behind the free functions, the screens and the Testing hooks.
        // Posted answers mostly look it up again when they run, so they see changes made since the
        // request.
        struct State
        {
            bool present = true;
            // Also true after a failed read or a missing setting, so the fixture file is tried
            // once.
            bool loaded = false;
            bool handlerForm = true;
            Fixture fixture;
            bool authenticated = false;
            // Set when a sign-in has to wait for the player, and cleared by Testing::FinishSignIn
            // or a reset.
            bool signInPending = false;
            // Stays set after a call and is answered at each end of an authentication, unlike the
            // completions, which are used up by one.
            AuthenticateHandler handler;
            std::vector<std::function<void(const Error*)>> completions;
            // The working list. It starts as a copy of the fixture's achievements; reports and
            // resets change this copy and leave the fixture alone.
            std::vector<Achievement> achievements;
            // Keyed by operation, such as "loadPhoto", or by operation and detail, such as
            // "loadPhoto:P:2".
            std::map<std::string, Outcome> outcomes;
            std::vector<std::string> log;
            // Every live screen; the sign-in screens are the kit's own.
            std::vector<Screen*> screens;
            std::vector<std::unique_ptr<Screen>> signInScreens;
        };

        // Gives the state without reading the fixture. Code that needs fixture data must have gone
        // through Loaded() first, which is why several requests call Loaded() and drop its result
        // before they post.
        State& GetState()
        {
            static State s_State;
            return s_State;
        }

        // The fixture is read once, on the first request, as the platform loads its kit once.
        State& Loaded()
        {
            State& state = GetState();
            if (state.loaded)
                return state;
            // Set before the early return and the read, so neither a missing setting nor a bad
            // file is tried again on each request.
            state.loaded = true;
            const auto& values = GetCurrentHostSettings().values;
            const auto found = values.find("GameServiceFixture");
            // Without a path the fixture stays empty: no local player, no achievements, no
            // leaderboards.
            if (found == values.end() || found->second.empty())
                return state;
            std::string error;
            if (!ReadFixtureFile(found->second, state.fixture, error))
                std::fprintf(stderr, "Game service fixture not read: %s\n", error.c_str());
            state.achievements = state.fixture.achievements;
            return state;
        }

        void Log(const std::string& line)
        {
            GetState().log.push_back(line);
        }

        // Falls back to a shared default, no error and one turn, so an operation nobody scripted
        // succeeds.
        const Outcome& OutcomeOf(const std::string& operation)
        {
            static const Outcome kDefault;
            const auto found = GetState().outcomes.find(operation);
            return found != GetState().outcomes.end() ? found->second : kDefault;
        }

        // Runs the answer after the given number of run-loop turns (at least one).
        void PostAfter(int turns, std::function<void()> answer)
        {
            // Zero and negative counts also post once, so an answer never runs inside the request
            // itself.
            if (turns <= 1)
            {
                GetMainRunLoop().Post(std::move(answer));
                return;
            }
            // Each wrapper uses up one turn and posts the rest. With turns = 3 the wrapper for 3
            // runs, then the one for 2, then the answer itself: three posts in all. The lambda is
            // mutable so that it can move its captured answer on.
            GetMainRunLoop().Post([turns, answer = std::move(answer)]() mutable { PostAfter(turns - 1, std::move(answer)); });
        }

        // Posts the answer of an operation with its scripted error (or none) and delay; an outcome
        // scripted for "operation:detail" (one player's photo) wins over the operation's own.
        void Answer(const std::string& operation, std::function<void(const Error*)> answer, const std::string& detail = std::string())
        {
            const auto specific = GetState().outcomes.find(operation + ":" + detail);
            // Taken by copy, so scripting a new outcome later doesn't change an answer already
            // posted. The specific entry replaces the general one as a whole: a delay set for
            // "loadPhoto:P:2" also hides an error set for "loadPhoto".
            const Outcome outcome = !detail.empty() && specific != GetState().outcomes.end() ? specific->second : OutcomeOf(operation);
            PostAfter(outcome.delayTurns, [outcome, answer = std::move(answer)]() {
                // The error pointer refers to the lambda's own copy and is good only during the
                // call; a receiver that wants to keep the error must copy it.
                answer(outcome.error.name.empty() ? nullptr : &outcome.error);
            });
        }

        // An empty id stands for the local player if the fixture has one. Returns null for an
        // unknown id; otherwise the pointer leads into the fixture and is void once that is
        // replaced, so callers copy what they need before posting.
        const Player* FindPlayer(const std::string& id)
        {
            const State& state = Loaded();
            if (state.fixture.hasLocalPlayer && (id.empty() || id == state.fixture.localPlayer.playerID))
                return &state.fixture.localPlayer;
            for (const Player& player : state.fixture.players)
            {
                if (player.playerID == id)
                    return &player;
            }
            return nullptr;
        }

        // Stream formatting keeps the log short: 50.0 gives "50", where std::to_string would give
        // "50.000000". It rounds to six significant digits.
        std::string NumberText(double value)
        {
            std::ostringstream text;
            text << value;
            return text.str();
        }

        // Ends an authentication for everybody waiting: first the handler, with a null screen
        // because there is nothing to present, then the completions in the order they were added.
        void FinishAuthentication(const Error* error)
        {
            State& state = GetState();
            if (state.handler)
            {
                // The call runs on a copy because the handler may set another handler, which would
                // replace the function object while it runs.
                AuthenticateHandler handler = state.handler;
                handler(nullptr, error);
            }
            std::vector<std::function<void(const Error*)>> completions;
            // The list is emptied before the calls. A completion that starts a new authentication
            // adds itself to the state's fresh list, not to the one being walked, and each
            // completion runs once.
            completions.swap(state.completions);
            for (auto& completion : completions)
                completion(error);
        }

        // Null while the service is absent. Otherwise the caller owns the screen, which enters
        // itself in the state's list when constructed.
        std::unique_ptr<Screen> NewScreen(Screen::Kind kind)
        {
            if (!IsPresent())
                return nullptr;
            return std::make_unique<Screen>(kind);
        }

        // Starts a sign-in: answers at once for a signed-in or absent player, otherwise shows the
        // sign-in screen (handler form) or waits for the sign-in's end (completion form).
        void StartAuthentication(bool handlerForm)
        {
            State& state = Loaded();
            Log(handlerForm ? "authenticate handler" : "authenticate completion");
            // No screen is needed if the player is already signed in, if there is no local player
            // to sign in, or if the fixture doesn't ask for a sign-in.
            if (state.authenticated || !state.fixture.hasLocalPlayer || !state.fixture.signInRequired)
            {
                Answer("authenticate", [](const Error* error) {
                    State& current = GetState();
                    // Decided when the answer runs, not at the request. A scripted error leaves
                    // the flag as it was.
                    if (error == nullptr && current.fixture.hasLocalPlayer)
                        current.authenticated = true;
                    static const Error kNotSignedIn{ "NotAuthenticated", "The player is not signed in." };
                    const bool signedIn = current.authenticated;
                    // A scripted error comes first. Without one, a fixture that has no local
                    // player gives kNotSignedIn, and a signed-in player gives null, which means
                    // success.
                    FinishAuthentication(error != nullptr ? error : (signedIn ? nullptr : &kNotSignedIn));
                });
                return;
            }
            // A second request joins the running sign-in. Its handler or completion is already
            // stored and gets its answer when FinishSignIn ends the sign-in.
            if (state.signInPending)
                return;
            state.signInPending = true;
            if (handlerForm)
            {
                // Only the scripted delay matters here; the error parameter is left unused, since
                // the outcome comes from FinishSignIn.
                Answer("authenticate", [](const Error*) {
                    State& current = GetState();
                    // The sign-in may have ended during the delay, and then no screen may be shown
                    // any more.
                    if (!current.handler || !current.signInPending)
                        return;
                    // The caller presents the screen; the kit keeps it alive until the sign-in ends.
                    current.signInScreens.push_back(std::make_unique<Screen>(Screen::kSignIn));
                    // The pointer stays good when the vector grows, since the vector moves the
                    // unique_ptr and not the screen.
                    Screen* screen = current.signInScreens.back().get();
                    AuthenticateHandler handler = current.handler;
                    handler(screen, nullptr);
                });
            }
        }
    }

    // ---- leaderboards ----

    std::shared_ptr<Leaderboard> Leaderboard::Create()
    {
        // Boards must be held by a shared_ptr: LoadScores takes weak_from_this(), which is empty
        // for any other board, and then its completion would never run.
        return std::make_shared<Leaderboard>();
    }

    // Makes a board that selects scores by player; its rank range is then not applied.
    std::shared_ptr<Leaderboard> Leaderboard::CreateForPlayers(const std::vector<std::string>& playerIDs)
    {
        std::shared_ptr<Leaderboard> board = std::make_shared<Leaderboard>();
        LeaderboardAccess::SetPlayers(*board, playerIDs);
        return board;
    }

    void Leaderboard::LoadScores(ScoresHandler completion)
    {
        // Makes sure the fixture is read, since the answer below takes it straight from
        // GetState().
        Loaded();
        std::ostringstream line;
        // The log shows the query as it stands at the call. The two scopes are only logged and
        // don't narrow the answer.
        line << "loadScores " << category << " timeScope " << timeScope << " playerScope " << playerScope << " range " << rangeStart << " "
             << rangeLength;
        if (m_HasPlayerIDs)
        {
            line << " players";
            for (const std::string& id : m_PlayerIDs)
                line << " " << id;
        }
        Log(line.str());
        m_Loading = true;
        // The answer holds only a weak reference: a board its owner let go answers nobody.
        std::weak_ptr<Leaderboard> weak = weak_from_this();
        // The board's category and range are read when the answer runs, so changing them between
        // request and answer changes the result.
        Answer("loadScores", [weak, completion = std::move(completion)](const Error* error) {
            std::shared_ptr<Leaderboard> board = weak.lock();
            if (board == nullptr)
                return;
            LeaderboardAccess::SetLoading(*board, false);
            if (error != nullptr)
            {
                // On an error the board keeps the scores, title and range limit of its last
                // successful load.
                completion({}, error);
                return;
            }
            const Fixture& fixture = GetState().fixture;
            std::vector<Score> scores;
            const Score* local = nullptr;
            uint32_t maxRange = 0;
            const std::string* title = nullptr;
            // A category the fixture doesn't know is no error: the answer is a success with no
            // scores, no title and a maxRange of 0.
            for (const FixtureLeaderboard& stored : fixture.leaderboards)
            {
                if (stored.category != board->category)
                    continue;
                maxRange = stored.maxRange;
                title = stored.hasTitle ? &stored.title : nullptr;
                for (const Score& score : stored.scores)
                {
                    // Checked before the filters below, so the local player's score is delivered
                    // even if it lies outside the requested range or the player list.
                    if (fixture.hasLocalPlayer && score.playerID == fixture.localPlayer.playerID)
                        local = &score;
                    // A player query takes scores by id, whatever their rank. Otherwise the ranks
                    // from rangeStart up to, but not including, rangeStart + rangeLength pass:
                    // start 1 and length 25 take 1 to 25. The sum is made in 64 bits so that a
                    // large start can't wrap.
                    if (board->HasPlayerIDs())
                    {
                        const auto& ids = board->GetPlayerIDs();
                        if (std::find(ids.begin(), ids.end(), score.playerID) == ids.end())
                            continue;
                    }
                    else if (score.rank < board->rangeStart || int64_t(score.rank) >= int64_t(board->rangeStart) + board->rangeLength)
                        continue;
                    // Scores keep the fixture's order; they are not sorted by rank.
                    scores.push_back(score);
                }
                // The first stored board of a category wins.
                break;
            }
            // Must come before the completion, which may read the board or replace the fixture
            // that local and title point into.
            LeaderboardAccess::SetAnswer(*board, scores, local, maxRange, title);
            completion(board->GetScores(), nullptr);
        });
    }

    // ---- screens ----

    Screen::Screen(Kind kind) : m_Kind(kind)
    {
        // The list holds plain pointers, so this entry and the removal in the destructor belong
        // together; a missing removal would leave FinishScreens calling a dead screen.
        GetState().screens.push_back(this);
    }

    Screen::~Screen()
    {
        std::vector<Screen*>& screens = GetState().screens;
        screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
    }

    // A screen is logged when it appears, not when it is created. The time scope is part of the
    // line only if a category was set.
    void Screen::ViewDidAppear(bool animated)
    {
        HostViewController::ViewDidAppear(animated);
        if (m_Kind == kAchievements)
            Log("showScreen achievements");
        else if (m_Kind == kSignIn)
            Log("showScreen signIn");
        else if (m_HasCategory)
            Log("showScreen leaderboard " + m_Category + " timeScope " + std::to_string(m_TimeScope));
        else
            Log("showScreen leaderboard");
    }

    // Does nothing without a handler. No member may be touched after the handler returns.
    void Screen::Finish()
    {
        // A copy runs: the handler may destroy this screen.
        if (m_FinishHandler)
        {
            std::function<void(Screen*)> handler = m_FinishHandler;
            handler(this);
        }
    }

    bool IsPresent()
    {
        return GetState().present;
    }

    bool IsAuthenticated()
    {
        // The order matters: an absent service answers false without reading the fixture.
        return IsPresent() && Loaded().authenticated;
    }

    // False while nobody is signed in, whatever the fixture says.
    bool IsUnderage()
    {
        return IsAuthenticated() && GetState().fixture.underage;
    }

    // The out flag, which may be null, tells a missing alias from an empty one; both return an
    // empty string.
    std::string GetAlias(bool* hasAlias)
    {
        const bool has = IsAuthenticated() && GetState().fixture.localPlayer.hasAlias;
        if (hasAlias != nullptr)
            *hasAlias = has;
        return has ? GetState().fixture.localPlayer.alias : std::string();
    }

    std::string GetPlayerID(bool* hasPlayerID)
    {
        const bool has = IsAuthenticated();
        if (hasPlayerID != nullptr)
            *hasPlayerID = has;
        return has ? GetState().fixture.localPlayer.playerID : std::string();
    }

    bool RespondsToSetAuthenticateHandler()
    {
        return GetState().handlerForm;
    }

    // While the service is absent the handler is dropped and never called.
    void SetAuthenticateHandler(AuthenticateHandler handler)
    {
        if (!IsPresent())
            return;
        // Stored before the start, because the posted answer takes the handler from the state. A
        // new handler replaces the old one.
        GetState().handler = std::move(handler);
        StartAuthentication(true);
    }

    void AuthenticateWithCompletion(std::function<void(const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        // Completions queue up, and the next end of an authentication answers all of them
        // together.
        GetState().completions.push_back(std::move(completion));
        StartAuthentication(false);
    }

    void LoadPhoto(const std::string& playerID, std::function<void(const Image* photo, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        // An empty id is logged as the local player's own, so both ways of asking give the same
        // line.
        Log("loadPhoto " + (playerID.empty() ? Loaded().fixture.localPlayer.playerID : playerID));
        const Player* player = FindPlayer(playerID);
        // The answer carries a copy: the state may change before it runs.
        std::shared_ptr<Image> photo = player != nullptr && player->hasPhoto ? std::make_shared<Image>(player->photo) : nullptr;
        // The id found, not the one passed in, is used as the detail: with local player "P:1", an
        // outcome for "loadPhoto:P:1" also covers a request with an empty id. An unknown player
        // and one without a photo both end in kNoPhoto.
        Answer(
            "loadPhoto",
            [photo, completion = std::move(completion)](const Error* error) {
                static const Error kNoPhoto{ "NoPhoto", "The player has no photo." };
                if (error != nullptr)
                    completion(nullptr, error);
                else
                    completion(photo.get(), photo == nullptr ? &kNoPhoto : nullptr);
            },
            player != nullptr ? player->playerID : playerID);
    }

    void LoadFriendIDs(std::function<void(const std::vector<std::string>& ids, bool hasIDs, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("loadFriendIDs");
        const Fixture& fixture = Loaded().fixture;
        const std::vector<std::string> ids = fixture.friendIDs;
        const bool hasIDs = fixture.hasFriendIDs;
        Answer("loadFriendIDs", [ids, hasIDs, completion = std::move(completion)](const Error* error) {
            // On an error the list is empty and hasIDs is false. On success hasIDs tells an empty
            // friend list from one the fixture leaves out.
            completion(error != nullptr ? std::vector<std::string>() : ids, error == nullptr && hasIDs, error);
        });
    }

    void LoadPlayers(const std::vector<std::string>& playerIDs,
        std::function<void(const std::vector<Player>& players, bool hasPlayers, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        std::string line = "loadPlayers";
        std::vector<Player> players;
        // Unknown ids are logged but skipped, so the result can be shorter than the request: "P:2"
        // and an unknown "P:9" give one player. A repeated id gives a repeated player, and an
        // empty id the local one.
        for (const std::string& id : playerIDs)
        {
            line += " " + id;
            if (const Player* player = FindPlayer(id))
                players.push_back(*player);
        }
        Log(line);
        Answer("loadPlayers", [players, completion = std::move(completion)](const Error* error) {
            // hasPlayers is true on any success, even if no id was found.
            completion(error != nullptr ? std::vector<Player>() : players, error == nullptr, error);
        });
    }

    void LoadAchievementDescriptions(std::function<void(const std::vector<AchievementDescription>& descriptions, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("loadAchievementDescriptions");
        const std::vector<AchievementDescription> descriptions = Loaded().fixture.descriptions;
        Answer("loadAchievementDescriptions", [descriptions, completion = std::move(completion)](const Error* error) {
            completion(error != nullptr ? std::vector<AchievementDescription>() : descriptions, error);
        });
    }

    void LoadAchievementImage(const std::string& identifier, std::function<void(const Image* image, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("loadAchievementImage " + identifier);
        std::shared_ptr<Image> image;
        // There is no early exit, so among descriptions with the same identifier the last one with
        // an image wins.
        for (const AchievementDescription& description : Loaded().fixture.descriptions)
        {
            if (description.identifier == identifier && description.hasImage)
                image = std::make_shared<Image>(description.image);
        }
        Answer("loadAchievementImage", [image, completion = std::move(completion)](const Error* error) {
            static const Error kNoImage{ "NoImage", "The achievement has no image." };
            if (error != nullptr)
                completion(nullptr, error);
            else
                completion(image.get(), image == nullptr ? &kNoImage : nullptr);
        });
    }

    void LoadAchievements(std::function<void(const std::vector<Achievement>& achievements, const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("loadAchievements");
        Loaded();
        Answer("loadAchievements", [completion = std::move(completion)](const Error* error) {
            // Read when the answer runs, so reports and resets answered in the meantime show up in
            // the list.
            completion(error != nullptr ? std::vector<Achievement>() : GetState().achievements, error);
        });
    }

    void ReportAchievement(const Achievement& achievement, std::function<void(const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("reportAchievement " + achievement.identifier + " " + NumberText(achievement.percentComplete) +
            (achievement.showsCompletionBanner ? " banner" : ""));
        Loaded();
        // The achievement is captured by value, since the caller's object may be gone by the time
        // the answer runs.
        Answer("reportAchievement", [achievement, completion = std::move(completion)](const Error* error) {
            // The list changes with the answer, not with the request, and a scripted error leaves
            // it untouched.
            if (error == nullptr)
            {
                std::vector<Achievement>& stored = GetState().achievements;
                auto found = std::find_if(stored.begin(), stored.end(), [&](const Achievement& a) { return a.identifier == achievement.identifier; });
                // A new identifier is stored whole. For a known one only the percentage is taken
                // over, without a check, so 50 followed by 30 leaves 30; its other fields stay as
                // they were.
                if (found == stored.end())
                    stored.push_back(achievement);
                else
                    found->percentComplete = achievement.percentComplete;
            }
            completion(error);
        });
    }

    void ResetAchievements(std::function<void(const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("resetAchievements");
        Loaded();
        Answer("resetAchievements", [completion = std::move(completion)](const Error* error) {
            if (error == nullptr)
                GetState().achievements.clear();
            completion(error);
        });
    }

    void ReportScore(const std::string& category, int64_t value, std::function<void(const Error* error)> completion)
    {
        if (!IsPresent())
            return;
        Log("reportScore " + category + " " + std::to_string(value));
        Loaded();
        // The value ends in the log. The fixture's leaderboards are not changed, so a later
        // LoadScores still answers from them.
        Answer("reportScore", std::move(completion));
    }

    std::unique_ptr<Screen> CreateAchievementScreen()
    {
        return NewScreen(Screen::kAchievements);
    }

    std::unique_ptr<Screen> CreateLeaderboardScreen()
    {
        return NewScreen(Screen::kLeaderboard);
    }

    namespace Testing
    {
        void Reset()
        {
            State& state = GetState();
            // Must come first: these destructors take the screens out of state.screens, so the
            // copy made next holds no pointer to a destroyed one.
            state.signInScreens.clear();
            // Screens the caller still owns stay known to the kit.
            std::vector<Screen*> screens = state.screens;
            // Drops the handler, completions, scripted outcomes and log. Since loaded is false
            // again, the next request reads the fixture named in the host settings.
            state = State();
            state.screens = screens;
        }

        void SetPresent(bool present)
        {
            GetState().present = present;
        }

        void SetFixture(const Fixture& fixture)
        {
            State& state = GetState();
            // Keeps Loaded() from reading the configured file over the fixture given here.
            state.loaded = true;
            state.fixture = fixture;
            state.achievements = fixture.achievements;
            // The player has to authenticate anew. The handler, a pending sign-in, scripted
            // outcomes and the log stay.
            state.authenticated = false;
        }

        void SetHandlerFormAvailable(bool available)
        {
            GetState().handlerForm = available;
        }

        // Keeps a delay set before, and an empty name takes the error away again. The operation
        // may carry a detail, as in "loadPhoto:P:2".
        void SetError(const std::string& operation, const std::string& name, const std::string& description)
        {
            Outcome& outcome = GetState().outcomes[operation];
            outcome.error = Error{ name, description };
        }

        void SetDelayTurns(const std::string& operation, int turns)
        {
            // Keeps an error set before; counts under 1 become 1.
            GetState().outcomes[operation].delayTurns = std::max(turns, 1);
        }

        void FinishSignIn(bool signedIn)
        {
            State& state = GetState();
            // Without a pending sign-in the call has no effect and logs nothing.
            if (!state.signInPending)
                return;
            state.signInPending = false;
            Log(signedIn ? "signIn finished" : "signIn cancelled");
            // Set before any handler runs, so the screens' finish handlers already see the new
            // state.
            state.authenticated = signedIn && state.fixture.hasLocalPlayer;
            static const Error kCancelled{ "Cancelled", "The player cancelled the sign-in." };
            // The platform closes its own sign-in screen, then answers the handler again.
            for (const std::unique_ptr<Screen>& screen : state.signInScreens)
                screen->Finish();
            PostAfter(OutcomeOf("authenticate").delayTurns, [signedIn]() {
                // The screens live until this answer, so their finish handlers above ran on live
                // objects. From here on the pointer given to the handler is void.
                GetState().signInScreens.clear();
                FinishAuthentication(signedIn ? nullptr : &kCancelled);
            });
        }

        void FinishScreens()
        {
            // A finish handler may destroy its screen, and with it others: each is looked up again.
            const std::vector<Screen*> screens = GetState().screens;
            for (Screen* screen : screens)
            {
                const std::vector<Screen*>& live = GetState().screens;
                // Only addresses are compared, so a screen destroyed in the meantime is not
                // touched. Screens created during the loop are not finished.
                if (std::find(live.begin(), live.end(), screen) != live.end())
                    screen->Finish();
            }
        }

        int GetLiveScreenCount()
        {
            // Counts the kit's own sign-in screens as well as those owned by callers.
            return static_cast<int>(GetState().screens.size());
        }

        const std::vector<std::string>& GetCallLog()
        {
            // A reference to the live log: it grows with later calls, so copy it to compare before
            // and after.
            return GetState().log;
        }

        void ClearCallLog()
        {
            GetState().log.clear();
        }

        // The working list, not the fixture's. It doesn't trigger the fixture read, so it is empty
        // until a request or SetFixture has filled it.
        const std::vector<Achievement>& GetAchievements()
        {
            return GetState().achievements;
        }
    }
}
