// The duel of the play screen in the headless player on the virtual clock: the intro and its count,
// the opponent's intervals over a run's duels, blocks, stuns and lockouts, the damage tables on
// 32-bit floats, the tutorial's stop of time, the result's slow motion in real time, and the time
// scale given back when the screen goes away during a hit stop or the slow motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/Menus/ZoomProbe.h"
#include "tests/Scripts/Game/SkaterFixture.h"

namespace GamePlayer
{
    namespace DuelChecks
    {
        using ScriptObject = OrvixEngine::GameObject;
        using Game::PlayScreen;
        using OrvixEngine::Time;

        constexpr double kFrame = 1.0 / 60.0;

        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        // The condition is tested before each frame, so one that already holds costs no time. It
        // is evaluated once more for the result, so a change on the very last frame still counts,
        // and it must therefore be free of side effects.
        template<class C>
        bool RunUntil(Player& player, double seconds, C condition)
        {
            for (double elapsed = 0.0; elapsed < seconds && !condition(); elapsed += kFrame)
                player.Frame(kFrame);
            return condition();
        }

        // A text that was never set may be null; it reads as empty here, so callers can compare
        // without a check of their own.
        std::string TextOf(OrvixEngine::UI::Text* text)
        {
            TarmicString* value = text->get_text();
            return value != nullptr ? Tarmic::StringToUTF8(value) : std::string();
        }

        bool Near(float a, float b, float tolerance = 1e-6f) { return std::fabs(a - b) <= tolerance; }

        OrvixEngine::UI::Text* NewText(const char* name, ScriptObject* parent)
        {
            return NewObject(name, parent)->AddComponent<OrvixEngine::UI::Text>();
        }

        // The hint starts inactive, so a test that finds it active knows that the screen turned it
        // on.
        Game::HintPanel* NewHint(const char* name, ScriptObject* parent)
        {
            ScriptObject* object = NewObject(name, parent);
            Game::HintPanel* hint = object->AddComponent<Game::HintPanel>();
            hint->pointer = NewObject("Pointer", object)->GetTransform();
            object->SetActive(false);
            return hint;
        }

        Game::FillBar* NewMeter(const char* name, ScriptObject* parent)
        {
            ScriptObject* object = NewObject(name, parent);
            Game::FillBar* meter = object->AddComponent<Game::FillBar>();
            meter->fillImage = NewObject("Fill", object)->AddComponent<OrvixEngine::UI::Image>();
            return meter;
        }

        // One entry in each list per raised event, at matching indices. The size of won therefore
        // tells how often the duel ended, and raisedAt holds the real time, which runs on while
        // the time scale is 0.
        struct Outcomes
        {
            std::vector<bool> won;
            std::vector<float> raisedAt;
        };

        // The screen with every part it draws, the skater and an enemy with animator drivers, and
        // the two controls' hubs.
        struct Duel
        {
            ScriptObject* host = nullptr;
            PlayScreen* screen = nullptr;
            Skater skater;
            Game::EnemyController* enemy = nullptr;
            OrvixEngine::Camera* camera = nullptr;
            ZoomProbe* zoom = nullptr;
            Game::GameEventHub* attack = nullptr;
            Game::GameEventHub* block = nullptr;
            Outcomes* outcomes = nullptr;

            ScriptObject* Opponent() { return enemy->gameObject(); }
            ScriptObject* HintObject(Game::HintPanel* hint) { return static_cast<ScriptObject*>(hint->GetGameObjectObject()); }

            // Press and release come with no frame between them. That is enough to start a lunge;
            // a guard that has to last needs RaisePressed alone, with RaiseReleased later.
            void Press(Game::GameEventHub* hub)
            {
                hub->RaisePressed();
                hub->RaiseReleased();
            }

            // Starts a duel and runs its intro; the count's labels in order.
            std::vector<std::string> Start(Player& player)
            {
                // Holds each label once per change: a "3" that stays up for many frames is added a
                // single time, and the empty text between labels is skipped.
                std::vector<std::string> labels;
                host->SetActive(true);
                screen->StartDuel(skater.player, enemy);
                // At most 900 frames, which is 15 seconds of the virtual clock, so an intro that
                // never hands over fails the check below instead of hanging.
                for (int i = 0; i < 900 && !screen->IsActive(); ++i)
                {
                    player.Frame(kFrame);
                    const std::string label = TextOf(screen->countText);
                    if (!label.empty() && (labels.empty() || labels.back() != label))
                        labels.push_back(label);
                }
                Check(screen->IsActive(), "the intro hands over to the fight");
                return labels;
            }

