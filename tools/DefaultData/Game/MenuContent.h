// The play scene's menus on the HUD canvas: the settings window (three labelled toggles, the reset,
// the openers of the info popup, the side panel (the friends board, made with the unlock screen)
// and the link panel, and its close), the pause
// window (countdown, pause panel, background) with its button on the HUD, the end-of-run offers
// panel (four offers, the rows, two labelled slots, the coin line, a play-again button), the gift
// popup with its coin reward popup, the side and link panels and the menu's play button over the
// HUD; every button wired to its handler and every window to the controller.
#pragma once

#include <string>
#include <vector>

class GameDataFile;
class GameObject;
class Object;
class UIScriptAssets;
struct CharacterKit;
struct UiTreeDesc;

namespace Game
{
    struct GameController;
}

// Where the menus' buttons stand, in canvas units: the HUD's pause button from the canvas's
// top-left corner, the others from its middle, on which the windows' panels are centred.
constexpr float kPauseButtonX = 40.0f;
constexpr float kPauseButtonY = -40.0f;
constexpr float kResumeButtonY = 2.0f;
// The coin reward's close, from the reward popup's middle; the popup comes to rest in the
// canvas's middle.
constexpr float kRewardCloseX = 130.0f;
constexpr float kRewardCloseY = 35.0f;
// The offers' first slot, from the button row's middle.
constexpr float kOfferFirstSlotX = -105.0f;
constexpr float kOfferSlotY = 6.0f;
// How far a lone offer drops the button row: not at all, since dropped it would cover the coin line
// and the play-again button of the panel.
constexpr float kOfferRowDrop = 0.0f;

// What the scene writer lends the menus: the kit that makes the game's behaviours, the UI scripts,
// the labels' font, and the scene's health flag, cleared by the first part that cannot be made.
struct MenuContentTools
{
    CharacterKit& kit;
    UIScriptAssets& uiScripts;
    Object* font;
    bool& ok;
};

// The menus' data file (Data/Menus.json) and its reader: the tree checked against the controller's
// class, and the tapped buttons where the constants above put them. False when a field is wrong,
// each one logged with its file, line and field.
std::string GetMenuDataPath();
bool ReadMenuData(GameDataFile& file, UiTreeDesc& tree);

// Adds the menus described by the data file below the canvas and sets the controller's window
// fields. False, logged, when the file is wrong or a part cannot be made.
bool AddMenuContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller);
