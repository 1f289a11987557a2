// The immediate-mode controls scripts call from OnGUI: each call draws one control for the current
// event and answers what the user did to it. Labels and buttons are drawn and hit natively; boxes,
// repeat buttons and groups are built here over style drawing and the control IDs.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/ScrollViewState.h"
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

        // Sliders, scrollbars and scroll views (GUISliders.cpp, GUIScrollView.cpp).
        using ScrollViewStack = System::Collections::Generic::Stack<ScrollViewState*>;
        TARMIC_STATIC_FIELD(ScrollViewStack*, scrollViewStates, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(System::DateTime, nextRepeatTime, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, trackClickSide, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Slider)
        TARMIC_METHOD(HorizontalScrollbar)
        TARMIC_METHOD(VerticalScrollbar)
        TARMIC_METHOD(DoScrollbar)
        TARMIC_METHOD(ScrollerStepButton)
        TARMIC_METHOD(BeginScrollView)
        TARMIC_METHOD(EndScrollView)
        TARMIC_METHOD(InternalRepaintEditorWindow)

        static constexpr int32_t kFirstRepeatMilliseconds = 250;
        static constexpr int32_t kNextRepeatMilliseconds = 30;
        // Scroll position per unit of a wheel event's delta.
        static constexpr float kScrollWheelFactor = 20.0f;

        // The statics above in their order, from the class's initialisation.
        static void StaticConstructScrolling();
        static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horiz,
            int32_t id);
        // The thumb and step-button styles are the current skin's styles named after the bar style.
        static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* style);
        static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style);
        // A slider between two step buttons, the value kept within the range less the thumb size.
        static float DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
            GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz);
        // True at the press of a step button, then 250 ms later and every 30 ms while it is held.
        static bool ScrollerStepButton(int32_t scrollerID, Rect rect, GUIStyle* style);
        // Clips to the view and offsets its content by the scroll position; the bars appear where
        // the content does not fit. Six IDs on Layout and three per bar on the other events.
        static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
            bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background);
        // A wheel event over the view scrolls it at its next begin.
        static void EndScrollView(bool handleScrollWheel);
        static void InternalRepaintEditorWindow();
        // The clock of the repeats: the class library's local time, which tests replace.
        static System::DateTime RepeatClockNow();
    };
}
