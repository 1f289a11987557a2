// The game as the default data holds it, walked through by one recorded feed in the batch-mode
// player on the virtual clock: the start-up and loading scenes, the carousel, the play, the pause
// and its resume, the end of a run with its offers, the first gift, and the unlock it pays for. The
// feed's touch points are the scene builder's layout constants; the store is prepared as a player's
// second session would find it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/TuningPanel.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Menus/FriendsScreen.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/LoadingContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/PortraitContent.h"
#include "tools/DefaultData/Game/UnlockContent.h"

namespace GamePlayer
{
    namespace GameRun
    {
        std::string WriteGameBundle(const char* prefix);
    }

    namespace MenuWalk
    {
        constexpr double kFrame = 1.0 / 30.0;
        constexpr int kWidth = 640;
        constexpr int kHeight = 360;

        std::string TextOf(OrvixEngine::UI::Text* text) { return text != nullptr && text->m_Text != nullptr ? Tarmic::StringToUTF8(text->m_Text) : "<none>"; }
        bool Shown(OrvixEngine::Component* part) { return part != nullptr && part->gameObject()->GetActiveInHierarchy(); }
        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

        int CountStartingWith(const std::vector<std::string>& lines, const char* prefix)
        {
            int count = 0;
            for (const std::string& line : lines)
                count += line.rfind(prefix, 0) == 0 ? 1 : 0;
            return count;
        }

        // A tap of one frame at a canvas point from the canvas's middle (canvas units are pixels
        // here, y up), or from its top-left corner; the feed's points are fractions from the
        // top-left corner.
        std::string Tap(int frame, float x, float y, bool fromTopLeft = false)
        {
            const float px = fromTopLeft ? x : static_cast<float>(kWidth) / 2.0f + x;
            const float py = fromTopLeft ? -y : static_cast<float>(kHeight) / 2.0f - y;
            const std::string at = std::to_string(px / kWidth) + " " + std::to_string(py / kHeight);
            return std::to_string(frame) + " finger down 1 " + at + "\n" + std::to_string(frame + 1) + " finger up 1 " + at + "\n";
        }

        // The feed's frames, from the player's first. The play scene is current from frame 65.
        constexpr int kCarouselFrame = 75;
        // The drag starts once the window has slid in, and moves the same way each frame.
        constexpr int kDragFrame = 95;
        constexpr int kDragMoves = 10;
        constexpr int kCarouselCloseFrame = 115;
        // The rest comes this much later than a walk without the carousel would have it.
        constexpr int kAfterCarousel = 45;
        constexpr int kPlayFrame = kAfterCarousel + 95;
        constexpr int kPauseFrame = kAfterCarousel + 140;
        constexpr int kResumeFrame = kAfterCarousel + 150;
        // Four strokes on the controls, right and left by turns, skate the skater off its line.
        constexpr int kStrokeFrames[4] = { kAfterCarousel + 250, kAfterCarousel + 258, kAfterCarousel + 266, kAfterCarousel + 274 };
        constexpr int kCrashFrame = kAfterCarousel + 290;
        // The game-over panels come some 2.3 s after the knock-down; the offers slide in for 0.5 s.
        constexpr int kOffersFrame = kAfterCarousel + 380;
        constexpr int kGiftFrame = kAfterCarousel + 385;
        constexpr int kRewardFrame = kAfterCarousel + 435;
        constexpr int kRewardCloseFrame = kAfterCarousel + 440;
        constexpr int kUnlockOfferFrame = kAfterCarousel + 465;
        constexpr int kUnlockFrame = kAfterCarousel + 470;
        constexpr int kCardFrame = kAfterCarousel + 495;

        // A drag of one finger from a canvas point (from the canvas's middle) by dx in equal moves.
        std::string Drag(int frame, float x, float y, float dx, int moves)
        {
            const auto at = [](float px, float py) {
                return std::to_string((static_cast<float>(kWidth) / 2.0f + px) / kWidth) + " " + std::to_string((static_cast<float>(kHeight) / 2.0f - py) / kHeight);
            };
            std::string lines = std::to_string(frame) + " finger down 2 " + at(x, y) + "\n";
            for (int i = 1; i <= moves; ++i)
                lines += std::to_string(frame + i) + " finger move 2 " + at(x + dx * static_cast<float>(i) / static_cast<float>(moves), y) + "\n";
            return lines + std::to_string(frame + moves + 1) + " finger up 2 " + at(x + dx, y) + "\n";
        }

