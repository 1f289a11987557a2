// The play scene's menus in the headless player on the virtual clock, with the controller's scene:
// the settings window's toggles, labels, back key and closed callback; the pause window's real-time
// countdown and its release of time; the controller's menu actions; the offers panel's refresh,
// continue window, blinks and rewarded video.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/HostURLOpener.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "tests/Scripts/Game/ControllerFixture.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/GameScenes.h"

namespace GamePlayer
{
    namespace GameRun
    {
        // The game's bundle as the default data writes it (GameRunScenarios.cpp).
        std::string WriteGameBundle(const char* prefix);
    }

    namespace MenuChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // One step of the virtual clock, 60 to a second. The waits and tolerances below are built
        // on it: 0.1 s is six frames, and half a frame is close enough to single out one frame.
        constexpr double kFrame = 1.0 / 60.0;

        // Passes kFrame as the step for the whole wait. Waits are chosen to end a few frames past
        // the moment they aim at: 1.35 s is six frames after 1.25 s, so one frame of rounding does
        // not decide a check.
        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        // Reads the word from the game's own tables, so the checks follow a change of wording.
        // Text that the checks spell out themselves, such as the control hint, does not pass
        // through here.
        std::string Word(const char* key) { return Tarmic::StringToUTF8(Game::Localization::GetLocalizedString(Tarmic::StringNewUTF8(key))); }

        // Compares the tail only, as a label puts its own caption before the state word. An empty
        // end matches every text, so a check through this needs a word that is not empty.
        bool EndsWith(const std::string& text, const std::string& end)
        {
            // The size test must come first: the subtraction is unsigned, and for a text shorter
            // than its end it would wrap to a huge position, on which compare throws
            // std::out_of_range.
            return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
        }

        // Turns a script exception into true and lets every other exception pass on to the caller.
        // Whatever the call did before it raised stays done, which the gift case relies on to see
        // the stamp.
        template<class F>
        bool CaughtScriptException(F call)
        {
            try
            {
                call();
            }
            catch (const Tarmic::ScriptException&)
            {
                return true;
            }
            return false;
        }

        // Returns the text component rather than its object, so the result can go straight into a
        // menu's label field. The label hangs below the given parent and goes when that parent is
        // destroyed.
        OrvixEngine::UI::Text* NewLabel(const char* name, ScriptObject* parent) { return UIObject(name, parent)->AddComponent<OrvixEngine::UI::Text>(); }

        // Holds the key for one frame and releases it for another. The press must span a frame for
        // a menu to see it, and the released frame lets the next press count as new. A call
        // therefore costs two frames of any countdown that is running.
        void PressKey(Player& player, OrvixEngine::KeyCode key)
        {
            GetInputManager().SetKeyState(static_cast<int32_t>(key), true);
            player.Frame(kFrame);
            GetInputManager().SetKeyState(static_cast<int32_t>(key), false);
            player.Frame(kFrame);
        }

        // Returns the menu already active. Its object is switched off while the component is added
        // and its labels are set, so whatever the menu does on activation finds its fields filled
        // in.
        Game::MainMenu* MakeSettings(ScriptObject* root, bool withControlLabel)
        {
            ScriptObject* host = NewObject("Settings", root);
            host->SetActive(false);
            Game::MainMenu* menu = host->AddComponent<Game::MainMenu>();
            menu->sensitivityLabel = NewLabel("Steering", host);
            menu->soundLabel = NewLabel("Sound", host);
            // A null here is deliberate input: it stands for a window laid out without the control
            // row, and OnControlClicked has to flip the saved setting all the same.
            menu->controlLabel = withControlLabel ? NewLabel("Control", host) : nullptr;
            host->SetActive(true);
            return menu;
        }

