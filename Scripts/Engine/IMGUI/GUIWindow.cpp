// Windows from scripts: the entries that register a window with the engine for this pass, the call
// the engine makes to run a window's function in the window's layout state and skin, the adapter of
// laid-out windows, and the laid-out text field.
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUIInternalCallTables.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // Takes a window from registration to the run of its function. GUI::Window and
        // GUI::ModalWindow check for a GUI pass and hand the function to the engine, which later
        // comes back through CallWindowDelegate. That method selects the window's layout state,
        // applies its skin, invokes the function and restores the skin. GUILayout::Window
        // registers a GUILayoutWindowLayoutAdapter method in place of the script's function, so
        // the adapter can prepare the window's top-level layout group before it invokes that
        // function.
        GUISkin* WindowSkinOrRaise()
        {
            GUISkin* skin = GUI::CurrentSkin();
            if (skin == nullptr)
                Tarmic::RaiseNullReference("The GUI has no skin to take a window's style from");
            return skin;
        }
    }

    Rect GUI::Window(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* title, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        // Passes true for forceRectOnLayout, along with the skin current at registration; the
        // engine gets both with the function.
        return DoWindow(id, clientRect, function, title, style, get_skin(), true);
    }

    Rect GUI::ModalWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, TarmicString* title, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        return DoModalWindow(id, clientRect, function, GUIContent::TempText(title), style, get_skin());
    }

    Rect GUI::DoWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* title, GUIStyle* style, GUISkin* skin,
        bool forceRectOnLayout)
    {
        return CallInternal<InternalCalls::GUI_INTERNAL_CALL_DoWindow>(id, clientRect, function, title, style, skin, forceRectOnLayout);
    }

    Rect GUI::DoModalWindow(int32_t id, Rect clientRect, GUIWindowFunction* function, GUIContent* content, GUIStyle* style, GUISkin* skin)
    {
        return CallInternal<InternalCalls::GUI_INTERNAL_CALL_DoModalWindow>(id, clientRect, function, content, style, skin);
    }

    void GUI::CallWindowDelegate(GUIWindowFunction* function, int32_t id, GUISkin* skin, int32_t forceRect, float width, float height,
        GUIStyle* style)
    {
        // Must precede the layout calls below and the function itself, since the adapter reads
        // GUILayoutUtility::current to find this window's group.
        GUILayoutUtility::SelectState(id, true);
        // Runs before s_Skin is read directly, as that read bypasses the accessors.
        StaticConstruct();
        GUISkin* surrounding = s_Skin;
        // Read once and kept, so beginning the window's pass and running its layout stay paired
        // even if the function changes the current event.
        const bool layout = Event::get_current()->get_type() == EventType::Layout;
        if (layout)
        {
            // Stays null unless the engine forces the rect; then the window gets exactly two
            // constraints, its fixed width and its fixed height.
            GUILayoutConstraints* constraints = nullptr;
            if (forceRect != 0)
            {
                constraints = Tarmic::Array<GUILayoutConstraint*>::New(2);
                constraints->Data()[0] = GUILayout::FixedWidthOption(width);
                constraints->Data()[1] = GUILayout::FixedHeightOption(height);
            }
            GUILayoutUtility::BeginWindowPass(id, style, constraints);
        }
        ApplySkin(skin);
        // The engine passes a window registered without a function on unchanged: it draws nothing.
        if (function != nullptr)
            function->Invoke(id);
        // The layout can run only after the function, whose controls add their entries while it is
        // invoked.
        if (layout)
            GUILayoutUtility::RunScreenLayout();
        // Puts back the skin saved before ApplySkin, so the window's skin doesn't carry over to
        // what is drawn next.
        ApplySkin(surrounding);
    }

    GUILayoutWindowLayoutAdapter* GUILayoutWindowLayoutAdapter::New(GUIWindowFunction* function, Rect screenRect,
        GUILayoutConstraints* constraints, GUIStyle* style)
    {
        auto* adapter = static_cast<GUILayoutWindowLayoutAdapter*>(Tarmic::ObjectNew(Class()));
        adapter->Construct(function, screenRect, constraints, style);
        return adapter;
    }

    void GUILayoutWindowLayoutAdapter::Construct(GUIWindowFunction* function, Rect inScreenRect, GUILayoutConstraints* inConstraints,
        GUIStyle* inStyle)
    {
        func = function;
        screenRect = inScreenRect;
        constraints = inConstraints;
        style = inStyle;
    }

    // Runs as the window's function. On Layout events it sets up the window's top-level group; on
    // other events it rewinds the group, so that the controls read the entries from the start
    // again. In both cases the script's function runs last, with the group ready.
    void GUILayoutWindowLayoutAdapter::DoWindow(int32_t windowID)
    {
        GUILayoutUtility::StaticConstruct();
        GUILayoutState* current = GUILayoutUtility::current;
        // Both are needed below: the adapter works on the group that CallWindowDelegate's state
        // selection made current.
        if (current == nullptr || current->topLevel == nullptr)
            Tarmic::RaiseNullReference("A laid-out window ran outside its window's layout");
        GUILayoutStack* stack = current->topLevel;
        if (Event::get_current()->get_type() == EventType::Layout)
        {
            stack->resetOrigin = true;
            stack->rect = screenRect;
            // Null means the caller gave no constraints, and the group keeps what it has.
            if (constraints != nullptr)
                stack->ApplyConstraintsVirtual(constraints);
            stack->isWindow = true;
            stack->windowID = windowID;
            stack->set_style(style);
        }
        else
        {
            stack->Rewind();
        }
        if (func != nullptr)
            func->Invoke(windowID);
    }

    Rect GUILayout::Window(int32_t id, Rect screenRect, GUIWindowFunction* function, TarmicString* text, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        GUIContent* content = GUIContent::TempText(text);
        // Raises when there is no skin, before an adapter is made or a window registered.
        GUIStyle* style = WindowSkinOrRaise()->get_window();
        GUILayoutWindowLayoutAdapter* adapter = GUILayoutWindowLayoutAdapter::New(function, screenRect, constraints, style);
        // Binds by name and parameter count, so renaming the adapter's DoWindow or changing its
        // single parameter breaks this lookup at run time, not at compile time.
        GUIWindowFunction* bound =
            GUIWindowFunction::FromMethod(adapter, Tarmic::ClassGetMethodFromName(GUILayoutWindowLayoutAdapter::Class(), "DoWindow", 1));
        return GUI::Window(id, screenRect, bound, content, style);
    }

    TarmicString* GUILayout::TextField(TarmicString* text, int32_t maxLength, GUILayoutConstraints* constraints)
    {
        return TextField(text, maxLength, WindowSkinOrRaise()->get_textField(), constraints);
    }

    TarmicString* GUILayout::TextField(TarmicString* text, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        return TextField(text, -1, style, constraints);
    }

    // Reserves a rect for the text and runs the field in it. The result is read from the content
    // after DoTextField, so an edit made there reaches the caller.
    TarmicString* GUILayout::TextField(TarmicString* text, int32_t maxLength, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        const int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard);
        const bool focused = GUIUtility::get_keyboardControl() == id;
        GUIContent* content = GUIContent::TempText(text);
        if (focused)
        {
            TarmicString* composition = Input::get_compositionString();
            // With "ab" typed and "c" being composed, the rect is sized for "abc". A null text
            // counts as empty here.
            if (composition != nullptr && composition->Length() > 0)
                content = GUIContent::TempText(Tarmic::StringConcat(text != nullptr ? text : Tarmic::StringEmpty(), composition));
        }
        const Rect rect = GUILayoutUtility::ReserveRect(content, style, constraints);
        // Returns to the text without the composition, which served only for sizing; otherwise the
        // unfinished input would go to the field as if it were part of the text.
        if (focused)
            content = GUIContent::TempText(text);
        GUI::DoTextField(rect, id, content, false, maxLength, style);
        return content->get_text();
    }
}