        // The end of a walk: the player quit, with no error entry and no script exception in its log
        // up to and through the quit (the scene's teardown disables every screen still open), its
        // bundle removed.
        [[noreturn]] void EndWalk(const LogCapture& log, BatchModePlayer& player, const std::string& bundle)
        {
            player.Quit();
            const std::string problems = log.Problems();
            Check(problems.empty(), "the log holds no error entry and no script exception:\n" + problems);
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        std::string WalkFeed()
        {
            std::string feed = "# The walk from the start-up to the unlock.\n";
            feed += Tap(kCarouselFrame, kCarouselButtonX, kCarouselButtonY, true);
            feed += Drag(kDragFrame, 0.0f, 0.0f, -2.0f * kCarouselSpacing, kDragMoves);
            feed += Tap(kCarouselCloseFrame, kCarouselCloseX, kCarouselCloseY);
            // Play: the menu's play button lies over the whole canvas, under the HUD's buttons.
            feed += Tap(kPlayFrame, 0.0f, -40.0f);
            feed += Tap(kPauseFrame, kPauseButtonX, kPauseButtonY, true);
            feed += Tap(kResumeFrame, 0.0f, kResumeButtonY);
            for (int i = 0; i < 4; ++i)
                feed += Tap(kStrokeFrames[i], (i % 2 == 0 ? 1.0f : -1.0f) * kWidth / 4.0f, -kHeight / 2.0f + kHeight * kControlHeightShare / 2.0f);
            // One offer drops the button row by the data's drop; the offers panel sits in the
            // canvas's middle.
            feed += Tap(kGiftFrame, kOfferFirstSlotX, kOfferSlotY - kOfferRowDrop);
            // A popup's panel comes to rest in the canvas's middle.
            feed += Tap(kRewardCloseFrame, kRewardCloseX, kRewardCloseY);
            // With the balance at the price the unlock offer stands in the second slot, beside the
            // gift that waits (two offers leave the row where it is).
            feed += Tap(kUnlockFrame, -kOfferFirstSlotX, kOfferSlotY);
            // The middle card, half a bob above where it rests.
            feed += Tap(kCardFrame, kUnlockCardX[1], kUnlockCardY + kUnlockCardBob / 2.0f);
            return feed;
        }

        // In the bundle's own preferences folder: played once before, the shot, duel and
        // encounter-hint tutorials done, the first three characters unlocked; the first-run and
        // unlock flags untouched.
        bool PrepareStore()
        {
            return RunInChildProcess([] {
                CreateFileSystem();
                FilePlayerPrefsStore store(PlayerPrefs::GetDefaultPath());
                bool ok = store.SetInt(GameTexts::kPlayCountKey, 1) && store.SetInt(GameTexts::kShotTutorialKey, 100) &&
                    store.SetInt(GameTexts::kDuelTutorialKey, 1) && store.SetInt(GameTexts::kHintShownKey, 1);
                for (const char* name : { "Rookie", "Blitz", "Weave" })
                    ok = ok && store.SetInt((std::string(name) + GameTexts::kUnlockedSuffix).c_str(), 1);
                return ok && store.Sync();
            });
        }

        void WalkScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-menu-walk");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            Check(setenv("LANG", "en_US.UTF-8", 1) == 0 && PrepareStore(),
                "the store was prepared");
            std::vector<HostFeedEvent> events;
            std::string error;
            Check(ReadHostEventFeed(WalkFeed(), events, error), "the walk's feed reads: " + error);
            HostEventFeedPlayer feed(std::move(events));
            LogCapture log;
            BatchModePlayer player;
            player.window.SetPixelSize(kWidth, kHeight);
            Check(player.Start(bundle, &feed), "the player started on the game's bundle with the feed");
            int frame = 1;
            const auto runTo = [&player, &frame](int last) {
                for (; frame < last; ++frame)
                    player.Frame(kFrame);
            };

