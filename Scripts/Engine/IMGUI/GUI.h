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
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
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
        // Text fields and windows.
        TARMIC_METHOD_OVERLOAD(DoTextField, Tarmic::kMethodPublic, void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*))
        TARMIC_METHOD_OVERLOAD(DoTextField, Tarmic::kMethodPublic,
            void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*, TarmicString*))
        TARMIC_METHOD_OVERLOAD(DoTextField, Tarmic::kMethodPublic,
            void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*, TarmicString*, char16_t))
        TARMIC_METHOD(MaskedTextToShow)
        TARMIC_METHOD(HandleTouchTextField)
        TARMIC_METHOD(HandleKeyboardTextField)
        TARMIC_METHOD(Window)
        TARMIC_METHOD(ModalWindow)
        TARMIC_METHOD(DoWindow)
        TARMIC_METHOD(DoModalWindow)
        TARMIC_METHOD(CallWindowDelegate)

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
        // Label and Button for a caller that has just checked that it runs in a GUI pass.
        static void LabelInPass(Rect position, GUIContent* content, GUIStyle* style);
        static bool ButtonInPass(Rect position, GUIContent* content, GUIStyle* style);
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
        // Drops the states of scroll views still open: at the start of an owner's pass none can be,
        // unless an exception left its view without its end.
        static void ForgetOpenScrollViews();
        static void InternalRepaintEditorWindow();
        // The clock of the repeats: the class library's local time, which tests replace.
        static System::DateTime RepeatClockNow();

        // Text fields. The content's text is cut to the maximum length (below 0: none) on entry and
        // after each edit. A secure text marks a password field: the keyboard shows it, the field
        // draws the mask character instead of the text.
        static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style)
        {
            DoTextField(position, id, content, multiline, maxLength, style, nullptr, 0);
        }
        static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style,
            TarmicString* secureText)
        {
            DoTextField(position, id, content, multiline, maxLength, style, secureText, 0);
        }
        static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style,
            TarmicString* secureText, char16_t maskChar);
        // The mask repeated once per character while drawing or hit-testing, else the text itself.
        static TarmicString* MaskedTextToShow(TarmicString* text, char16_t maskChar);
        // On mobile platforms: the on-screen keyboard opened by a tap, its text copied back at repaint.
        static void HandleTouchTextField(TextFieldEditor* editor, Rect position, int32_t id, GUIContent* content, bool multiline,
            int32_t maxLength, GUIStyle* style, TarmicString* secureText, char16_t maskChar);
        // Elsewhere: pointer selection, key bindings and typed characters.
        static void HandleKeyboardTextField(TextFieldEditor* editor, Rect position, int32_t id, GUIContent* content, bool multiline,
            int32_t maxLength, GUIStyle* style, TarmicString* secureText, char16_t maskChar);

        // Windows: registered with the engine for this pass, which answers their current rect and
        // later runs their functions through CallWindowDelegate.
        static Rect Window(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* title, GUIStyle* style);
        static Rect ModalWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, TarmicString* title, GUIStyle* style);
        static Rect DoWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* title, GUIStyle* style, GUISkin* skin,
            bool forceRectOnLayout);
        static Rect DoModalWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* content, GUIStyle* style,
            GUISkin* skin);
        // Called by the engine by name: the window's function inside the window's own layout state
        // and skin; the surrounding skin comes back afterwards unless the function raised.
        static void CallWindowDelegate(GUIWindowFunction* function, int32_t id, GUISkin* skin, int32_t forceRect, float width,
            float height, GUIStyle* style);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUI)