            // The duel goes away as the controller takes it away after a result.
            void Close() { host->SetActive(false); }
        };

        // Builds a duel that is wired but not started: the caller may still change intervals or
        // flags before Start. The variant and kind choose the player's character, and each call
        // makes new objects, so health and the count of duels begin afresh.
        Duel MakeDuel(Player& player, int32_t variant = 0, int32_t kind = 0)
        {
            Duel duel;
            duel.host = NewObject("PlayScreen", nullptr);
            // The host stays inactive while its parts are made, so the screen does not run with
            // half of its fields still unset.
            duel.host->SetActive(false);
            duel.screen = duel.host->AddComponent<PlayScreen>();
            duel.zoom = duel.host->AddComponent<ZoomProbe>();
            PlayScreen* screen = duel.screen;
            duel.camera = NewObject("DuelCamera", nullptr)->AddComponent<OrvixEngine::Camera>();
            // The camera's x of -3 is the point between the fighters that the intro case measures
            // from.
            duel.camera->transform()->SetPosition(OrvixEngine::Vector3{ -3.0f, 2.0f, -2.5f });
            screen->duelCamera = duel.camera;
            screen->introBanner = NewObject("IntroBanner", duel.host);
            screen->bannerText = NewText("BannerText", screen->introBanner);
            screen->countText = NewText("Count", duel.host);
            screen->playerText = NewText("PlayerComment", duel.host);
            screen->opponentText = NewText("OpponentComment", duel.host);
            screen->resultBanner = NewObject("ResultBanner", duel.host);
            screen->playerMeter = NewMeter("PlayerMeter", duel.host);
            screen->opponentMeter = NewMeter("OpponentMeter", duel.host);
            screen->playerMeterGroup = screen->playerMeter->gameObject();
            screen->opponentMeterGroup = screen->opponentMeter->gameObject();
            screen->blockHint = NewHint("BlockHint", duel.host);
            screen->attackHint = NewHint("AttackHint", duel.host);
            duel.attack = NewObject("AttackControl", nullptr)->AddComponent<Game::GameEventHub>();
            duel.block = NewObject("BlockControl", nullptr)->AddComponent<Game::GameEventHub>();
            screen->attackHub = duel.attack;
            screen->blockHub = duel.block;
            duel.skater = MakeSkater(player);
            duel.skater.player->SetCharacter(variant, kind);
            // As the controller leaves it for a duel: standing, and not following its own target.
            duel.skater.player->Halt();
            duel.skater.player->frozen = true;
            ScriptObject* enemyObject = NewObject("Enemy", nullptr);
            enemyObject->GetTransform()->SetPosition(OrvixEngine::Vector3{ 4.0f, 0.0f, 0.0f });
            duel.enemy = enemyObject->AddComponent<Game::EnemyController>();
            ScriptObject* model = NewObject("EnemyModel", enemyObject);
            duel.enemy->animator = model->AddComponent<OrvixEngine::Animator>();
            model->AddComponent<Game::CharacterAnimator>()->animator = duel.enemy->animator;
            // Lives on the heap because the Duel is returned by value while the handler below
            // keeps a pointer; the address must stay the same wherever the Duel goes. Destroy
            // frees it.
            duel.outcomes = new Outcomes();
            Outcomes* outcomes = duel.outcomes;
            screen->AddDuelEndedHandler(Game::DuelEndedHandler::FromLambda([outcomes](bool won) {
                outcomes->won.push_back(won);
                outcomes->raisedAt.push_back(Time::get_realtimeSinceStartup());
            }));
            // One frame passes before the caller gets the duel, so the new objects have been
            // through an update.
            player.Frame(kFrame);
            return duel;
        }

        // Ends the duel's use for good: the handler on the screen still holds the raw pointer to
        // the outcomes freed here, so the screen must raise nothing after this call.
        void Destroy(Duel& duel)
        {
            for (ScriptObject* object : { duel.host, duel.camera->gameObject(), duel.attack->gameObject(), duel.block->gameObject(), duel.Opponent(), duel.skater.object })
                OrvixEngine::Object::Destroy(object);
            delete duel.outcomes;
        }

