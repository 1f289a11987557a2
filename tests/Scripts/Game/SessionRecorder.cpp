// Records the five-run session's feed: the batch-mode player on the game's bundle under the fixed
// clock, as the session's checks run it, with touches chosen frame by frame from what the game
// shows. The first play is the committed first-run feed as it stands; after it a player who taps
// PLAY AGAIN once the game-over panel is up, starts each run with a tap on the rink, steps a lane
// and evades at its start, keeps the skater going with presses and steps out of a lane that has
// something ahead, until a knock-down. Between the second and the third run it walks the settings,
// INFO, LINKS and the carousel, and it leaves the third run once by pause and HOME. Touches land
// on a 640 x 360 screen, as in the checks.
//
//   orvix-session-recorder [--props] <bundle> <clock start date> <first-run feed> <output feed>
//
// The bundle is the game's data folder with its host settings (tools/record-game-session writes
// it). It prints the frames each run started and ended at, the frames the checks look at in each
// run and the session's last frame.
//
// With --props it records runs after the first play instead, up to 150, that steer into every prop
// or hazard ahead whose type no contact of the session met yet (the types of RinkContacts.h, told
// by the contacts the skater's relay passes on), until every type was met, and prints the types it
// met and those it did not, the frame the shield's banner shows at and one in the middle of the
// longest later run of the first five minutes (the props' session, tests/Scripts/Game/
// PropsSession.feed, and its golden images).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Scripts/Game/RinkContacts.h"

namespace
{
    constexpr double kFrame = 1.0 / 30.0;
    constexpr int kWidth = 640;
    constexpr int kHeight = 360;
    // The props' session's runs after the first play, at most.
    constexpr int kMostSeekRuns = 150;

    // The screen's points the session touches, as fractions from the top-left corner.
    struct Point
    {
        float x, y;
    };
    constexpr Point kRink{ 0.5f, 0.35f };
    constexpr Point kLeft{ 0.25f, 0.8f };
    constexpr Point kRight{ 0.75f, 0.8f };
    constexpr Point kPlayAgain{ 0.5f, 0.85f };
    constexpr Point kPause{ 0.0625f, 0.11f };
    constexpr Point kHome{ 0.5f, 0.656f };
    // The settings walk: the settings button, INFO, its OK, LINKS, its OK, the settings' close, the
    // carousel's button and its close, each at its frame after the walk began.
    const std::vector<std::pair<int, Point>> kMenuWalk = {
        { 0, { 0.15f, 0.11f } },
        { 24, { 0.328f, 0.847f } },
        { 44, { 0.5f, 0.667f } },
        { 69, { 0.672f, 0.847f } },
        { 99, { 0.5f, 0.667f } },
        { 114, { 0.778f, 0.144f } },
        { 139, { 0.2375f, 0.11f } },
        { 174, { 0.625f, 0.836f } },
    };