            // 1. Start-up: the loading scene pops its two parts in and two seconds after its show
            // began the play scene loads.
            for (; frame < 10 && OrvixEngine::Application::get_loadedLevel() != kLoadingSceneIndex; ++frame)
                player.Frame(kFrame);
            Game::LoadingScreen* loading = Game::SceneLoader::Get<Game::LoadingScreen>();
            Check(loading != nullptr, "the start-up scene went on to the loading scene");
            if (loading == nullptr)
                EndChild();
            const int loadingFrame = frame;
            Check(Near(loading->firstPart->GetTransform()->GetLocalScale().x, 0.0f, 0.2f) && Near(loading->secondPart->GetTransform()->GetLocalScale().x, 0.0f, 0.2f),
                "the loading screen's parts start from nothing");
            runTo(loadingFrame + 18);
            Check(Near(loading->firstPart->GetTransform()->GetLocalScale().x, 1.0f, 1e-3f) && Near(loading->secondPart->GetTransform()->GetLocalScale().y, 1.0f, 1e-3f),
                "both parts popped in within half a second");
            // The game's session with its key; the start-up scene's auto-start adds one without.
            const std::vector<std::string>& analytics = AnalyticsKit::Testing::GetAnalyticsLog();
            Check(CountStartingWith(analytics, "session ") - CountStartingWith(analytics, "session  ") == 1 && CountStartingWith(analytics, "session  ") == 1,
                "one analytics session of the game's started, beside the auto-start's keyless one");
            // The start-up's one-time part and each wake-up ask for an interstitial.
            Check(CountStartingWith(InterstitialKit::Testing::GetCallLog(), "cache ") == 3,
                "the start-up asked twice and the loading screen once for an ad: " + std::to_string(CountStartingWith(InterstitialKit::Testing::GetCallLog(), "cache ")));
            int playFrame = frame;
            for (; playFrame < loadingFrame + 70 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++playFrame)
            {
                player.Frame(kFrame);
                frame = playFrame + 1;
            }
            // Asked for after 60 frames, the level is current a few frames later.
            Check(OrvixEngine::Application::get_loadedLevel() == kPlaySceneIndex && playFrame - loadingFrame >= 60 && playFrame - loadingFrame <= 64,
                "the play scene loads 2 s after the loading screen's show began: after " + std::to_string(playFrame - loadingFrame) + " frames");
            frame = playFrame;

            // The friends board's and the cards' pictures are in the resources.
            std::string missing;
            for (const std::string& path : GetPortraitPaths())
                if (OrvixEngine::Resources::Load<OrvixEngine::Sprite>(Tarmic::StringNewUTF8(path.c_str())) == nullptr)
                    missing += path + " ";
            Check(missing.empty(), "every portrait loads from the resources: missing " + missing);

            // 2. The carousel, opened from its button, dragged left by two card spacings.
            runTo(kDragFrame);
            Game::CharacterCarousel* carousel = OrvixEngine::Object::FindObjectOfType<Game::CharacterCarousel>();
            Check(carousel != nullptr && carousel->Count() > 2 && Game::SaveData::Instance()->GetSelectedCharacter() == 0,
                "the carousel's button opened it on the saved selection");
            if (carousel == nullptr || carousel->Count() <= 2)
                EndChild();
            // Every card shows its character's portrait, a shown-only card aside its variant's badge
            // too, and the locked ones their padlock.
            std::string bare;
            for (int i = 0; i < carousel->Count(); ++i)
            {
                Game::CarouselItem* card = carousel->ItemAt(i);
                const bool badged = card->GetRecord()->availability == 1 || card->variantBadge->get_activeSprite() != nullptr;
                const bool padlocked = card->GetRecord()->IsUnlocked() ||
                    (card->lockIcon->GetActiveSelf() && card->lockIcon->GetComponent<OrvixEngine::UI::Image>()->get_activeSprite() != nullptr);
                if (card->portrait->get_activeSprite() == nullptr || !badged || !padlocked)
                    bare += std::to_string(i) + " ";
            }
            Check(bare.empty(), "every card shows its portrait, badge and lock: not " + bare);
            runTo(kDragFrame + kDragMoves + 3);
            Game::CharacterRecord* chosen = carousel->ItemAt(2)->GetRecord();
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 2 && chosen != nullptr &&
                    Tarmic::StringToUTF8(Game::SaveData::Instance()->GetOutfitPart1()) == Tarmic::StringToUTF8(chosen->look),
                "the drag saved selection 2 and applied its character: " + std::to_string(Game::SaveData::Instance()->GetSelectedCharacter()));
            runTo(kCarouselCloseFrame + 3);
            Game::PopupPanel* overlay = Game::PopupPanel::LoadPersistentPrefab();
            Check(!carousel->gameObject()->GetActiveSelf() && overlay != nullptr && Near(overlay->popPart1->transform()->GetLocalScale().x, 1.0f, 1e-3f) &&
                    Near(overlay->popPart2->GetTransform()->GetLocalScale().x, 1.0f, 1e-3f),
                "the close button closed the carousel and the overlay's parts are back at full size");

