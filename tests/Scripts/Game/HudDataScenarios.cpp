// The play scene's HUD panels as the default data holds them, in the batch-mode player on the
// virtual clock, driven by the controller's own run operations: the panels rest off the screen and
// come in with the run clear of the HUD's buttons and read-outs; the gauge lights with the skater's
// speed; the shield bar slides in with a shield, its fill running down, and out after it; the
// flying coins pop in visible and land on the counter; the hint bubble frames its rectangle with
// its shades around it; a hint's pointer bobs while its panel keeps its place; the dialog's two
// buttons close it over every window; the best distance's link rests clear of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/HudContent.h"

namespace GamePlayer
{
    namespace GameRun
    {
        std::string WriteGameBundle(const char* prefix);
        bool InstallFixedClock(BatchModePlayer& player);
    }

    namespace MenuWalk
    {
        bool PrepareStore();
        OrvixEngine::GameObject* ChildNamed(OrvixEngine::Transform* parent, const char* name);
    }

    namespace HudData
    {
        using OrvixEngine::Vector3;

        constexpr double kHudFrame = 1.0 / 30.0;
        constexpr int kHudWidth = 640;
        constexpr int kHudHeight = 360;

        // A rectangle of the screen (the overlay canvas's world units are its pixels).
        struct ScreenRect
        {
            float left, bottom, right, top;

            bool Overlaps(const ScreenRect& other) const { return left < other.right && other.left < right && bottom < other.top && other.bottom < top; }
            bool OnScreen() const { return left >= 0.0f && bottom >= 0.0f && right <= kHudWidth && top <= kHudHeight; }
            bool OffScreen() const { return right <= 0.0f || left >= kHudWidth || top <= 0.0f || bottom >= kHudHeight; }
            std::string Text() const
            {
                return "(" + std::to_string(static_cast<int>(left)) + ", " + std::to_string(static_cast<int>(bottom)) + ")-(" +
                    std::to_string(static_cast<int>(right)) + ", " + std::to_string(static_cast<int>(top)) + ")";
            }
        };

        ScreenRect RectOnScreen(OrvixEngine::Component* part)
        {
            OrvixEngine::Transform* transform = part->gameObject()->GetTransform();
            Tarmic::Array<Vector3>* corners = Tarmic::Array<Vector3>::New(4);
            static_cast<OrvixEngine::RectTransform*>(transform)->GetWorldCorners(corners);
            ScreenRect rect{ corners->Data()[0].x, corners->Data()[0].y, corners->Data()[0].x, corners->Data()[0].y };
            for (uint32_t i = 1; i < 4; ++i)
            {
                rect.left = std::fmin(rect.left, corners->Data()[i].x);
                rect.right = std::fmax(rect.right, corners->Data()[i].x);
                rect.bottom = std::fmin(rect.bottom, corners->Data()[i].y);
                rect.top = std::fmax(rect.top, corners->Data()[i].y);
            }
            return rect;
        }

        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
        bool Active(OrvixEngine::GameObject* object) { return object != nullptr && object->GetActiveInHierarchy(); }

        struct SlidingPart
        {
            const char* name;
            OrvixEngine::Component* moved;
        };

        void HudPanelsScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-hud-data");
            Check(!bundle.empty() && MenuWalk::PrepareStore(), "the game's bundle was written and the store prepared");
            if (bundle.empty())
                EndChild();
            LogCapture log;
            BatchModePlayer player;
            player.window.SetPixelSize(kHudWidth, kHudHeight);
            // Under the wall clock the level's draws change from run to run, and on some a threat
            // knocks the standing skater down and the game over shows its own best.
            Check(GameRun::InstallFixedClock(player), "the fixed clock is set");
            Check(player.Start(bundle), "the player started on the game's bundle");
            const auto run = [&player](double seconds) {
                for (double t = 0.0; t < seconds - 1e-9; t += kHudFrame)
                    player.Frame(kHudFrame);
            };
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++i)
                player.Frame(kHudFrame);
            run(0.2);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Check(game != nullptr && game->HasAllReferences(), "the play scene runs with every reference");
            // The panels are checked on a skater that stands still between the steps, which the
            // resurfacer would close in on and crush, ending the run part-way; its own scenarios
            // prove the crush.
            if (Game::MovingSoundSource* vehicle = OrvixEngine::Object::FindObjectOfType<Game::MovingSoundSource>())
                vehicle->gameObject()->SetActive(false);
            if (game == nullptr || !game->HasAllReferences())
                EndChild();