        // The opponent stands still: it never draws a move of its own.
        void Passive(Duel& duel)
        {
            // Both ends of the interval are raised, so it does not matter how far the run's
            // difficulty has moved from slow to fast. 1000 seconds is far longer than any case
            // runs.
            duel.screen->slowInterval = 1000.0f;
            duel.screen->fastInterval = 1000.0f;
        }

        // Passive from a running duel: the timer drawn before runs out once more, and the move it
        // began ends.
        void PassiveNow(Player& player, Duel& duel)
        {
            // The intervals have to change before the wait: the next draw then gives about 1000,
            // and a timer above 100 is the sign that it has happened. Ordinary draws stay near
            // 1.25 or less.
            Passive(duel);
            PlayScreen* screen = duel.screen;
            RunUntil(player, 3.0, [&] { return screen->GetAttackTimer() > 100.0f; });
            // The draw also began a move, which still has to finish before the opponent counts as
            // still.
            RunUntil(player, 1.0, [&] { return screen->GetOpponentAction() == PlayScreen::kIdle; });
            // A lunge that landed leaves the player stunned for a moment.
            Run(player, screen->stunTime + kFrame);
        }

        void IntroCase(Player& player)
        {
            Duel duel = MakeDuel(player);
            PlayScreen* screen = duel.screen;
            duel.host->SetActive(true);
            // StartDuel places the fighters at once, so the positions below are read before any
            // frame runs.
            screen->StartDuel(duel.skater.player, duel.enemy);
            // The intro has already stepped each a unit back.
            const OrvixEngine::Vector3 at = duel.skater.object->GetTransform()->GetPosition() + OrvixEngine::Vector3{ 1.0f, 0.0f, 0.0f };
            // Both positions are put back by the one unit of the step. A player at -5 is 2 away
            // from the camera at -3, so the opponent belongs at -5 + 2 * 2 = -1.
            const OrvixEngine::Vector3 opposite = duel.Opponent()->GetTransform()->GetPosition() - OrvixEngine::Vector3{ 1.0f, 0.0f, 0.0f };
            Check(Near(opposite.x, at.x + 2.0f * std::fabs(-3.0f - at.x), 1e-4f) && Near(opposite.z, at.z),
                "the opponent stands as far beyond the camera as the player before it: " + std::to_string(opposite.x) + " for " + std::to_string(at.x));
            player.Frame(kFrame);
            Check(screen->introBanner->GetActiveSelf() && !screen->IsActive(), "the intro shows its banner and takes no action");
            // One frame in, the zoom has barely left its start; under 30 tells it apart from the
            // 60 it ends at.
            Check(duel.zoom->steps >= 1 && duel.zoom->last < 30.0f, "the zoom starts near 25: " + std::to_string(duel.zoom->last));
            // The intro is broken off here, so the full run below uses a second duel with fighters
            // that have not been moved.
            duel.host->SetActive(false);
            Destroy(duel);

            Duel second = MakeDuel(player);
            // Has to be measured before Start, because the intro moves the player away from this
            // position.
            const float apart = 2.0f * std::fabs(-3.0f - second.skater.object->GetTransform()->GetPosition().x);
            const std::vector<std::string> labels = second.Start(player);
            // The fight word itself is not fixed here, only that a fourth label follows "1" and is
            // neither empty nor "0".
            Check(labels.size() == 4 && labels[0] == "3" && labels[1] == "2" && labels[2] == "1" && labels[3] != "0" && !labels[3].empty(),
                "the count shows 3, 2, 1 and the fight word; saw " + std::to_string(labels.size()) + " labels");
            Check(Near(second.zoom->last, 60.0f, 1e-3f), "the zoom ends at 60: " + std::to_string(second.zoom->last));
            Check(!second.screen->introBanner->GetActiveSelf() && TextOf(second.screen->bannerText).empty(), "the banner goes when the fight begins");
            // The homes are taken after the walk, not at the first placement. Fighters 4 apart
            // step back to 6 and then walk in by 1.25 each, which leaves 3.5 between their homes.
            const OrvixEngine::Vector3 home = second.screen->GetPlayerHome();
            Check(Near(home.x, second.skater.object->GetTransform()->GetPosition().x, 1e-4f), "the player's home is where it stood at the fight word");
            Check(Near(second.screen->GetOpponentHome().x - home.x, apart + 2.0f - 2.5f, 1e-3f),
                "the fighters step a unit apart each and walk 1.25 toward each other: " + std::to_string(second.screen->GetOpponentHome().x - home.x));
            // Mirroring is a negative z scale, so the sign is what tells the facing.
            Check(second.Opponent()->GetTransform()->GetLocalScale().z < 0.0f, "the opponent faces the player mirrored");
            Destroy(second);
        }

