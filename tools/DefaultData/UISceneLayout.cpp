// The UI layout's scene and the helpers that store texts, layout elements, fitters, groups and the
// canvas scaler through the script classes' stored fields by name; a group's padding is its
// rect offset object, set through its setters.
#include "tools/DefaultData/UISceneLayout.h"

#include <initializer_list>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/Font.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/TextScene.h"
#include "tools/DefaultData/UISceneGraphics.h"

// Builds a canvas whose children are placed by layout components, then writes it with its camera
// as a data folder. Each Add helper creates one script component and stores its settings field by
// field, returning null on any failure. Builder makes a column of texts, a row and a grid of
// images, and finally a text with many new glyphs, all sharing one font and one ok flag that stops
// further creation after a failure. The internal calls have to be registered before the script
// runtime starts, and the scene has to be destroyed before that runtime is shut down.
const char kUILayoutColumnName[] = "column";
const char kUILayoutParagraphName[] = "paragraph";

namespace
{
    const char* const kUINamespace = "OrvixEngine.UI";

    // The padding is an object that the group refers to, not a value inside the group, so it is
    // fetched and changed in place. False when the group holds no such object or a setter call
    // fails.
    bool SetPadding(TarmicBehaviour* group, const int32_t (&padding)[4])
    {
        TarmicObject* offset = GetUIObjectField(UIInstanceOf(group), "m_Padding");
        bool ok = offset != nullptr;
        // This order defines the padding array: index 0 is left, 1 right, 2 top and 3 bottom.
        const char* setters[4] = { "set_left", "set_right", "set_top", "set_bottom" };
        // The loop ends at the first failed setter, leaving the sides already set as they are.
        for (int i = 0; i < 4 && ok; ++i)
        {
            // Each argument is passed as the address of its value, and a local copy is needed
            // because the padding is const and the argument array is not.
            int32_t value = padding[i];
            void* args[] = { &value };
            ok = CallUIMethod(offset, setters[i], args, 1);
        }
        return ok;
    }

    // The two components are copied into consecutive floats, x then y, to be stored in one go as
    // the field's value.
    bool SetVector(TarmicBehaviour* behaviour, const char* field, const Vector2f& value)
    {
        const float xy[2] = { value.x, value.y };
        return SetUIField(behaviour, field, xy);
    }
}

// The settings go to two places: the string and the colour to the component itself, and the font,
// size, alignment and rich text flag to its font settings object.
TarmicBehaviour* AddUIText(GameObject& gameObject, const UITextSettings& settings, UIScriptAssets& scripts)
{
    TarmicBehaviour* text = AddUIComponent(gameObject, kUINamespace, "Text", scripts);
    // A missing component also gives null here, so the one check of fontSettings below covers both
    // cases.
    TarmicObject* fontSettings = text != nullptr ? GetUIObjectField(UIInstanceOf(text), "m_FontSettings") : nullptr;
    // This creates a script string, so the script runtime has to be running when a text is added.
    TarmicString* string = Tarmic::StringNewUTF8(settings.text.c_str());
    // A null font is stored as a null reference.
    void* font = settings.font != nullptr ? GetOrCreateScriptingObject(settings.font) : nullptr;
    const float color[4] = { settings.color.r, settings.color.g, settings.color.b, settings.color.a };
    // Component fields go through SetUIField and those of the nested object through
    // SetUIObjectField; mixing them up would look for the name in the wrong class.
    const bool stored = fontSettings != nullptr && SetUIField(text, "m_Text", &string) && SetUIField(text, "m_Color", color) &&
        SetUIObjectField(fontSettings, "m_Font", &font) && SetUIObjectField(fontSettings, "m_FontSize", &settings.fontSize) &&
        SetUIObjectField(fontSettings, "m_Alignment", &settings.alignment) && SetUIObjectField(fontSettings, "m_RichText", &settings.richText);
    return stored ? text : nullptr;
}