            // 1. At rest every slide-out panel is off the screen; with the run they come in on it,
            // clear of the buttons and the read-outs.
            const SlidingPart parts[] = {
                { "shield bar", game->titlePanel->panel },
                { "distance caption", game->resultsPanel->panel },
                { "coins caption", game->scorePanel->panel },
                { "gauge", game->buttonPanel },
                { "profile", game->profilePanel },
            };
            for (const SlidingPart& part : parts)
                Check(RectOnScreen(part.moved).OffScreen(), std::string("the ") + part.name + " rests off the screen: " + RectOnScreen(part.moved).Text());
            OrvixEngine::Transform* canvas = game->distanceText->transform()->GetParent();
            std::vector<std::pair<std::string, ScreenRect>> fixed = { { "distance", RectOnScreen(game->distanceText) }, { "coins", RectOnScreen(game->coinsText) } };
            for (const char* name : { "PauseButton", "SettingsButton", "CarouselButton" })
            {
                OrvixEngine::GameObject* button = MenuWalk::ChildNamed(canvas, name);
                Check(button != nullptr, std::string("the HUD holds its ") + name);
                if (button != nullptr)
                    fixed.emplace_back(name, RectOnScreen(button->GetTransform()));
            }
            game->OnPlayClicked();
            run(1.2);
            Check(game->IsRunStarted(), "the play operation started the run");
            std::vector<ScreenRect> shown;
            for (const SlidingPart& part : parts)
            {
                const ScreenRect rect = RectOnScreen(part.moved);
                // The shield bar comes only with a shield.
                if (part.moved == game->titlePanel->panel)
                    continue;
                Check(rect.OnScreen(), std::string("the ") + part.name + " came in on the screen: " + rect.Text());
                for (const auto& [name, other] : fixed)
                    Check(!rect.Overlaps(other), std::string("the ") + part.name + " " + rect.Text() + " clears the " + name + " " + other.Text());
                for (const ScreenRect& earlier : shown)
                    Check(!rect.Overlaps(earlier), std::string("the ") + part.name + " " + rect.Text() + " clears the panels before it");
                shown.push_back(rect);
            }

            // 2. The gauge: a pip per tenth of the band, and the band's coin factor alone.
            Game::ButtonPanel* gauge = game->buttonPanel;
            Tarmic::Array<float>* thresholds = game->player->coinSpeedThresholds;
            Check(gauge->pips->Length() == static_cast<uint32_t>(kGaugePipCount) && gauge->markers->Length() == thresholds->Length(),
                "the gauge has ten pips and a marker per speed band");
            int litWhileSkating = 0;
            for (int i = 0; i < 90; ++i)
            {
                // A stroke on the controls, right and left by turns, every ten frames.
                Game::GameEventHub* hub = (i / 10) % 2 == 0 ? game->hud->rightHub : game->hud->leftHub;
                if (i % 10 == 0)
                    hub->RaisePressed();
                if (i % 10 == 2)
                    hub->RaiseReleased();
                player.Frame(kHudFrame);
                const Game::GaugeReading reading =
                    Game::ButtonPanel::Read(game->player->GetSpeed(), thresholds->Data(), static_cast<int32_t>(thresholds->Length()), kGaugePipCount);
                int lit = 0;
                for (uint32_t j = 0; j < gauge->pips->Length(); ++j)
                    lit += Active(gauge->pips->Data()[j]) ? 1 : 0;
                int markers = Active(gauge->firstMarker) ? 1 : 0;
                for (uint32_t j = 0; j < gauge->markers->Length(); ++j)
                    markers += Active(gauge->markers->Data()[j]) ? 1 : 0;
                if (i % 10 == 0)
                    Check(lit == reading.lit && markers == 1 && Active(reading.band == 0 ? gauge->firstMarker : gauge->markers->Data()[reading.band - 1]),
                        "the gauge shows the reading of speed " + std::to_string(game->player->GetSpeed()) + ": " + std::to_string(lit) + " pips of " +
                            std::to_string(reading.lit));
                litWhileSkating = std::max(litWhileSkating, lit);
            }
            Check(litWhileSkating > 0, "the skating skater lights pips");

