// The UI graphics' scene and the helpers that store images, raw images, masks and mesh effects: each
// setting goes into the script class's stored field by name, as the input helpers store theirs.
#include "tools/DefaultData/UISceneGraphics.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"

// Builds a small scene of UI graphics in memory and writes it out as a data folder. The Add
// helpers each put one script component on a game object and return null if the component or one
// of its fields could not be stored. Builder calls them to fill the two canvases, and its ok flag
// carries a failure from step to step, so later steps create nothing. What is made is recorded in
// the scene struct, which lets one destroy call clean up after success and failure alike. Writing
// needs a fixed order: start the script runtime, make the scene, write it, destroy it, then shut
// the runtime down.
const char kUIGraphicsAcrossChildName[] = "across the edge";
const char kUIGraphicsOutsideChildName[] = "outside";

namespace
{
    const char* const kUINamespace = "OrvixEngine.UI";

    // A null native object gives a null script reference, so an image without a sprite stores null
    // in its field instead of asking for a script object.
    void* ScriptObjectOf(Object* native)
    {
        return native != nullptr ? GetOrCreateScriptingObject(native) : nullptr;
    }

    // The colour is copied into four consecutive floats in the order r, g, b, a, because the field
    // is filled from the address of its value.
    bool SetColor(TarmicBehaviour* behaviour, const char* field, const ColorRGBAf& color)
    {
        const float channels[4] = { color.r, color.g, color.b, color.a };
        return SetUIField(behaviour, field, channels);
    }

    // Dividing by 255.0f keeps the division in floating point; an integer division would turn
    // every channel below 255 into 0. The mask child's { 255, 128, 0 } becomes about (1, 0.502,
    // 0), with alpha 1.
    ColorRGBAf Rgb(const int (&c)[3])
    {
        return ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
    }

    // A child of the parent at the centre offset with the size, with a canvas renderer.
    GameObject* Element(const char* name, GameObject* parent, float x, float y, float width, float height)
    {
        // Just the offset and the size are set; the anchors and the pivot keep the defaults of
        // UIRectSettings.
        UIRectSettings rect;
        rect.anchoredPosition = Vector2f(x, y);
        rect.sizeDelta = Vector2f(width, height);
        // A null parent gives null here, so a child of something that failed is not made as a root
        // object.
        GameObject* object = parent != nullptr ? MakeUIRect(name, rect, parent) : nullptr;
        // Without its canvas renderer the object counts as failed, even though the rect has
        // already been made under the parent.
        return object != nullptr && AddUICanvasRenderer(*object) != nullptr ? object : nullptr;
    }
}

// Calls the texel function once for each position and makes the texture from the results. Neither
// size may be negative, since the casts to size_t would turn it into a huge count.
Texture2D* MakeUITexture(int32_t width, int32_t height, ColorRGBA32 (*texel)(int32_t x, int32_t y, int32_t width, int32_t height), const char* name)
{
    // Both factors are widened before the multiplication, so the count is not computed in 32 bits.
    std::vector<ColorRGBA32> texels(size_t(width) * size_t(height));
    // Texels are stored row by row: in a texture 32 wide, x 8 of row 1 lands at index 1 * 32 + 8 =
    // 40.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texels[size_t(y) * size_t(width) + size_t(x)] = texel(x, y, width, height);
    Texture2D* texture = MakeLightmapTexture(texels, width, height, name);
    if (texture != nullptr)
    {
        texture->SetUsageMode(0);
        // Point sampling keeps the border's edge and the bands' where the texels put them.
        texture->SetFilterMode(0);
    }
    return texture;
}

// The two objects come in as references to the caller's pointers, so the nulls written here reach
// the caller and a second call finds nothing left to destroy.
void DestroyUISceneObjects(GameObject*& overlay, GameObject*& events, std::vector<Object*>& assets)
{
    for (GameObject** object : { &overlay, &events })
        if (*object != nullptr)
        {
            // The canvas goes before the assets, since its graphics refer to the sprites and
            // textures in the list.
            DestroyObjectImmediately(*object);
            *object = nullptr;
        }
    // Entries are passed on without a null check, so whoever fills the list must leave nulls out,
    // as MakeAssets does.
    for (Object* asset : assets)
        DestroySingleObject(asset);
    assets.clear();
}