        // The timer's new value each time it runs out, over the seconds.
        std::vector<float> Intervals(Player& player, PlayScreen* screen, double seconds)
        {
            std::vector<float> drawn;
            // The timer counts down, so a value above the last one can only be a new draw. It is
            // read after the frame, so it stands for the interval to within the jitter that the
            // caller allows.
            float last = screen->GetAttackTimer();
            for (double elapsed = 0.0; elapsed < seconds; elapsed += kFrame)
            {
                player.Frame(kFrame);
                const float now = screen->GetAttackTimer();
                if (now > last)
                    drawn.push_back(now);
                last = now;
            }
            return drawn;
        }

        // Intervals, the player's damage and the lockout shorten or grow over the first five duels.
        void DifficultyCase(Player& player)
        {
            Duel duel = MakeDuel(player);
            PlayScreen* screen = duel.screen;
            struct Stage
            {
                int32_t duel;
                float interval;
                float damage;
                float lockout;
            };
            // Duel 1 has the easiest values and duel 5 the hardest. Duel 6 repeats those of duel 5
            // to show that they stop changing there.
            const Stage stages[] = { { 1, 1.25f, 0.2f, 0.2f }, { 5, 0.5f, 0.15f, 0.75f }, { 6, 0.5f, 0.15f, 0.75f } };
            // Counts the duels begun on this one screen. The same screen has to be kept, since it
            // is the number of its duels that sets the difficulty.
            int32_t started = 0;
            for (const Stage& stage : stages)
            {
                const std::string name = "duel " + std::to_string(stage.duel);
                // Plays through the duels between two stages: from 1 to 5 it starts four more. The
                // first Close finds the host already inactive.
                while (started < stage.duel)
                {
                    duel.Close();
                    duel.Start(player);
                    ++started;
                }
                // Health carries over from duel to duel, so it is filled here for the full-health
                // check after the guard.
                screen->RefillPlayerHealth();
                // The player holds its guard so that the opponent's lunges leave the duel running.
                duel.block->RaisePressed();
                // Eight seconds hold about 6 draws at 1.25 s and about 16 at 0.5 s.
                const std::vector<float> drawn = Intervals(player, screen, 8.0);
                duel.block->RaiseReleased();
                // Asking for at least four draws keeps an empty list, which has no interval out of
                // range, from passing.
                bool within = drawn.size() >= 4;
                for (float interval : drawn)
                    within = within && std::fabs(interval - stage.interval) <= screen->intervalJitter + 1e-4f;
                Check(within, name + ": the opponent acts every " + std::to_string(stage.interval) + " +- 0.1 s (" + std::to_string(drawn.size()) + " draws)");
                Check(Near(screen->GetPlayerHealth(), 1.0f), name + ": a held guard blocks every lunge");
                Run(player, 0.3);
                Check(screen->GetPlayerAction() == PlayScreen::kIdle, name + ": the guard ends once the control is let go");

                // From here on the opponent must not act, or a guard or a hit of its own would
                // disturb the damage and the lockout measured next.
                PassiveNow(player, duel);
                const float before = screen->GetOpponentHealth();
                duel.Press(duel.attack);
                // Lets the first press become a lunge, so that the second one falls inside it.
                // Only a press during a lunge brings the lockout.
                Run(player, 1.5 * kFrame);
                duel.Press(duel.attack);
                Check(Near(screen->GetPlayerLockout(), stage.lockout, 1e-4f),
                    name + ": attack pressed during a lunge locks out for " + std::to_string(stage.lockout) + " s: " + std::to_string(screen->GetPlayerLockout()));
                // The first lunge goes on in spite of the lockout and lands within this time. Its
                // damage is the drop from the health read before it.
                Run(player, 0.5);
                Check(Near(before - screen->GetOpponentHealth(), stage.damage), name + ": the player's hit takes " + std::to_string(stage.damage) + ": " +
                        std::to_string(before - screen->GetOpponentHealth()));
                // Half a second has passed since the lockout began. Of 0.75 s about a quarter of a
                // second is left, enough to test a press inside it; the 0.2 s of the first stage
                // are already over.
                if (stage.lockout > 0.5f)
                {
                    duel.Press(duel.attack);
                    Run(player, kFrame);
                    Check(screen->GetPlayerAction() == PlayScreen::kIdle, name + ": a press within the lockout is ignored");
                }
                // Waits the whole lockout once more, which is longer than whatever is left of it.
                Run(player, stage.lockout);
                duel.Press(duel.attack);
                Run(player, kFrame);
                Check(screen->GetPlayerAction() == PlayScreen::kLunge, name + ": after the lockout the player lunges again");
                Run(player, 0.5);
                // Undoes the long intervals set by PassiveNow; otherwise the next stage would see
                // no draws. The values are those the stage table expects for the first and the
                // fifth duel.
                screen->slowInterval = 1.25f;
                screen->fastInterval = 0.5f;
            }
            Destroy(duel);
        }