            // 3. The shield bar follows a shield of 3 s: in within its slide, the fill running down,
            // out again once it ended.
            game->GrantShield(3.0f);
            run(1.1);
            OrvixEngine::UI::Image* fill = game->titlePanel->fillImage;
            const ScreenRect bar = RectOnScreen(game->titlePanel->panel);
            Check(bar.OnScreen(), "the shield bar came in: " + bar.Text());
            for (const auto& [name, other] : fixed)
                Check(!bar.Overlaps(other), "the shield bar " + bar.Text() + " clears the " + name + " " + other.Text());
            for (const ScreenRect& panel : shown)
                Check(!bar.Overlaps(panel), "the shield bar " + bar.Text() + " clears the panels shown with the run");
            // The banner came down with the shield's message, below the bar and clear of the
            // read-outs and the top row's buttons.
            Game::TweenSequenceProp* banner = game->messageBanner;
            Check(banner != nullptr && banner->panel != nullptr && banner->label != nullptr, "the play scene holds the message banner");
            if (banner == nullptr || banner->panel == nullptr || banner->label == nullptr)
                EndChild();
            const ScreenRect shownBanner = RectOnScreen(banner->panel);
            const std::string message = Tarmic::StringToUTF8(banner->label->get_text());
            Check(shownBanner.OnScreen() && shownBanner.top <= bar.bottom, "the banner shows below the shield bar: " + shownBanner.Text() + " under " + bar.Text());
            Check(message.size() > 4 && message.rfind("~ ", 0) == 0 && message.compare(message.size() - 2, 2, " ~") == 0,
                "the banner holds the shield's message: " + message);
            for (const auto& [name, other] : fixed)
                Check(!shownBanner.Overlaps(other), "the banner " + shownBanner.Text() + " clears the " + name + " " + other.Text());
            const float early = fill->get_fillAmount();
            Check(fill->get_drawMode() == OrvixEngine::UI::ImageDrawMode::Filled && early < 0.75f && early > 0.45f && Near(early, game->player->GetRewardLeft(), 0.02f),
                "a third into the shield the bar's fill is what is left: " + std::to_string(early));
            run(1.0);
            Check(fill->get_fillAmount() < early - 0.2f, "the fill runs down: " + std::to_string(fill->get_fillAmount()));
            run(2.2);
            Check(!game->player->IsRewardActive() && RectOnScreen(game->titlePanel->panel).OffScreen(), "after the shield the bar went: " + RectOnScreen(game->titlePanel->panel).Text());
            Check(RectOnScreen(banner->panel).OffScreen() && !banner->IsBusy(), "after its 3 s the banner went up again: " + RectOnScreen(banner->panel).Text());

