// The UI controls' scene: on an overlay canvas with a graphic raycaster and an event system, a
// button, a second one that is not interactable, three toggles of one group (the first on), a slider
// at 0.25, a scrollbar at 0.5 with a handle of 0.2 and a scroll view centred on content larger than
// its viewport, which a stencil mask cuts. Every graphic is the plain white sprite tinted.
#pragma once

#include <string>
#include <vector>

#include "tools/DefaultData/UIScene.h"

class GameObject;
class Object;

// Where the scene puts its controls, in overlay canvas units (the screen's pixels, the origin at
// the screen's centre, y up): centres and sizes.
struct UIControlsSceneLayout
{
    static constexpr float kButtonX = -180.0f, kButtonY = 120.0f, kButtonWidth = 180.0f, kButtonHeight = 44.0f;
    static constexpr float kDisabledY = 64.0f;
    static constexpr float kToggleY = 8.0f, kToggleSize = 32.0f, kToggleSpacing = 48.0f;
    static constexpr float kSliderY = -48.0f, kSliderWidth = 200.0f, kSliderHeight = 20.0f, kHandleWidth = 20.0f;
    static constexpr float kScrollbarY = -100.0f, kScrollbarHeight = 20.0f;
    static constexpr float kViewX = 150.0f, kViewY = 0.0f, kViewSize = 240.0f, kContentSize = 480.0f;
};

// The game objects' names the scene's tests look for.
extern const char kUIControlsButtonName[];
extern const char kUIControlsSliderName[];
extern const char kUIControlsScrollbarName[];
extern const char kUIControlsViewName[];
extern const char kUIControlsContentName[];
// "toggle 0" to "toggle 2", left to right.
extern const char* const kUIControlsToggleNames[3];

struct UIControlsSceneObjects
{
    GameObject* overlay = nullptr;
    GameObject* events = nullptr;
    std::vector<Object*> assets;
    UIScriptAssets scripts;
};

// Makes the scene (the script runtime must be running, with the UI library's image loaded). False,
// logged, when a part cannot be made; what was made stays for DestroyUIControlsScene.
bool MakeUIControlsScene(UIControlsSceneObjects& scene);
void DestroyUIControlsScene(UIControlsSceneObjects& scene);
// orvix-build-data --ui-controls: the golden image's fixture folder, level 0 the scene with a
// camera clearing to the first scene's colour. Starts and ends the script runtime itself.
bool WriteUIControlsDataFolder(const std::string& dataFolder);