// A null texture gives null without a message from here; the message below is for a sprite that
// could not be created from an existing texture.
Sprite* MakeUISprite(Texture2D* texture, float border, const char* name)
{
    if (texture == nullptr)
        return nullptr;
    std::string error;
    // The rectangle covers the whole texture and the pivot is its middle. The one border value
    // serves all four sides: 8 on a 32 x 32 texture leaves a centre of 16 x 16.
    Sprite* sprite = CreateSprite(texture, Rectf(0.0f, 0.0f, float(texture->GetDataWidth()), float(texture->GetDataHeight())), Vector2f(0.5f, 0.5f),
        100.0f, 0, 0, Vector4f(border, border, border, border), &error);
    if (sprite == nullptr)
        ErrorString("The UI scene's sprite " + std::string(name) + " cannot be made: " + error);
    else
        sprite->SetName(name);
    return sprite;
}

// Stores run in one chain that stops at the first failure. The component then stays on the game
// object with part of its settings, and the null result is what tells the caller.
TarmicBehaviour* AddUIImage(GameObject& gameObject, const UIImageSettings& settings, UIScriptAssets& scripts)
{
    TarmicBehaviour* image = AddUIComponent(gameObject, kUINamespace, "Image", scripts);
    // The reference is kept in a local because the field setter takes the address of the value,
    // here the address of a pointer.
    void* sprite = ScriptObjectOf(settings.sprite);
    // Fields are found by name and filled from an untyped address, so each name must match the
    // script class and each C++ type must match the field's: bool, 32-bit integer or float.
    const bool stored = image != nullptr && SetUIField(image, "m_Sprite", &sprite) && SetUIField(image, "m_DrawMode", &settings.drawMode) &&
        SetUIField(image, "m_PreserveAspect", &settings.preserveAspect) && SetUIField(image, "m_FillCenter", &settings.fillCenter) &&
        SetUIField(image, "m_FillMethod", &settings.fillMethod) && SetUIField(image, "m_FillAmount", &settings.fillAmount) &&
        SetUIField(image, "m_FillClockwise", &settings.fillClockwise) && SetUIField(image, "m_FillOrigin", &settings.fillOrigin) &&
        SetColor(image, "m_Color", settings.color);
    return stored ? image : nullptr;
}

// The uv rectangle is stored as given, so a negative width or height is kept; the scene uses a
// negative height to turn its texture upside down.
TarmicBehaviour* AddUIRawImage(GameObject& gameObject, Texture* texture, const Rectf& uvRect, const ColorRGBAf& color, UIScriptAssets& scripts)
{
    TarmicBehaviour* raw = AddUIComponent(gameObject, kUINamespace, "RawImage", scripts);
    void* scriptTexture = ScriptObjectOf(texture);
    // The order is x, y, width, height, that is a corner and a size rather than two corners.
    const float rect[4] = { uvRect.x, uvRect.y, uvRect.width, uvRect.height };
    return raw != nullptr && SetUIField(raw, "m_Texture", &scriptTexture) && SetUIField(raw, "m_UVRect", rect) && SetColor(raw, "m_Color", color) ? raw
                                                                                                                                                   : nullptr;
}

TarmicBehaviour* AddUIMask(GameObject& gameObject, bool showGraphic, UIScriptAssets& scripts)
{
    TarmicBehaviour* mask = AddUIComponent(gameObject, kUINamespace, "Mask", scripts);
    return mask != nullptr && SetUIField(mask, "m_ShowGraphic", &showGraphic) ? mask : nullptr;
}

// No field is stored, so the component keeps the values it was created with, and a null from
// AddUIComponent goes straight to the caller.
TarmicBehaviour* AddUIRectMask2D(GameObject& gameObject, UIScriptAssets& scripts)
{
    return AddUIComponent(gameObject, kUINamespace, "RectMask2D", scripts);
}

// Both classes are given the same two fields, so the flag changes just the class name. With y
// pointing up, a distance of (3, -3) means right and down.
TarmicBehaviour* AddUIShadow(GameObject& gameObject, bool outline, const ColorRGBAf& color, const Vector2f& distance, UIScriptAssets& scripts)
{
    TarmicBehaviour* shadow = AddUIComponent(gameObject, kUINamespace, outline ? "Outline" : "Shadow", scripts);
    const float offset[2] = { distance.x, distance.y };
    return shadow != nullptr && SetColor(shadow, "m_EffectColor", color) && SetUIField(shadow, "m_EffectDistance", offset) ? shadow : nullptr;
}