            // 3. Play.
            runTo(kPlayFrame);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Check(game != nullptr && !game->IsRunStarted(), "the play scene rests before the tap");
            if (game == nullptr)
                EndChild();
            runTo(kPlayFrame + 3);
            Check(game->IsRunStarted(), "the play button started the run");
            runTo(kPlayFrame + 33);
            Check(Near(game->hud->leftPanel->GetTransform()->GetLocalPosition().x, 0.0f, 1e-3f), "the HUD panels came in within a second");

            // 4. Pause and resume.
            runTo(kPauseFrame + 3);
            Game::PauseMenu* pause = OrvixEngine::Object::FindObjectOfType<Game::PauseMenu>();
            Check(pause != nullptr && OrvixEngine::Time::get_timeScale() == 0.0f && Shown(pause->pausePanel) && !Shown(pause->countdownText),
                "the pause button stopped time and shows the pause controls");
            if (pause == nullptr)
                EndChild();
            runTo(kResumeFrame + 3);
            std::vector<std::string> counted;
            for (int i = 0; i < 100 && OrvixEngine::Time::get_timeScale() == 0.0f; ++i, ++frame)
            {
                if (Shown(pause->countdownText) && (counted.empty() || counted.back() != TextOf(pause->countdownText)))
                    counted.push_back(TextOf(pause->countdownText));
                player.Frame(kFrame);
            }
            const int resumedFrame = frame;
            Check(counted == std::vector<std::string>({ "3", "2", "1" }), "the resume counts 3, 2, 1");
            Check(resumedFrame - kResumeFrame >= 89 && resumedFrame - kResumeFrame <= 94 && OrvixEngine::Time::get_timeScale() == 1.0f && !pause->gameObject()->GetActiveSelf(),
                "three real seconds after the resume time runs again and the window is hidden: " + std::to_string(resumedFrame - kResumeFrame));

            // 5. The end of the run. The skater stands at its start line until it is skated, and the
            // resurfacer closes in only once it came six units: the feed's four strokes take it
            // off its line for a best of more than 0, and the run ends when it meets an obstacle,
            // as one of the rink's ends it.
            runTo(kCrashFrame);
            Check(resumedFrame < kStrokeFrames[0] && game->IsRunStarted() && !game->IsRunOver() && game->GetDistance() > 0,
                "the run goes on after the resume and the strokes: " + std::to_string(game->GetDistance()));
            const int32_t runEnds = CountAnalyticsEvents("event run_end");
            OrvixEngine::GameObject* obstacle = MakeBoxOnLayer("WalkObstacle", Game::GameController::kContactTargetLayer, game->player->transform()->GetPosition());
            obstacle->AddComponent<Game::ContactTarget>()->kind = static_cast<int32_t>(Game::ContactKind::Obstacle);
            Game::TriggerEnterRelay* contacts = game->player->GetComponentInChildren<Game::TriggerEnterRelay>();
            Check(contacts != nullptr, "the skater carries its contact relay");
            if (contacts == nullptr)
                EndChild();
            contacts->OnTriggerEnter(obstacle->GetComponent<OrvixEngine::Collider>());
            runTo(kCrashFrame + 2);
            Check(game->IsRunOver() && CountAnalyticsEvents("event run_end") == runEnds + 1 && Game::SaveData::Instance()->GetPlayCount() == 2,
                "the run ended once and the play count is 2: " + std::to_string(Game::SaveData::Instance()->GetPlayCount()));
            runTo(kOffersFrame);
            Game::OptionsPanel* offers = game->optionsPanel;
            int visible = 0;
            for (OrvixEngine::UI::Button* button : { offers->giftButton, offers->unlockButton, offers->videoButton, offers->rateButton })
                visible += Shown(button) ? 1 : 0;
            Check(Shown(game->recordPanel) && TextOf(game->recordPanel->numberText) == std::to_string(Game::SaveData::Instance()->GetBestDistance()),
                "the record link shows the best: " + TextOf(game->recordPanel->numberText));
            Check(Shown(offers) && visible == 1 && Shown(offers->giftButton) && TextOf(offers->firstSlotLabel) == "Free gift!",
                "the offers show one button, the free gift with its text: " + std::to_string(visible) + " buttons, " + TextOf(offers->firstSlotLabel));

