// The controller's run operations one by one in the headless player: a pickup's points by speed and
// kind, the points popup's coins landing one by one, a run that ends once and sets a record only
// above the best, a continued run, the control HUD's slide, the pull of pickups toward the
// attracting character, the pieces the encounters hide and the target the tutorial step looks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SmoothFollow.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "tests/Scripts/Game/ControllerFixture.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace RunOperationChecks
    {
        using ScriptObject = OrvixEngine::GameObject;
        using OrvixEngine::Vector3;

        constexpr double kFrame = kControllerFrame;

        // Steps the clock in whole frames, rounding a partial last frame up. The 1e-6 keeps
        // rounding in the summed t from adding a frame when seconds is an exact multiple of
        // kFrame; zero seconds play none.
        void Frames(Player& player, double seconds)
        {
            for (double t = 0.0; t < seconds - 1e-6; t += kFrame)
                player.Frame(kFrame);
        }

        // Compares axis by axis, not by distance, and a difference equal to the tolerance still
        // passes. A NaN in either vector makes the result false, so a broken position cannot pass
        // as near.
        bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f)
        {
            return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
        }

        // Points by the thresholds 2, 4 and 6: one below them all, the last reached threshold's
        // index plus two, and the kind's bonus on top.
        void PickupCases(Player& player, Game::GameController* game)
        {
            Game::PlayerController* skater = game->player;
            // The character's own array is kept by pointer and a new one put in its place, so its
            // values are never overwritten and the pointer alone restores them at the end.
            Tarmic::Array<float>* saved = skater->coinSpeedThresholds;
            skater->coinSpeedThresholds = Tarmic::Array<float>::New(3);
            for (uint32_t i = 0; i < 3; ++i)
                skater->coinSpeedThresholds->Data()[i] = 2.0f * static_cast<float>(i + 1);
            // Speed 5 has reached 2 and 4, so the last index is 1 and the points are 3; speed 7
            // gives index 2 and 4 points. Speed 4 also scores 3, so a threshold counts as reached
            // at equality. Kind 6 adds 1 and kind 7 adds 2, hence 4 + 2 = 6 at speed 7, while kind
            // 11 adds nothing.
            const struct
            {
                float speed;
                int32_t kind;
                int32_t points;
            } cases[] = { { 1.0f, 0, 1 }, { 5.0f, 0, 3 }, { 7.0f, 0, 4 }, { 4.0f, 0, 3 }, { 1.0f, 6, 2 }, { 1.0f, 7, 3 }, { 7.0f, 7, 6 }, { 5.0f, 11, 3 } };
            for (const auto& c : cases)
            {
                skater->SetCharacter(0, c.kind);
                skater->speed = c.speed;
                ScriptObject* coin = NewObject("Coin", nullptr);
                // Read before the pickup, because the balance carries over from case to case and
                // only the rise is compared.
                const int32_t before = game->GetCoins();
                game->OnPickup(coin);
                // The speed matters only during the pickup call; it goes back to 0 before frames
                // are played, so the wait for the coins does not run at the case's speed.
                skater->speed = 0.0f;
                const std::string name = "speed " + std::to_string(c.speed) + ", kind " + std::to_string(c.kind);
                Check(!coin->GetActiveSelf(), name + ": the picked-up object goes");
                // An exact match needs the coins of the previous case to have landed, which the
                // loop below waits for. It is checked before any frame, while all of this pickup's
                // coins are still in flight.
                Check(game->coinsInFlight == c.points, name + ": " + std::to_string(game->coinsInFlight) + " points");
                // The limit of 300 frames turns coins that never land into a failed balance check
                // instead of an endless loop.
                for (int i = 0; i < 300 && game->coinsInFlight > 0; ++i)
                    player.Frame(kFrame);
                Check(game->GetCoins() == before + c.points, name + ": the balance rises by the points: " + std::to_string(game->GetCoins() - before));
                // The pickup only deactivates the object, so the case that made it destroys it.
                OrvixEngine::Object::DestroyImmediate(coin);
            }
            skater->coinSpeedThresholds = saved;
            skater->SetCharacter(0, 0);
        }

        // No points spawn no coin; three land one by one while the popup counts down.
        void PointsPopupCases(Player& player, Game::GameController* game)
        {
            // The popup gets a text mesh of its own for this case, so that the test can read what
            // it shows. It is detached again at the end, before the mesh's object is destroyed.
            OrvixEngine::TextMesh* front = NewObject("Front", game->pointsPopup->gameObject())->AddComponent<OrvixEngine::TextMesh>();
            game->pointsPopup->frontText = front;
            OrvixEngine::Transform* panel = game->rewardPanel->transform();
            const int32_t coins = game->GetCoins();
            // Coins in flight are children of the reward panel, so the child count taken here is
            // the base for counting the spawned ones.
            const int32_t children = panel->GetChildCount();
            game->ShowPointsPopup(0);
            Check(panel->GetChildCount() == children, "no points spawn no coin");
            // Time enough for a coin spawned by mistake to land and show up in the balance.
            Frames(player, 3.0);
            Check(game->GetCoins() == coins, "and leave the balance as it was");

            game->ShowPointsPopup(3);
            // No frame is played between the call and this check: both the coins and the text must
            // be there when the call returns.
            Check(panel->GetChildCount() == children + 3 && MeshText(front) == "+3", "three points spawn three coins: " + MeshText(front));
            std::vector<std::pair<int32_t, std::string>> landings;
            int32_t seen = coins;
            // The loop does not stop at the third landing. It runs on to its frame limit so that a
            // fourth coin would be recorded and break the comparison, and it ends early only once
            // there is one too many.
            for (int i = 0; i < 300 && landings.size() < 4 && game->GetCoins() < coins + 4; ++i)
            {
                player.Frame(kFrame);
                // One entry is made per frame in which the balance changed. Two coins landing in
                // the same frame would leave a single entry with a rise of 2, so the comparison
                // also proves that they land apart.
                if (game->GetCoins() != seen)
                {
                    seen = game->GetCoins();
                    landings.emplace_back(seen - coins, MeshText(front));
                }
            }
            // The text is read in the same frame as the new balance, so the popup has to count
            // down together with each landing. With none left it shows an empty text, not \"+0\".
            const std::vector<std::pair<int32_t, std::string>> expected = { { 1, "+2" }, { 2, "+1" }, { 3, "" } };
            std::string got;
            for (const auto& [rise, text] : landings)
                got += " " + std::to_string(rise) + ":\"" + text + "\"";
            Check(landings == expected, "the balance rises coin by coin while the popup counts 2, 1, 0:" + got);
            Frames(player, 1.0);
            Check(game->GetCoins() == coins + 3 && TextOf(game->coinsText) == std::to_string(coins + 3), "exactly three coins in all");
            // The popup lets go of the mesh first, so it is never left pointing at a destroyed
            // object.
            game->pointsPopup->frontText = nullptr;
            OrvixEngine::Object::DestroyImmediate(front->gameObject());
        }

        // A new scene of its own started and its run begun at the distance, the saved best as given.
        ControllerScene RunAt(Player& player, int32_t best, int32_t reached)
        {
            OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8(GameTexts::kBestDistanceKey), best);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            scene.game->BeginRun();
            // The distance index counts steps of forwardStep along x, so an index of 13 is a
            // position of 13 steps. The frame played after the freeze lets the run take in the new
            // position.
            scene.game->player->transform()->SetPosition(Vector3{ static_cast<float>(reached) * scene.game->player->forwardStep, 0.0f, 0.0f });
            // Held where it was put: the distance is the one asked for.
            scene.game->player->SetFrozen(true);
            player.Frame(kFrame);
            return scene;
        }

        // Two ends of one run report, count and submit once; a run equal to the best is no record,
        // one above it is, and the record panel shows it.
        void FinishCases(Player& player)
        {
            Game::SaveData* data = Game::SaveData::Instance();
            // The first two cases differ by one step around the best of 12: equal is no record, 13
            // is. The third shows that a run of 0 against a best of 0 is no record either. The
            // play count goes 4 to 5, stays at INT32_MAX instead of overflowing, and goes from -7
            // to 1, since a negative count is taken as 0 before the rise.
            const struct
            {
                int32_t best;
                int32_t reached;
                bool record;
                // The play count saved before the run and after it: it stops at its limit, and a
                // negative one counts from 0.
                int32_t plays;
                int32_t playsAfter;
            } cases[] = { { 12, 12, false, 4, 5 }, { 12, 13, true, INT32_MAX, INT32_MAX }, { 0, 0, false, -7, 1 } };
            for (const auto& c : cases)
            {
                const std::string name = "best " + std::to_string(c.best) + ", reached " + std::to_string(c.reached);
                ControllerScene scene = RunAt(player, c.best, c.reached);
                Game::GameController* game = scene.game;
                // Checks the setup itself, so that a wrong distance is not mistaken for a fault in
                // the record logic.
                Check(game->player->GetDistanceIndex() == c.reached, name + ": the fixture's distance " + std::to_string(game->player->GetDistanceIndex()));
                // SaveData is one shared instance, so each case sets its own play count and does
                // not depend on what the case before left there.
                data->SetPlayCount(c.plays);
                // The events add up over the whole scenario, so the count before the end is kept
                // and only the difference is checked.
                const int ends = CountAnalyticsEvents("event run_end");
                // Lives inside the loop body, so its count covers this case's end alone and not
                // the record posted by an earlier case.
                LogCapture log;
                // The run is ended twice in a row through the two different entry points. The
                // second call must change nothing; otherwise the event, the play count or the
                // posted best below would come out one too high.
                game->FinishRun(0.0f);
                game->OnRunFinished(2.0f);
                Check(CountAnalyticsEvents("event run_end") == ends + 1, name + ": one run-end event");
                Check(data->GetPlayCount() == c.playsAfter, name + ": the play count rises once to " + std::to_string(data->GetPlayCount()));
                Check(log.Count("best distance") == (c.record ? 1 : 0), name + ": the best is posted only when raised, once");
                // Without a record the saved best must stay as it was, even though the run has
                // been submitted.
                Check(game->IsNewRecord() == c.record && data->GetBestDistance() == (c.record ? c.reached : c.best), name + ": the record flag and the best");
                Check(game->player->IsHalted() && game->player->GetSpeed() == 0.0f && !scene.runFollower->GetEnabled(),
                    name + ": the character stops and the run camera stops following");
                // The options are due after 1 s; the extra 0.1 s leaves room for rounding to whole
                // frames.
                Frames(player, 1.1);
                Check(game->optionsPanel->gameObject()->GetActiveSelf(), name + ": the options a second after the end");
                Check(game->recordPanel->gameObject()->GetActiveSelf() == c.record, name + ": the record panel only for a record");
                if (c.record)
                    Check(TextOf(game->recordPanel->numberText) == std::to_string(c.reached), name + ": the record panel shows " + TextOf(game->recordPanel->numberText));
                scene.Destroy();
            }
        }

        // The ended run goes on: running again, the character on the centre lane with its target
        // there and a shield of 5 s, the run's panels and camera back; it can end once more.
        void ContinueCase(Player& player)
        {
            // A best of 1000 is far above the 8 steps reached, so no record comes into this case.
            ControllerScene scene = RunAt(player, 1000, 8);
            Game::GameController* game = scene.game;
            Game::PlayerController* skater = game->player;
            // The character is moved one lane off the centre, and then the camera, the end of the
            // run, the pause and the hidden HUD are each brought about. ContinueRun thus has
            // something to undo in each check below; from an untouched state the checks would
            // prove little.
            skater->transform()->SetPosition(Vector3{ 8.0f * skater->forwardStep, 0.0f, skater->laneWidth });
            game->UseImpactView();
            game->FinishRun(0.0f);
            skater->SetPaused(true);
            game->hud->Hide(0.0f);
            // Taken after the first end, so the last check counts the second end alone.
            const int32_t plays = Game::SaveData::Instance()->GetPlayCount();
            game->ContinueRun();
            // Read with no frame in between: the continued run puts the character in place within
            // the call. Only z goes back to 0, while x keeps the 8 steps already covered.
            const Vector3 at = skater->transform()->GetPosition();
            Check(game->IsRunStarted() && !game->IsRunOver(), "the run is running again");
            Check(Near(at, Vector3{ 8.0f * skater->forwardStep, 0.0f, 0.0f }) && Near(skater->GetTarget(), at), "the character stands on the centre lane, its target there");
            Check(!skater->IsFrozen() && !skater->IsPaused() && skater->IsRewardActive(), "the character moves again with a shield");
            Check(scene.OnlyCamera(0) && scene.runFollower->GetEnabled() && scene.crashFollower->GetEnabled(), "the run camera, both followers on");
            Frames(player, 1.1);
            Check(Near(scene.leftPanel->GetTransform()->GetLocalPosition(), Vector3{ 0.0f, 0.0f, 0.0f }), "the control HUD is back");
            // Together with the 1.1 s above this makes 6.1 s, past the shield's 5 s.
            Frames(player, 5.0);
            Check(!skater->IsRewardActive(), "the shield runs out after its 5 s");
            game->FinishRun(0.0f);
            Check(Game::SaveData::Instance()->GetPlayCount() == plays + 1, "the continued run ends once more");
            scene.Destroy();
        }

        // Play is ignored while the menu items are still sliding.
        void BusyMenuCase(Player& player)
        {
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            Game::GameController* game = scene.game;
            const int starts = CountAnalyticsEvents("event run_start");
            // The flag is set by hand in place of a real slide, so the case does not depend on how
            // long the menu's slide takes.
            game->titleSlide->busy = true;
            game->OnPlayClicked();
            Check(!game->IsRunStarted() && CountAnalyticsEvents("event run_start") == starts, "a busy menu ignores play");
            game->titleSlide->busy = false;
            game->OnPlayClicked();
            // The rise is counted from before the ignored click, so a run start reported by that
            // click would make it 2 and fail here.
            Check(game->IsRunStarted() && CountAnalyticsEvents("event run_start") == starts + 1 && scene.runFollower->GetEnabled(), "an idle one starts the run, reported once");
            scene.Destroy();
        }

        // With a banner the shield's and the hint's messages go to it, framed by their prefixes and
        // the shared suffix; a busy banner keeps its text.
        void BannerCase(Player& player, Game::GameController* game)
        {
            ScriptObject* object = NewObject("Banner", game->gameObject());
            Game::TweenSequenceProp* banner = object->AddComponent<Game::TweenSequenceProp>();
            banner->panel = object->GetTransform();
            banner->label = UIObject("BannerText", object)->AddComponent<OrvixEngine::UI::Text>();
            game->messageBanner = banner;
            // Its start draws it back to its rest, busy meanwhile.
            Frames(player, 0.2);
            // The length is tested first and must exceed prefix and suffix together: a message
            // with nothing between them fails, and the subtraction in substr cannot wrap round on
            // a short text. With rfind starting at 0, the prefix counts only at the very
            // beginning.
            const auto framed = [](const std::string& text, const std::string& prefix) {
                return text.size() > prefix.size() + 2 && text.rfind(prefix, 0) == 0 && text.substr(text.size() - 2) == " ~";
            };
            game->GrantShield(1.0f);
            const std::string shield = TextOf(banner->label);
            Check(banner->IsBusy() && framed(shield, GameTexts::kRewardGrantedPrefix), "the shield's message is on the banner: " + shield);
            game->ShowHintMessage();
            Check(TextOf(banner->label) == shield, "a busy banner keeps its message");
            // 3 s on show, 0.375 s for the way back and 0.1 s to spare, 3.475 s in all.
            Frames(player, 3.0 + 0.125 * 3.0 + 0.1);
            Check(!banner->IsBusy(), "the banner is free after its 3 s and its way back");
            game->ShowHintMessage();
            // It must also differ from the shield's text, which proves that the message asked for
            // now is shown and not the one left from before.
            Check(framed(TextOf(banner->label), GameTexts::kHintMessagePrefix) && TextOf(banner->label) != shield, "the hint's message: " + TextOf(banner->label));
            // The controller lets go of the banner before its object is destroyed, so no later
            // message is sent to it.
            game->messageBanner = nullptr;
            Frames(player, 3.2);
            OrvixEngine::Object::DestroyImmediate(object);
        }

        // Hidden over 0 s the HUD's panels are off at once; shown over 0.5 s they slide back.
        void HudCase(Player& player, ControllerScene& scene)
        {
            Game::ControlHud* hud = scene.game->hud;
            ScriptObject* right = NewObject("RightPanel", hud->gameObject());
            hud->rightPanel = right;
            // Shown first, so that hiding starts from a known place whatever the earlier cases
            // left behind.
            hud->Show(0.0f);
            hud->Hide(0.0f);
            // No frame is played before this check: a time of 0 has to take effect within the
            // call. The panels leave to opposite sides, the left one to -512 and the right one to
            // 512.
            Check(Near(scene.leftPanel->GetTransform()->GetLocalPosition(), Vector3{ -512.0f, 0.0f, 0.0f }) &&
                    Near(right->GetTransform()->GetLocalPosition(), Vector3{ 512.0f, 0.0f, 0.0f }),
                "hidden over 0 s the panels are off at once");
            hud->Show(0.5f);
            Frames(player, 0.2);
            const float midway = scene.leftPanel->GetTransform()->GetLocalPosition().x;
            // After 0.2 s of 0.5 s the panel has to be strictly between its two ends. The exact
            // place is not checked, so the test holds for any easing of the slide.
            Check(midway > -512.0f && midway < 0.0f, "shown, they slide: " + std::to_string(midway));
            Frames(player, 0.5);
            Check(Near(scene.leftPanel->GetTransform()->GetLocalPosition(), Vector3{ 0.0f, 0.0f, 0.0f }) && Near(right->GetTransform()->GetLocalPosition(), Vector3{ 0.0f, 0.0f, 0.0f }),
                "and stand at their places after the time");
            hud->rightPanel = nullptr;
            OrvixEngine::Object::DestroyImmediate(right);
        }

        // A pickup drifts to the attracting character only, and only from nearer than 6 units.
        void SmoothFollowCases(Player& player, ControllerScene& scene)
        {
            Game::PlayerController* skater = scene.game->player;
            const Vector3 home = skater->transform()->GetPosition();
            // The limit is exclusive: at 5.9 the pickup moves, at 6.0 it stays. Kinds 0 and 10
            // leave it alone even at 3, well within reach, so among these kinds only 11 attracts.
            const struct
            {
                int32_t kind;
                float away;
                bool moves;
            } cases[] = { { 11, 3.0f, true }, { 11, 5.9f, true }, { 11, 6.0f, false }, { 11, 9.0f, false }, { 0, 3.0f, false }, { 10, 3.0f, false } };
            for (const auto& c : cases)
            {
                const std::string name = "kind " + std::to_string(c.kind) + " at " + std::to_string(c.away);
                skater->SetCharacter(0, c.kind);
                // Frozen in every case, so that home stays the character's true place and a change
                // in distance can come only from the pickup.
                skater->SetFrozen(true);
                ScriptObject* object = NewObject("Pickup", nullptr);
                // The offset is along z alone, so a pickup drawn straight toward the character
                // keeps its x and y, which the check below relies on.
                const Vector3 start{ home.x, home.y, home.z + c.away };
                object->GetTransform()->SetPosition(start);
                Game::SmoothFollow* follow = object->AddComponent<Game::SmoothFollow>();
                player.Frame(kFrame);
                // The test never assigns the target; the component has to find the character by
                // itself within its first frame.
                Check(follow->target == skater, name + ": the target is the scene's character");
                player.Frame(kFrame);
                const Vector3 now = object->GetTransform()->GetPosition();
                const float left = std::fabs(now.z - home.z);
                if (c.moves)
                    Check(left < c.away - 0.1f && left > 0.0f && Near(Vector3{ now.x, now.y, 0.0f }, Vector3{ home.x, home.y, 0.0f }),
                        name + ": drawn toward the character, " + std::to_string(left) + " left");
                else
                    Check(Near(now, start), name + ": stays");
                OrvixEngine::Object::DestroyImmediate(object);
            }
            skater->SetFrozen(false);
            skater->SetCharacter(0, 0);
        }

        // Only the labels themselves shrink away and come back; other pieces keep their scale.
        void PiecesCase(Game::GameController* game)
        {
            ScriptObject* label = NewObject("Label", game->piecesRoot);
            label->AddComponent<Game::DistanceLabel>();
            ScriptObject* piece = NewObject("Piece", game->piecesRoot);
            piece->AddComponent<Game::LevelPiece>();
            // A scale other than 1 is needed here: a ShowPieces that set every piece to 1 would go
            // unnoticed on a piece of the default size.
            piece->GetTransform()->SetLocalScale(Vector3{ 2.0f, 2.0f, 2.0f });
            game->HidePieces();
            Check(Near(label->GetTransform()->GetLocalScale(), Vector3{ 0.0f, 0.0f, 0.0f }) && Near(piece->GetTransform()->GetLocalScale(), Vector3{ 2.0f, 2.0f, 2.0f }),
                "the labels shrink, the other pieces keep their scale");
            game->ShowPieces();
            Check(Near(label->GetTransform()->GetLocalScale(), Vector3{ 1.0f, 1.0f, 1.0f }) && Near(piece->GetTransform()->GetLocalScale(), Vector3{ 2.0f, 2.0f, 2.0f }),
                "and come back to their full size");
            OrvixEngine::Object::DestroyImmediate(label);
            OrvixEngine::Object::DestroyImmediate(piece);
        }

        // A contact target's collider on a layer.
        ScriptObject* MakeTarget(int32_t layer, Vector3 at, int32_t kind)
        {
            ScriptObject* object = MakeBoxOnLayer("Target", layer, at);
            object->AddComponent<Game::ContactTarget>()->kind = kind;
            return object;
        }

        // The target ahead: on layer 10, of kind 4, ahead along x within 10 units.
        void TargetAheadCases(Player& player, Game::GameController* game)
        {
            OrvixEngine::Transform* skater = game->player->transform();
            const Vector3 saved = skater->GetPosition();
            // Above the rink, away from the fixture's other colliders.
            const Vector3 from{ 0.0f, 200.0f, 0.0f };
            skater->SetPosition(from);
            game->player->SetFrozen(true);
            // Each case that finds nothing differs from \"5 ahead\" in a single value, so a
            // failure points at the one condition that is broken: range, direction, layer or kind.
            const struct
            {
                const char* name;
                int32_t layer;
                float ahead;
                int32_t kind;
                bool found;
            } cases[] = { { "5 ahead", 10, 5.0f, 4, true }, { "9 ahead", 10, 9.0f, 4, true }, { "12 ahead", 10, 12.0f, 4, false },
                { "behind", 10, -5.0f, 4, false }, { "another layer", 9, 5.0f, 4, false }, { "an obstacle", 10, 5.0f, 0, false }, { "an enemy", 10, 5.0f, 3, false } };
            for (const auto& c : cases)
            {
                ScriptObject* target = MakeTarget(c.layer, Vector3{ from.x + c.ahead, from.y, from.z }, c.kind);
                player.Frame(kFrame);
                // A value that matches no expected result. When nothing is found the call must
                // write zero, and a vector left untouched would still read 7 and fail.
                Vector3 found{ 7.0f, 7.0f, 7.0f };
                const bool hit = game->FindTargetAhead(found);
                Check(hit == c.found, std::string(c.name) + ": " + (hit ? "found" : "not found"));
                const Vector3 expected = c.found ? target->GetTransform()->GetPosition() : Vector3{ 0.0f, 0.0f, 0.0f };
                Check(Near(found, expected), std::string(c.name) + ": the position written");
                // Destroyed before the next case; the target left from \"9 ahead\", for one, would
                // be found in \"12 ahead\".
                OrvixEngine::Object::DestroyImmediate(target);
            }
            skater->SetPosition(saved);
            game->player->SetFrozen(false);
            player.Frame(kFrame);
        }

        // The first three cases build and destroy scenes of their own. The others share one scene
        // with a begun run, so each has to put back what it changes. The smooth-follow cases leave
        // the character unfrozen; that does no harm, as the pieces case plays no frame and the
        // target cases freeze it again before their first one.
        void RunOperationScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-runops", true);
            Player player;
            StartOrEnd(player);
            // Comes before the cases, since several of them count analytics events.
            Game::AnalyticsManager::StartSessions();
            FinishCases(player);
            ContinueCase(player);
            BusyMenuCase(player);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            scene.game->BeginRun();
            scene.game->player->SetFrozen(true);
            PickupCases(player, scene.game);
            PointsPopupCases(player, scene.game);
            HudCase(player, scene);
            BannerCase(player, scene.game);
            SmoothFollowCases(player, scene);
            PiecesCase(scene.game);
            TargetAheadCases(player, scene.game);
            scene.Destroy();
            EndChild();
        }

        using RunOperationScenarios = ScenarioTest;

        // The scenario runs in a child process of its own, so the player, the saved data and the
        // other shared instances it changes do not reach other tests. The child must end with code
        // 0.
        TEST_F(RunOperationScenarios, PickupsScoreByTierAndKindARunEndsOnceContinuesAndTheHelpersActOnlyWhereTheyShould)
        {
            EXPECT_EXIT(RunOperationScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
