// The UI forms' scene. The dropdown and the fields are the default-control factory's trees, made by
// its script code in the builder's runtime and stored like any other objects; the builder only
// places them on the canvas, gives every text the built-in font and sets what each field is for.
#include "tools/DefaultData/UISceneForms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/DefaultControlFactory.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Core/Text.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/TextScene.h"
#include "tools/DefaultData/UISceneGraphics.h"

// Makes a level of form controls by running the UI library's own factory code, then stores it in a
// data folder. Native objects are kept in the scene struct for writing and destroying, while the
// builder holds their script-side counterparts, which the factory's code works with. Order
// matters: font and sprites come first, then the overlay and event system, then the scripts are
// registered, and only then are the controls made. A final walk over the overlay checks that every
// behaviour's script is one the level stores. One ok flag carries a failure through all of these
// steps.
const char kUIFormsDropdownName[] = "dropdown";
const char kUIFormsPlaceholderFieldName[] = "placeholder field";
const char kUIFormsValueFieldName[] = "value field";
const char kUIFormsPasswordFieldName[] = "password field";
const char kUIFormsIntegerFieldName[] = "integer field";
const char kUIFormsPersonNameFieldName[] = "person name field";
const char kUIFormsLimitFieldName[] = "limit field";
const char kUIFormsMultiLineFieldName[] = "multi-line field";
const char kUIFormsValueText[] = "Orvix Hockey";
const char kUIFormsPasswordText[] = "puck2026";

namespace
{
    namespace ScriptUI = OrvixEngine::UI;
    using FormsLayout = UIFormsSceneLayout;
    using ScriptObject = OrvixEngine::GameObject;

    // Zero alpha, for the texels outside a drawn shape.
    const ColorRGBA32 kFormsClear(0, 0, 0, 0);

    // A light box with a two-texel grey frame, sliced at four texels: the controls' backgrounds.
    ColorRGBA32 FormsFrameTexel(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // In a 32 x 32 texture the frame is at 0, 1, 30 and 31 on both axes. The border of four
        // therefore holds two frame texels and two white ones, and the part that stretches is
        // plain white.
        const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
        return frame ? ColorRGBA32(150, 152, 160, 255) : ColorRGBA32(255, 255, 255, 255);
    }

    // A triangle pointing down, dark on clear.
    ColorRGBA32 FormsArrowTexel(int32_t x, int32_t y, int32_t width, int32_t)
    {
        // Half the triangle's width in this row, growing with y from the tip; it points down
        // because y runs upwards. At a width of 32, row 10 has 2 dark texels and row 22 has 26,
        // while row 9 has none, as the nearest texel centre is 0.5 from the middle.
        const float half = float(y - 9);
        const float fromMiddle = std::fabs(float(x) + 0.5f - float(width) / 2.0f);
        return y >= 9 && y < 23 && fromMiddle <= half ? ColorRGBA32(60, 62, 72, 255) : kFormsClear;
    }

    // Distance from a point to a segment: projects the point on the line through a and b, then
    // limits the result to the part between them. The two ends must differ, or the division is by
    // zero.
    float FormsSegmentDistance(float x, float y, float ax, float ay, float bx, float by)
    {
        const float dx = bx - ax, dy = by - ay;
        float t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
        // Beyond an end the distance is taken to that end, which gives the strokes round ends.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
    }

    // A tick of two strokes, dark on clear.
    ColorRGBA32 FormsCheckTexel(int32_t x, int32_t y, int32_t, int32_t)
    {
        // Measured at the texel's centre, as in the knob below. The strokes share the point (13,
        // 8), so they join without a gap, and a distance of 2.5 to either side makes them 5 texels
        // thick.
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float distance = std::fmin(FormsSegmentDistance(px, py, 6.0f, 16.0f, 13.0f, 8.0f), FormsSegmentDistance(px, py, 13.0f, 8.0f, 26.0f, 24.0f));
        return distance <= 2.5f ? ColorRGBA32(50, 50, 50, 255) : kFormsClear;
    }

    // A white disc: the scrollbar's knob.
    ColorRGBA32 FormsKnobTexel(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // The radius is one less than half the width, 15 for a width of 32, which keeps a clear
        // margin. In row 16, texel 0 is 15.5 from the centre and stays clear; texel 1, at about
        // 14.5, is white.
        const float dx = float(x) + 0.5f - float(width) / 2.0f, dy = float(y) + 0.5f - float(height) / 2.0f;
        return std::hypot(dx, dy) <= float(width) / 2.0f - 1.0f ? ColorRGBA32(255, 255, 255, 255) : kFormsClear;
    }

