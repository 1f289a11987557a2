// The UI layout's scene and the helpers that store texts, layout elements, fitters, layout groups
// and a canvas scaler on a level's objects: an overlay canvas scaled with the screen from a
// 1280 x 720 reference, a vertical group fitted to its preferred height holding a title, a
// rich-text line and a wrapping paragraph, a horizontal group of three images expanding their
// width, a grid of five images, and a last text of many new glyphs at size 64. The texts use the
// built-in font.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "tools/DefaultData/UIScene.h"

class SerializedFileWriter;
namespace TextRenderingPrivate
{
class Font;
}

struct UITextSettings
{
    TextRenderingPrivate::Font* font = nullptr;
    std::string text;
    int32_t fontSize = 14;
    // The text anchor's number (UpperLeft 0 ... LowerRight 8).
    int32_t alignment = 0;
    bool richText = true;
    ColorRGBAf color = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
};

// A text of the settings (the object needs a canvas renderer beside it).
TarmicBehaviour* AddUIText(GameObject& gameObject, const UITextSettings& settings, UIScriptAssets& scripts);
// A layout element's sizes; -1 leaves one unset.
TarmicBehaviour* AddUILayoutElement(GameObject& gameObject, const Vector2f& minSize, const Vector2f& preferredSize, const Vector2f& flexibleSize,
    UIScriptAssets& scripts);
// A content size fitter; the fits are Unconstrained 0, MinSize 1, PreferredSize 2.
TarmicBehaviour* AddUIContentSizeFitter(GameObject& gameObject, int32_t horizontalFit, int32_t verticalFit, UIScriptAssets& scripts);

struct UILinearGroupSettings
{
    bool vertical = true;
    // Left, right, top, bottom.
    int32_t padding[4] = {};
    float spacing = 0.0f;
    int32_t childAlignment = 0;
    bool expandChildWidth = true;
    bool expandChildHeight = true;
};
TarmicBehaviour* AddUILinearLayoutGroup(GameObject& gameObject, const UILinearGroupSettings& settings, UIScriptAssets& scripts);

struct UIGridGroupSettings
{
    int32_t padding[4] = {};
    Vector2f cellSize = Vector2f(100.0f, 100.0f);
    Vector2f spacing = Vector2f(0.0f, 0.0f);
    // UpperLeft 0, UpperRight 1, LowerLeft 2, LowerRight 3; Horizontal 0, Vertical 1; Flexible 0,
    // FixedColumnCount 1, FixedRowCount 2.
    int32_t firstCorner = 0;
    int32_t fillAxis = 0;
    int32_t countRule = 0;
    int32_t fixedCount = 2;
};
TarmicBehaviour* AddUIGridLayoutGroup(GameObject& gameObject, const UIGridGroupSettings& settings, UIScriptAssets& scripts);

// A canvas scaler scaling with the screen from the reference resolution, matching width (0) to
// height (1) by the blend.
TarmicBehaviour* AddUICanvasScalerWithScreen(GameObject& canvas, const Vector2f& referenceResolution, float widthHeightBlend, UIScriptAssets& scripts);

// The layout scene's measures, in canvas units of the 1280 x 720 reference.
struct UILayoutSceneLayout
{
    static constexpr float kReferenceWidth = 1280.0f, kReferenceHeight = 720.0f;
    static constexpr int32_t kColumnPadding = 20;
    static constexpr float kColumnSpacing = 10.0f;
    static constexpr float kColumnWidth = 560.0f;
};

struct UILayoutSceneObjects
{
    GameObject* camera = nullptr;
    GameObject* canvas = nullptr;
    // The vertical group and its three texts in order, and the last text.
    GameObject* column = nullptr;
    std::vector<GameObject*> columnTexts;
    GameObject* glyphs = nullptr;
    // The dynamic font over the built-in font's bytes, written as a reference to the built-in
    // resource file's font.
    TextRenderingPrivate::Font* font = nullptr;
    UIScriptAssets scripts;
};

extern const char kUILayoutColumnName[];
extern const char kUILayoutParagraphName[];

// Makes the scene (the script runtime must be running, with the UI library's image loaded and the
// script API's internal calls registered). False,
// logged, when a part cannot be made; what was made stays for DestroyUILayoutScene.
bool MakeUILayoutScene(UILayoutSceneObjects& scene);
// Adds the font's reference, the scripts and the objects to a level's writer.
bool AddUILayoutScene(SerializedFileWriter& writer, const UILayoutSceneObjects& scene);
void DestroyUILayoutScene(UILayoutSceneObjects& scene);
// orvix-build-data --ui-layout: the golden image's fixture folder, level 0 the scene alone. Starts
// and ends the script runtime itself.
bool WriteUILayoutDataFolder(const std::string& dataFolder);
