// The UI controls' scene. The controls' references (target graphics, the slider's fill and handle,
// the scrollbar's handle, the scroll view's viewport and content) are stored through their script
// fields by name; colours, transitions and navigation keep the classes' defaults.
#include "tools/DefaultData/UISceneControls.h"

#include <initializer_list>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/UISceneGraphics.h"

// Builds a canvas of sample controls out of native objects and stores it as a level's data folder.
// The builder's Make functions put each control together from small helpers for rects, images and
// script fields, which share one ok flag: the first failure clears it, and later helpers then make
// nothing and hand on null. The white sprite and the overlay must exist before any control, since
// the images and rects depend on them. Whatever was made stays in the scene struct, after a
// failure too, until it is destroyed, which the folder writer does before it ends the script
// runtime.
const char kUIControlsButtonName[] = "button";
const char kUIControlsSliderName[] = "slider";
const char kUIControlsScrollbarName[] = "scrollbar";
const char kUIControlsViewName[] = "scroll view";
const char kUIControlsContentName[] = "content";
// MakeToggles indexes these with its loop counter, so the array's length and that loop's bound of
// 3 must change together.
const char* const kUIControlsToggleNames[3] = { "toggle 0", "toggle 1", "toggle 2" };

namespace
{
    using ControlsLayout = UIControlsSceneLayout;
    const char* const kControlsNamespace = "OrvixEngine.UI";

    // Ignores the position and size: every texel is opaque white, so only an image's own colour
    // decides how it looks.
    ColorRGBA32 WhiteTexel(int32_t, int32_t, int32_t, int32_t)
    {
        return ColorRGBA32(255, 255, 255, 255);
    }

    // The script-side object of a native one, as a script field needs it; null gives null, which
    // RectReference turns into a failure.
    void* ScriptOfNative(Object* native)
    {
        return native != nullptr ? GetOrCreateScriptingObject(native) : nullptr;
    }

    // Works on the caller's scene through a reference, so the scene must outlive the builder. No
    // helper throws or logs: the caller reads ok at the end.
    struct ControlsBuilder
    {
        UIControlsSceneObjects& scene;
        // Must be set before the first Paint, which gives it to every image.
        Sprite* white = nullptr;
        // Once false it stays false through all the helpers, so a control half made is never
        // reported as a success.
        bool ok = true;

        // A rect below the parent, its anchors and pivot centred unless given.
        GameObject* Rect(const char* name, GameObject* parent, const UIRectSettings& settings)
        {
            // A null parent counts as a failure, so an object that could not be made also fails
            // everything that would go below it.
            GameObject* object = ok && parent != nullptr ? MakeUIRect(name, settings, parent) : nullptr;
            // A plain assignment is enough here: with ok already false the object is null, so the
            // flag cannot turn true again.
            ok = object != nullptr;
            return object;
        }

        // The usual case of a rect of fixed size; the anchors keep the settings' defaults, and x
        // and y give the offset from them.
        GameObject* Rect(const char* name, GameObject* parent, float x, float y, float width, float height)
        {
            UIRectSettings settings;
            settings.anchoredPosition = Vector2f(x, y);
            settings.sizeDelta = Vector2f(width, height);
            return Rect(name, parent, settings);
        }

        // A rect filling its parent but for the insets (left, bottom, right, top).
        GameObject* Stretched(const char* name, GameObject* parent, float left, float bottom, float right, float top)
        {
            // With the anchors on the parent's corners, sizeDelta is the size's difference from
            // the parent's and the position moves the centre. Insets of 5, 5, 15, 5 in a 200 x 20
            // parent give a position of (-5, 0) and a sizeDelta of (-20, -10): a rect of 180 x 10,
            // from 5 to 185 across.
            UIRectSettings settings;
            settings.anchorMin = Vector2f(0.0f, 0.0f);
            settings.anchorMax = Vector2f(1.0f, 1.0f);
            settings.anchoredPosition = Vector2f((left - right) / 2.0f, (bottom - top) / 2.0f);
            settings.sizeDelta = Vector2f(-(left + right), -(bottom + top));
            return Rect(name, parent, settings);
        }

        // The white sprite tinted on the object, with its canvas renderer; the image's behaviour.
        TarmicBehaviour* Paint(GameObject* object, const ColorRGBAf& color)
        {
            UIImageSettings settings;
            settings.sprite = white;
            settings.color = color;
            // The renderer is added before the image, and a failure of either one gives null. The
            // short circuit also keeps a null object from being dereferenced.
            TarmicBehaviour* image = ok && object != nullptr && AddUICanvasRenderer(*object) != nullptr ? AddUIImage(*object, settings, scene.scripts) : nullptr;
            ok = image != nullptr;
            return image;
        }