            // 6. The gift. The run may have picked up coins of its own on the way (where they lie
            // depends on the level's draws): the gift adds the unlock price to them.
            const int32_t price = Game::LevelBuilder::Instance()->GetFirstTimeBonus();
            const int32_t picked = Game::SaveData::Instance()->GetCoins();
            runTo(kRewardFrame);
            Check(!Shown(game->firstRunPopup) && Shown(game->popupOne) && Game::SaveData::Instance()->GetCoins() == picked + price,
                "the gift closed itself and its reward granted the unlock price: " + std::to_string(Game::SaveData::Instance()->GetCoins()) + ", " +
                    std::to_string(picked) + " picked up on the run");
            runTo(kUnlockOfferFrame);
            Check(!Shown(game->popupOne) && Shown(offers->unlockButton) && !TextOf(offers->coinText).empty(),
                "closed, the offers show the unlock with its coin line: " + TextOf(offers->coinText) + " popup " + std::to_string(Shown(game->popupOne)) + " unlock " + std::to_string(Shown(offers->unlockButton)) + " coins " + std::to_string(Game::SaveData::Instance()->GetCoins()));

            // 7. The unlock.
            runTo(kCardFrame);
            Game::CharacterUnlockScreen* unlock = OrvixEngine::Object::FindObjectOfType<Game::CharacterUnlockScreen>();
            Check(unlock != nullptr && unlock->gameObject() == game->unlockScreen, "the unlock offer opened the unlock screen");
            if (unlock == nullptr)
                EndChild();
            runTo(kCardFrame + 3);
            Check(Game::SaveData::Instance()->GetCoins() == picked, "the chosen card took the price: " + std::to_string(Game::SaveData::Instance()->GetCoins()));
            runTo(kCardFrame + 100);
            Game::CarouselItem* shown = unlock->showcaseSlot->GetComponentInChildren<Game::CarouselItem>();
            Check(shown != nullptr && shown->GetRecord() != nullptr && Shown(unlock->closeButton->GetTransform()),
                "within about 3 s the drawn card sits under the showcase slot");
            if (shown != nullptr && shown->GetRecord() != nullptr)
                Check(Tarmic::StringToUTF8(Game::SaveData::Instance()->GetOutfitPart1()) == Tarmic::StringToUTF8(shown->GetRecord()->look),
                    "the drawn character's look is saved as the player's");

            // 8. OK, then the unlock offered again only while the balance still pays for it, and the
            // screen opened once more shows its face-down cards without the last drawn one on them.
            unlock->closeButton->GetComponent<OrvixEngine::UI::Button>()->get_onClick()->Invoke();
            for (int i = 0; i < 40; ++i)
                player.Frame(kFrame);
            const int32_t left = Game::SaveData::Instance()->GetCoins();
            Check(!unlock->gameObject()->GetActiveSelf() && Shown(offers) && Shown(offers->unlockButton) == (left >= price),
                "closed, the offers follow the balance left: " + std::to_string(left) + " coins, unlock shown " + std::to_string(Shown(offers->unlockButton)));
            if (left < price)
                Check(TextOf(offers->secondSlotLabel).empty(), "the emptied slot keeps no line of the unlock: " + TextOf(offers->secondSlotLabel));
            Game::OptionsPanel::OpenUnlockScreen();
            for (int i = 0; i < 20; ++i)
                player.Frame(kFrame);
            Check(unlock->gameObject()->GetActiveSelf() && Shown(unlock->cards->Data()[1]->GetTransform()) && !unlock->showcaseSlot->gameObject()->GetActiveInHierarchy(),
                "opened again, the cards lie face down and the last drawn card is out of sight");

