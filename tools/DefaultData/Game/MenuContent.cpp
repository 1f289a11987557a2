#include "tools/DefaultData/Game/MenuContent.h"

#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/PopupFrame.h"
#include "tools/DefaultData/UIScene.h"
#include "tools/DefaultData/UISceneGraphics.h"

namespace
{
    using MenuKit::At;
    using MenuKit::Filling;
    using MenuKit::kButton;
    using MenuKit::kClear;
    using MenuKit::kInk;
    using MenuKit::kPanel;
    using MenuKit::kShade;
    using MenuKit::kWarm;
    using MenuKit::kWhite;
    using MenuKit::MenuBuilder;
    using MenuKit::NativeOf;
    using OrvixEngine::Color;

    const bool kTrue = true;
    const bool kFalse = false;

    // The three toggles with their labels, the reset, the openers and the close.
    Game::MainMenu* MakeSettings(MenuBuilder& b, GameObject& canvas, Object* controller)
    {
        GameObject* panel = nullptr;
        GameObject* host = b.MenuWindow("SettingsWindow", &canvas, Vector2f(400.0f, 300.0f), panel);
        Game::MainMenu* menu = b.MenuBehaviour<Game::MainMenu>(host);
        if (menu == nullptr)
            return nullptr;
        Object* self = NativeOf(menu);
        // Narrow enough to stay clear of the close button in the panel's corner.
        b.MenuLabel(panel, "SettingsTitle", At(0.0f, 122.0f, 280.0f, 40.0f), "SETTINGS", 28, kInk);
        b.MenuButton("SteeringToggle", panel, At(0.0f, 72.0f, 340.0f, 44.0f), kButton, "", self, "OnSensitivityClicked", nullptr, &menu->sensitivityLabel);
        b.MenuButton("SoundToggle", panel, At(0.0f, 22.0f, 340.0f, 44.0f), kButton, "", self, "OnSoundClicked", nullptr, &menu->soundLabel);
        b.MenuButton("ControlToggle", panel, At(0.0f, -28.0f, 340.0f, 44.0f), kButton, "", self, "OnControlClicked", nullptr, &menu->controlLabel);
        b.MenuButton("ResetButton", panel, At(0.0f, -80.0f, 240.0f, 40.0f), kWarm, "RESET PROGRESS", self, "OnResetClicked");
        b.MenuButton("InfoButton", panel, At(-110.0f, -126.0f, 100.0f, 32.0f), kButton, "INFO", controller, "OpenInfoPopup");
        b.MenuButton("MoreButton", panel, At(0.0f, -126.0f, 100.0f, 32.0f), kButton, "MORE", controller, "OpenSidePanel");
        b.MenuButton("LinksButton", panel, At(110.0f, -126.0f, 100.0f, 32.0f), kButton, "LINKS", controller, "OpenLinkPanel");
        b.MenuButton("SettingsClose", panel, At(178.0f, 128.0f, 36.0f, 36.0f), kWarm, "X", self, "Close");
        if (!b.tools.ok)
            return nullptr;
        menu->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromBelow);
        menu->animateClose = true;
        menu->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
        host->SetActive(false);
        return menu;
    }

    // The pause window, and its button on the HUD that opens it.
    bool MakePause(MenuBuilder& b, GameObject& canvas)
    {
        GameObject* host = b.MenuRect("PauseWindow", &canvas, Filling());
        GameObject* background = b.MenuImage("PauseBackground", host, Filling(), kShade);
        GameObject* panel = b.MenuImage("PausePanel", host, At(0.0f, 0.0f, 320.0f, 200.0f), kPanel);
        Game::PauseMenu* pause = b.MenuBehaviour<Game::PauseMenu>(host);
        if (pause == nullptr)
            return false;
        Object* self = NativeOf(pause);
        b.MenuLabel(panel, "PauseTitle", At(0.0f, 60.0f, 300.0f, 40.0f), "PAUSED", 30, kInk);
        b.MenuButton("ResumeButton", panel, At(0.0f, kResumeButtonY, 220.0f, 44.0f), kButton, "RESUME", self, "Resume");
        b.MenuButton("HomeButton", panel, At(0.0f, -56.0f, 220.0f, 44.0f), kWarm, "HOME", self, "OnHomeClicked");
        pause->countdownText = b.MenuLabel(host, "PauseCountdown", At(0.0f, 0.0f, 300.0f, 160.0f), "3", 120, kWhite);
        b.MenuButton("PauseButton", &canvas, At(kPauseButtonX, kPauseButtonY, 48.0f, 48.0f, Vector2f(0.0f, 1.0f)), kButton, "II", host, "SetActive", &kTrue);
        if (!b.tools.ok)
            return false;
        pause->pausePanel = Wrap<OrvixEngine::Component>(TransformOf(panel));
        pause->pauseBackground = Wrap<OrvixEngine::Component>(TransformOf(background));
        host->SetActive(false);
        return true;
    }

    // The offers panel: the four offers under the panel until a refresh places them.
    Game::OptionsPanel* MakeOffers(MenuBuilder& b, GameObject& canvas, Object* controller)
    {
        GameObject* host = b.MenuImage("OptionsPanel", &canvas, At(0.0f, 0.0f, 460.0f, 300.0f), kPanel);
        Game::OptionsPanel* offers = b.MenuBehaviour<Game::OptionsPanel>(host);
        if (offers == nullptr)
            return nullptr;
        Object* self = NativeOf(offers);
        b.MenuLabel(host, "OffersTitle", At(0.0f, 118.0f, 420.0f, 40.0f), "GAME OVER", 30, kInk);
        GameObject* rowExtra = b.MenuRect("RowExtra", host, At(0.0f, 76.0f, 420.0f, 30.0f));
        b.MenuLabel(rowExtra, "RowExtraText", Filling(), "TAKE AN OFFER", 20, kInk);
        GameObject* row = b.MenuRect("ButtonRow", host, At(0.0f, 0.0f, 420.0f, 80.0f));
        GameObject* rowPair = b.MenuImage("RowPair", row, At(0.0f, 0.0f, 4.0f, 60.0f), kInk);
        GameObject* first = b.MenuRect("FirstSlot", row, At(kOfferFirstSlotX, kOfferSlotY, 170.0f, 56.0f));
        GameObject* second = b.MenuRect("SecondSlot", row, At(-kOfferFirstSlotX, kOfferSlotY, 170.0f, 56.0f));
        offers->firstSlotLabel = b.MenuLabel(row, "FirstSlotLabel", At(-105.0f, -38.0f, 200.0f, 26.0f), "", 16, kInk);
        offers->secondSlotLabel = b.MenuLabel(row, "SecondSlotLabel", At(105.0f, -38.0f, 200.0f, 26.0f), "", 16, kInk);
        // The coin line stands under the row; once the coins suffice the panel moves the group to its
        // parent's origin with the unlock offer in it, so the origin is the second slot's place.
        GameObject* coinPlace = b.MenuRect("CoinPlace", host, At(105.0f, 6.0f, 0.0f, 0.0f));
        GameObject* coins = b.MenuRect("CoinGroup", coinPlace, At(-105.0f, -90.0f, 420.0f, 40.0f));
        offers->coinText = b.MenuLabel(coins, "CoinText", At(0.0f, 0.0f, 420.0f, 30.0f), "", 18, kInk);
        // The offers blink yellow and come back white, so they are white buttons with ink labels, each
        // outlined in ink to stand apart from the pale panel.
        OrvixEngine::UI::Text* offerLabels[4] = {};
        offers->giftButton = b.MenuButton("GiftButton", host, At(0.0f, 0.0f, 160.0f, 52.0f), kWhite, "GIFT", controller, "OnGiftClicked", nullptr, &offerLabels[0]);
        offers->unlockButton = b.MenuButton("UnlockButton", host, At(0.0f, 0.0f, 160.0f, 52.0f), kWhite, "UNLOCK", controller, "OpenUnlockScreen", nullptr, &offerLabels[1]);
        offers->videoButton = b.MenuButton("VideoButton", host, At(0.0f, 0.0f, 160.0f, 52.0f), kWhite, "VIDEO", self, "WatchVideo", nullptr, &offerLabels[2]);
        offers->rateButton = b.MenuButton("RateButton", host, At(0.0f, 0.0f, 160.0f, 52.0f), kWhite, "RATE", controller, "OnRateClicked", nullptr, &offerLabels[3]);
        for (OrvixEngine::UI::Text* label : offerLabels)
            if (label != nullptr)
                label->m_Color = kInk;
        for (OrvixEngine::UI::Button* offer : { offers->giftButton, offers->unlockButton, offers->videoButton, offers->rateButton })
            b.tools.ok = b.tools.ok && offer != nullptr &&
                AddUIShadow(*static_cast<GameObject*>(NativeOf(offer->gameObject())), true, ColorRGBAf(kInk.r, kInk.g, kInk.b, 1.0f), Vector2f(2.0f, -2.0f), b.tools.uiScripts) != nullptr;
        b.MenuButton("PlayAgainButton", host, At(0.0f, -126.0f, 200.0f, 36.0f), kWarm, "PLAY AGAIN", controller, "OnFadeClicked");
        if (!b.tools.ok)
            return nullptr;
        offers->rowExtra = Wrap<OrvixEngine::GameObject>(rowExtra);
        offers->rowPair = Wrap<OrvixEngine::GameObject>(rowPair);
        offers->buttonRow = Wrap<OrvixEngine::Transform>(TransformOf(row));
        offers->rowDrop = kOfferRowDrop;
        offers->firstSlot = Wrap<OrvixEngine::Transform>(TransformOf(first));
        offers->secondSlot = Wrap<OrvixEngine::Transform>(TransformOf(second));
        offers->coinGroup = Wrap<OrvixEngine::Transform>(TransformOf(coins));
        offers->tutorialGated = Tarmic::Array<OrvixEngine::Component*>::New(1);
        offers->tutorialGated->Data()[0] = Wrap<OrvixEngine::Component>(TransformOf(rowExtra));
        offers->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromBelow);
        offers->panel = Wrap<OrvixEngine::Transform>(TransformOf(host));
        host->SetActive(false);
        return offers;
    }

    // The settings window's notes open over it, so each is a canvas of its own below the HUD's that
    // sorts above it, with the raycaster its button needs.
    constexpr int16_t kNoteSortingOrder = 10;

    // A small window with a text and a close button: a popup window's close when it is one, else
    // the button deactivates it.
    GameObject* MakeNote(MenuBuilder& b, GameObject& canvas, const char* name, const char* text, Game::PopupBase** popup = nullptr)
    {
        UICanvasSettings raised;
        raised.overrideSorting = true;
        raised.sortingOrder = kNoteSortingOrder;
        GameObject* host = b.tools.ok ? MakeUICanvas(name, raised, &canvas) : nullptr;
        b.tools.ok = host != nullptr && PlaceUIRect(*host, Filling()) && AddUIGraphicRaycaster(*host, b.tools.uiScripts) != nullptr;
        if (!b.tools.ok)
            return nullptr;
        b.MenuImage((std::string(name) + "Shade").c_str(), host, Filling(), kShade);
        GameObject* panel = b.MenuImage((std::string(name) + "Panel").c_str(), host, At(0.0f, 0.0f, 360.0f, 180.0f), kPanel);
        b.MenuLabel(panel, (std::string(name) + "Text").c_str(), At(0.0f, 20.0f, 340.0f, 100.0f), text, 22, kInk);
        Game::PopupBase* window = popup != nullptr ? b.MenuBehaviour<Game::PopupBase>(host) : nullptr;
        if (window != nullptr)
        {
            window->panel = Wrap<OrvixEngine::Transform>(TransformOf(panel));
            *popup = window;
        }
        const std::string close = std::string(name) + "Close";
        if (window != nullptr)
            b.MenuButton(close.c_str(), panel, At(0.0f, -60.0f, 160.0f, 40.0f), kButton, "OK", NativeOf(window), "Close");
        else
            b.MenuButton(close.c_str(), panel, At(0.0f, -60.0f, 160.0f, 40.0f), kButton, "OK", host, "SetActive", &kFalse);
        if (b.tools.ok)
            host->SetActive(false);
        return b.tools.ok ? host : nullptr;
    }

    // The gift window and the coin reward window it hands its amount to.
    Game::FirstRunPopup* MakeGift(MenuBuilder& b, GameObject& canvas, Game::CoinRewardPopup*& reward)
    {
        GameObject* rewardHost = b.MenuImage("CoinRewardPopup", &canvas, At(0.0f, 60.0f, 300.0f, 110.0f), kPanel);
        reward = b.MenuBehaviour<Game::CoinRewardPopup>(rewardHost);
        GameObject* coin = b.MenuImage("CoinRewardCoin", rewardHost, At(-100.0f, 0.0f, 40.0f, 40.0f), Color::Make(1.0f, 0.78f, 0.12f, 1.0f));
        GameObject* giftHost = b.MenuImage("GiftPopup", &canvas, At(0.0f, 60.0f, 300.0f, 110.0f), kPanel);
        Game::FirstRunPopup* gift = b.MenuBehaviour<Game::FirstRunPopup>(giftHost);
        b.MenuLabel(giftHost, "GiftText", Filling(), "A GIFT!", 28, kInk);
        b.tools.ok = b.tools.ok && FramePopups(b, { giftHost, rewardHost });
        if (reward == nullptr || gift == nullptr)
            return nullptr;
        // The amount stays clear of the close button in the corner.
        reward->amountText = b.MenuLabel(rewardHost, "CoinRewardAmount", At(20.0f, 0.0f, 180.0f, 60.0f), "", 36, kInk);
        // The reward stays until it is closed, which refreshes the offers behind it.
        b.MenuButton("CoinRewardClose", rewardHost, At(kRewardCloseX, kRewardCloseY, 32.0f, 32.0f), kWarm, "X", NativeOf(reward), "Close");
        if (!b.tools.ok)
            return nullptr;
        reward->coinIcon = Wrap<OrvixEngine::Component>(TransformOf(coin));
        reward->coinBobHeight = 10;
        reward->panel = Wrap<OrvixEngine::Transform>(TransformOf(rewardHost));
        reward->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromAbove);
        gift->rewardPopup = reward;
        gift->panel = Wrap<OrvixEngine::Transform>(TransformOf(giftHost));
        gift->slideFrom = static_cast<int32_t>(Game::PopupSlide::FromAbove);
        rewardHost->SetActive(false);
        giftHost->SetActive(false);
        return gift;
    }
}

