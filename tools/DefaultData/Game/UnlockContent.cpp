#include "tools/DefaultData/Game/UnlockContent.h"

#include <map>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "tools/DefaultData/Game/CarouselCardContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"

std::string GetUnlockDataPath()
{
    return GetGameDataPath("Unlock.json");
}

bool ReadUnlockData(GameDataFile& file, UiTreeDesc& tree)
{
    // The recorded walks tap the cards, the closes, the carousel's button and the login where the
    // header's constants put them, and drag the carousel by its spacing.
    std::vector<UiTappedPlace> tapped = {
        { "UnlockScreen/UnlockScreenPanel/UnlockClose", Vector2f(kUnlockCloseX, kUnlockCloseY) },
        { "CarouselButton", Vector2f(kCarouselButtonX, kCarouselButtonY) },
        { "CarouselWindow/CarouselWindowPanel/CarouselClose", Vector2f(kCarouselCloseX, kCarouselCloseY) },
        { "FriendsBoard/FriendsBoardPanel/LoginButton", Vector2f(kFriendsLoginX, kFriendsLoginY) },
        { "FriendsBoard/FriendsBoardPanel/FriendsClose", Vector2f(kFriendsCloseX, kFriendsCloseY) },
    };
    for (int i = 0; i < 3; ++i)
        tapped.push_back({ "UnlockScreen/UnlockScreenPanel/DrawGroup/Card" + std::to_string(i), Vector2f(kUnlockCardX[i], kUnlockCardY) });
    for (int i = 0; i < kFriendsRowCount; ++i)
        tapped.push_back({ "FriendsBoard/FriendsBoardPanel/FriendRow" + std::to_string(i), Vector2f(0.0f, kFriendsFirstRowY - kFriendsRowStep * static_cast<float>(i)) });
    std::map<std::string, TarmicClass*> classes = { { "controller", Game::GameController::Class() }, { "player", Game::PlayerController::Class() } };
    AddCarouselCardSpriteClasses(classes);
    if (!ReadUiTree(file, classes, tree) ||
        !StandsWhereTheWalksTap(file, tree, tapped))
        return false;
    for (const UiNodeDesc& node : tree.nodes)
        for (const UiComponentDesc& component : node.components)
            for (const UiFieldValue& field : component.fields)
                if (node.path == "CarouselWindow" && std::string(field.field->m_Name) == "spacing" && field.number != kCarouselSpacing)
                {
                    ErrorString(file.Name() + ": the carousel's spacing must be " + std::to_string(kCarouselSpacing) + ", which the recorded walks drag it by");
                    return false;
                }
                else if (node.path == "CharacterCard" && std::string(field.field->m_Name) == "normalScale" &&
                    field.vector != Vector3f(kCarouselNormalScale, kCarouselNormalScale, kCarouselNormalScale))
                {
                    ErrorString(file.Name() + ": the card's normal scale must be " + std::to_string(kCarouselNormalScale) + ", which the carousel's image is measured by");
                    return false;
                }
    return true;
}

bool AddUnlockContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    // The unlock screen with its card, the carousel with its button, the friends board and the
    // tuning panel, from their data file.
    // The card's badges and padlock go with the scene's other assets, made or not.
    GameDataFile file;
    UiTreeDesc tree;
    std::map<std::string, TarmicObject*> outside = { { "controller", &controller }, { "player", controller.player } };
    if (!tools.ok || !MakeCarouselCardSprites(tools.kit.assets, outside) || !file.Load(GetUnlockDataPath()) || !ReadUnlockData(file, tree) ||
        controller.player == nullptr || !BuildUiTree(tree, tools, canvas, outside))
    {
        tools.ok = false;
        ErrorString("The play scene's unlock screen, carousel, friends board or tuning panel cannot be made from " + GetUnlockDataPath());
        return false;
    }
    return true;
}
