// The UI graphics' scene: images in each draw mode, a raw image, mesh effects and both kinds of
// mask on an overlay canvas, over a camera canvas whose image the first scene's cube partly hides;
// and the helpers that store those graphics' settings on a level's objects. The sprites are made in
// code: a 32 x 32 texture whose 8-pixel border is grey around a white centre with a darker first
// column (100 pixels per unit),
// a plain white one of 32 x 16, and for the raw image a 16 x 16 texture red above and blue below.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/UIScene.h"

class Sprite;
class Texture;
class Texture2D;
struct ColorRGBA32;

// The stored settings of an image; the numbers are the script enums' (draw mode Simple 0, Sliced 1,
// Tiled 2, Filled 3; fill method Horizontal 0, Vertical 1, Radial90 2, Radial180 3, Radial360 4).
struct UIImageSettings
{
    Sprite* sprite = nullptr;
    int32_t drawMode = 0;
    bool preserveAspect = false;
    bool fillCenter = true;
    int32_t fillMethod = 4;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int32_t fillOrigin = 0;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
};

// A texture of the size whose texels the function gives (row 0 the bottom), point-sampled so
// borders and bands stay where the texels put them.
Texture2D* MakeUITexture(int32_t width, int32_t height, ColorRGBA32 (*texel)(int32_t x, int32_t y, int32_t width, int32_t height), const char* name);
// A sprite of the whole texture at 100 pixels per unit with the border on every side; null, logged,
// when it cannot be made.
Sprite* MakeUISprite(Texture2D* texture, float border, const char* name);

// Destroys a UI scene's overlay canvas and event system (each set to null) and its assets (the list
// emptied): what the UI scenes' builders made for one write.
void DestroyUISceneObjects(GameObject*& overlay, GameObject*& events, std::vector<Object*>& assets);

// An image with the settings on the game object (which needs a canvas renderer beside it).
TarmicBehaviour* AddUIImage(GameObject& gameObject, const UIImageSettings& settings, UIScriptAssets& scripts);
// A raw image of the texture drawn over the uv rectangle, tinted.
TarmicBehaviour* AddUIRawImage(GameObject& gameObject, Texture* texture, const Rectf& uvRect, const ColorRGBAf& color, UIScriptAssets& scripts);
// A stencil mask over the object's own graphic, drawn or hidden.
TarmicBehaviour* AddUIMask(GameObject& gameObject, bool showGraphic, UIScriptAssets& scripts);
// A rectangle clipper of the children.
TarmicBehaviour* AddUIRectMask2D(GameObject& gameObject, UIScriptAssets& scripts);
// A shadow, or with outline an outline, of the colour at the distance.
TarmicBehaviour* AddUIShadow(GameObject& gameObject, bool outline, const ColorRGBAf& color, const Vector2f& distance, UIScriptAssets& scripts);
// The vertices' positions written as their second uv set.
TarmicBehaviour* AddUIPositionAsUV1(GameObject& gameObject, UIScriptAssets& scripts);

// The scene's colours, 0 to 255, that its test looks for.
struct UIGraphicsSceneColors
{
    static constexpr int kRadial[3] = { 0, 200, 255 };
    static constexpr int kMaskChild[3] = { 255, 128, 0 };
    static constexpr int kAcrossChild[3] = { 200, 0, 200 };
    static constexpr int kOutsideChild[3] = { 230, 230, 0 };
    static constexpr int kCameraImage[3] = { 60, 180, 90 };
};

// Where the scene puts what its test measures, in overlay canvas units (the screen's pixels, the
// origin at the screen's centre, y up): centres and sizes.
struct UIGraphicsSceneLayout
{
    static constexpr float kRadialX = 80.0f, kRadialY = 130.0f, kRadialSize = 80.0f;
    static constexpr float kMaskX = -150.0f, kMaskY = -130.0f, kMaskWidth = 80.0f, kMaskHeight = 60.0f;
    static constexpr float kMaskChildWidth = 140.0f, kMaskChildHeight = 100.0f;
    static constexpr float kRectMaskX = 150.0f, kRectMaskY = -130.0f, kRectMaskWidth = 100.0f, kRectMaskHeight = 60.0f;
    // The children's centres relative to the rect mask's and their size.
    static constexpr float kAcrossOffset = 50.0f, kOutsideOffset = 130.0f, kRectChildWidth = 60.0f, kRectChildHeight = 40.0f;
    static constexpr float kCameraImageWidth = 300.0f, kCameraImageHeight = 160.0f;
};

struct UIGraphicsSceneObjects
{
    FirstSceneObjects first;
    GameObject* overlay = nullptr;
    GameObject* cameraCanvas = nullptr;
    // The textures and sprites, stored in the level beside the objects.
    std::vector<Object*> assets;
    UIScriptAssets scripts;
};

// The game objects' names of the rect mask's children.
extern const char kUIGraphicsAcrossChildName[];
extern const char kUIGraphicsOutsideChildName[];

// Makes the scene (the script runtime must be running, with the UI library's image loaded). False,
// logged, when a part cannot be made; what was made stays for DestroyUIGraphicsScene.
bool MakeUIGraphicsScene(UIGraphicsSceneObjects& scene);
void DestroyUIGraphicsScene(UIGraphicsSceneObjects& scene);
// orvix-build-data --ui-graphics: the golden image's fixture folder, level 0 the scene alone.
// Starts and ends the script runtime itself.
bool WriteUIGraphicsDataFolder(const std::string& dataFolder);