TarmicBehaviour* AddUIPositionAsUV1(GameObject& gameObject, UIScriptAssets& scripts)
{
    return AddUIComponent(gameObject, kUINamespace, "PositionAsUV1", scripts);
}

namespace
{
    using Layout = UIGraphicsSceneLayout;
    using Colors = UIGraphicsSceneColors;

    // The 8 here has to equal the border given to MakeUISprite for this texture; otherwise the
    // grey frame and the sprite's sliced border would no longer coincide.
    ColorRGBA32 BorderedTexel(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // At a width of 32 the border is columns 0 to 7 and 24 to 31, which leaves columns 8 to
        // 23, 16 texels, for the centre. Rows divide the same way.
        const bool border = x < 8 || y < 8 || x >= width - 8 || y >= height - 8;
        // The centre's first column is darker, so that each tile of a tiled image shows where it starts.
        const bool tileEdge = x == 8;
        // The border is tested first, so column 8 stays grey in the bottom and top 8 rows and is
        // darker just within the centre.
        return border ? ColorRGBA32(110, 110, 120, 255) : tileEdge ? ColorRGBA32(170, 170, 180, 255) : ColorRGBA32(255, 255, 255, 255);
    }

    ColorRGBA32 PlainTexel(int32_t, int32_t, int32_t, int32_t)
    {
        return ColorRGBA32(255, 255, 255, 255);
    }

    // Row 0 is the texture's bottom.
    ColorRGBA32 BandsTexel(int32_t, int32_t y, int32_t, int32_t height)
    {
        // With a height of 16, rows 8 to 15 are red and rows 0 to 7 blue, so red is on top when
        // the texture is drawn unflipped.
        return y >= height / 2 ? ColorRGBA32(220, 40, 40, 255) : ColorRGBA32(40, 60, 220, 255);
    }

    // Makes the scene's contents step by step. Each step looks at ok before creating anything and
    // then sets it from its own result, so after one failure it stays false and callers need to
    // check just once, at the end.
    struct Builder
    {
        // Held by reference: what the builder makes belongs to the scene, which must outlive the
        // builder.
        UIGraphicsSceneObjects& scene;
        // These three are borrowed pointers; the scene's asset list is what destroys the objects.
        Sprite* bordered = nullptr;
        Sprite* plain = nullptr;
        Texture2D* bands = nullptr;
        bool ok = true;

        GameObject* Image(const char* name, GameObject* parent, float x, float y, float width, float height, const UIImageSettings& settings)
        {
            GameObject* object = ok ? Element(name, parent, x, y, width, height) : nullptr;
            // After an earlier failure object is null, which keeps ok false; a later step cannot
            // turn it back to true.
            ok = object != nullptr && AddUIImage(*object, settings, scene.scripts) != nullptr;
            return ok ? object : nullptr;
        }

        // The sprite's texels are all white, so the tint alone sets the image's colour. It reads
        // the sprite that MakeAssets stores, so it has to be called after that.
        UIImageSettings Plain(const ColorRGBAf& color) const
        {
            UIImageSettings settings;
            settings.sprite = plain;
            settings.color = color;
            return settings;
        }

        // Draw mode 3 is Filled, the mode that the four fill settings are for. What origin means
        // depends on the method: for a horizontal fill, origin 1 is the right side.
        UIImageSettings Filled(int32_t method, float amount, bool clockwise, int32_t origin, const ColorRGBAf& color) const
        {
            UIImageSettings settings = Plain(color);
            settings.drawMode = 3;
            settings.fillMethod = method;
            settings.fillAmount = amount;
            settings.fillClockwise = clockwise;
            settings.fillOrigin = origin;
            return settings;
        }

        void MakeAssets()
        {
            Texture2D* borderedTexture = MakeUITexture(32, 32, &BorderedTexel, "UIBordered");
            // Twice as wide as high, so keeping the aspect makes a visible difference in a square
            // rectangle.
            Texture2D* plainTexture = MakeUITexture(32, 16, &PlainTexel, "UIPlain");
            bands = MakeUITexture(16, 16, &BandsTexel, "UIBands");
            bordered = MakeUISprite(borderedTexture, 8.0f, "UIBordered");
            plain = MakeUISprite(plainTexture, 0.0f, "UIPlain");
            // Whatever was made is listed before the success check below, so a partly failed set
            // is still destroyed. Nulls are left out because the list is later walked without
            // checks.
            for (Object* asset : std::initializer_list<Object*>{ borderedTexture, plainTexture, bands, bordered, plain })
                if (asset != nullptr)
                    scene.assets.push_back(asset);
            ok = bordered != nullptr && plain != nullptr && bands != nullptr;
        }