// The script class keeps widths and heights in six separate float fields, so each vector is split
// and its x and y are stored one by one.
TarmicBehaviour* AddUILayoutElement(GameObject& gameObject, const Vector2f& minSize, const Vector2f& preferredSize, const Vector2f& flexibleSize,
    UIScriptAssets& scripts)
{
    TarmicBehaviour* element = AddUIComponent(gameObject, kUINamespace, "LayoutElement", scripts);
    const bool stored = element != nullptr && SetUIField(element, "m_MinWidth", &minSize.x) && SetUIField(element, "m_MinHeight", &minSize.y) &&
        SetUIField(element, "m_PreferredWidth", &preferredSize.x) && SetUIField(element, "m_PreferredHeight", &preferredSize.y) &&
        SetUIField(element, "m_FlexibleWidth", &flexibleSize.x) && SetUIField(element, "m_FlexibleHeight", &flexibleSize.y);
    return stored ? element : nullptr;
}

// The two fits are stored as the script enum's numbers without a range check. Each axis is
// independent, so a caller can fit the height and leave the width alone.
TarmicBehaviour* AddUIContentSizeFitter(GameObject& gameObject, int32_t horizontalFit, int32_t verticalFit, UIScriptAssets& scripts)
{
    TarmicBehaviour* fitter = AddUIComponent(gameObject, kUINamespace, "ContentSizeFitter", scripts);
    return fitter != nullptr && SetUIField(fitter, "m_HorizontalFit", &horizontalFit) && SetUIField(fitter, "m_VerticalFit", &verticalFit) ? fitter
                                                                                                                                        : nullptr;
}