        // Callers pass Paint's result straight in, so the image exists before the control that
        // refers to it. The control can come back non-null although ok is false, when only the
        // reference failed; the helpers called next check ok themselves.
        TarmicBehaviour* Control(GameObject* object, const char* className, TarmicBehaviour* targetGraphic)
        {
            TarmicBehaviour* control = ok && object != nullptr ? AddUIComponent(*object, kControlsNamespace, className, scene.scripts) : nullptr;
            Reference(control, "m_Highlight", targetGraphic);
            return control;
        }

        // Stores the target's script instance, not the native behaviour. A missing target is a
        // failure, never a field left empty, so this is only for references the scene needs.
        void Reference(TarmicBehaviour* behaviour, const char* field, TarmicBehaviour* target)
        {
            TarmicObject* instance = target != nullptr ? UIInstanceOf(target) : nullptr;
            ok = ok && behaviour != nullptr && instance != nullptr && SetUIField(behaviour, field, &instance);
        }

        // Takes the game object but stores its transform, the field's type being a rect rather
        // than a behaviour.
        void RectReference(TarmicBehaviour* behaviour, const char* field, GameObject* target)
        {
            void* rect = target != nullptr ? ScriptOfNative(target->GetTransformPtr()) : nullptr;
            ok = ok && behaviour != nullptr && rect != nullptr && SetUIField(behaviour, field, &rect);
        }

        // T comes from the argument, and the field is set from that value's address, so write the
        // literal in the field's own type: 0.25f passes a float, while 0.25 would pass a double.
        template<class T>
        void Value(TarmicBehaviour* behaviour, const char* field, const T& value)
        {
            ok = ok && behaviour != nullptr && SetUIField(behaviour, field, &value);
        }

        void MakeButtons(GameObject* overlay)
        {
            GameObject* button = Rect(kUIControlsButtonName, overlay, ControlsLayout::kButtonX, ControlsLayout::kButtonY, ControlsLayout::kButtonWidth, ControlsLayout::kButtonHeight);
            Control(button, "Button", Paint(button, ColorRGBAf(0.35f, 0.6f, 0.95f, 1.0f)));
            // Same size and tint as the first button, so only the flag set below tells them apart.
            // Their centres at 120 and 64, with a height of 44, leave a gap of 12 between them.
            GameObject* disabled = Rect("disabled button", overlay, ControlsLayout::kButtonX, ControlsLayout::kDisabledY, ControlsLayout::kButtonWidth, ControlsLayout::kButtonHeight);
            TarmicBehaviour* off = Control(disabled, "Button", Paint(disabled, ColorRGBAf(0.35f, 0.6f, 0.95f, 1.0f)));
            Value(off, "m_InteractionEnabled", false);
        }

        // Three toggles of one group that keeps one on, the first on.
        void MakeToggles(GameObject* overlay)
        {
            // The toggles are not children of this object; they belong to the group through
            // m_Group alone. Its rect, 144 x 32, merely lies around the row.
            GameObject* groupObject = Rect("toggle group", overlay, ControlsLayout::kButtonX, ControlsLayout::kToggleY, 3.0f * ControlsLayout::kToggleSpacing, ControlsLayout::kToggleSize);
            // Added directly instead of through Control, which would insist on a target graphic.
            // When ok is true here, Rect has returned an object, so the dereference holds.
            TarmicBehaviour* group = ok ? AddUIComponent(*groupObject, kControlsNamespace, "ToggleGroup", scene.scripts) : nullptr;
            ok = ok && group != nullptr;
            for (int i = 0; i < 3; ++i)
            {
                // Centres the row on the buttons' x: -228, -180 and -132 for the three toggles.
                const float x = ControlsLayout::kButtonX + (float(i) - 1.0f) * ControlsLayout::kToggleSpacing;
                GameObject* toggle = Rect(kUIControlsToggleNames[i], overlay, x, ControlsLayout::kToggleY, ControlsLayout::kToggleSize, ControlsLayout::kToggleSize);
                TarmicBehaviour* background = Paint(toggle, ColorRGBAf(0.85f, 0.85f, 0.88f, 1.0f));
                // An inset of 7 on each side leaves an 18 x 18 mark in the 32 x 32 toggle.
                GameObject* mark = Stretched("checkmark", toggle, 7.0f, 7.0f, 7.0f, 7.0f);
                TarmicBehaviour* check = Paint(mark, ColorRGBAf(0.15f, 0.55f, 0.25f, 1.0f));
                TarmicBehaviour* control = Control(toggle, "Toggle", background);
                Reference(control, "m_CheckGraphic", check);
                Reference(control, "m_Group", group);
                Value(control, "m_IsOn", i == 0);
            }
        }