        // Works on the game's shared save data and sound settings, not on copies, so each block
        // first sets the values it starts from, and the volumes are put back to full for the cases
        // that follow.
        void SettingsCases(Player& player, ControllerScene& scene)
        {
            const std::string on = Word("menu.on");
            const std::string off = Word("menu.off");
            // Guards the checks below: with equal words, or an empty on-word, the label
            // comparisons could not tell the two states apart.
            Check(on != off && !on.empty(), "the tables give two words: " + on + " / " + off);
            Game::SaveData* data = Game::SaveData::Instance();
            // Stored before the menu exists, so the label's first text must come from the saved
            // value and not from a click.
            data->SetSteeringMode(0.0f);
            Game::MainMenu* menu = MakeSettings(scene.root, true);
            int changes = 0;
            // Kept in a variable because the removal further down needs the very same handler. It
            // counts into a local by reference, so it has to be unsubscribed before this function
            // returns.
            Game::SettingsChangedHandler* counter = Game::SettingsChangedHandler::FromLambda([&changes] { ++changes; });
            menu->AddSettingsChangedHandler(counter);
            player.Frame(kFrame);
            Check(EndsWith(TextOf(menu->sensitivityLabel), on), "a stored 0 reads as the on-word: " + TextOf(menu->sensitivityLabel));

            // Two steering modes: 0, 1, 0, 1 and on, off, on, off; every click tells the subscribers.
            const float modes[] = { 1.0f, 0.0f, 1.0f, 0.0f };
            for (int i = 0; i < 4; ++i)
            {
                // The first click takes 0 to 1 and reads off with one call counted; the second
                // wraps 1 back to 0 and reads on with two. Comparing the count with i + 1 catches
                // a missed call as well as a doubled one.
                menu->OnSensitivityClicked();
                const bool expectOn = modes[i] == 0.0f;
                Check(data->GetSteeringMode() == modes[i] && EndsWith(TextOf(menu->sensitivityLabel), expectOn ? on : off) && changes == i + 1,
                    "click " + std::to_string(i + 1) + ": " + std::to_string(data->GetSteeringMode()) + " " + TextOf(menu->sensitivityLabel));
            }
            // Writing the save data directly does not go through the menu, so the label has to be
            // refreshed by hand before it is read.
            data->SetSteeringMode(0.7f);
            menu->RefreshSensitivityLabel();
            Check(EndsWith(TextOf(menu->sensitivityLabel), on), "0.7 truncates to 0: the on-word");
            menu->OnSensitivityClicked();
            // The fraction survives the click: the store holds 1.7 while the label goes by the
            // truncated 1. The tolerance is there because 0.7f + 1 is rounded.
            Check(std::fabs(data->GetSteeringMode() - 1.7f) < 1e-6f && EndsWith(TextOf(menu->sensitivityLabel), off), "0.7 + 1 stays below two modes and reads off");
            menu->RemoveSettingsChangedHandler(counter);
            // Four clicks in the loop and the one from 0.7 make five. This sixth click comes after
            // the removal, so the count has to stay where it was.
            menu->OnSensitivityClicked();
            Check(changes == 5, "a removed subscriber hears no more");

            // Sound: from option 0 with full volumes a click mutes, a second restores.
            Game::SoundSettings::SetSoundOption(0);
            // The option runs the other way from the volumes: 0 means audible, and the muting
            // click sets it while it takes both volumes to 0. All three are set here so that the
            // click starts from a known, audible state.
            Game::SoundSettings::SetEffectsVolume(1.0f);
            Game::SoundSettings::SetMusicVolume(1.0f);
            menu->OnSoundClicked();
            Check(Game::SoundSettings::GetSoundOption() && Game::SoundSettings::GetEffectsVolume() == 0.0f && Game::SoundSettings::GetMusicVolume() == 0.0f &&
                    EndsWith(TextOf(menu->soundLabel), off),
                "a click mutes: " + TextOf(menu->soundLabel));
            menu->OnSoundClicked();
            Check(!Game::SoundSettings::GetSoundOption() && Game::SoundSettings::GetEffectsVolume() == 1.0f && Game::SoundSettings::GetMusicVolume() == 1.0f &&
                    EndsWith(TextOf(menu->soundLabel), on),
                "a second click restores full volumes: " + TextOf(menu->soundLabel));
            Check(changes == 5, "only the steering tells the subscribers");
            // The option is still 0 at this point, so the off-word can only come from the volume:
            // the label goes by the truncated effects volume and not by the option.
            Game::SoundSettings::SetEffectsVolume(0.5f);
            menu->RefreshSoundLabel();
            Check(EndsWith(TextOf(menu->soundLabel), off), "an effects volume of 0.5 truncates to 0: the off-word");
            Game::SoundSettings::SetEffectsVolume(1.0f);

            // The control flips with or without its label.
            data->SetControlSetting(false);
            menu->OnControlClicked();
            Check(data->GetControlSetting() && TextOf(menu->controlLabel) == "Control hint: SHOWN", "the control flips on: " + TextOf(menu->controlLabel));
            menu->OnControlClicked();
            Check(!data->GetControlSetting() && TextOf(menu->controlLabel) == "Control hint: HIDDEN", "and off again");
            // The first menu is kept alive beside this one, since the closed callbacks of the two
            // are compared below.
            Game::MainMenu* bare = MakeSettings(scene.root, false);
            player.Frame(kFrame);
            bare->OnControlClicked();
            Check(data->GetControlSetting(), "without a control label the control still flips");
            data->SetControlSetting(false);

            // Every menu shares one closed callback; the back key closes like the close button,
            // callback first.
            Check(menu->GetClosedCallback() != nullptr && menu->GetClosedCallback() == bare->GetClosedCallback(), "one shared default closed callback");
            for (const bool backKey : { true, false })
            {
                const std::string how = backKey ? "the back key" : "the close button";
                ScriptObject* host = menu->gameObject();
                // The pass before closed the window, so it has to be opened again before it can be
                // closed another way.
                host->SetActive(true);
                int closed = 0;
                bool openInCallback = false;
                // The window's active state is sampled inside the callback, which is what proves
                // the order: true means the callback ran before the window was hidden. The count
                // guards against a second call, for instance in the second frame of PressKey.
                menu->SetClosedCallback(System::Action::FromLambda([&closed, &openInCallback, host] {
                    ++closed;
                    openInCallback = host->GetActiveSelf();
                }));
                if (backKey)
                    PressKey(player, OrvixEngine::KeyCode::Escape);
                else
                    Game::PopupBase::CloseWindow(menu);
                Check(closed == 1 && openInCallback && !host->GetActiveSelf(), how + " runs the callback once, then closes");
            }

            // The default callback pops the overlay back, except after the run.
            Game::PopupPanel* overlay = Game::PopupPanel::LoadPersistentPrefab();
            ScriptObject* part = overlay->popPart1->gameObject();
            // Set to zero first, so that a scale of one a frame later can only be the overlay's
            // pop and not a size it already had.
            part->GetTransform()->SetLocalScale(Vector3::get_zero());
            // Called directly, because the loop above has put its own lambda in the callback's
            // place.
            Game::MainMenu::OnClosedDefault();
            player.Frame(kFrame);
            Check(part->GetTransform()->GetLocalScale() == Vector3::get_one(), "before the run's end the overlay pops back");
            // Destroyed at once and not at the end of a frame, so neither of these two windows is
            // left to hear the Escape that the pause cases press.
            OrvixEngine::Object::DestroyImmediate(menu->gameObject());
            OrvixEngine::Object::DestroyImmediate(bare->gameObject());
            (void)scene;
        }

        // Returns the window inactive, unlike MakeSettings: activation is what stops time, so each
        // case chooses the moment itself. The label and both controls are set by then.
        Game::PauseMenu* MakePause(ScriptObject* root)
        {
            ScriptObject* host = NewObject("Pause", root);
            host->SetActive(false);
            Game::PauseMenu* pause = host->AddComponent<Game::PauseMenu>();
            pause->countdownText = NewLabel("Countdown", host);
            pause->pausePanel = NewObject("PausePanel", host)->GetTransform();
            pause->pauseBackground = NewObject("PauseBackground", host)->GetTransform();
            return pause;
        }

        // Reads the object's own flag only, whether or not its parents are active. The checks on
        // the countdown and the controls are about which of them the window switched, not about
        // what reaches the screen.
        bool Shown(OrvixEngine::Component* component) { return component->gameObject()->GetActiveSelf(); }