// One helper serves both directions, because the two classes are given the same fields; the
// vertical flag just picks the class name.
TarmicBehaviour* AddUILinearLayoutGroup(GameObject& gameObject, const UILinearGroupSettings& settings, UIScriptAssets& scripts)
{
    TarmicBehaviour* group = AddUIComponent(gameObject, kUINamespace, settings.vertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup", scripts);
    const bool stored = group != nullptr && SetPadding(group, settings.padding) && SetUIField(group, "m_Spacing", &settings.spacing) &&
        SetUIField(group, "m_ChildAlignment", &settings.childAlignment) && SetUIField(group, "m_ExpandChildWidth", &settings.expandChildWidth) &&
        SetUIField(group, "m_ExpandChildHeight", &settings.expandChildHeight);
    return stored ? group : nullptr;
}

// Here spacing is a vector, with separate gaps across and down, where the linear groups store a
// single float.
TarmicBehaviour* AddUIGridLayoutGroup(GameObject& gameObject, const UIGridGroupSettings& settings, UIScriptAssets& scripts)
{
    TarmicBehaviour* grid = AddUIComponent(gameObject, kUINamespace, "GridLayoutGroup", scripts);
    const bool stored = grid != nullptr && SetPadding(grid, settings.padding) && SetVector(grid, "m_CellSize", settings.cellSize) &&
        SetVector(grid, "m_Spacing", settings.spacing) && SetUIField(grid, "m_FirstCorner", &settings.firstCorner) &&
        SetUIField(grid, "m_FillAxis", &settings.fillAxis) && SetUIField(grid, "m_CountRule", &settings.countRule) &&
        SetUIField(grid, "m_FixedCount", &settings.fixedCount);
    return stored ? grid : nullptr;
}

TarmicBehaviour* AddUICanvasScalerWithScreen(GameObject& canvas, const Vector2f& referenceResolution, float widthHeightBlend, UIScriptAssets& scripts)
{
    TarmicBehaviour* scaler = AddUIComponent(canvas, kUINamespace, "CanvasScaler", scripts);
    // Named locals are needed because the field setter takes the address of a value, which a
    // literal does not have.
    const int32_t withScreen = 1, matchWidthOrHeight = 0;
    const bool stored = scaler != nullptr && SetUIField(scaler, "m_ScaleMode", &withScreen) && SetVector(scaler, "m_DesignResolution", referenceResolution) &&
        SetUIField(scaler, "m_ScreenMatchMode", &matchWidthOrHeight) && SetUIField(scaler, "m_WidthHeightBlend", &widthHeightBlend);
    return stored ? scaler : nullptr;
}

namespace
{
    using Layout = UILayoutSceneLayout;

    // For objects that draw something: a rect with a canvas renderer beside it. A null parent
    // gives null rather than an object outside the canvas.
    GameObject* Element(const char* name, GameObject* parent, const UIRectSettings& rect)
    {
        GameObject* object = parent != nullptr ? MakeUIRect(name, rect, parent) : nullptr;
        return object != nullptr && AddUICanvasRenderer(*object) != nullptr ? object : nullptr;
    }

    // For objects that just arrange their children, such as the row and the grid; they draw
    // nothing and so get no canvas renderer.
    GameObject* Plain(const char* name, GameObject* parent, const UIRectSettings& rect)
    {
        return parent != nullptr ? MakeUIRect(name, rect, parent) : nullptr;
    }

    // The position is that of the pivot. With the default pivot it is the rectangle's centre; with
    // (0.5, 1) it is the middle of the top edge, and a change of height then moves the bottom
    // edge.
    UIRectSettings At(float x, float y, float width, float height, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        UIRectSettings rect;
        rect.pivot = pivot;
        rect.anchoredPosition = Vector2f(x, y);
        rect.sizeDelta = Vector2f(width, height);
        return rect;
    }

    // Makes the canvas contents in steps that share ok. Once a step fails, the following ones
    // create nothing and keep ok false, so a single check at the end is enough.
    struct Builder
    {
        // The objects are recorded in the scene, and the font and the script list are taken from
        // it, so the font must be made before a text is.
        UILayoutSceneObjects& scene;
        bool ok = true;

        GameObject* Text(const char* name, GameObject* parent, const UIRectSettings& rect, const char* string, int32_t size, int32_t alignment = 0)
        {
            GameObject* object = ok ? Element(name, parent, rect) : nullptr;
            UITextSettings settings;
            settings.font = scene.font;
            settings.text = string;
            settings.fontSize = size;
            settings.alignment = alignment;
            // A null object, from an earlier failure or this one, makes ok false before the
            // dereference is reached.
            ok = object != nullptr && AddUIText(*object, settings, scene.scripts) != nullptr;
            return ok ? object : nullptr;
        }

        // No sprite is set, so the image stores a null sprite reference and shows as a flat
        // rectangle of the colour. Nothing is returned because these images get no children.
        void Image(const char* name, GameObject* parent, const ColorRGBAf& color)
        {
            // The 100 x 100 rectangle is just a start value; the parent's layout group sets the
            // final place and size.
            GameObject* object = ok ? Element(name, parent, At(0.0f, 0.0f, 100.0f, 100.0f)) : nullptr;
            UIImageSettings settings;
            settings.color = color;
            ok = object != nullptr && AddUIImage(*object, settings, scene.scripts) != nullptr;
        }

        // Top left: the fitted column of three texts.
        void MakeColumn()
        {
            // Puts the column's left edge 40 units in from the canvas's left edge. The canvas
            // origin is its centre, so a column 400 wide would have its middle at 40 + 200 = 240
            // from that edge.
            const float x = -Layout::kReferenceWidth / 2.0f + 40.0f + Layout::kColumnWidth / 2.0f;
            // The pivot is on the top edge, 30 units below the canvas's top. The height starts at
            // 0, and as the fitter sets it the column grows downwards from that fixed edge.
            scene.column = ok ? Element(kUILayoutColumnName, scene.canvas, At(x, Layout::kReferenceHeight / 2.0f - 30.0f, Layout::kColumnWidth, 0.0f,
                                                                             Vector2f(0.5f, 1.0f)))
                              : nullptr;
            UIImageSettings background;
            background.color = ColorRGBAf(0.93f, 0.93f, 0.88f, 1.0f);
            UILinearGroupSettings column;
            const int32_t p = Layout::kColumnPadding;
            column.padding[0] = column.padding[1] = column.padding[2] = column.padding[3] = p;
            column.spacing = Layout::kColumnSpacing;
            // Spare height is not shared out among the texts, so each row is as high as its text
            // asks.
            column.expandChildHeight = false;
            // The fitter takes its size from what the layout group on the same object reports.
            // Just the vertical axis is fitted, so the column keeps its fixed width and the
            // paragraph has a width to wrap at.
            ok = scene.column != nullptr && AddUIImage(*scene.column, background, scene.scripts) != nullptr &&
                AddUILinearLayoutGroup(*scene.column, column, scene.scripts) != nullptr &&
                AddUIContentSizeFitter(*scene.column, 0, 2, scene.scripts) != nullptr;
            const UIRectSettings child = At(0.0f, 0.0f, 100.0f, 100.0f);
            // Elements of a braced list are evaluated from left to right, so the texts become
            // children in this order, and the group stacks children in that order. After a failure
            // the entries pushed are null, so columnTexts is meaningful only when the scene was
            // made successfully.
            for (GameObject* text : { Text("title", scene.column, child, "Orvix Hockey", 48),
                     Text("rich line", scene.column, child, "Rich text: <b>bold</b>, <i>italic</i> and <color=#d04000>orange</color>", 26),
                     Text(kUILayoutParagraphName, scene.column, child,
                         "A paragraph long enough to wrap at the group's width: the rink opens at dawn, the skaters lace up "
                         "and the puck waits on the centre spot for the first whistle of the day.",
                         24) })
                scene.columnTexts.push_back(text);
        }

        // Right: three images across a horizontal group, and a grid of five.
        void MakeImages()
        {
            GameObject* row = ok ? Plain("row", scene.canvas, At(300.0f, 260.0f, 560.0f, 120.0f)) : nullptr;
            UILinearGroupSettings across;
            // Picks the HorizontalLayoutGroup class in AddUILinearLayoutGroup.
            across.vertical = false;
            across.padding[0] = across.padding[1] = across.padding[2] = across.padding[3] = 10;
            // Of the 560 units, padding takes 20 and the two gaps another 20, which leaves 520 for
            // the three images. The height left is 120 - 20 = 100.
            across.spacing = 10.0f;
            ok = row != nullptr && AddUILinearLayoutGroup(*row, across, scene.scripts) != nullptr;
            // The order of creation is the order from left to right.
            Image("red", row, ColorRGBAf(0.85f, 0.25f, 0.2f, 1.0f));
            Image("green", row, ColorRGBAf(0.25f, 0.7f, 0.3f, 1.0f));
            Image("blue", row, ColorRGBAf(0.2f, 0.35f, 0.85f, 1.0f));
            GameObject* grid = ok ? Plain("grid", scene.canvas, At(300.0f, -20.0f, 560.0f, 300.0f)) : nullptr;
            UIGridGroupSettings cells;
            // Indexes 0 and 2 are left and top; right and bottom keep their defaults.
            cells.padding[0] = cells.padding[2] = 20;
            // After the left padding, three cells and two gaps reach 20 + 450 + 50 = 520 of the
            // 560 units, and a fourth cell would not fit. Five cells therefore need two rows,
            // which reach 20 + 110 + 25 + 110 = 265 of the 300.
            cells.cellSize = Vector2f(150.0f, 110.0f);
            cells.spacing = Vector2f(25.0f, 25.0f);
            ok = grid != nullptr && AddUIGridLayoutGroup(*grid, cells, scene.scripts) != nullptr;
            // The cells share one name and differ by colour: from the first to the last, red falls
            // from 0.95 to 0.47 and blue rises from 0.2 to 0.8, so their order can be seen in the
            // picture.
            for (int i = 0; i < 5; ++i)
                Image("cell", grid, ColorRGBAf(0.95f - 0.12f * float(i), 0.75f, 0.2f + 0.15f * float(i), 1.0f));
        }
    };
}

// The font comes first because each text stores a reference to it, then the camera, the canvas
// with its scaler, and the contents. On failure the objects already made stay in the scene for
// DestroyUILayoutScene.
bool MakeUILayoutScene(UILayoutSceneObjects& scene)
{
    scene.font = static_cast<TextRenderingPrivate::Font*>(Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateNormal));
    std::string error;
    // The null test comes first because the font is dereferenced for the call. If the font object
    // itself could not be produced, the error text is empty.
    if (scene.font == nullptr || !MakeDynamicFontFromFile(*scene.font, kBuiltinFontFile, GetBuiltinFontNames(), kBuiltinFontSize, error))
    {
        ErrorString("The UI layout scene's font cannot be made: " + error);
        return false;
    }
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Without a camera no canvas is made, and the null canvas then makes ok false below.
    scene.canvas = scene.camera != nullptr ? MakeUICanvas("canvas", UICanvasSettings()) : nullptr;
    Builder builder{ scene };
    // The null test protects the dereference of the canvas. The reference resolution is the one
    // MakeColumn computes its position from, so the two have to stay in step.
    builder.ok = scene.canvas != nullptr &&
        AddUICanvasScalerWithScreen(*scene.canvas, Vector2f(Layout::kReferenceWidth, Layout::kReferenceHeight), 0.0f, scene.scripts) != nullptr;
    // These run even when ok is already false; they then create nothing, and the message below is
    // given once.
    builder.MakeColumn();
    builder.MakeImages();
    // Glyphs no earlier text asked for, at a size none used, more than the font's first texture
    // holds: the texture is rebuilt in the first frame and the earlier texts draw from the new one.
    scene.glyphs = builder.Text("glyphs", scene.canvas, At(0.0f, -280.0f, 1240.0f, 140.0f),
        "QUICK ZEPHYRS BLOW, VEXING DAFT JIM! quick zephyrs blow, vexing daft jim? 0123456789 &%$#@[]{}()<>+=*/~^|;: "
        "\u00c0\u00c1\u00c2\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00d1\u00d6\u00d8\u00dc\u00e0\u00e1\u00e2\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00f1\u00f6\u00f8\u00fc", 64, 4);
    if (!builder.ok)
        ErrorString("The UI layout scene cannot be made");
    return builder.ok;
}