    std::string Number(float value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    class Recorder
    {
    public:
        explicit Recorder(HostEventFeedPlayer& feed) : m_Feed(feed) {}

        BatchModePlayer player;
        int frame = 1;

        // A tap of one frame on the next frame.
        void Tap(Point at) { Touch(frame + 1, { at }, 1); }

        // Both controls at once, held for two frames: an evade.
        void Both() { Touch(frame + 1, { kLeft, kRight }, 2); }

        // The left control held down for that many frames: the skater brakes to a stop.
        void Hold(int frames) { Touch(frame + 1, { kLeft }, frames); }

        void Comment(const std::string& text) { m_Lines.push_back("# " + text); }

        // Plays the next frame with the touches given for it.
        void Frame()
        {
            std::vector<HostFeedEvent> due;
            for (auto it = m_Pending.begin(); it != m_Pending.end() && it->first <= frame + 1;)
            {
                for (const std::string& line : it->second)
                {
                    std::vector<HostFeedEvent> read;
                    std::string error;
                    if (ReadHostEventFeed(line, read, error))
                        due.insert(due.end(), read.begin(), read.end());
                    else
                        std::fprintf(stderr, "a recorded line does not read: %s (%s)\n", line.c_str(), error.c_str());
                    m_Lines.push_back(line);
                }
                it = m_Pending.erase(it);
            }
            // Every event before these was delivered: a new feed holding only these plays them
            // before this frame, through the player's same feed.
            if (!due.empty())
            {
                m_Feed.~HostEventFeedPlayer();
                new (&m_Feed) HostEventFeedPlayer(std::move(due));
            }
            player.Frame(kFrame);
            ++frame;
        }

        // Lines of a feed as they stand, touches and comments.
        void Keep(const std::vector<std::string>& lines)
        {
            for (const std::string& line : lines)
            {
                const size_t space = line.find(' ');
                if (line.empty() || line[0] == '#')
                    m_Lines.push_back(line);
                else
                    m_Pending[std::stoi(line.substr(0, space))].push_back(line);
            }
        }

        bool Busy() const { return !m_Pending.empty(); }

        bool Write(const std::string& path) const
        {
            std::ofstream out(path);
            for (const std::string& line : m_Lines)
                out << line << "\n";
            return static_cast<bool>(out);
        }

    private:
        void Touch(int at, const std::vector<Point>& points, int held)
        {
            for (const Point& p : points)
            {
                const std::string where = " " + std::to_string(++m_Finger) + " " + Number(p.x) + " " + Number(p.y);
                m_Pending[at].push_back(std::to_string(at) + " finger down" + where);
                m_Pending[at + held].push_back(std::to_string(at + held) + " finger up" + where);
            }
        }

        HostEventFeedPlayer& m_Feed;
        std::map<int, std::vector<std::string>> m_Pending;
        std::vector<std::string> m_Lines;
        int m_Finger = 100;
    };

    Game::GameController* Controller()
    {
        Game::GameController* c = Game::SceneLoader::Get<Game::GameController>();
        return OrvixEngine::Object::OpImplicit(c) ? c : nullptr;
    }

    bool Shown(OrvixEngine::Component* part) { return OrvixEngine::Object::OpImplicit(part) && part->gameObject()->GetActiveInHierarchy(); }

    // Whether anything the skater runs into (a wall, a contact target) stands in the lane at z
    // between a and b units ahead of x. A coin, which it picks up, does not count, nor do things
    // of the types in `sought`.
    bool Blocked(float x, float z, float a, float b, const std::set<std::string>* sought = nullptr)
    {
        const int32_t mask = (1 << Game::GameLayers::kWalls) | (1 << Game::GameLayers::kContactTargets);
        for (float d = a; d <= b; d += 0.75f)
        {
            Tarmic::Array<OrvixEngine::Collider*>* found = OrvixEngine::Physics::OverlapSphere(OrvixEngine::Vector3{ x + d, 0.4f, z }, 0.7f, mask);
            for (uint32_t i = 0; found != nullptr && i < found->Length(); ++i)
            {
                const std::string type = GamePlayer::ContactTypeOf(found->Data()[i]);
                if (type != "Coin" && (sought == nullptr || sought->count(type) == 0))
                    return true;
            }
        }
        return false;
    }

    // How far ahead of x, from `from`, the lane at z is clear, up to `reach` units; things of the
    // types in `sought` do not count.
    float ClearFor(float x, float z, float from, float reach = 16.0f, const std::set<std::string>* sought = nullptr)
    {
        for (float d = from; d <= reach; d += 0.5f)
            if (Blocked(x, z, d, d, sought))
                return d;
        return reach;
    }

    constexpr float kNoLane = 1e9f;
    // The frames a step across one lane takes.
    constexpr float kStepFrames = 8.0f;

    // The lane of the nearest prop or hazard ahead whose type is still to be met and whose lane the
    // skater in `lane`, skating `perFrame` units a frame, can still step into before it is there, or
    // kNoLane; `distance` is how far the skater goes until they meet. A slider comes toward the
    // skater besides: they meet where both closed the gap between them.
    float SoughtLane(float x, float lane, float edge, float laneWidth, float perFrame, const std::set<std::string>& unmet, float& distance)
    {
        const int32_t mask = 1 << Game::GameLayers::kContactTargets;
        for (float d = 3.0f; d <= 40.0f; d += 0.75f)
            for (float z = -edge; z <= edge + 0.01f; z += laneWidth)
            {
                Tarmic::Array<OrvixEngine::Collider*>* found = OrvixEngine::Physics::OverlapSphere(OrvixEngine::Vector3{ x + d, 0.4f, z }, 0.7f, mask);
                for (uint32_t i = 0; found != nullptr && i < found->Length(); ++i)
                {
                    const std::string type = GamePlayer::ContactTypeOf(found->Data()[i]);
                    // A slider comes toward the skater: it is there once both have closed the gap.
                    float within = d;
                    if (Game::RandomSpinner* slider = found->Data()[i]->GetComponent<Game::RandomSpinner>())
                        within = d * perFrame / (perFrame + slider->slideSpeed * static_cast<float>(kFrame));
                    if (unmet.count(type) != 0 && std::fabs(z - lane) / laneWidth * kStepFrames * perFrame + perFrame <= within)
                    {
                        distance = within;
                        return z;
                    }
                }
            }
        return kNoLane;
    }

    struct RunSpan
    {
        int start = 0;
        int end = 0;
        int32_t distance = 0;
    };

    // Waits for a play scene at rest, then as many frames again.
    bool WaitForRest(Recorder& r, Game::GameController*& current, int settle)
    {
        for (int i = 0; i < 900; ++i)
        {
            Game::GameController* c = Controller();
            if (c != nullptr && c != current && !c->IsRunStarted())
            {
                current = c;
                for (int j = 0; j < settle; ++j)
                    r.Frame();
                return true;
            }
            r.Frame();
        }
        std::fprintf(stderr, "no play scene came at rest by frame %d\n", r.frame);
        return false;
    }

    // Waits for the game-over panel and taps PLAY AGAIN once it has slid in.
    bool PlayAgain(Recorder& r)
    {
        for (int i = 0; i < 900; ++i)
        {
            Game::GameController* c = Controller();
            if (c != nullptr && Shown(c->optionsPanel))
            {
                for (int j = 0; j < 45; ++j)
                    r.Frame();
                r.Comment("Its game over: PLAY AGAIN.");
                r.Tap(kPlayAgain);
                r.Frame();
                return true;
            }
            r.Frame();
        }
        std::fprintf(stderr, "no game-over panel by frame %d\n", r.frame);
        return false;
    }

    // One run by the bot: a tap starts it; a step and an evade at its start, then presses that keep
    // the skater going and steps out of a lane with something ahead. Stops after `leaveAfter`
    // frames of the run when that is not 0, else at the knock-down.
    // The rink's types no contact met yet.
    std::set<std::string> Unmet();

    // When seeking, a prop or hazard seen ahead whose type was not met yet is steered into, not around.
    bool PlayRun(Recorder& r, Game::GameController* c, RunSpan& span, int leaveAfter = 0, bool seek = false)
    {
        r.Tap(kRink);
        for (int i = 0; i < 30 && !c->IsRunStarted(); ++i)
            r.Frame();
        if (!c->IsRunStarted())
        {
            std::fprintf(stderr, "the tap at frame %d started no run\n", r.frame);
            return false;
        }
        span.start = r.frame;
        Game::PlayerController* skater = c->player;
        const float laneWidth = skater->laneWidth;
        const float edge = laneWidth * static_cast<float>(skater->laneCount);
        int lastPress = r.frame;
        int direction = 1;
        r.Tap(kRight);
        // After its first 40 s the player stops looking ahead, so every run ends; when it seeks,
        // after 100 s, as the pieces of the higher difficulties come some 250 m into a run.
        const int careless = seek ? 3000 : 1200;
        // Only once the other types were met, or late in the session: a stop ends a run.
        constexpr int kWaitForTheResurfacer = 150;
        static int s_SeekRuns = 0;
        const int seekRun = seek ? ++s_SeekRuns : 0;
        bool holding = false;
        float lastX = skater->transform()->GetPosition().x;
        for (int i = 0; !c->IsRunOver(); ++i)
        {
            if (leaveAfter > 0 && i >= leaveAfter)
                return true;
            // The resurfacer comes for a skater standing still late in a run: when its type is
            // still to be met, the skater brakes and waits for it.
            if (seek && !holding && i >= kWaitForTheResurfacer && Unmet().count("MovingSoundSource") != 0 && (Unmet().size() == 1 || seekRun >= 30) && !r.Busy())
            {
                r.Hold(900);
                holding = true;
            }
            if (holding)
                ;
            else if (i == 20)
                r.Both();
            else if (i > 26 && !r.Busy() && r.frame - lastPress >= 6)
            {
                const OrvixEngine::Vector3 at = skater->transform()->GetPosition();
                const float lane = skater->GetTarget().z;
                // How far the skater goes in a frame, and in the frames a step across one lane takes.
                const float perFrame = std::max(0.3f, at.x - lastX);
                const float stepLength = kStepFrames * perFrame;
                const float ahead = 4.0f + 24.0f * perFrame;
                const float reach = 40.0f;
                const bool careful = i < careless;
                const std::set<std::string> unmet = seek ? Unmet() : std::set<std::string>();
                const std::set<std::string>* ignored = seek ? &unmet : nullptr;
                const float nearest = std::round(lane / laneWidth) * laneWidth;
                // Whether each lane on the way to z, the k-th of them included, is clear from
                // beside the skater as far as it has skated by the time its k steps are done.
                const auto pathClear = [&](float z) {
                    const int steps = static_cast<int>(std::lround(std::fabs(z - nearest) / laneWidth));
                    const float side = z < nearest ? -1.0f : 1.0f;
                    for (int k = 1; k <= steps; ++k)
                        if (Blocked(at.x, nearest + side * laneWidth * static_cast<float>(k), -0.5f, stepLength * static_cast<float>(k) + 1.0f, ignored))
                            return false;
                    return true;
                };
                int press = 0;
                float soughtAt = 0.0f;
                const float sought = seek ? SoughtLane(at.x, lane, edge, laneWidth, perFrame, unmet, soughtAt) : kNoLane;
                // Toward what is sought, when the way there is clear of the rest and nothing else
                // stands before it in its lane.
                const bool seekable = sought != kNoLane && pathClear(sought) && ClearFor(at.x, sought, 0.5f, soughtAt, ignored) >= soughtAt - 0.5f;
                const float here = ClearFor(at.x, lane, 0.5f, reach, ignored);
                // Not yet: something else stands before it in its lane or on the way there. The
                // skater keeps to a lane clear far enough ahead as near it as there is, so it can
                // step in once that is passed.
                float nearSought = kNoLane;
                if (!seekable && sought != kNoLane && careful)
                    for (float z = -edge; z <= edge + 0.01f; z += laneWidth)
                    {
                        const bool reachable = std::fabs(z - lane) < 0.5f || pathClear(z);
                        const float clear = std::fabs(z - lane) < 0.5f ? here : ClearFor(at.x, z, 0.5f, reach, ignored);
                        if (reachable && clear >= ahead &&
                            (nearSought == kNoLane || std::fabs(z - sought) < std::fabs(nearSought - sought) - 0.01f ||
                                (std::fabs(z - sought) < std::fabs(nearSought - sought) + 0.01f && std::fabs(z - lane) < std::fabs(nearSought - lane))))
                            nearSought = z;
                    }
                if (seekable)
                    press = std::fabs(sought - lane) < 0.5f ? 0 : (sought < lane ? -1 : 1);
                else if (nearSought != kNoLane)
                    press = std::fabs(nearSought - lane) < 0.5f ? 0 : (nearSought < lane ? -1 : 1);
                else if (careful && here < ahead)
                {
                    // The lane that stays clear the longest, less the way each step across costs,
                    // among those the skater can reach; the nearest of the best.
                    float best = here;
                    float bestLane = lane;
                    for (float z = -edge; z <= edge + 0.01f; z += laneWidth)
                    {
                        if (std::fabs(z - lane) < 0.5f || !pathClear(z))
                            continue;
                        const float clear = ClearFor(at.x, z, 0.5f, reach, ignored) - stepLength * std::fabs(z - nearest) / laneWidth * 0.5f;
                        if (clear > best + 0.5f || (clear > best - 0.01f && std::fabs(z - lane) < std::fabs(bestLane - lane)))
                        {
                            best = clear;
                            bestLane = z;
                        }
                    }
                    press = std::fabs(bestLane - lane) < 0.5f ? 0 : (bestLane < lane ? -1 : 1);
                }
                else if (r.frame - lastPress >= 26)
                {
                    // Keep going: a step back toward the middle, into a lane clear as far ahead.
                    const auto freeLane = [&](float z) {
                        return std::fabs(z) <= edge + 0.01f && pathClear(z) && ClearFor(at.x, z, 0.5f, reach, ignored) >= std::max(ahead, std::min(here, 2.0f * ahead));
                    };
                    direction = lane > 0.5f ? -1 : (lane < -0.5f ? 1 : -direction);
                    if (!careful || freeLane(lane + static_cast<float>(direction) * laneWidth))
                        press = direction;
                    else if (freeLane(lane - static_cast<float>(direction) * laneWidth))
                        press = -direction;
                }
                // A step toward -z is one to the skater's right: it skates along +x.
                if (press != 0)
                {
                    r.Tap(press < 0 ? kRight : kLeft);
                    lastPress = r.frame;
                }
            }
            lastX = skater->transform()->GetPosition().x;
            r.Frame();
            if (i > 5400)
            {
                std::fprintf(stderr, "the run from frame %d does not end\n", span.start);
                return false;
            }
        }
        span.end = r.frame;
        span.distance = skater->GetDistanceIndex();
        return true;
    }

    std::vector<std::string> ReadLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
}

namespace
{
    // The types met, from the contacts the skaters' relays passed on.
    std::set<std::string> s_Met;
    // By instance ID: a later scene's controller may stand where an earlier one stood.
    std::set<int32_t> s_Watched;