    // The cast is unchecked, so T must be the script class that belongs to the native object's
    // type. Null gives null.
    template<class T>
    T* FormsScriptOf(Object* native)
    {
        return native != nullptr ? static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))) : nullptr;
    }

    // Every script class the factory's dropdown and field trees hold.
    const TarmicClass* const kFormsFactoryClasses[] = { ScriptUI::Image::Class(), ScriptUI::Text::Class(), ScriptUI::Toggle::Class(),
        ScriptUI::Scrollbar::Class(), ScriptUI::ScrollRect::Class(), ScriptUI::Mask::Class(), ScriptUI::Dropdown::Class(),
        ScriptUI::InputField::Class() };

    // True when every script behaviour below the object refers to one of the scripts; logged when
    // one does not, as its script would be missing from the level.
    bool FormsScriptsListed(GameObject* gameObject, const UIScriptAssets& scripts)
    {
        // A missing object counts as a failure, for the overlay as for any child.
        if (gameObject == nullptr)
            return false;
        // Components that are not script behaviours fail the cast and are skipped. Scripts are
        // compared by pointer, so another script asset for the same class does not count as
        // listed.
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<TarmicBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                if (std::find(scripts.GetScripts().begin(), scripts.GetScripts().end(), behaviour->GetScript()) == scripts.GetScripts().end())
                {
                    ErrorString(Format("The UI forms scene cannot be stored: a behaviour of \"%s\" refers to a script the level does not hold",
                        gameObject->GetName()));
                    return false;
                }
        // Goes down through all the children and stops at the first failure, so at most one
        // behaviour is logged.
        for (Transform* child : static_cast<Transform*>(gameObject->GetTransformPtr())->GetChildren())
            if (!FormsScriptsListed(child->GetGameObjectPtr(), scripts))
                return false;
        return true;
    }

    // Helpers combine their result with ok, so within the builder a failure is never undone.
    // MakeUIFormsScene must set font, sprites and overlay before it calls MakeControls.
    struct FormsBuilder
    {
        UIFormsSceneObjects& scene;
        // Starts out zeroed, so a slot that MakeSprites does not fill stays empty.
        ScriptUI::ControlSprites sprites{};
        // The script side of scene.font, given to each text in Place.
        OrvixEngine::Font* font = nullptr;
        // The script side of scene.overlay, the parent of every control.
        ScriptObject* overlay = nullptr;
        bool ok = true;

        // Draws a 32 x 32 texture, makes a sprite of it and returns the sprite's script object.
        // Both natives go into the scene's assets even when the sprite failed, so the texture is
        // still destroyed with the scene.
        OrvixEngine::Sprite* MakeSprite(ColorRGBA32 (*texel)(int32_t, int32_t, int32_t, int32_t), float border, const char* name)
        {
            Texture2D* texture = MakeUITexture(32, 32, texel, name);
            Sprite* sprite = texture != nullptr ? MakeUISprite(texture, border, name) : nullptr;
            for (Object* asset : std::initializer_list<Object*>{ texture, sprite })
                if (asset != nullptr)
                    scene.assets.push_back(asset);
            ok = ok && sprite != nullptr;
            return FormsScriptOf<OrvixEngine::Sprite>(sprite);
        }

        void MakeSprites()
        {
            OrvixEngine::Sprite* frame = MakeSprite(&FormsFrameTexel, 4.0f, "UIFormsFrame");
            // One sprite fills four slots, so the level stores the frame's texture only once. The
            // other sprites have a border of 0, as they are not sliced.
            sprites.standardSprite = sprites.backgroundSprite = sprites.inputFieldSprite = sprites.maskSprite = frame;
            sprites.dropdownArrowSprite = MakeSprite(&FormsArrowTexel, 0.0f, "UIFormsArrow");
            sprites.checkmarkSprite = MakeSprite(&FormsCheckTexel, 0.0f, "UIFormsCheck");
            sprites.knobSprite = MakeSprite(&FormsKnobTexel, 0.0f, "UIFormsKnob");
        }

        // The factory's tree renamed and placed on the overlay, every text of it on the built-in
        // font; null, and the scene failed, when the factory made nothing.
        ScriptObject* Place(ScriptObject* root, const char* name, float x, float y, float height)
        {
            // The root is made by the caller before this test, so a null from the factory and an
            // earlier failure end in the same way.
            ok = ok && root != nullptr;
            if (!ok)
                return nullptr;
            root->SetName(Tarmic::StringNewUTF8(name));
            ScriptUI::DefaultControlFactory::AttachToParent(root, overlay);
            OrvixEngine::RectTransform* rect = root->GetComponent<OrvixEngine::RectTransform>();
            // Position and size are set after attaching, so nothing that attaching does to the
            // rect can override them.
            rect->SetAnchoredPosition(OrvixEngine::Vector2::Make(x, y));
            rect->SetSizeDelta(OrvixEngine::Vector2::Make(FormsLayout::kWidth, height));
            Tarmic::Array<ScriptUI::Text*>* texts = root->GetComponentsInChildren<ScriptUI::Text>(true);
            for (uint32_t i = 0; i < texts->Length(); ++i)
                texts->Data()[i]->set_font(font);
            return root;
        }

        // A field of the factory with its placeholder's prompt; the field's behaviour.
        ScriptUI::InputField* Field(const char* name, float x, float y, const char* prompt, float height = FormsLayout::kHeight)
        {
            // Null from here means the whole scene has failed, so callers only need to test the
            // pointer before setting a field up.
            ScriptObject* root = Place(ScriptUI::DefaultControlFactory::CreateInputField(sprites), name, x, y, height);
            ScriptUI::InputField* field = root != nullptr ? root->GetComponent<ScriptUI::InputField>() : nullptr;
            ok = ok && field != nullptr;
            if (!ok)
                return nullptr;
            // Without a prompt the factory's own placeholder text stays. The exact class test is
            // what makes the cast valid; a placeholder of another class keeps its content, and the
            // scene does not fail for it.
            if (prompt != nullptr)
                if (auto* placeholder = field->get_placeholder(); placeholder != nullptr && placeholder->m_Class == ScriptUI::Text::Class())
                    static_cast<ScriptUI::Text*>(placeholder)->set_text(Tarmic::StringNewUTF8(prompt));
            return field;
        }

        void MakeControls()
        {
            // The columns are centred at -150 and 150 and are 240 wide, so they cover -270 to -30
            // and 30 to 270. Rows are 45 apart and 30 high, which leaves gaps of 15.
            ScriptObject* dropdownObject = Place(ScriptUI::DefaultControlFactory::CreateDropdown(sprites), kUIFormsDropdownName, FormsLayout::kLeftX,
                FormsLayout::kRow0, FormsLayout::kHeight);
            ScriptUI::Dropdown* dropdown = dropdownObject != nullptr ? dropdownObject->GetComponent<ScriptUI::Dropdown>() : nullptr;
            ok = ok && dropdown != nullptr;
            if (ok)
                dropdown->SetValue(1);

            // The result is not needed, as nothing more is set on this field; a failure is already
            // in ok.
            Field(kUIFormsPlaceholderFieldName, FormsLayout::kLeftX, FormsLayout::kRow1, nullptr);
            if (ScriptUI::InputField* value = Field(kUIFormsValueFieldName, FormsLayout::kLeftX, FormsLayout::kRow2, nullptr))
                value->SetText(Tarmic::StringNewUTF8(kUIFormsValueText));
            if (ScriptUI::InputField* password = Field(kUIFormsPasswordFieldName, FormsLayout::kLeftX, FormsLayout::kRow3, "Password"))
            {
                // The type is set before the text, so the field is already a password field when
                // the text arrives.
                password->set_contentType(ScriptUI::InputContentType::Password);
                password->SetText(Tarmic::StringNewUTF8(kUIFormsPasswordText));
            }
            // This field and the two after it get a rule but no text, so they stay empty with
            // their prompts.
            if (ScriptUI::InputField* integer = Field(kUIFormsIntegerFieldName, FormsLayout::kRightX, FormsLayout::kRow0, "Whole number"))
                integer->set_contentType(ScriptUI::InputContentType::IntegerNumber);
            if (ScriptUI::InputField* person = Field(kUIFormsPersonNameFieldName, FormsLayout::kRightX, FormsLayout::kRow1, "Player name"))
                person->set_contentType(ScriptUI::InputContentType::PersonName);
            if (ScriptUI::InputField* limited = Field(kUIFormsLimitFieldName, FormsLayout::kRightX, FormsLayout::kRow2, "Five letters"))
                limited->set_characterLimit(kUIFormsCharacterLimit);
            // Centred at -30 and 80 high, the field reaches from -70 to 10. Its top is level with
            // the password field's in the other column and 15 below the limit field above it.
            if (ScriptUI::InputField* lines = Field(kUIFormsMultiLineFieldName, FormsLayout::kRightX, FormsLayout::kMultiLineY, "A message",
                    FormsLayout::kMultiLineHeight))
                lines->set_lineType(ScriptUI::LineMode::MultiLineSubmit);
        }
    };
}

