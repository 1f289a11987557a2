#include "tools/DefaultData/Game/MenuContent.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/Play/GameController.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/PopupFrame.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/WindowContent.h"

std::string GetMenuDataPath()
{
    return GetGameDataPath("Menus.json");
}

bool ReadMenuData(GameDataFile& file, UiTreeDesc& tree)
{
    // The recorded menu walks tap the buttons where the header's constants put them.
    const std::vector<UiTappedPlace> tapped = {
        { "PauseButton", Vector2f(kPauseButtonX, kPauseButtonY) },
        { "PauseWindow/PausePanel/ResumeButton", Vector2f(0.0f, kResumeButtonY) },
        { "CoinRewardPopup/CoinRewardClose", Vector2f(kRewardCloseX, kRewardCloseY) },
        { "OptionsPanel/ButtonRow/FirstSlot", Vector2f(kOfferFirstSlotX, kOfferSlotY) },
        { "OptionsPanel/ButtonRow/SecondSlot", Vector2f(-kOfferFirstSlotX, kOfferSlotY) },
    };
    return ReadUiTree(file, { { "controller", Game::GameController::Class() }, { "popupFrame", OrvixEngine::Sprite::Class() }, { "coin", OrvixEngine::Sprite::Class() } },
               tree) &&
        StandsWhereTheWalksTap(file, tree, tapped);
}

bool AddMenuContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    // The settings window, the link and info notes, the pause window with its button, the offers
    // panel and the gift with its coin reward, from the menus' data file.
    GameDataFile file;
    UiTreeDesc tree;
    if (!file.Load(GetMenuDataPath()) || !ReadMenuData(file, tree))
    {
        tools.ok = false;
        ErrorString("The play scene's menus cannot be made: " + GetMenuDataPath() + " is wrong");
        return false;
    }
    OrvixEngine::Sprite* frame = MakePopupFrameSprite(tools);
    // The reward's coin: a gold disc with its rim, clear around it.
    OrvixEngine::Sprite* coin = frame != nullptr ? MakeDiscSprite(tools.kit.assets, "MenuCoin", ColorRGBA32(255, 215, 60, 0), ColorRGBA32(255, 200, 40, 255)) : nullptr;
    if (coin == nullptr || !BuildUiTree(tree, tools, canvas, { { "controller", &controller }, { "popupFrame", frame }, { "coin", coin } }))
    {
        tools.ok = false;
        ErrorString("The play scene's menus cannot be made");
        return false;
    }
    return true;
}