            // 4. Three coins: visible once popped, gone after the last landing, each adding one.
            // The skater stands frozen meanwhile, and the coins it picked up on the rink before
            // (where they lie depends on the level's draws) land first.
            game->player->SetFrozen(true);
            run(2.5);
            const int32_t coinsBefore = game->GetCoins();
            OrvixEngine::Transform* flights = game->rewardPanel->transform();
            const int32_t childrenBefore = flights->GetChildCount();
            // Given while the HUD slides back in, as after an encounter: the coins pop in around
            // the popup's point, not carried along by the slide.
            game->ShowEncounterPanels(false, 0.0f);
            player.Frame(kHudFrame);
            game->ShowEncounterPanels(true, 1.0f);
            game->ShowPointsPopup(3);
            const Vector3 from = game->runCamera->WorldToViewportPoint(game->pointsPopup->transform()->GetPosition());
            run(0.7);
            int near = 0;
            for (int32_t i = childrenBefore; i < flights->GetChildCount(); ++i)
            {
                const Vector3 at = flights->GetChild(i)->GetPosition();
                near += std::fabs(at.x - from.x * kHudWidth) <= 0.06f * kHudWidth && std::fabs(at.y - from.y * kHudHeight) <= 0.06f * kHudHeight ? 1 : 0;
            }
            Check(near == 3, "the popped coins stand around the popup's point while the HUD slides in: " + std::to_string(near));
            run(0.4);
            int visible = 0;
            for (int32_t i = childrenBefore; i < flights->GetChildCount(); ++i)
            {
                OrvixEngine::Transform* coin = flights->GetChild(i);
                const ScreenRect rect = RectOnScreen(coin);
                visible += Active(coin->gameObject()) && coin->GetLocalScale().x > 0.5f && rect.OnScreen() ? 1 : 0;
            }
            Check(visible == 3, "the three coins show on the screen in flight: " + std::to_string(visible));
            run(1.1);
            Check(flights->GetChildCount() == childrenBefore && game->GetCoins() == coinsBefore + 3 &&
                    Tarmic::StringToUTF8(game->coinsText->get_text()) == std::to_string(coinsBefore + 3),
                "every coin landed and the counter counted each: " + std::to_string(game->GetCoins() - coinsBefore));
            game->player->SetFrozen(false);

            // 5. The hint bubble around a 200 by 100 rectangle 40 below the middle: opaque, its
            // frame drawn sliced, each shade filling the margin on its side.
            Game::HintBubble* bubble = game->hintBubble;
            game->ShowHintBubble(Tarmic::StringNewUTF8("Look here"), 0.0f, -40.0f, 200.0f, 100.0f);
            run(1.0);
            OrvixEngine::RectTransform* frame = bubble->OwnRect();
            const OrvixEngine::Vector2 omin = frame->GetOffsetMin();
            const OrvixEngine::Vector2 omax = frame->GetOffsetMax();
            Check(Near(bubble->OwnGroup()->get_alpha(), 1.0f, 1e-3f) && bubble->OwnImage()->get_drawMode() == OrvixEngine::UI::ImageDrawMode::Sliced &&
                    bubble->OwnImage()->get_activeSprite() != nullptr,
                "the bubble shows its sliced frame");
            // In the canvas's units from its bottom-left corner: the frame holds the rectangle with
            // a margin of its scaled borders on each side.
            const ScreenRect content{ (kHudWidth - 200.0f) / 2.0f, (kHudHeight - 100.0f) / 2.0f - 40.0f, (kHudWidth + 200.0f) / 2.0f, (kHudHeight + 100.0f) / 2.0f - 40.0f };
            const ScreenRect around{ omin.x, omin.y, kHudWidth + omax.x, kHudHeight + omax.y };
            const float margins[4] = { content.left - around.left, content.bottom - around.bottom, around.right - content.right, around.top - content.top };
            bool framed = true;
            for (float margin : margins)
                framed = framed && margin > 0.0f && margin < 50.0f;
            Check(framed, "the frame " + around.Text() + " closed in around the rectangle " + content.Text() + ", grown by its borders");
            Check(bubble->ShadeCount() == 4, "the bubble's four shades registered: " + std::to_string(bubble->ShadeCount()));
            struct ShadeCase
            {
                const char* name;
                float width, height;
            } shades[] = {
                { "ShadeAbove", 0.0f, -omax.y },
                { "ShadeBelow", 0.0f, omin.y },
                { "ShadeLeft", omin.x, 0.0f },
                { "ShadeRight", -omax.x, 0.0f },
            };
            for (const ShadeCase& shade : shades)
            {
                OrvixEngine::GameObject* host = MenuWalk::ChildNamed(bubble->transform(), shade.name);
                const OrvixEngine::Vector2 size = host != nullptr ? static_cast<OrvixEngine::RectTransform*>(host->GetTransform())->GetSizeDelta() : OrvixEngine::Vector2{};
                Check(host != nullptr && Near(size.x, shade.width, 0.5f) && Near(size.y, shade.height, 0.5f),
                    std::string(shade.name) + " fills its margin: " + std::to_string(size.x) + " by " + std::to_string(size.y));
            }
            game->HideHintBubble(0.0f);
            run(0.2);
            Check(Near(bubble->OwnGroup()->get_alpha(), 0.0f, 1e-3f), "hidden, the bubble is clear again");