        // A lunge into a guard and a lunge by a struck attacker deal nothing.
        void BlockAndStunCase(Player& player)
        {
            Duel duel = MakeDuel(player);
            PlayScreen* screen = duel.screen;
            // Set before Start, so that even the first draw of the duel is a long one.
            Passive(duel);
            duel.Start(player);
            // The passive opponent does not guard by itself, so the move is begun on it directly,
            // and one frame passes before the player attacks.
            screen->BeginMove(duel.Opponent(), PlayScreen::kGuard);
            Run(player, kFrame);
            duel.Press(duel.attack);
            Run(player, 0.4);
            Check(Near(screen->GetOpponentHealth(), 1.0f), "a lunge into a guard deals nothing");
            Check(screen->opponentText->GetEnabled() && TextOf(screen->opponentText) == "BLOCK!", "the block word floats over the guard");
            Run(player, 1.0);
            Check(!screen->opponentText->GetEnabled(), "the comment floats away");

            // The player's lunge lands first and stuns the opponent before its own lunge's apex.
            duel.Press(duel.attack);
            // A head start of two frames makes the player's lunge reach its apex first, while the
            // opponent's is still on its way.
            Run(player, 2 * kFrame);
            screen->BeginMove(duel.Opponent(), PlayScreen::kLunge);
            // Sounds are told by the audio player's next source index: a change means that
            // something played, an equal index that nothing did. The reading after lungeTime
            // separates the player's hit from what follows.
            const int32_t beforeHits = Game::AudioPlayer::Instance()->nextSourceIndex;
            Run(player, screen->lungeTime);
            const int32_t afterPlayerHit = Game::AudioPlayer::Instance()->nextSourceIndex;
            // The rest of 0.6 s in all, long enough for the opponent's lunge to pass its apex too.
            Run(player, 0.6 - screen->lungeTime);
            const int32_t afterOpponentLunge = Game::AudioPlayer::Instance()->nextSourceIndex;
            // The opponent took the one plain hit, 1.0 - 0.2 = 0.8, and the player none.
            Check(Near(screen->GetOpponentHealth(), 0.8f) && Near(screen->GetPlayerHealth(), 1.0f),
                "the struck attacker's lunge deals nothing: player " + std::to_string(screen->GetPlayerHealth()));
            Check(!screen->playerText->GetEnabled(), "and no comment of a hit floats over the player");
            Check(afterPlayerHit != beforeHits && afterOpponentLunge == afterPlayerHit,
                "the landed hit plays its sound, the struck attacker's lunge none: " + std::to_string(beforeHits) + " " + std::to_string(afterPlayerHit) + " " +
                    std::to_string(afterOpponentLunge));
            Destroy(duel);
        }

