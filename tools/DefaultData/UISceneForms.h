// The UI forms' scene: on an overlay canvas with a graphic raycaster and an event system, a
// dropdown of three options showing its caption and arrow, and input fields in two columns: one
// showing its placeholder, one holding a value, a masked password, an integer field, a person-name
// field, a field of at most five characters and a multi-line field that ends at a line feed. The
// control trees are the default-control factory's, run in the builder's own script runtime on
// sprites made in code, their texts given the built-in font.
#pragma once

#include <string>
#include <vector>

#include "tools/DefaultData/UIScene.h"

class GameObject;
class Object;
namespace TextRenderingPrivate
{
class Font;
}

// Where the scene puts its controls, in overlay canvas units (the screen's pixels, the origin at
// the screen's centre, y up): centres and sizes. The field right below the dropdown is the one its
// open list covers.
struct UIFormsSceneLayout
{
    static constexpr float kLeftX = -150.0f, kRightX = 150.0f, kWidth = 240.0f, kHeight = 30.0f;
    static constexpr float kRow0 = 130.0f, kRow1 = 85.0f, kRow2 = 40.0f, kRow3 = -5.0f;
    static constexpr float kMultiLineY = -30.0f, kMultiLineHeight = 80.0f;
};

// The game objects' names the scene's tests look for.
extern const char kUIFormsDropdownName[];
extern const char kUIFormsPlaceholderFieldName[];
extern const char kUIFormsValueFieldName[];
extern const char kUIFormsPasswordFieldName[];
extern const char kUIFormsIntegerFieldName[];
extern const char kUIFormsPersonNameFieldName[];
extern const char kUIFormsLimitFieldName[];
extern const char kUIFormsMultiLineFieldName[];
// The value field's and the password field's stored texts, and the limit field's limit.
extern const char kUIFormsValueText[];
extern const char kUIFormsPasswordText[];
constexpr int kUIFormsCharacterLimit = 5;

struct UIFormsSceneObjects
{
    GameObject* overlay = nullptr;
    GameObject* events = nullptr;
    // The dynamic font over the built-in font's bytes, written as a reference to the built-in
    // resource file's font.
    TextRenderingPrivate::Font* font = nullptr;
    // The textures and sprites, stored in the level beside the objects.
    std::vector<Object*> assets;
    UIScriptAssets scripts;
};

// Makes the scene (the script runtime must be running with the UI library's image loaded and the
// script API's internal calls registered). False, logged, when a part cannot be made; what was made
// stays for DestroyUIFormsScene.
bool MakeUIFormsScene(UIFormsSceneObjects& scene);
// Adds the font's reference, the scripts, the assets and the objects to a level's writer.
bool AddUIFormsScene(SerializedFileWriter& writer, const UIFormsSceneObjects& scene);
void DestroyUIFormsScene(UIFormsSceneObjects& scene);
// orvix-build-data --ui-forms: the golden image's fixture folder, level 0 the scene with a camera
// clearing to the first scene's colour. Starts and ends the script runtime itself.
bool WriteUIFormsDataFolder(const std::string& dataFolder);