        // The time scale is global, so each block has to bring it back to 1 before the next one
        // starts. The player's clock keeps advancing while the scale is 0, which is why the
        // countdown can be timed with gameSeconds.
        void PauseCases(Player& player, ControllerScene& scene)
        {
            Game::PauseMenu* pause = MakePause(scene.root);
            ScriptObject* host = pause->gameObject();
            host->SetActive(true);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && Shown(pause->pausePanel) && Shown(pause->pauseBackground) && !Shown(pause->countdownText),
                "activation stops time and shows the pause controls");
            pause->Resume();
            Check(Shown(pause->countdownText) && !Shown(pause->pausePanel) && !Shown(pause->pauseBackground) && TextOf(pause->countdownText) == "3",
                "resume shows 3 in place of the controls");
            // One real second per number; the frame after the third second lets time run.
            const double start = player.gameSeconds;
            // Takes a text only when it differs from the last one, so some 180 frames of countdown
            // shrink to three entries, and a number that came back or was skipped would show in
            // the list.
            std::vector<std::string> seen;
            double resumedAt = -1.0;
            // The limit of 4 s ends the loop if the countdown never does. resumedAt then stays at
            // -1, and the check on the three seconds fails instead of the test hanging.
            while (player.gameSeconds - start < 4.0 && resumedAt < 0.0)
            {
                player.Frame(kFrame);
                const double t = player.gameSeconds - start;
                if (!host->GetActiveSelf())
                    resumedAt = t;
                else if (seen.empty() || seen.back() != TextOf(pause->countdownText))
                    seen.push_back(TextOf(pause->countdownText));
                // Looked at after every frame, but Check is called only on a breach, so the
                // message can name the moment at which time started to run too early.
                if (host->GetActiveSelf() && OrvixEngine::Time::get_timeScale() != 0.0f)
                    Check(false, "time runs while the countdown shows, at " + std::to_string(t));
                // Half a frame either side singles out one frame: the 90th lands on 1.5 s, and its
                // neighbours are a whole frame away. The same holds for the 150th frame and 2.5 s.
                if (host->GetActiveSelf() && std::fabs(t - 1.5) < kFrame / 2)
                    Check(TextOf(pause->countdownText) == "2", "2 in the second second");
                if (host->GetActiveSelf() && std::fabs(t - 2.5) < kFrame / 2)
                    Check(TextOf(pause->countdownText) == "1", "1 in the third second");
            }
            Check(seen == std::vector<std::string>{ "3", "2", "1" }, "the countdown shows 3, 2, 1");
            // One and a half frames of tolerance allow the resume on the frame at 3 s or on the
            // one after it, at about 3.017 s, and no later.
            Check(std::fabs(resumedAt - 3.0) < 1.5 * kFrame && OrvixEngine::Time::get_timeScale() == 1.0f,
                "time runs again with the window hidden 3 s after the resume: " + std::to_string(resumedAt));

            // A second resume during the countdown is harmless.
            LogCapture log;
            // The two countdowns start 1.5 s apart, so they would end at 3 s and at 4.5 s. The
            // check comes at 3.1 s, when only the first can have finished.
            host->SetActive(true);
            pause->Resume();
            Run(player, 1.5);
            pause->Resume();
            Run(player, 1.6);
            Check(!host->GetActiveSelf() && OrvixEngine::Time::get_timeScale() == 1.0f && log.Messages().empty(),
                "two countdowns: the first to end resumes, nothing is logged");