        // The damage of each character on 32-bit floats, and the hit that fells.
        void DamageTableCase(Player& player)
        {
            struct Case
            {
                const char* name;
                int32_t variant;
                int32_t kind;
                bool playerStrikes;
                float damage;
                int hits;
            };
            // The plain hit is 0.2. Kind 9 deals it times 1.2, 1.3 or 1.4 by variant, and kind 3
            // takes it times 0.9, 0.85 or 0.8. Five plain hits would empty the health in decimals,
            // but on 32-bit floats they leave about 0.00000003, so the sixth one fells. The last
            // row shows that kind 9 gains nothing when struck.
            const Case cases[] = {
                { "a plain player's hits", 0, 0, true, 0.2f, 6 },
                { "kind 9, variant 0, deals", 0, 9, true, 0.24f, 5 },
                { "kind 9, variant 1, deals", 1, 9, true, 0.26f, 4 },
                { "kind 9, variant 2, deals", 2, 9, true, 0.28f, 4 },
                { "a plain player takes", 0, 0, false, 0.2f, 6 },
                { "kind 3, variant 0, takes", 0, 3, false, 0.18f, 6 },
                { "kind 3, variant 1, takes", 1, 3, false, 0.17f, 6 },
                { "kind 3, variant 2, takes", 2, 3, false, 0.16f, 7 },
                { "kind 9 takes the plain hit", 2, 9, false, 0.2f, 6 },
            };
            for (const Case& c : cases)
            {
                Duel duel = MakeDuel(player, c.variant, c.kind);
                PlayScreen* screen = duel.screen;
                Passive(duel);
                duel.Start(player);
                const std::string name = c.name;
                int hits = 0;
                float first = 0.0f;
                // Stops as soon as the duel has ended; twenty tries are well above the seven hits
                // of the longest row, so a fight without damage ends as a failed check.
                for (int tries = 0; tries < 20 && duel.outcomes->won.empty(); ++tries)
                {
                    const float before = c.playerStrikes ? screen->GetOpponentHealth() : screen->GetPlayerHealth();
                    // The player strikes through its control, as in play. The passive opponent has
                    // to be told to lunge, since it starts no move by itself.
                    if (c.playerStrikes)
                        duel.Press(duel.attack);
                    else
                        screen->BeginMove(duel.Opponent(), PlayScreen::kLunge);
                    Run(player, 0.5);
                    const float after = c.playerStrikes ? screen->GetOpponentHealth() : screen->GetPlayerHealth();
                    // Only a lunge that lowers the health counts, so a miss shows up in the damage
                    // or the number of tries and not as a hit.
                    if (after < before)
                        ++hits;
                    // The test for zero keeps the first hit's damage when a later try misses and
                    // the count is still 1.
                    if (hits == 1 && first == 0.0f)
                        first = before - after;
                }
                Check(Near(first, c.damage), name + " " + std::to_string(c.damage) + " per hit: " + std::to_string(first));
                Check(hits == c.hits && duel.outcomes->won.size() == 1 && duel.outcomes->won[0] == c.playerStrikes,
                    name + ": the fighter falls on hit " + std::to_string(c.hits) + ", not " + std::to_string(hits));
                // The result takes 0.25 s stopped and 3 s slow, 3.25 s of real time, so after 3.5
                // s the time scale is back at 1 for the next case.
                Run(player, 3.5);
                duel.Close();
                Destroy(duel);
            }
        }

