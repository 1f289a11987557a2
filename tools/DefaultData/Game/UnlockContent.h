// The play scene's windows of the characters and the friends: the unlock screen (the price line,
// the draw group with the face-down cards and their buttons, the two doors over the reveal light
// and the floating marker, the hint panel, the result group, the showcase slot and the close
// button, over a card like the carousel's), the friends board (its rows with rank, name, score,
// picture and badge, the login button) opened by the settings' "MORE" button, and the tuning panel
// (four values with a minus and a plus button each), inactive; the character carousel with its
// button on the HUD, beside the settings button.
#pragma once

#include <cstdint>
#include <string>

class GameDataFile;
class GameObject;
struct MenuContentTools;
struct UiTreeDesc;

namespace Game
{
    struct GameController;
}

// Where the windows' buttons stand, in canvas units from the canvas's middle (its pivot).
constexpr float kUnlockCardX[3] = { -170.0f, 0.0f, 170.0f };
constexpr float kUnlockCardY = -30.0f;
constexpr float kUnlockCardWidth = 110.0f;
constexpr float kUnlockCardHeight = 150.0f;
// The cards bob up by this much from where they rest.
constexpr float kUnlockCardBob = 50.0f;
constexpr float kUnlockCloseX = 0.0f;
constexpr float kUnlockCloseY = -140.0f;
// The carousel's button, from the canvas's top-left corner; its cards' spacing and its close.
constexpr float kCarouselButtonX = 152.0f;
constexpr float kCarouselButtonY = -40.0f;
// A side card at three quarters of the middle one's size keeps its kind and rank readable; a
// spacing of 192 leaves a gap between it and the middle card and puts the next card past the
// window's edge, whole, rather than cut through its texts.
constexpr float kCarouselSpacing = 192.0f;
constexpr float kCarouselNormalScale = 0.75f;
constexpr float kCarouselCloseX = 80.0f;
constexpr float kCarouselCloseY = -122.0f;
constexpr int32_t kFriendsRowCount = 5;
constexpr float kFriendsFirstRowY = 96.0f;
constexpr float kFriendsRowStep = 40.0f;
constexpr float kFriendsLoginX = -80.0f;
constexpr float kFriendsLoginY = -122.0f;
constexpr float kFriendsCloseX = 80.0f;
constexpr float kFriendsCloseY = -122.0f;
// The tuning panel's button pairs change their value by this much.
constexpr float kTuningStep = 0.5f;

// The windows' data file (Data/Unlock.json) and its reader: the tree checked against the
// controller's and the skater's classes, and the tapped buttons where the constants above put them.
// False when a field is wrong, each one logged with its file, line and field.
std::string GetUnlockDataPath();
bool ReadUnlockData(GameDataFile& file, UiTreeDesc& tree);

// Adds the three windows described by the data file below the canvas and sets the controller's unlock screen and side panel
// (the friends board). False, logged, when a part cannot be made.
bool AddUnlockContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller);