bool MakeUIFormsScene(UIFormsSceneObjects& scene)
{
    FormsBuilder builder{ scene };
    // Stored in the scene at once, so that a font whose data cannot be loaded is still destroyed
    // with it.
    scene.font = static_cast<TextRenderingPrivate::Font*>(Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateNormal));
    std::string error;
    // The null test comes first, as the font is dereferenced for the call. On failure the function
    // returns here, with no other part of the scene made yet.
    if (scene.font == nullptr || !MakeDynamicFontFromFile(*scene.font, kBuiltinFontFile, GetBuiltinFontNames(), kBuiltinFontSize, error))
    {
        ErrorString("The UI forms scene's font cannot be made: " + error);
        return false;
    }
    builder.font = FormsScriptOf<OrvixEngine::Font>(scene.font);
    builder.MakeSprites();
    // Skipped when a sprite failed. The assignment to ok below then sees a null overlay, so the
    // earlier failure is kept.
    scene.overlay = builder.ok ? MakeUICanvas("overlay", UICanvasSettings()) : nullptr;
    builder.ok = scene.overlay != nullptr && AddUIGraphicRaycaster(*scene.overlay, scene.scripts) != nullptr;
    // Null when the canvas could not be made; ok is false then, and MakeControls is not reached.
    builder.overlay = FormsScriptOf<ScriptObject>(scene.overlay);
    scene.events = builder.ok ? MakeUIRect("event system", UIRectSettings()) : nullptr;
    builder.ok = scene.events != nullptr && AddUIEventSystem(*scene.events, scene.scripts) != nullptr && AddUIInputModules(*scene.events, scene.scripts);
    // The factory's components take the script the manager knows for their class: listed first,
    // the level's own script assets are the ones its behaviours refer to.
    TarmicManager* manager = GetScriptingManagerPtr();
    // Has to finish before any factory call. After one class fails, script is null for all the
    // rest, so ok stays false to the end of the loop.
    for (const TarmicClass* klass : kFormsFactoryClasses)
    {
        TarmicScript* script = builder.ok && manager != nullptr ? scene.scripts.ScriptFor(klass) : nullptr;
        builder.ok = script != nullptr;
        // A script is only found when the manager exists, so this one test covers both pointers.
        if (script != nullptr)
            manager->RegisterScript(*script);
    }
    if (builder.ok)
    {
        // The controls fade their tints when set up, on a clock the builder has none of: a still
        // one stands in while they are made.
        TimeManager stillClock(kMemBaseObject);
        // A clock that is already there is left in use and untouched; the slot is filled only when
        // it is empty.
        Object* savedClock = GetManagerFromContext(kTimeManagerSlot);
        if (savedClock == nullptr)
            SetManagerInContext(kTimeManagerSlot, &stillClock);
        builder.MakeControls();
        // Emptied before the block ends, because stillClock is destroyed there and the slot would
        // otherwise keep a pointer to it.
        if (savedClock == nullptr)
            SetManagerInContext(kTimeManagerSlot, nullptr);
    }
    // Checked once the controls exist, and only below the overlay: the event system's behaviours
    // were added with scene.scripts directly, not by the factory.
    builder.ok = builder.ok && FormsScriptsListed(scene.overlay, scene.scripts);
    if (!builder.ok)
        ErrorString("The UI forms scene cannot be made");
    return builder.ok;
}