    void Watch(Game::GameController* c)
    {
        if (c == nullptr || !OrvixEngine::Object::OpImplicit(c->player) || s_Watched.count(c->GetInstanceID()) != 0)
            return;
        Game::TriggerEnterRelay* contacts = c->player->GetComponentInChildren<Game::TriggerEnterRelay>();
        if (contacts == nullptr)
            return;
        s_Watched.insert(c->GetInstanceID());
        contacts->AddHandler(Game::TriggerEnterHandler::FromLambda([](OrvixEngine::Collider* other) {
            const std::string type = GamePlayer::ContactTypeOf(other);
            if (!type.empty())
                s_Met.insert(type);
        }));
    }

    std::set<std::string> Unmet()
    {
        std::set<std::string> unmet;
        for (const std::string& type : GamePlayer::RinkContactTypes())
            if (s_Met.count(type) == 0)
                unmet.insert(type);
        return unmet;
    }
}

int main(int argc, char** argv)
{
    const bool props = argc > 1 && std::string(argv[1]) == "--props";
    if (props)
    {
        --argc;
        ++argv;
    }
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s [--props] <bundle> <clock start date> <first-run feed> <output feed>\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> firstRun = ReadLines(argv[3]);
    if (firstRun.empty())
    {
        std::fprintf(stderr, "the first run's feed %s does not read\n", argv[3]);
        return 1;
    }
    HostEventFeedPlayer feed({});
    Recorder r(feed);
    // The player program's fixed clock on that date, as its host settings start it.
    r.player.fixedClockDate = argv[2];
    r.player.window.SetPixelSize(kWidth, kHeight);
    if (!r.player.Start(argv[1], &feed))
    {
        std::fprintf(stderr, "the player did not start on %s\n", argv[1]);
        return 1;
    }
    if (props)
    {
        r.Comment("Runs in the player under the fixed clock, frame by frame, as tools/record-game-session --props");
        r.Comment("recorded them: the first play as tests/Scripts/Game/GameRun.feed has it, then PLAY AGAIN and runs");
        r.Comment("each started by a tap on the rink, steered on the two controls around what stands ahead and into");
        r.Comment("every prop or hazard of a type not met yet, until a knock-down; PLAY AGAIN after each, until every");
        r.Comment("type of the rink was met. The touches land on a 640 x 360 screen.");
    }
    else
    {
        r.Comment("Five runs in a row in the player under the fixed clock, frame by frame, as recorded by");
        r.Comment("tools/record-game-session: the first play as tests/Scripts/Game/GameRun.feed has it (a step, an");
        r.Comment("evade, the duel, the goal shot, a knock-down), then PLAY AGAIN and four later runs, each started");
        r.Comment("by a tap on the rink, steered and evaded on the two controls, the skater kept going by presses");
        r.Comment("and stepped out of a lane with something ahead, until a knock-down; PLAY AGAIN after each.");
        r.Comment("Between the second and the third run the settings open, INFO's popup opens and is closed by its");
        r.Comment("OK, LINKS' popup opens above the settings and is closed by its OK, the settings close, and the");
        r.Comment("carousel opens and closes; the third run is left once by pause and HOME and started again. The");
        r.Comment("touches land on a 640 x 360 screen.");
    }
    r.Comment("The first play, as in GameRun.feed.");
    std::vector<std::string> firstTouches;
    for (const std::string& line : firstRun)
        if (!line.empty() && line[0] != '#')
            firstTouches.push_back(line);
    r.Keep(firstTouches);
    std::vector<RunSpan> runs(1);
    Game::GameController* current = nullptr;
    bool started = false;
    int bannerFrame = 0;
    while (r.Busy() || Controller() == nullptr || !Controller()->IsRunOver())
    {
        Watch(Controller());
        if (!started && Controller() != nullptr && Controller()->IsRunStarted())
        {
            started = true;
            current = Controller();
            runs[0].start = r.frame;
        }
        // The shield's message: the banner down, some 0.7 s after it began to slide.
        if (bannerFrame == 0 && current != nullptr && current->messageBanner != nullptr && current->messageBanner->IsBusy())
            bannerFrame = r.frame + 20;
        r.Frame();
        if (r.frame > 6000)
        {
            std::fprintf(stderr, "the first run does not end\n");
            return 1;
        }
    }
    runs[0].end = r.frame;
    runs[0].distance = Controller()->player->GetDistanceIndex();
    bool ok = true;
    const auto nextRun = [&](const char* comment, int settle, int leaveAfter = 0, bool seek = false) {
        RunSpan span;
        ok = ok && WaitForRest(r, current, settle);
        if (!ok)
            return span;
        Watch(current);
        r.Comment(comment);
        ok = PlayRun(r, current, span, leaveAfter, seek);
        return span;
    };
    if (props)
    {
        // Runs until every type was met, at most kMostSeekRuns of them.
        for (int run = 2; ok && !Unmet().empty() && run <= kMostSeekRuns; ++run)
        {
            ok = PlayAgain(r);
            const std::set<std::string> unmet = Unmet();
            std::string comment = "Run " + std::to_string(run) + ", after the types still unmet:";
            for (const std::string& type : unmet)
                comment += " " + type;
            runs.push_back(nextRun(comment.c_str(), 36, 0, true));
        }
        // Met in the run's last frames too.
        for (int i = 0; i < 30; ++i)
            r.Frame();
        std::string met, unmet;
        for (const std::string& type : s_Met)
            met += " " + type;
        for (const std::string& type : Unmet())
            unmet += " " + type;
        std::printf("met:%s\nunmet:%s\n", met.c_str(), unmet.c_str());
        // The skater's spray at speed: the middle of the longest later run of the first five
        // minutes.
        constexpr int kGoldenFramesBefore = 9000;
        size_t longest = 0;
        for (size_t i = 1; i < runs.size(); ++i)
            if (runs[i].end < kGoldenFramesBefore && (longest == 0 || runs[i].end - runs[i].start > runs[longest].end - runs[longest].start))
                longest = i;
        std::printf("banner frame %d\nspray frame %d\n", bannerFrame, longest > 0 ? (runs[longest].start + runs[longest].end) / 2 : 0);
    }
    else
    {
        ok = ok && PlayAgain(r);
        const auto nextRun = [&](const char* comment, int settle, int leaveAfter = 0) {
            RunSpan span;
            ok = ok && WaitForRest(r, current, settle);
            if (!ok)
                return span;
            r.Comment(comment);
            ok = PlayRun(r, current, span, leaveAfter);
            return span;
        };
        runs.push_back(nextRun("The second run: start, a step, an evade, then presses and steps around obstacles to a knock-down.", 36));
        ok = ok && PlayAgain(r);
        // The settings walk on the scene at rest, then the third run, left by pause and HOME.
        if (ok && WaitForRest(r, current, 36))
        {
            r.Comment("The settings: INFO and its OK, LINKS and its OK, the settings closed; the carousel opened and closed; then the third run starts.");
            const int walk = r.frame + 1;
            std::vector<std::string> lines;
            int finger = 60;
            for (const auto& [offset, at] : kMenuWalk)
            {
                const std::string where = " " + std::to_string(++finger) + " " + Number(at.x) + " " + Number(at.y);
                lines.push_back(std::to_string(walk + offset) + " finger down" + where);
                lines.push_back(std::to_string(walk + offset + 1) + " finger up" + where);
            }
            r.Keep(lines);
            while (r.Busy())
                r.Frame();
            for (int i = 0; i < 25; ++i)
                r.Frame();
            RunSpan left;
            ok = PlayRun(r, current, left, 90);
            r.Comment("Pause, then HOME: the scene starts again.");
            r.Tap(kPause);
            for (int i = 0; i < 30; ++i)
                r.Frame();
            r.Tap(kHome);
            r.Frame();
        }
        runs.push_back(nextRun("The third run again, to a knock-down.", 36));
        ok = ok && PlayAgain(r);
        runs.push_back(nextRun("The fourth run.", 36));
        ok = ok && PlayAgain(r);
        runs.push_back(nextRun("The fifth run.", 36));
        ok = ok && PlayAgain(r) && WaitForRest(r, current, 36);
        if (ok)
        {
            r.Comment("The next run starts.");
            r.Tap(kRink);
            for (int i = 0; i < 10; ++i)
                r.Frame();
        }
    }
    if (!ok)
        return 1;
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("run %zu: frames %d to %d, %d m\n", i + 1, runs[i].start, runs[i].end, runs[i].distance);
    // The frames the session's checks look at: the first run's some 5 s before its end (past the
    // duel and the goal, whose cameras look elsewhere), the others' in their middle.
    if (runs.size() >= 5)
        std::printf("middle frames %d %d %d %d %d\n", runs[0].end - 150, (runs[1].start + runs[1].end) / 2, (runs[2].start + runs[2].end) / 2,
            (runs[3].start + runs[3].end) / 2, (runs[4].start + runs[4].end) / 2);
    std::printf("last frame %d\n", r.frame);
    if (!r.Write(argv[4]))
    {
        std::fprintf(stderr, "%s could not be written\n", argv[4]);
        return 1;
    }
    r.player.Quit();
    return 0;
}
