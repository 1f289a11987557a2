// The immediate-mode controls scripts call from OnGUI: each call draws one control for the current
// event and answers what the user did to it. Labels and buttons are drawn and hit natively; boxes,
// repeat buttons and groups are built here over style drawing and the control IDs.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct GUI : TarmicObject
    {
        TARMIC_CLASS(GUI, TarmicObject, "OrvixEngine", "GUI")
        TARMIC_STATIC_FIELD(float, scrollStepSize, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, repeatScrollerId, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, touchTextFieldId, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, boxHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, repeatButtonHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, sliderHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, beginGroupHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, scrollviewHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUISkin*, s_Skin, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(bool, s_Initialised, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(get_skin)
        TARMIC_METHOD(set_skin)
        TARMIC_METHOD(set_color)
        TARMIC_METHOD(set_contentColor)
        TARMIC_METHOD(set_enabled)
        TARMIC_METHOD(set_changed)
        TARMIC_METHOD(get_usePageScrollbars)
        TARMIC_METHOD_OVERLOAD(Label, Tarmic::kMethodPublic, void (*)(Rect, TarmicString*))
        TARMIC_METHOD_OVERLOAD(Label, Tarmic::kMethodPublic, void (*)(Rect, GUIContent*, GUIStyle*))
        TARMIC_METHOD(Box)
        TARMIC_METHOD_OVERLOAD(Button, Tarmic::kMethodPublic, bool (*)(Rect, TarmicString*))
        TARMIC_METHOD_OVERLOAD(Button, Tarmic::kMethodPublic, bool (*)(Rect, GUIContent*))
        TARMIC_METHOD_OVERLOAD(Button, Tarmic::kMethodPublic, bool (*)(Rect, GUIContent*, GUIStyle*))
        TARMIC_METHOD(RepeatButton)
        TARMIC_METHOD(BeginGroup)
        TARMIC_METHOD(EndClip)

        // The statics in their order, the control hints hashed once; a second run keeps them.
        static void StaticConstruct();

        static GUISkin* get_skin();
        static void set_skin(GUISkin* skin);
        // A null or destroyed skin selects the default skin of the current skin mode.
        static void ApplySkin(GUISkin* skin);
        static void set_color(Color color);
        static void set_contentColor(Color color);
        static void set_enabled(bool enabled);
        static void set_changed(bool changed);
        static bool get_usePageScrollbars();

        static void Label(Rect position, TarmicString* text);
        static void Label(Rect position, GUIContent* content, GUIStyle* style);
        // Takes a control ID on every event and draws on repaint only.
        static void Box(Rect position, GUIContent* content, GUIStyle* style);
        static bool Button(Rect position, TarmicString* text);
        static bool Button(Rect position, GUIContent* content);
        static bool Button(Rect position, GUIContent* content, GUIStyle* style);
        // True while held with the pointer inside, and on a release inside.
        static bool RepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus);
        // Everything until the matching EndClip is drawn in the group's coordinates, clipped to it.
        static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
        static void EndClip();

        // The current skin, the default one when none was applied in this pass.
        static GUISkin* CurrentSkin();
    };
}