            EndWalk(log, player, bundle);
        }

        // The first object of the name below the transform, active or not.
        OrvixEngine::GameObject* ChildNamed(OrvixEngine::Transform* parent, const char* name)
        {
            for (int32_t i = 0; parent != nullptr && i < parent->GetChildCount(); ++i)
            {
                OrvixEngine::Transform* child = parent->GetChild(i);
                if (Tarmic::StringToUTF8(child->gameObject()->GetName()) == name)
                    return child->gameObject();
                if (OrvixEngine::GameObject* below = ChildNamed(child, name))
                    return below;
            }
            return nullptr;
        }

        // The play scene's friends board and tuning panel as the data holds them, on a fresh store
        // and the stand-ins' defaults: the settings' second opener shows the board with the
        // opponents ranked, their portraits, the invitation and the login button; the tuning
        // panel rests inactive and its minus button of value 2 takes its step off that value.
        void BoardAndTuningScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-menu-board");
            Check(!bundle.empty() && setenv("LANG", "en_US.UTF-8", 1) == 0, "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            LogCapture log;
            BatchModePlayer player;
            player.window.SetPixelSize(kWidth, kHeight);
            Check(player.Start(bundle), "the player started on the game's bundle");
            for (int i = 0; i < 100; ++i)
                player.Frame(kFrame);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Check(game != nullptr, "the play scene runs");
            if (game == nullptr)
                EndChild();

            game->OpenSidePanel();
            for (int i = 0; i < 20; ++i)
                player.Frame(kFrame);
            Game::FriendsScreen* board = game->sidePanel->GetComponent<Game::FriendsScreen>();
            Check(board != nullptr && board->gameObject()->GetActiveSelf() && board->GetRows() != nullptr &&
                    board->GetRows()->Length() == static_cast<uint32_t>(kFriendsRowCount),
                "the settings' opener shows the friends board with its rows");
            if (board == nullptr || board->GetRows() == nullptr || board->GetRows()->Length() == 0)
                EndChild();
            Game::PictureView* first = board->GetRows()->Data()[0];
            Check(TextOf(first->rankText) == "1" && TextOf(first->nameText).find("Coach") != std::string::npos && TextOf(first->scoreText) == "500" &&
                    first->picture->m_OverrideSprite != nullptr,
                "the best opponent heads the board with its portrait: " + TextOf(first->nameText) + " " + TextOf(first->scoreText));
            int invites = 0;
            for (uint32_t i = 0; i < board->GetRows()->Length(); ++i)
                invites += !Shown(board->GetRows()->Data()[i]->rankText) && Shown(board->GetRows()->Data()[i]->nameText) ? 1 : 0;
            Check(invites == 1 && Shown(board->loginButton), "logged out, one row invites and the login button shows");

            OrvixEngine::Transform* canvas = game->distanceText->transform()->GetParent();
            OrvixEngine::GameObject* tuningHost = ChildNamed(canvas, "TuningPanel");
            Check(tuningHost != nullptr && !tuningHost->GetActiveSelf(), "the tuning panel rests inactive");
            if (tuningHost == nullptr)
                EndChild();
            tuningHost->SetActive(true);
            player.Frame(kFrame);
            Game::TuningPanel* tuning = tuningHost->GetComponent<Game::TuningPanel>();
            OrvixEngine::GameObject* less = ChildNamed(tuningHost->GetTransform(), "TuningLess2");
            Check(tuning != nullptr && tuning->target == game->player && less != nullptr, "the panel tunes the skater");
            if (tuning == nullptr || less == nullptr)
                EndChild();
            const float before = Game::TuningPanel::Value(game->player, 2);
            const std::string shown = TextOf(tuning->valueText2);
            less->GetComponent<OrvixEngine::UI::Button>()->get_onClick()->Invoke();
            Check(Near(Game::TuningPanel::Value(game->player, 2), before - kTuningStep, 1e-5f) && TextOf(tuning->valueText2) != shown,
                "value 2's minus button takes its step off and the label follows: " + shown + " to " + TextOf(tuning->valueText2));

            EndWalk(log, player, bundle);
        }

        using MenuWalkTest = ScenarioTest;

        TEST_F(MenuWalkTest, TheDataFriendsBoardRanksTheOpponentsAndTheTuningButtonsStepTheirValue)
        {
            EXPECT_EXIT(BoardAndTuningScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(MenuWalkTest, TheFeedWalksFromTheStartUpThroughARunAndTheGiftToTheUnlock)
        {
            EXPECT_EXIT(WalkScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
