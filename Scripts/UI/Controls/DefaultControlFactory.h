// Ready-made controls as object trees: each creation operation makes new objects with rect
// transforms, adds and wires the control's components, sets anchors, sizes, colours and sprites,
// and returns the unparented root. Children take their parent's layer.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/Text.h"

namespace OrvixEngine::UI
{
    // The sprites the created controls use; a missing one is assigned as missing.
    struct ControlSprites
    {
        // The struct is passed by value, and the factory only hands its pointers on to images; it
        // neither makes nor destroys a sprite. The text, image and raw image methods take the set
        // to share one signature but do not read it.
        TARMIC_STRUCT(ControlSprites, "OrvixEngine.UI", "ControlSprites")
        TARMIC_FIELD(Sprite*, standardSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, backgroundSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, inputFieldSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, knobSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, checkmarkSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, dropdownArrowSprite, Tarmic::kFieldPublic)
        TARMIC_FIELD(Sprite*, maskSprite, Tarmic::kFieldPublic)
    };

    // Everything here is static and the type is declared abstract, so it is used without an
    // instance. The creation methods are listed in the type's table; the helpers for sizes,
    // colours and trees are not, and serve C++ callers.
    struct DefaultControlFactory : TarmicObject
    {
        // Names several trees share.
        inline static constexpr char kTextName[] = "Text";
        inline static constexpr char kBackgroundName[] = "Background";
        inline static constexpr char kHandleName[] = "Handle";
        inline static constexpr char kLabelName[] = "Label";
        inline static constexpr char kViewportName[] = "Viewport";
        inline static constexpr char kContentName[] = "Content";
        inline static constexpr char kScrollbarName[] = "Scrollbar";
        inline static constexpr char kButtonName[] = "Button";
        // Like the button's name, this is both an object name and the visible label, so a change
        // alters both.
        inline static constexpr char kToggleName[] = "Toggle";
        inline static constexpr char kDefaultText[] = "New Text";
        inline static constexpr char kPlaceholderText[] = "Enter text...";
        // The first entry also fills the caption and the sample item, so the array must not be
        // empty. CreateDropdown loops over the whole array, and an added entry becomes an option
        // without further changes.
        inline static constexpr const char* kDropdownOptions[] = { "Option A", "Option B", "Option C" };

        TARMIC_CLASS(DefaultControlFactory, TarmicObject, "OrvixEngine.UI", "DefaultControlFactory", Tarmic::kTypeAbstract)
        TARMIC_METHOD(CreatePanel)
        TARMIC_METHOD(CreateButton)
        TARMIC_METHOD(CreateText)
        TARMIC_METHOD(CreateImage)
        TARMIC_METHOD(CreateRawImage)
        TARMIC_METHOD(CreateSlider)
        TARMIC_METHOD(CreateScrollbar)
        TARMIC_METHOD(CreateToggle)
        TARMIC_METHOD(CreateInputField)
        TARMIC_METHOD(CreateDropdown)
        TARMIC_METHOD(CreateScrollView)

        static Vector2 ThickSize() { return Vector2::Make(160.0f, 30.0f); }
        // The height of 20 is built into the numbers of the slider, scrollbar and toggle, such as
        // the box of 20 and the scrollbar's inset of 20. Changing it means revisiting those.
        static Vector2 ThinSize() { return Vector2::Make(160.0f, 20.0f); }
        static Vector2 ImageSize() { return Vector2::Make(100.0f, 100.0f); }
        static Color SelectableColor() { return Color::Make(1.0f, 1.0f, 1.0f, 1.0f); }
        // The alpha of 0.392, about 100 / 255, lets what lies behind a panel show through.
        static Color PanelColor() { return Color::Make(1.0f, 1.0f, 1.0f, 0.392f); }
        // An opaque dark grey: 50 / 255 is about 0.196 in each channel.
        static Color TextColor() { return Color::Make(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

        static GameObject* CreatePanel(ControlSprites sprites);
        static GameObject* CreateButton(ControlSprites sprites);
        static GameObject* CreateText(ControlSprites sprites);
        static GameObject* CreateImage(ControlSprites sprites);
        static GameObject* CreateRawImage(ControlSprites sprites);
        static GameObject* CreateSlider(ControlSprites sprites);
        static GameObject* CreateScrollbar(ControlSprites sprites);
        static GameObject* CreateToggle(ControlSprites sprites);
        static GameObject* CreateInputField(ControlSprites sprites);
        static GameObject* CreateDropdown(ControlSprites sprites);
        static GameObject* CreateScrollView(ControlSprites sprites);

        static GameObject* CreateRoot(const char* name, Vector2 size);
        static GameObject* CreateChild(const char* name, GameObject* parent);
        // Gives the child's whole subtree the parent's layer as well, replacing any layers set on
        // it before.
        static void AttachToParent(GameObject* child, GameObject* parent);
        // The object must not be null, since it is used at once.
        static void SetLayerRecursive(GameObject* object, int32_t layer);
        static void ApplyTextColor(Text* text);
        // The created controls keep the default transition colours.
        static void PrepareTransitionColors(Selectable* selectable);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ControlSprites)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DefaultControlFactory)