        void TutorialCase(Player& player)
        {
            // Zero makes the tutorial pending. It is set before the duel is made and started; the
            // scenario has it at 1 for the cases before this one.
            Game::TutorialFlags::Instance()->SetDuelFlag(0);
            Duel duel = MakeDuel(player);
            PlayScreen* screen = duel.screen;
            duel.Start(player);
            Check(duel.HintObject(screen->attackHint)->GetActiveSelf(), "the tutorial duel points at the attack control");
            // The opponent is left to draw its own moves here, because the stop of time has to
            // come from its first real lunge.
            const bool frozen = RunUntil(player, 15.0, [] { return Time::get_timeScale() == 0.0f; });
            Check(frozen && screen->GetOpponentAction() == PlayScreen::kLunge, "the opponent's first lunge stops time");
            Check(duel.HintObject(screen->blockHint)->GetActiveSelf() && !duel.HintObject(screen->attackHint)->GetActiveSelf(), "the block hint replaces the attack hint");
            // The frames go on while the time scale is 0, which shows that the stop does not run
            // out by itself.
            Run(player, 2.0);
            duel.Press(duel.attack);
            Run(player, kFrame);
            Check(Time::get_timeScale() == 0.0f && screen->GetPlayerAction() == PlayScreen::kIdle, "time stays stopped and attack is ignored until block");
            // The checks follow with no frame between, so the press itself has to start time and
            // hide the hint. The control stays down for the next half second, so that the lunge
            // meets a held guard.
            duel.block->RaisePressed();
            Check(Time::get_timeScale() == 1.0f && !duel.HintObject(screen->blockHint)->GetActiveSelf(), "block sets time going and puts the hint away");
            Run(player, 0.5);
            duel.block->RaiseReleased();
            Check(Near(screen->GetPlayerHealth(), 1.0f), "the frozen lunge ends blocked");

            // Low on health, the tutorial's opponent only guards.
            Run(player, 0.5);
            // Puts the player under the limit of 0.25 at which the opponent stops lunging.
            screen->SetPlayerHealth(0.2f);
            bool lunged = false;
            int moves = 0;
            // Starts from the current action, so a move already under way is not counted as a new
            // one.
            int32_t last = screen->GetOpponentAction();
            for (double elapsed = 0.0; elapsed < 8.0; elapsed += kFrame)
            {
                player.Frame(kFrame);
                const int32_t action = screen->GetOpponentAction();
                lunged = lunged || action == PlayScreen::kLunge;
                // Counts the change into a move, not its frames. At least four moves are asked for
                // below, since an opponent that did nothing would not lunge either.
                if (action != last && action != PlayScreen::kIdle)
                    ++moves;
                last = action;
            }
            Check(!lunged && moves >= 4 && Time::get_timeScale() == 1.0f, "below 0.25 the opponent guards only (" + std::to_string(moves) + " moves)");

            // Felling the opponent completes the tutorial.
            PassiveNow(player, duel);
            // Less than one hit of 0.2, so the next lunge that lands ends the duel.
            screen->SetOpponentHealth(0.1f);
            duel.Press(duel.attack);
            Run(player, 0.5);
            Check(duel.outcomes->won.size() == 1 && duel.outcomes->won[0], "the tutorial duel is won");
            Check(!Game::TutorialFlags::IsHintPending() && !duel.HintObject(screen->attackHint)->GetActiveSelf(), "the win marks the tutorial done and hides its hints");
            Run(player, 3.5);
            Destroy(duel);
        }

        // The time scale of the result, read each frame of real time from the knock-out on.
        void ResultCase(Player& player)
        {
            Duel duel = MakeDuel(player);
            PlayScreen* screen = duel.screen;
            Passive(duel);
            duel.Start(player);
            // Leaves the opponent one hit from falling, so a single press brings on the result.
            screen->SetOpponentHealth(0.1f);
            duel.Press(duel.attack);
            Check(RunUntil(player, 1.0, [&] { return !duel.outcomes->won.empty(); }), "the knock-out ends the duel");
            Check(duel.outcomes->won.size() == 1 && duel.outcomes->won[0] && Time::get_timeScale() == 0.0f,
                "duel-ended is raised once with the win as the result stops time");
            Check(duel.screen->resultBanner->GetActiveSelf(), "the result banner shows");
            struct Phase
            {
                float from;
                float to;
                float scale;
            };
            // A phase ends on the first frame past its time, and the next one counts from there.
            const float slack = static_cast<float>(2.5 * kFrame);
            // Times are real seconds since the knock-out. The slow phase may start one slack late
            // and the normal one two, as the delays add up: it is read from about 3.33 s on.
            const Phase phases[] = { { 0.0f, 0.25f, 0.0f }, { 0.25f + slack, 3.25f, 0.25f }, { 3.25f + 2.0f * slack, 5.0f, 1.0f } };
            const float raised = duel.outcomes->raisedAt[0];
            std::vector<std::string> wrong;
            int checked = 0;
            // 270 frames are 4.5 s, which covers the stop, the slow motion and more than a second
            // at normal speed.
            for (int frame = 0; frame < 270; ++frame)
            {
                player.Frame(kFrame);
                const float elapsed = Time::get_realtimeSinceStartup() - raised;
                const float scale = Time::get_timeScale();
                // Each window also ends one slack early, so the frames around a change of phase
                // are not judged. Of the 270 about 257 are, which is why the check below can ask
                // for more than 200.
                for (const Phase& phase : phases)
                    if (elapsed >= phase.from && elapsed < phase.to - slack)
                    {
                        ++checked;
                        if (scale != phase.scale)
                            wrong.push_back(std::to_string(elapsed) + " s: " + std::to_string(scale));
                    }
            }
            Check(checked > 200 && wrong.empty(),
                "the time scale is 0 for 0.25 s of real time, 0.25 for 3 s, then 1" + (wrong.empty() ? std::string() : "; at " + wrong[0]));
            Check(duel.outcomes->won.size() == 1, "the event comes once");

            // Health carries to the next duel of the run and a continue fills it again.
            duel.Close();
            // Set between the duels, so that the value after Start shows whether the new duel kept
            // it. The opponent, felled just before, has to come back full.
            screen->SetPlayerHealth(0.4f);
            duel.Start(player);
            Check(Near(screen->GetPlayerHealth(), 0.4f) && Near(screen->GetOpponentHealth(), 1.0f), "a new duel keeps the player's health and fills the opponent's");
            screen->RefillPlayerHealth();
            Check(Near(screen->GetPlayerHealth(), 1.0f), "after a continue the health is full");
            Destroy(duel);
        }