bool AddMenuContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    MenuBuilder b{ tools };
    Object* self = NativeOf(&controller);
    // Over the HUD and under the menus' own buttons and windows: before the run a tap anywhere on
    // the screen (the controls and the read-outs too) starts it, once; the button then goes.
    OrvixEngine::UI::Button* play = b.MenuButton("PlayButton", &canvas, Filling(), kClear, nullptr, self, "OnPlayClicked");
    if (play != nullptr)
        tools.ok = AddUIButtonListener(*static_cast<TarmicBehaviour*>(NativeOf(play)), NativeOf(play->gameObject()), "SetActive", &kFalse);
    b.MenuButton("SettingsButton", &canvas, At(96.0f, -40.0f, 48.0f, 48.0f, Vector2f(0.0f, 1.0f)), kButton, "=", self, "OpenMainMenu");
    GameObject* link = MakeNote(b, canvas, "LinkPanel", "FOLLOW THE RINK");
    Game::PopupBase* info = nullptr;
    MakeNote(b, canvas, "InfoPopup", "Skate as far as you can: step aside with the buttons, press both to evade.", &info);
    // The pause button under the windows' shades, so that it cannot be pressed through them.
    const bool paused = tools.ok && MakePause(b, canvas);
    Game::OptionsPanel* offers = tools.ok ? MakeOffers(b, canvas, self) : nullptr;
    Game::MainMenu* settings = tools.ok ? MakeSettings(b, canvas, self) : nullptr;
    // The gift and its reward over the offers panel they are opened from.
    Game::CoinRewardPopup* reward = nullptr;
    Game::FirstRunPopup* gift = tools.ok ? MakeGift(b, canvas, reward) : nullptr;
    if (!tools.ok || !paused || offers == nullptr || settings == nullptr || gift == nullptr || info == nullptr)
    {
        tools.ok = false;
        ErrorString("The play scene's menus cannot be made");
        return false;
    }
    controller.mainMenu = settings;
    controller.optionsPanel = offers;
    controller.firstRunPopup = gift;
    // The coin reward window of the offers' video and of the gift.
    controller.popupOne = reward;
    controller.linkPanel = Wrap<OrvixEngine::GameObject>(link);
    controller.popupTwo = info;
    return true;
}