bool AddUIFormsScene(SerializedFileWriter& writer, const UIFormsSceneObjects& scene)
{
    // The font is not among the assets, so this mapping is its only entry. It is made before the
    // hierarchies are added, whose texts refer to the font.
    if (!MapToBuiltinFont(writer, scene.font) || !scene.scripts.Add(writer))
        return false;
    // Each sprite follows the texture it was made from, the order in which MakeSprite listed them.
    for (Object* asset : scene.assets)
        if (!writer.AddObject(asset))
            return false;
    return AddUIHierarchy(writer, scene.overlay) && AddUIHierarchy(writer, scene.events);
}

void DestroyUIFormsScene(UIFormsSceneObjects& scene)
{
    // The objects go before the font, as their texts use it.
    DestroyUISceneObjects(scene.overlay, scene.events, scene.assets);
    if (scene.font != nullptr)
        DestroySingleObject(scene.font);
    // Cleared so that a second call does not destroy the font again.
    scene.font = nullptr;
}

bool WriteUIFormsDataFolder(const std::string& dataFolder)
{
    if (!StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", "OrvixEngine.UI.dll" }))
        return false;
    UIFormsSceneObjects scene;
    GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Without a camera the scene is not made at all, and the clean-up below then runs on an empty
    // one.
    bool ok = camera != nullptr && MakeUIFormsScene(scene);
    // The scene is captured by reference, so the level is written from the same objects that are
    // destroyed afterwards. A false from any step makes the whole folder count as failed.
    ok = ok && WriteSceneDataFolder(dataFolder, [&scene, camera](SerializedFileWriter& writer) {
        return AddWithComponents(writer, camera) && AddUIFormsScene(writer, scene);
    });
    // Everything is destroyed before CleanupScriptRuntime, while the script objects behind the
    // font, sprites and controls still have their runtime. Failures get here too, as nothing
    // returns early once the runtime has started.
    DestroyUIFormsScene(scene);
    if (camera != nullptr)
        DestroyObjectImmediately(camera);
    CleanupScriptRuntime();
    return ok;
}