        // The screen going away during one of its changes of time leaves the time scale at 1.
        void DisableCase(Player& player)
        {
            struct Case
            {
                const char* name;
                double after;
                float scale;
            };
            // The second number is the wait after time first stops. At 0.1 s the result is still
            // within its 0.25 s stop, and at 1.5 s it is in its 3 s of slow motion.
            const Case cases[] = {
                { "the hit stop", 0.0, 0.0f },
                { "the result's frozen moment", 0.1, 0.0f },
                { "the result's slow motion", 1.5, 0.25f },
            };
            for (const Case& c : cases)
            {
                Duel duel = MakeDuel(player);
                PlayScreen* screen = duel.screen;
                Passive(duel);
                duel.Start(player);
                const bool result = c.after > 0.0;
                // The result needs a hit that fells, so the opponent is left at 0.1. The hit stop
                // needs one that does not, so it keeps full health.
                screen->SetOpponentHealth(result ? 0.1f : 1.0f);
                duel.Press(duel.attack);
                RunUntil(player, 1.0, [] { return Time::get_timeScale() == 0.0f; });
                Run(player, c.after);
                const std::string name = c.name;
                // A scale of 0 alone would not tell the two stops apart, so the health is read as
                // well: the felling hit takes it from 0.1 to about -0.1, below zero, while the
                // other only leaves it under 1.
                Check(Time::get_timeScale() == c.scale && screen->GetOpponentHealth() < (result ? 0.0f : 1.0f),
                    name + " is in force: " + std::to_string(Time::get_timeScale()));
                duel.Close();
                // Read with no frame after Close, so the disabling itself has to restore the scale
                // and not a later update.
                Check(Time::get_timeScale() == 1.0f, "disabling the screen during " + name + " sets the time scale back to 1");
                // Longer than the whole 3.25 s of the result, so a step of it still waiting would
                // have run by now and changed the scale again.
                Run(player, 4.0);
                Check(Time::get_timeScale() == 1.0f, "and nothing of the duel changes it afterwards");
                Destroy(duel);
            }
        }

        // Runs all cases one after the other in a single player, so settings carry from one to the
        // next. Each case therefore has to leave the time scale at 1 and its own objects
        // destroyed.
        void DuelScenario()
        {
            s_Scenario = Scenario::Menus;
            // The game's resources give the sound bank its clips, so that the hits' sounds can be counted.
            StartChild("orvix-duel-screen", true);
            Player player;
            StartOrEnd(player);
            // Set at full volume before any hit, because the block and stun case counts the sounds
            // of the hits.
            Game::SoundSettings::SetEffectsVolume(1.0f);
            // Marks the duel tutorial as done, so that the cases see ordinary duels without hints
            // or stops for block. The tutorial case clears the flag again for itself and comes
            // last.
            Game::TutorialFlags::Instance()->SetDuelFlag(1);
            IntroCase(player);
            DifficultyCase(player);
            BlockAndStunCase(player);
            DamageTableCase(player);
            ResultCase(player);
            DisableCase(player);
            TutorialCase(player);
            EndChild();
        }

        using DuelScenarios = ScenarioTest;

        TEST_F(DuelScenarios, IntroIntervalsBlocksDamageTutorialAndResultTimeRunTheDuel)
        {
            // The scenario runs in a process of its own, so its singletons, flags and time scale
            // do not touch other tests. What counts is exit code 0; the empty pattern puts no
            // demand on the output.
            EXPECT_EXIT(DuelScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