            // Closed mid-countdown, or with its label gone, the window lets time run.
            host->SetActive(true);
            pause->Resume();
            // At 1.2 s the countdown still has 1.8 s to go, so the scale of 1 read after the
            // window is hidden comes from the disabling and not from a finished countdown.
            Run(player, 1.2);
            host->SetActive(false);
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "disabled mid-countdown, the window sets 1");
            host->SetActive(true);
            // Taken away only after the activation, so the window opens as usual and it is the
            // countdown alone that meets the missing label. The window then stays open with time
            // at 0 until it is destroyed below.
            pause->countdownText = nullptr;
            pause->Resume();
            player.Frame(kFrame);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "a countdown without its label ends early with time stopped");
            OrvixEngine::Object::DestroyImmediate(host);
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "destroying the window lets time run");

            // A tutorial step that stopped time keeps it stopped after the countdown; one that gives
            // time back while the window is open leaves the game paused until the countdown's end.
            pause = MakePause(scene.root);
            host = pause->gameObject();
            struct StepCase
            {
                // stepScale is what play asks for before the window opens, laterScale what it asks
                // for while the window is open. Equal values mean that no second request is made.
                const char* what;
                float stepScale;
                float laterScale;
            };
            const StepCase stepCases[] = {
                { "a step's stop of time", 0.0f, 0.0f },
                { "a step that ends while paused", 0.0f, 1.0f },
                { "the duel's slow motion", 0.25f, 0.25f },
            };
            for (const StepCase& c : stepCases)
            {
                // In the second case 0 is set at once, the window opens, the 1 asked for meanwhile
                // is only remembered, and after the countdown time runs at 1. In the third it
                // returns to 0.25, which shows that the remembered scale is restored and not a
                // fixed 1.
                Game::PauseMenu::SetPlayTimeScale(c.stepScale);
                // Holds on later passes too, because the countdown of the pass before has hidden
                // the window again and nothing holds the scale back.
                Check(OrvixEngine::Time::get_timeScale() == c.stepScale, std::string(c.what) + ": set at once without a pause window");
                host->SetActive(true);
                if (c.laterScale != c.stepScale)
                    Game::PauseMenu::SetPlayTimeScale(c.laterScale);
                Check(OrvixEngine::Time::get_timeScale() == 0.0f, std::string(c.what) + ": the window holds time");
                pause->Resume();
                // Three seconds of countdown and twelve frames to spare.
                Run(player, 3.2);
                Check(!host->GetActiveSelf() && OrvixEngine::Time::get_timeScale() == c.laterScale,
                    std::string(c.what) + ": the countdown restores " + std::to_string(c.laterScale) + ", not " + std::to_string(OrvixEngine::Time::get_timeScale()));
            }
            // The play scale belongs to the class and outlives the window. The last case left it
            // at 0.25, and without this the back key's countdown below would end at 0.25 and not
            // at the 1 it is checked for.
            Game::PauseMenu::SetPlayTimeScale(1.0f);
            OrvixEngine::Object::DestroyImmediate(host);

            // The back key resumes.
            pause = MakePause(scene.root);
            host = pause->gameObject();
            host->SetActive(true);
            PressKey(player, OrvixEngine::KeyCode::Escape);
            // PressKey has already run two frames of the countdown, which is still well inside the
            // first second, so the label must show 3.
            Check(Shown(pause->countdownText) && TextOf(pause->countdownText) == "3", "the back key starts the countdown");
            Run(player, 3.2);
            Check(!host->GetActiveSelf() && OrvixEngine::Time::get_timeScale() == 1.0f, "and it ends as the button's");
            OrvixEngine::Object::DestroyImmediate(host);
        }

        // The pause window's home: time runs before the fade starts; the covered screen restarts
        // the level. It leaves the scene, so it comes last.
        void HomeCase(Player& player, ControllerScene& scene)
        {
            Game::PauseMenu* pause = MakePause(scene.root);
            pause->gameObject()->SetActive(true);
            Game::PopupPanel* overlay = Game::PopupPanel::LoadPersistentPrefab();
            overlay->Init();
            pause->OnHomeClicked();
            // Read before any frame has run, so both have to be done by the time OnHomeClicked
            // returns. A fade started with time still stopped would leave the scale at 0.
            Check(OrvixEngine::Time::get_timeScale() == 1.0f && overlay->overlay->gameObject()->GetActiveSelf(), "home: time runs and the fade starts");
            // Made without a parent, so it belongs to the loaded scene and is destroyed with it. A
            // marker that tests false is the sign of the reload; from then on the pointers in
            // scene are stale too.
            ScriptObject* marker = NewObject("Marker", nullptr);
            Run(player, 0.7);
            Run(player, 0.2);
            Check(!OrvixEngine::Object::OpImplicit(marker), "once the overlay covers the screen the level starts over");
        }

        // Loads the layout that OfferCases goes on to use for its price and its gift wait, so it
        // has to run before it. The clock and the address opener are process-wide and are taken
        // back here once used.
        void ActionCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::SaveData* data = Game::SaveData::Instance();
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            // Of these numbers the gift cases use 100 for the first gift and 50 to 151 for later
            // ones. The upper bound is left out of the draw, so 150 is the largest gift.
            builder->LoadLayoutText(Tarmic::StringNewUTF8(
                R"({"firstTimeBonus": 100, "levelValues": [0, 3600], "threatSpacing": 60, "spare": 0, "bonusMin": 50, "bonusMax": 151, "rows": [{"count": 1000, "envelope": {"peak": 10}}]})"));
            Check(builder->GetBonusMin() == 50 && builder->GetBonusMax() == 151 && builder->GetFirstTimeBonus() == 100, "the gift's layout is read");

            // The first gift is the unlock price; it needs the gift popup, without which the press
            // still stamps the gift first.
            static int64_t s_Utc = System::DateTime::Epoch2010Ticks + 1000LL * System::DateTime::TicksPerSecond;
            // The lambdas capture nothing and so can serve as plain functions, which is why the
            // time they read is a static. The clock is a local handed over by address and must be
            // withdrawn before this function returns.
            const Tarmic::DateTimeClock clock = { [] { return s_Utc; }, [](int64_t) -> int64_t { return 0; } };
            Tarmic::SetDateTimeClock(&clock);
            {
                LogCapture log;
                // No popup has been set on the controller yet, so the press fails on reaching it.
                // The stamp comes earlier in OnGiftClicked, and the exception does not undo it.
                const bool raised = CaughtScriptException([&] { game->OnGiftClicked(); });
                Check(raised && data->GetDailyStamp() == 0, "without the gift popup the press raises, the stamp already written");
            }
            ScriptObject* rewardHost = NewObject("Reward", scene.root);
            rewardHost->SetActive(false);
            Game::CoinRewardPopup* reward = rewardHost->AddComponent<Game::CoinRewardPopup>();
            reward->amountText = NewLabel("Amount", rewardHost);
            reward->coinIcon = NewObject("Coin", rewardHost)->GetTransform();
            ScriptObject* giftHost = NewObject("Gift", scene.root);
            giftHost->SetActive(false);
            // Completes the path a gift takes: the press opens this popup, and its coins are paid
            // through the reward popup attached on the next line. Both objects are inactive until
            // the game opens them.
            game->firstRunPopup = giftHost->AddComponent<Game::FirstRunPopup>();
            game->firstRunPopup->rewardPopup = reward;
            // Flag 0 makes the next press the first gift, and with no coins the balance afterwards
            // is the gift itself: 100. The flag has to move on to 1, or every later press would be
            // a first gift again.
            Game::TutorialFlags::Instance()->SetFirstRunFlag(0);
            data->SetCoins(0);
            game->OnGiftClicked();
            // The balance is read after 1.1 s of frames and not straight after the press, which
            // leaves the popup time to pay.
            Run(player, 1.1);
            Check(data->GetCoins() == 100 && Game::TutorialFlags::Instance()->GetFirstRunFlag() == 1, "the first gift is worth one unlock");
            std::vector<int32_t> amounts;
            for (int i = 0; i < 12; ++i)
            {
                // Each round takes the difference from its own starting balance, so one wrong
                // amount does not spill over into the next.
                const int32_t before = data->GetCoins();
                game->OnGiftClicked();
                Run(player, 1.1);
                amounts.push_back(data->GetCoins() - before);
            }
            bool inTens = true;
            // Only eleven amounts pass: 50, 60 and so on up to 150. Twelve rounds are taken
            // because the amount is drawn afresh each time and a single one would say little about
            // the bounds.
            for (int32_t amount : amounts)
                inTens = inTens && amount % 10 == 0 && amount >= 50 && amount <= 150;
            Check(inTens, "later gifts are tens from 50 to 150");
            Tarmic::SetDateTimeClock(nullptr);

            // Rating marks the game rated even when the store page cannot be opened.
            static std::vector<std::string> s_Opened;
            // Stands in for opening a page: it records the address and returns false for a failed
            // opening. The list is static because the lambda has no captures, and it must hold
            // exactly one entry, so a second attempt would fail the check.
            SetHostURLOpener([](const char* url) {
                s_Opened.push_back(url);
                return false;
            });
            data->SetRated(0);
            game->OnRateClicked();
            SetHostURLOpener(nullptr);
            Check(data->HasRated() == 1 && s_Opened == std::vector<std::string>{ Game::SocialManager::kRatingAddress }, "rated although the page failed");

            // The openers: the overlay's message panel shrinks at once, then the window opens.
            Game::PopupPanel* overlay = Game::PopupPanel::LoadPersistentPrefab();
            ScriptObject* part = overlay->popPart1->gameObject();
            // Starts at full size, so that the zero found after the opening is the shrinking and
            // not what an earlier case left behind.
            part->GetTransform()->SetLocalScale(Vector3::get_one());
            game->sidePanel = NewObject("Side", scene.root);
            game->sidePanel->SetActive(false);
            game->OpenSidePanel();
            player.Frame(kFrame);
            Check(game->sidePanel->GetActiveSelf() && part->GetTransform()->GetLocalScale() == Vector3::get_zero(), "the side panel opens over a shrunk overlay");
            game->linkPanel = NewObject("Link", scene.root);
            game->linkPanel->SetActive(false);
            game->OpenLinkPanel();
            Check(game->linkPanel->GetActiveSelf(), "the link panel opens");
            game->unlockScreen = nullptr;
            Check(CaughtScriptException([&] { game->OpenUnlockScreen(); }), "an unset window is a null reference");

            // The dialog: a confirm with nothing pending only hides it.
            game->togglePanel->label = NewLabel("DialogLabel", game->togglePanel->gameObject());
            // The dialog gets the label and second button it needs here. The false passed to
            // ShowDialog below is what hides the second button.
            game->togglePanel->secondButton = NewObject("Second", game->togglePanel->gameObject())->GetTransform();
            int confirmed = 0;
            game->ShowDialog(Tarmic::StringNewUTF8("Sure?"), System::Action::FromLambda([&confirmed] { ++confirmed; }), false);
            Check(game->togglePanel->gameObject()->GetActiveSelf() && TextOf(game->togglePanel->label) == "Sure?" &&
                    !game->togglePanel->secondButton->gameObject()->GetActiveSelf(),
                "the dialog shows the text with one button");
            game->ConfirmDialog();
            // Opened again by hand, so the second confirm has something to hide. The count staying
            // at 1 shows that the first confirm used up the pending callback.
            game->togglePanel->gameObject()->SetActive(true);
            game->ConfirmDialog();
            Check(confirmed == 1 && !game->togglePanel->gameObject()->GetActiveSelf(), "the callback once; a second confirm only hides");

            // The record link closes on true only.
            game->recordPanel->gameObject()->SetActive(true);
            game->OnBestLinkToggled(false);
            Check(game->recordPanel->gameObject()->GetActiveSelf(), "false leaves the record link open");
            game->OnBestLinkToggled(true);
            Check(!game->recordPanel->gameObject()->GetActiveSelf(), "true closes it");
        }

        // Swaps the table of part names, which is shared by the whole game, and puts it back
        // before the last block. That block needs the real names again to find a texture.
        void LookCases(Player& player, ControllerScene& scene)
        {
            Game::CharacterOutfit* outfit = scene.skater.outfit;
            Game::SaveData* data = Game::SaveData::Instance();
            Tarmic::Array<TarmicString*>* names = Game::OutfitPartList::partNames;
            // Two names are the least these cases can do with: one to wear and a different one to
            // rotate to. The function leaves before it changes anything if there are fewer.
            Check(names != nullptr && names->Length() >= 2, "the game's skins are listed");
            if (names == nullptr || names->Length() < 2)
                return;
            TarmicString* first = names->Data()[0];
            // The fixture's skater shares a material of its own when its model has one.
            outfit->ApplySkin(first);
            OrvixEngine::Material* material = outfit->GetMaterial();
            // Remembered after a listed skin has been applied, so that it can be compared once an
            // unknown name was asked for. A model without a material gives null, and the texture
            // check then passes without a comparison.
            OrvixEngine::Texture* worn = material != nullptr ? material->get_mainTexture() : nullptr;
            outfit->ApplySkin(Tarmic::StringNewUTF8("no-such-skin"));
            Check(material == nullptr || material->get_mainTexture() == worn, "a missing look changes no texture");
            // The unknown name is saved as the worn look even though it has no texture, while the
            // next look is picked from the table and so must have one.
            Check(Tarmic::StringToUTF8(data->GetOutfitPart1()) == "no-such-skin" && Game::OutfitPartList::FindTexture(data->GetEnemyPart1()) != nullptr,
                "and still rotates the saved look to a listed one");

            // A table of one name, or of one name twice, ends at once with one warning.
            for (int copies : { 1, 2 })
            {
                // With [first] or [first, first] no name differs from the worn one, so a search
                // that went on until it found another would never end. It has to give up, warn
                // once and leave the saved look alone.
                Tarmic::Array<TarmicString*>* single = Tarmic::Array<TarmicString*>::New(static_cast<uint32_t>(copies));
                for (int i = 0; i < copies; ++i)
                    single->Data()[i] = first;
                Game::OutfitPartList::partNames = single;
                // A marker that the swapped table does not hold, so finding it unchanged proves
                // that no next look was written.
                data->SetEnemyPart1(Tarmic::StringNewUTF8("before"));
                LogCapture log;
                outfit->ApplySkin(first);
                Check(log.Count(GameTexts::kNoOtherSkinPrefix) == 1 && Tarmic::StringToUTF8(data->GetEnemyPart1()) == "before",
                    std::to_string(copies) + " copies of one name: one warning, the next look kept");
            }
            Game::OutfitPartList::partNames = names;

            // The saved look on every outfit below the pieces root.
            ScriptObject* piece = NewObject("LookPiece", scene.game->piecesRoot);
            // This outfit gets no model here, so it may have no material; the check below allows
            // for that. The frame after it lets the component start before the looks are applied.
            Game::CharacterOutfit* other = piece->AddComponent<Game::CharacterOutfit>();
            player.Frame(kFrame);
            // The second name, not the one applied to the skater above, so the outfit can't pass
            // by wearing that look already.
            data->SetEnemyPart1(names->Data()[1]);
            scene.game->ApplySavedLooks();
            Check(other->GetMaterial() == nullptr || other->GetMaterial()->get_mainTexture() == Game::OutfitPartList::FindTexture(names->Data()[1]),
                "an outfit below the pieces root wears the saved look");
            OrvixEngine::Object::DestroyImmediate(piece);
        }

        // Takes its price and its gift wait from the layout that ActionCases loaded and leaves the
        // scene running. The panel works out its offers when it is activated or refreshed, so the
        // saved values are set first in every block.
        void OfferCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::OptionsPanel* offers = game->optionsPanel;
            Game::SaveData* data = Game::SaveData::Instance();
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            // 100 with the layout loaded before; the coin amounts below are written relative to
            // it, so they hold for another price too.
            const int32_t price = builder->GetFirstTimeBonus();
            ScriptObject* host = offers->gameObject();
            // The best distance is stored relative to this, as the continue offer depends only on
            // the gap between the two.
            const int32_t reached = game->player->GetDistanceIndex();

            // The continue window: 1 to 24 short of the best.
            const struct
            {
                int32_t shortOfBest;
                bool continues;
            } windows[] = { { 24, true }, { 25, false }, { 1, true }, { 0, false }, { -3, false } };
            for (const auto& w : windows)
            {
                Game::OptionsPanel* panel = MakeOffersPanel(scene.root);
                // Written before the activation, which is when the panel decides. With a reached
                // distance of r, a best of r + 24 gives the offer and r + 25 does not; at r or r -
                // 3 the best is already equalled or beaten. A fresh panel for each row keeps the
                // cases apart.
                OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8(GameTexts::kBestDistanceKey), reached + w.shortOfBest);
                panel->gameObject()->SetActive(true);
                Check(panel->HasContinueOffer() == w.continues, std::to_string(w.shortOfBest) + " short of the best: continue " + std::to_string(w.continues));
                OrvixEngine::Object::DestroyImmediate(panel->gameObject());
            }

            // The video's coins come through the coin reward popup.
            ScriptObject* rewardHost = NewObject("VideoReward", scene.root);
            rewardHost->SetActive(false);
            Game::CoinRewardPopup* reward = rewardHost->AddComponent<Game::CoinRewardPopup>();
            reward->amountText = NewLabel("Amount", rewardHost);
            reward->coinIcon = NewObject("Coin", rewardHost)->GetTransform();
            // The controller's popup is where the video's coins are paid, so it has to be set
            // before a video is watched.
            game->popupOne = reward;

            // Play 8, poor, not rated, an ad ready: rate and video in the slots, the gift hidden.
            AdMediationKit::Testing::SetAvailable(Tarmic::StringToUTF8(Game::AdsManager::GetRewardedZone()).c_str(), true);
            data->SetPlayCount(8);
            data->SetRated(0);
            // 40 coins below the price, so 60 of 100. The coin line must then say that 40 are
            // missing, and the unlock must not be offered.
            data->SetCoins(price - 40);
            Game::TutorialFlags::Instance()->SetFirstRunFlag(1);
            Game::TutorialFlags::Instance()->SetUnlockFlag(1);
            host->SetActive(true);
            Check(!offers->giftButton->gameObject()->GetActiveSelf() && offers->rateButton->gameObject()->GetActiveSelf() &&
                    offers->videoButton->gameObject()->GetActiveSelf() && !offers->unlockButton->gameObject()->GetActiveSelf(),
                "rate and video show, the gift gives way");
            // The slots are told by parentage: the panel moves the buttons themselves below the
            // slot objects, so the order of the offers is read from the tree and not from
            // positions.
            Check(offers->rateButton->transform()->GetParent() == offers->firstSlot && offers->videoButton->transform()->GetParent() == offers->secondSlot,
                "rate in the first slot, video in the second");
            Check(TextOf(offers->firstSlotLabel) == Word("offers.rate") && TextOf(offers->secondSlotLabel) == Word("offers.video_coins"), "their labels");
            // The line is put together as the panel does it: the number, the first phrase in
            // capitals, then the second phrase as it stands. The capitals are made with the
            // invariant rules, so the machine's language does not change them.
            const std::string missing = "40 " + Tarmic::StringToUTF8(System::StringToUpperInvariant(Tarmic::StringNewUTF8(Word("offers.coins_needed").c_str()))) +
                " " + Word("offers.coins_needed_for");
            // The group's home is 150 below the middle. The unlock offer moves it to zero later
            // on, so this is also the position it must keep as long as coins are missing.
            Check(TextOf(offers->coinText) == missing && offers->coinGroup->GetLocalPosition() == Vector3{ 0.0f, -150.0f, 0.0f },
                "the coin line counts the missing coins at its home: " + TextOf(offers->coinText));
            Check(offers->tutorialGated->Data()[0]->gameObject()->GetActiveSelf() && offers->rowPair->GetActiveSelf() &&
                    offers->buttonRow->GetLocalPosition() == Vector3::get_zero(),
                "two offers: the pair row shows, the row stays up, the gated objects show");

            // The blinks: 1.25 s and 3.75 s in, yellow at 0.95 for a quarter second.
            OrvixEngine::UI::Graphic* rate = offers->rateButton->GetComponent<OrvixEngine::UI::Graphic>();
            OrvixEngine::UI::Graphic* video = offers->videoButton->GetComponent<OrvixEngine::UI::Graphic>();
            // Blue tells yellow from white, which has it at full strength; the bound on green
            // keeps darker colours out. The margins of 0.1 allow for colours stored with little
            // precision.
            auto yellow = [](OrvixEngine::UI::Graphic* g) { return g->get_color().b < 0.1f && g->get_color().g > 0.9f; };
            // The waits add up to 1.35, 1.60 and 3.85 s after the activation: inside the first
            // flash from 1.25 to 1.5 s, just after it, and inside the second one from 3.75 to 4 s.
            Run(player, 1.35);
            Check(yellow(rate) && !yellow(video) && offers->rateButton->transform()->GetLocalScale().x == 0.95f, "the first offer blinks 1.25 s in");
            Run(player, 0.25);
            Check(!yellow(rate) && offers->rateButton->transform()->GetLocalScale().x == 1.0f, "and is white again a quarter second later");
            Run(player, 2.25);
            Check(yellow(video) && !yellow(rate), "the second blinks 2.5 s after the first");
            // Stopped in the middle of a flash (a refresh after a video or a reward, or the panel
            // hidden and shown again), a lit offer is back at rest at once, white at its full size,
            // rather than yellow and shrunk until its next cycle; the blinks start over.
            auto atRest = [&yellow](OrvixEngine::UI::Graphic* g) { return !yellow(g) && g->transform()->GetLocalScale().x == 1.0f; };
            // Comes 3.85 s in, with the video offer lit. The check follows without a frame in
            // between, so the refresh itself has to restore colour and size.
            offers->Refresh();
            Check(atRest(video) && atRest(rate), "a refresh during a flash leaves both offers at rest");
            Run(player, 1.35);
            Check(yellow(rate) && !yellow(video), "and the first offer blinks again 1.25 s after it");
            // Hidden while the first offer is lit, 1.35 s after the refresh. Once more no frame
            // runs before the check, so the offers must already be at rest when the panel shows.
            host->SetActive(false);
            host->SetActive(true);
            Check(atRest(rate) && atRest(video), "shown again after it was hidden during a flash, both offers are at rest");

            // A failed video restores the volumes and grants nothing; a completed one grants its
            // coins once and the video offer goes.
            Game::SoundSettings::SetSoundOption(0);
            // Closes the video without completing it. The 30 coins are named all the same, so a
            // grant made by mistake would show in the balance.
            AdMediationKit::Testing::SetShowOutcome(AdMediationKit::Testing::ShowOutcome::kClosedOnly, "coins", 30);
            offers->WatchVideo();
            Check(Game::SoundSettings::GetEffectsVolume() == 0.0f && Game::SoundSettings::GetMusicVolume() == 0.0f, "the video plays muted");
            // The result arrives while frames run, not inside WatchVideo: until then the volumes
            // stay at 0, and afterwards they go by the sound option, which is 0 here and so means
            // full.
            Run(player, 0.2);
            Check(Game::SoundSettings::GetEffectsVolume() == 1.0f && Game::SoundSettings::GetMusicVolume() == 1.0f && data->GetCoins() == price - 40 &&
                    !offers->HasUsedVideo(),
                "a failed video restores the volumes and grants nothing");
            AdMediationKit::Testing::SetShowOutcome(AdMediationKit::Testing::ShowOutcome::kCompletedThenClosed, "coins", 30);
            offers->WatchVideo();
            Run(player, 0.2);
            // 60 coins and the 30 from the video make 90, or 10 below the price. A reward paid
            // twice would give 120.
            Check(data->GetCoins() == price - 10 && offers->HasUsedVideo() && !offers->videoButton->gameObject()->GetActiveSelf(),
                "a completed video grants its 30 coins once and the offer goes: " + std::to_string(data->GetCoins()));
            Check(game->popupOne->gameObject()->GetActiveSelf(), "through the coin reward popup");
            host->SetActive(false);

            // Rich: the unlock takes the coin line; one offer drops the row.
            data->SetPlayCount(5);
            // Five coins above the price is enough for the unlock, so 105 of 100.
            data->SetCoins(price + 5);
            host->SetActive(true);
            // The unlock button moves below the coin group, the group goes from its home to the
            // middle, and the line stands 320 above it. These are local positions, so the line
            // moves along with the group.
            Check(offers->unlockButton->transform()->GetParent() == offers->coinGroup && offers->coinGroup->GetLocalPosition() == Vector3::get_zero() &&
                    offers->coinText->transform()->GetLocalPosition() == Vector3{ 0.0f, 320.0f, 0.0f } &&
                    TextOf(offers->coinText) == Word("offers.unlock_now") + " for " + std::to_string(price) + " coins" && !offers->rowExtra->GetActiveSelf(),
                "the unlock moves into the coin group under its line: " + TextOf(offers->coinText));
            host->SetActive(false);

            // A gift that waits: its minutes, and no press.
            data->SetPlayCount(5);
            data->SetCoins(0);
            data->SetLevelSetting(1);
            static int64_t s_Now = System::DateTime::Epoch2010Ticks + 100000LL * System::DateTime::TicksPerSecond;
            const Tarmic::DateTimeClock clock = { [] { return s_Now; }, [](int64_t) -> int64_t { return 0; } };
            // Put in place before the stamp, so that the stamp and the panel's later reading come
            // from the same clock and the gap between them is exactly what is added to s_Now.
            Tarmic::SetDateTimeClock(&clock);
            data->StampGiftTime();
            s_Now += 3000LL * System::DateTime::TicksPerSecond;
            const int32_t wait = builder->GetLevelValue();
            host->SetActive(true);
            // Rounds up to whole minutes: a wait of 3600 s with 3000 gone leaves 600, and (600 +
            // 59) / 60 is 10. With 601 s left it would be 11, so a gift that still waits never
            // reads 0.
            const int32_t expected = (wait - 3000 + 59) / 60;
            // The test on the wait guards the case itself: with 3000 s or less the gift would be
            // ready and there would be nothing to show.
            Check(wait > 3000 && EndsWith(TextOf(offers->firstSlotLabel), std::to_string(expected)) && !offers->giftButton->GetEnabled(),
                "a waiting gift shows its minutes and cannot be pressed: " + TextOf(offers->firstSlotLabel) + " (a wait of " + std::to_string(wait) + " s)");
            // Nor does it call for attention: through a whole blink cycle it stays white at its size.
            OrvixEngine::UI::Graphic* gift = offers->giftButton->GetComponent<OrvixEngine::UI::Graphic>();
            bool blinked = false;
            // Samples every quarter second, no further apart than a flash is long, so none can
            // slip between two looks. The 26 steps make 6.5 s, past both offers' moments at 1.25
            // and 3.75 s.
            for (int i = 0; i < 26 && !blinked; ++i)
            {
                Run(player, 0.25);
                blinked = yellow(gift) || offers->giftButton->transform()->GetLocalScale().x != 1.0f;
            }
            Check(!blinked, "a waiting gift does not blink");
            // Only the setting changes: the clock and the stamp stay as they were, so the button
            // becomes pressable because of the setting and not because the wait ran out.
            data->SetLevelSetting(0);
            offers->Refresh();
            Check(offers->giftButton->GetEnabled() && TextOf(offers->firstSlotLabel) == Word("offers.free_gift"), "the first gift is always pressable");
            // The clock is a local of this function and must not stay registered once it is gone.
            Tarmic::SetDateTimeClock(nullptr);
            host->SetActive(false);

            // A continue after a video: the run goes on once, the panel closes.
            game->FinishRun(0.0f);
            // Read after the run has ended, and 10 ahead of it, inside the window of 1 to 24. A
            // new panel is needed below because the other one has already used its video.
            OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8(GameTexts::kBestDistanceKey), game->player->GetDistanceIndex() + 10);
            Game::OptionsPanel* again = MakeOffersPanel(scene.root);
            again->gameObject()->SetActive(true);
            // Hands the panel a completed result directly, without playing an ad, so the whole
            // effect on the run can be checked as soon as the call returns.
            again->OnVideoResult(true, nullptr, true);
            Check(!game->IsRunOver() && game->IsRunStarted() && !again->gameObject()->GetActiveSelf(), "a completed video continues the run and closes the panel");
            again->OnVideoResult(true, nullptr, true);
            Check(again->HasUsedVideo(), "one continue per panel");
            AdMediationKit::Testing::SetAvailable(Tarmic::StringToUTF8(Game::AdsManager::GetRewardedZone()).c_str(), false);
        }

        // The cases share one scene and one store, so their order counts: the pause cases leave
        // time running, the actions load the layout the offers read, and the home case comes last
        // because it reloads the level.
        void MenuScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-menus", true);
            Player player;
            StartOrEnd(player);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            Check(scene.game->GetEnabled(), "the controller starts");
            SettingsCases(player, scene);
            PauseCases(player, scene);
            ActionCases(player, scene);
            LookCases(player, scene);
            OfferCases(player, scene);
            HomeCase(player, scene);
            EndChild();
        }

        // The reset on the game's own bundle: every key back to its default, the start-up to run
        // again, and the start scene loaded by its name, which goes on to the play scene.
        void ResetScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-menu-reset");
            Check(!bundle.empty(), "the game's bundle was written");
            // EndChild leaves the process, so nothing below runs without a bundle. The missing
            // play scene is handled the same way, before its pointer is used.
            if (bundle.empty())
                EndChild();
            BatchModePlayer player;
            player.window.SetPixelSize(640, 360);
            Check(player.Start(bundle), "the player started on the game's bundle");
            // Past the loading scene's two seconds.
            for (int i = 0; i < 100; ++i)
                player.Frame(1.0 / 30.0);
            // 100 frames of a thirtieth make 3.3 s, past the loading scene's two seconds, so the
            // controller must exist by now.
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Check(game != nullptr && Game::SceneLoader::IsInitialised(), "the play scene runs after the start-up");
            if (game == nullptr)
                EndChild();
            Game::SaveData* data = Game::SaveData::Instance();
            // These values are moved away from the ones expected after the reset, so that a key
            // the reset forgot would keep its odd value and fail the check.
            data->SetCoins(55);
            data->SetPlayCount(9);
            data->SetSteeringMode(1.0f);
            Game::TutorialFlags::Instance()->SetFirstRunFlag(2);
            Game::SoundSettings::SetSoundOption(1);
            Game::SoundSettings::SetEffectsVolume(0.0f);
            game->mainMenu->OnResetClicked();
            Check(data->GetCoins() == 0 && data->GetPlayCount() == 0 && data->GetSteeringMode() == 0.0f && Game::TutorialFlags::Instance()->GetFirstRunFlag() == 0 &&
                    !Game::SoundSettings::GetSoundOption() && Game::SoundSettings::GetEffectsVolume() == 1.0f && Game::SoundSettings::GetMusicVolume() == 1.0f,
                "every key is back at its default, the volumes on");
            // Has to be read before the next frame: the start-up sets the flag again as soon as
            // the start scene runs.
            Check(!Game::SceneLoader::IsInitialised(), "the start-up flag is cleared");
            bool sawStart = false;
            // Looks after each frame and stops at the first sight of level 0, as the start scene
            // is only passed through and a fixed wait could miss it. Two seconds without it count
            // as a failure.
            for (int i = 0; i < 60 && !sawStart; ++i)
            {
                player.Frame(1.0 / 30.0);
                sawStart = OrvixEngine::Application::get_loadedLevel() == 0;
            }
            Check(sawStart, "the start scene is loaded by its name");
            for (int i = 0; i < 120; ++i)
                player.Frame(1.0 / 30.0);
            // The 120 frames give the second start 4 s, again more than the loading scene takes.
            // The flag being set once more shows that the start-up really ran and the play scene
            // was not just loaded directly.
            Check(OrvixEngine::Application::get_loadedLevel() == kPlaySceneIndex && Game::SceneLoader::IsInitialised(),
                "which runs the start-up again and goes on through the loading scene to play");
            // The player is shut down before the bundle it was started on is removed from the
            // disk.
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using MenuScenarios = ScenarioTest;

        // The scenario runs in a child process and reports through its exit code, so the wiped
        // store and the game's static state do not reach other tests. A crash fails the test as
        // well, since it is not an exit with 0.
        TEST_F(MenuScenarios, TheResetClearsTheStoreAndStartsTheGameOverFromTheStartScene)
        {
            EXPECT_EXIT(ResetScenario(), testing::ExitedWithCode(0), "");
        }

        // All the menu cases run in one child, which builds the controller's scene once. The empty
        // pattern accepts whatever the child prints to its error stream; only the exit code
        // decides.
        TEST_F(MenuScenarios, SettingsPauseActionsAndOffersAnswerTheirButtons)
        {
            EXPECT_EXIT(MenuScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