        void MakeSlider(GameObject* overlay)
        {
            GameObject* slider = Rect(kUIControlsSliderName, overlay, ControlsLayout::kButtonX, ControlsLayout::kSliderY, ControlsLayout::kSliderWidth, ControlsLayout::kSliderHeight);
            Paint(Stretched("background", slider, 0.0f, 5.0f, 0.0f, 5.0f), ColorRGBAf(0.3f, 0.3f, 0.35f, 1.0f));
            // The fill area and the background are both inset by 5 at the top and bottom, so the
            // fill is as high as the bar, 10 of the slider's 20.
            GameObject* fillArea = Stretched("fill area", slider, 5.0f, 5.0f, 15.0f, 5.0f);
            // Negative insets make the rect larger than its parent: 190 wide in the 180 wide area,
            // so it starts at the slider's left edge and ends 10 short of the right one.
            GameObject* fill = Stretched("fill", fillArea, -5.0f, 0.0f, -5.0f, 0.0f);
            Paint(fill, ColorRGBAf(0.95f, 0.65f, 0.2f, 1.0f));
            // Inset by half a handle at both ends, so a handle centred on an end of the area just
            // reaches the slider's edge: 200 - 2 * 10 leaves 180 for its centre to travel.
            GameObject* slideArea = Stretched("handle slide area", slider, ControlsLayout::kHandleWidth / 2.0f, 0.0f, ControlsLayout::kHandleWidth / 2.0f, 0.0f);
            UIRectSettings handleRect;
            // Both x anchors are equal, so 20 is the handle's real width; the y anchors span the
            // area, so a height of 0 means exactly as high as the area.
            handleRect.sizeDelta = Vector2f(ControlsLayout::kHandleWidth, 0.0f);
            handleRect.anchorMin = Vector2f(0.0f, 0.0f);
            handleRect.anchorMax = Vector2f(0.0f, 1.0f);
            GameObject* handle = Rect("handle", slideArea, handleRect);
            TarmicBehaviour* control = Control(slider, "Slider", Paint(handle, ColorRGBAf(0.95f, 0.95f, 0.95f, 1.0f)));
            RectReference(control, "m_FillTarget", fill);
            RectReference(control, "m_HandleTarget", handle);
            Value(control, "m_RawValue", 0.25f);
        }

        void MakeScrollbar(GameObject* overlay)
        {
            GameObject* bar = Rect(kUIControlsScrollbarName, overlay, ControlsLayout::kButtonX, ControlsLayout::kScrollbarY, ControlsLayout::kSliderWidth, ControlsLayout::kScrollbarHeight);
            // The track sits on the scrollbar's own object, while the control's target graphic is
            // the handle painted below.
            TarmicBehaviour* track = Paint(bar, ColorRGBAf(0.3f, 0.3f, 0.35f, 1.0f));
            (void)track;
            GameObject* slidingArea = Stretched("sliding area", bar, 2.0f, 2.0f, 2.0f, 2.0f);
            GameObject* handle = Stretched("handle", slidingArea, 0.0f, 0.0f, 0.0f, 0.0f);
            TarmicBehaviour* control = Control(bar, "Scrollbar", Paint(handle, ColorRGBAf(0.8f, 0.8f, 0.85f, 1.0f)));
            RectReference(control, "m_HandleTarget", handle);
            Value(control, "m_RawValue", 0.5f);
            Value(control, "m_HandleSize", 0.2f);
        }

