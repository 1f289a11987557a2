#include "tools/DefaultData/Game/MenuContent.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/Play/GameController.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/UiTreeData.h"

namespace
{
    // The recorded menu walks tap the buttons where the header's constants put them: the data file
    // must agree, or the walks would tap beside them.
    struct TappedPlace
    {
        const char* path;
        Vector2f at;
    };

    bool StandsWhereTheWalksTap(GameDataFile& file, const UiTreeDesc& tree)
    {
        const TappedPlace kTapped[] = {
            { "PauseButton", Vector2f(kPauseButtonX, kPauseButtonY) },
            { "PauseWindow/PausePanel/ResumeButton", Vector2f(0.0f, kResumeButtonY) },
            { "CoinRewardPopup/CoinRewardClose", Vector2f(kRewardCloseX, kRewardCloseY) },
            { "OptionsPanel/ButtonRow/FirstSlot", Vector2f(kOfferFirstSlotX, kOfferSlotY) },
            { "OptionsPanel/ButtonRow/SecondSlot", Vector2f(-kOfferFirstSlotX, kOfferSlotY) },
        };
        bool agrees = true;
        for (const TappedPlace& tapped : kTapped)
        {
            auto node = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&tapped](const UiNodeDesc& n) { return n.path == tapped.path; });
            if (node == tree.nodes.end() || node->place.anchoredPosition != tapped.at)
            {
                ErrorString(file.Name() + ": " + tapped.path + " must stand at (" + std::to_string(tapped.at.x) + ", " + std::to_string(tapped.at.y) +
                    "), where the recorded menu walks tap it");
                agrees = false;
            }
        }
        return agrees;
    }
}

std::string GetMenuDataPath()
{
    return GetGameDataPath("Menus.json");
}

bool ReadMenuData(GameDataFile& file, UiTreeDesc& tree)
{
    return ReadUiTree(file, { { "controller", Game::GameController::Class() } }, tree) && StandsWhereTheWalksTap(file, tree);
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
    if (!BuildUiTree(tree, tools, canvas, { { "controller", &controller } }))
    {
        tools.ok = false;
        ErrorString("The play scene's menus cannot be made");
        return false;
    }
    return true;
}