            // 6. The hint's pointer bobs; the panel stays where it stands.
            Game::HintPanel* hint = game->hintPanel;
            OrvixEngine::RectTransform* hintRect = hint->OwnRect();
            const OrvixEngine::Vector2 placed = hintRect->GetAnchoredPosition();
            hint->Show(true, true);
            // Up over the first half second, down over the next.
            float risen = 0.0f;
            float fallen = 1e9f;
            for (int i = 0; i < 33; ++i)
            {
                player.Frame(kHudFrame);
                const float y = hint->pointer->transform()->GetLocalPosition().y;
                if (i <= 20)
                    risen = std::max(risen, y);
                else
                    fallen = std::min(fallen, y);
            }
            // The fall starts half a second after the rise, which begins a frame late: the top is
            // short of the full height by that frame.
            Check(risen > 0.75f * static_cast<float>(hint->bobHeight) && risen <= static_cast<float>(hint->bobHeight) + 1e-3f && fallen < 1.0f && hint->pointer->transform() != hint->transform(),
                "the pointer rose by about the bob's height and came back: " + std::to_string(risen) + ", " + std::to_string(fallen));
            Check(Near(hintRect->GetAnchoredPosition().x, placed.x, 1e-3f) && Near(hintRect->GetAnchoredPosition().y, placed.y, 1e-3f), "the hint panel kept its place");
            hint->Show(false, true);

            // 7. The best distance's link comes to rest on the screen, clear of the HUD.
            game->ShowRecord(42);
            run(1.0);
            const ScreenRect record = RectOnScreen(game->recordPanel->panel);
            Check(Tarmic::StringToUTF8(game->recordPanel->numberText->get_text()) == "42" && record.OnScreen(), "the record link shows 42 on the screen: \"" + Tarmic::StringToUTF8(game->recordPanel->numberText->get_text()) + "\" at " + record.Text());
            for (const auto& [name, other] : fixed)
                Check(!record.Overlaps(other), "the record link " + record.Text() + " clears the " + name + " " + other.Text());
            game->recordPanel->gameObject()->SetActive(false);

            // 8. The dialog over every window: its confirm calls back once and closes it, its
            // second button closes it without a call.
            Game::TogglePanel* dialog = game->togglePanel;
            OrvixEngine::Transform* dialogHost = dialog->transform();
            Check(canvas->GetChild(canvas->GetChildCount() - 1) == dialogHost, "the dialog is drawn over everything on the canvas");
            for (bool confirm : { true, false })
            {
                int calls = 0;
                game->ShowDialog(Tarmic::StringNewUTF8("Sure?"), System::Action::FromLambda([&calls] { ++calls; }), true);
                OrvixEngine::GameObject* button = MenuWalk::ChildNamed(dialogHost, confirm ? "DialogConfirm" : "DialogSecond");
                Check(Active(dialog->gameObject()) && button != nullptr && Active(button) && Active(dialog->secondButton->gameObject()) &&
                        Tarmic::StringToUTF8(dialog->label->get_text()) == "Sure?",
                    "the dialog shows its text and both buttons");
                if (button == nullptr)
                    continue;
                button->GetComponent<OrvixEngine::UI::Button>()->get_onClick()->Invoke();
                run(0.1);
                Check(!Active(dialog->gameObject()) && calls == (confirm ? 1 : 0),
                    std::string(confirm ? "the confirm" : "the second button") + " closed the dialog with " + std::to_string(calls) + " calls");
            }

            const std::string problems = log.Problems();
            Check(problems.empty(), "the log holds no error entry and no script exception:\n" + problems);
            std::string warnings;
            for (const std::string& message : log.Messages())
                if (message.find("HintBubble") != std::string::npos)
                    warnings += message + "\n";
            Check(warnings.empty(), "the bubble's frame has an inner area: " + warnings);
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using HudDataTest = ScenarioTest;

        TEST_F(HudDataTest, ThePanelsComeInClearOfTheHudAndShowTheGaugeTheShieldTheCoinsAndTheHints)
        {
            EXPECT_EXIT(HudPanelsScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