        // A view whose viewport masks a 4 x 4 board of tiles twice its size, centred.
        void MakeScrollView(GameObject* overlay)
        {
            GameObject* view = Rect(kUIControlsViewName, overlay, ControlsLayout::kViewX, ControlsLayout::kViewY, ControlsLayout::kViewSize, ControlsLayout::kViewSize);
            Paint(view, ColorRGBAf(0.2f, 0.2f, 0.24f, 1.0f));
            // Leaves 232 x 232 of the 240 x 240 view, so a rim of the view's own image shows
            // around the masked part.
            GameObject* viewport = Stretched("viewport", view, 4.0f, 4.0f, 4.0f, 4.0f);
            Paint(viewport, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            // The mask goes on the object that was just painted; ok being true proves that the
            // viewport is there.
            ok = ok && AddUIMask(*viewport, false, scene.scripts) != nullptr;
            GameObject* content = Rect(kUIControlsContentName, viewport, 0.0f, 0.0f, ControlsLayout::kContentSize, ControlsLayout::kContentSize);
            const float tile = ControlsLayout::kContentSize / 4.0f;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                {
                    // Row 0 is at the top and column 0 at the left. With 120 units a tile, x runs
                    // -180, -60, 60, 180 and y the same downwards from 180.
                    const float x = (float(column) - 1.5f) * tile, y = (1.5f - float(row)) * tile;
                    const bool light = (row + column) % 2 == 0;
                    // The two kinds alternate like a chessboard, and each shifts with its row and
                    // column, so a tile's colour tells where the content is scrolled to. The
                    // largest channel is 0.9, so none needs clamping.
                    const ColorRGBAf color = light ? ColorRGBAf(0.9f, 0.85f - 0.1f * float(row), 0.4f + 0.15f * float(column), 1.0f)
                                                   : ColorRGBAf(0.25f + 0.15f * float(column), 0.3f, 0.55f + 0.1f * float(row), 1.0f);
                    // Tiles are 116 wide in steps of 120, which leaves lines of 4 between them.
                    Paint(Rect("tile", content, x, y, tile - 4.0f, tile - 4.0f), color);
                }
            // Comes last because its two references need the content and the viewport to exist.
            TarmicBehaviour* scroll = ok ? AddUIComponent(*view, kControlsNamespace, "ScrollRect", scene.scripts) : nullptr;
            ok = ok && scroll != nullptr;
            RectReference(scroll, "m_Content", content);
            RectReference(scroll, "m_ViewArea", viewport);
        }
    };
}

bool MakeUIControlsScene(UIControlsSceneObjects& scene)
{
    ControlsBuilder builder{ scene };
    Texture2D* texture = MakeUITexture(16, 16, &WhiteTexel, "UIControlsWhite");
    builder.white = MakeUISprite(texture, 0.0f, "UIControlsWhite");
    // Listed even when a later step fails, so that they can be destroyed. The texture goes before
    // the sprite made from it, and the writer adds them in this order.
    for (Object* asset : std::initializer_list<Object*>{ texture, builder.white })
        if (asset != nullptr)
            scene.assets.push_back(asset);
    scene.overlay = builder.white != nullptr ? MakeUICanvas("overlay", UICanvasSettings()) : nullptr;
    // Overwrites ok, yet loses no failure: without the sprite there is no overlay, and the test
    // for null then gives false. The event system below follows the same pattern.
    builder.ok = scene.overlay != nullptr && AddUIGraphicRaycaster(*scene.overlay, scene.scripts) != nullptr;
    scene.events = builder.ok ? MakeUIRect("event system", UIRectSettings()) : nullptr;
    builder.ok = scene.events != nullptr && AddUIEventSystem(*scene.events, scene.scripts) != nullptr && AddUIInputModules(*scene.events, scene.scripts);
    // Called without checking ok, as the helpers do nothing once it is false; a null overlay
    // passes through as well.
    builder.MakeButtons(scene.overlay);
    builder.MakeToggles(scene.overlay);
    builder.MakeSlider(scene.overlay);
    builder.MakeScrollbar(scene.overlay);
    builder.MakeScrollView(scene.overlay);
    if (!builder.ok)
        ErrorString("The UI controls scene cannot be made");
    return builder.ok;
}

void DestroyUIControlsScene(UIControlsSceneObjects& scene)
{
    DestroyUISceneObjects(scene.overlay, scene.events, scene.assets);
}

bool WriteUIControlsDataFolder(const std::string& dataFolder)
{
    if (!StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", "OrvixEngine.UI.dll" }))
        return false;
    UIControlsSceneObjects scene;
    GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // From here on failures only clear ok, with no early return, so the destruction and the
    // runtime's cleanup at the end are always reached.
    bool ok = camera != nullptr && MakeUIControlsScene(scene);
    ok = ok && WriteSceneDataFolder(dataFolder, [&scene, camera](SerializedFileWriter& writer) {
        if (!AddWithComponents(writer, camera) || !scene.scripts.Add(writer))
            return false;
        for (Object* asset : scene.assets)
            if (!writer.AddObject(asset))
                return false;
        // The event system is not below the overlay, so it has to be added as a hierarchy of its
        // own.
        return AddUIHierarchy(writer, scene.overlay) && AddUIHierarchy(writer, scene.events);
    });
    // Also runs after a failure, with whatever pointers were set by then. It must come before
    // CleanupScriptRuntime, since the behaviours have script instances in that runtime.
    DestroyUIControlsScene(scene);
    if (camera != nullptr)
        DestroyObjectImmediately(camera);
    CleanupScriptRuntime();
    return ok;
}