        // The top row: the image modes, the fills and the raw image.
        void MakeTopRow(GameObject* overlay)
        {
            const float y = 130.0f;
            UIImageSettings aspect = Plain(ColorRGBAf(0.95f, 0.85f, 0.3f, 1.0f));
            aspect.preserveAspect = true;
            // The sprite is 32 x 16, so in a 70 x 70 rectangle it keeps its 2 to 1 shape by
            // drawing 70 x 35.
            Image("simple keeping its aspect", overlay, -270.0f, y, 70.0f, 70.0f, aspect);
            UIImageSettings sliced;
            sliced.sprite = bordered;
            sliced.drawMode = 1;
            // The left and right borders are 8 units each and need 16, but the rectangle is 12
            // wide, so they cannot both be drawn at full width.
            Image("sliced narrower than its borders", overlay, -205.0f, y, 12.0f, 70.0f, sliced);
            UIImageSettings tiled = Plain(ColorRGBAf(0.6f, 0.8f, 1.0f, 1.0f));
            tiled.sprite = bordered;
            // The height of 48 less two borders of 8 leaves 32, exactly two tiles, so tiles are
            // cut across the width alone.
            tiled.drawMode = 2;
            // The bordered sprite's centre tile is 16 units wide: 2.5 tiles between the borders.
            Image("tiled 2.5 tiles wide", overlay, -140.0f, y, 16.0f + 2.5f * 16.0f, 48.0f, tiled);
            // A quarter of the 80 units is filled: the 20 at the right edge.
            Image("horizontal 0.25 from the right", overlay, -50.0f, y, 80.0f, 60.0f, Filled(0, 0.25f, true, 1, ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f)));
            Image("radial 360 at 0.5", overlay, Layout::kRadialX, Layout::kRadialY, Layout::kRadialSize, Layout::kRadialSize,
                Filled(4, 0.5f, true, 0, Rgb(Colors::kRadial)));
            // Method 2 sweeps a quarter turn, so 0.7 of it is 63 degrees, here anticlockwise.
            Image("radial 90 at 0.7", overlay, 0.0f, y, 70.0f, 70.0f, Filled(2, 0.7f, false, 0, ColorRGBAf(0.7f, 1.0f, 0.5f, 1.0f)));
            // Made through Element, because Image would also put an Image component on the object.
            GameObject* raw = ok ? Element("raw image flipped", overlay, 190.0f, y, 64.0f, 64.0f) : nullptr;
            // The v coordinate runs from 1 at the bottom edge to 0 at the top, so the picture is
            // upside down: blue above, red below.
            ok = raw != nullptr && AddUIRawImage(*raw, bands, Rectf(0.0f, 1.0f, 1.0f, -1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), scene.scripts) != nullptr;
            GameObject* outlined = Image("outlined", overlay, 275.0f, y, 50.0f, 40.0f, Plain(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
            // Testing ok first is what protects the dereference, since Image returns null whenever
            // ok is false.
            ok = ok && AddUIShadow(*outlined, true, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), Vector2f(3.0f, -3.0f), scene.scripts) != nullptr;
        }

        // The bottom row: a stencil mask hiding its graphic over a larger child, and a rect mask with
        // one child across its right edge and one wholly outside.
        void MakeMasks(GameObject* overlay)
        {
            GameObject* mask = Image("mask", overlay, Layout::kMaskX, Layout::kMaskY, Layout::kMaskWidth, Layout::kMaskHeight, Plain(ColorRGBAf(1, 1, 1, 1)));
            ok = ok && AddUIMask(*mask, false, scene.scripts) != nullptr;
            // The child is centred on the 80 x 60 mask and is 140 x 100, so it reaches 30 units
            // past the mask at the left and right and 20 above and below.
            Image("masked", mask, 0.0f, 0.0f, Layout::kMaskChildWidth, Layout::kMaskChildHeight, Plain(Rgb(Colors::kMaskChild)));
            // The clipper gets no image of its own; what shows in its place comes from its
            // children.
            GameObject* clipper = ok ? Element("rect mask", overlay, Layout::kRectMaskX, Layout::kRectMaskY, Layout::kRectMaskWidth, Layout::kRectMaskHeight)
                                     : nullptr;
            ok = clipper != nullptr && AddUIRectMask2D(*clipper, scene.scripts) != nullptr;
            // The mask's right edge is 50 from its centre. The child is 60 wide and centred at 50,
            // so it spans 20 to 80 and its left half stays visible.
            Image(kUIGraphicsAcrossChildName, clipper, Layout::kAcrossOffset, 0.0f, Layout::kRectChildWidth, Layout::kRectChildHeight,
                Plain(Rgb(Colors::kAcrossChild)));
            // Centred at 130, this child spans 100 to 160 and begins 50 units past the mask's
            // right edge, so none of it should be drawn.
            Image(kUIGraphicsOutsideChildName, clipper, Layout::kOutsideOffset, 0.0f, Layout::kRectChildWidth, Layout::kRectChildHeight,
                Plain(Rgb(Colors::kOutsideChild)));
        }
    };
}