// The font is mapped before the objects go in, so the texts' references to it can be resolved; the
// font itself is not added to the writer. The chain stops at the first part that fails.
bool AddUILayoutScene(SerializedFileWriter& writer, const UILayoutSceneObjects& scene)
{
    return MapToBuiltinFont(writer, scene.font) && scene.scripts.Add(writer) && AddWithComponents(writer, scene.camera) &&
        AddUIHierarchy(writer, scene.canvas);
}

void DestroyUILayoutScene(UILayoutSceneObjects& scene)
{
    // The array holds the addresses of the scene's pointers, so each can be set to null after its
    // object is destroyed; null ones are skipped, which allows a partly made scene.
    for (GameObject** object : { &scene.canvas, &scene.camera })
        if (*object != nullptr)
        {
            DestroyObjectImmediately(*object);
            *object = nullptr;
        }
    // The font goes after the canvas, whose texts refer to it.
    if (scene.font != nullptr)
        DestroySingleObject(scene.font);
    scene.font = nullptr;
    // These pointed to objects below the canvas, which are gone by now, so they are cleared and
    // not destroyed again.
    scene.column = scene.glyphs = nullptr;
    scene.columnTexts.clear();
}

bool WriteUILayoutDataFolder(const std::string& dataFolder)
{
    // The layout groups' padding is a rect offset, whose constructor is an internal call.
    SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
    // The registration has to be in place before the scripts start, since the layout groups create
    // their padding through such a call.
    if (!StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", "OrvixEngine.UI.dll" }))
        return false;
    UILayoutSceneObjects scene;
    // Nothing is written when making the scene fails, because the second operand is then skipped.
    const bool ok = MakeUILayoutScene(scene) &&
        WriteSceneDataFolder(dataFolder, [&scene](SerializedFileWriter& writer) { return AddUILayoutScene(writer, scene); });
    // Runs after success and failure alike, and before the runtime is shut down, because the
    // canvas carries script components.
    DestroyUILayoutScene(scene);
    CleanupScriptRuntime();
    return ok;
}