bool MakeUIGraphicsScene(UIGraphicsSceneObjects& scene)
{
    // The early return matters because the first scene's camera is dereferenced further down.
    if (!MakeFirstScene(scene.first))
        return false;
    Builder builder{ scene };
    builder.MakeAssets();
    scene.overlay = builder.ok ? MakeUICanvas("overlay", UICanvasSettings()) : nullptr;
    UICanvasSettings cameraSettings;
    cameraSettings.mode = UI::kScreenSpaceCamera;
    // The lookup is by the Camera class id, which is what justifies the static cast.
    cameraSettings.camera = static_cast<Camera*>(scene.first.camera->FindComponentExact(Camera::kClassID));
    cameraSettings.planeDistance = 10.0f;
    scene.cameraCanvas = scene.overlay != nullptr ? MakeUICanvas("camera canvas", cameraSettings) : nullptr;
    // This one test covers the earlier steps too: failed assets leave the overlay null, and a null
    // overlay leaves the camera canvas null.
    builder.ok = scene.cameraCanvas != nullptr;
    // The calls below need no check of their own; with ok false they create nothing, even when the
    // canvas pointers are null.
    builder.MakeTopRow(scene.overlay);
    builder.MakeMasks(scene.overlay);
    builder.Image("behind the cube", scene.cameraCanvas, 0.0f, 0.0f, Layout::kCameraImageWidth, Layout::kCameraImageHeight,
        builder.Plain(Rgb(Colors::kCameraImage)));
    if (!builder.ok)
        ErrorString("The UI graphics scene cannot be made");
    return builder.ok;
}

void DestroyUIGraphicsScene(UIGraphicsSceneObjects& scene)
{
    // Null canvases are skipped, so this also works on a scene that was only partly made.
    for (GameObject** canvas : { &scene.overlay, &scene.cameraCanvas })
        if (*canvas != nullptr)
        {
            DestroyObjectImmediately(*canvas);
            *canvas = nullptr;
        }
    // The first scene goes after the canvases, because the camera canvas was given that scene's
    // camera.
    DestroyFirstScene(scene.first);
    for (Object* asset : scene.assets)
        DestroySingleObject(asset);
    scene.assets.clear();
}

bool WriteUIGraphicsDataFolder(const std::string& dataFolder)
{
    // Both libraries are named because the components are looked up in the UI one.
    if (!StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", "OrvixEngine.UI.dll" }))
        return false;
    UIGraphicsSceneObjects scene;
    bool ok = MakeUIGraphicsScene(scene);
    // A scene that failed is not written. The callback holds the scene by reference, which is fine
    // as it runs before the scene is destroyed below.
    ok = ok && WriteSceneDataFolder(dataFolder, [&scene](SerializedFileWriter& writer) {
        // A false from the callback stops the writing at the first object that cannot be added,
        // and it becomes the result of the whole call.
        if (!AddFirstScene(writer, scene.first) || !scene.scripts.Add(writer))
            return false;
        for (Object* asset : scene.assets)
            if (!writer.AddObject(asset))
                return false;
        return AddUIHierarchy(writer, scene.overlay) && AddUIHierarchy(writer, scene.cameraCanvas);
    });
    // Runs whether or not the writing succeeded, and before the runtime shuts down, since the
    // canvases' components are script objects.
    DestroyUIGraphicsScene(scene);
    CleanupScriptRuntime();
    return ok;
}
