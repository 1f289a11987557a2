// The utility's calls over the native GUI state and the clip stack.
#include "Scripts/Engine/IMGUI/GUIUtility.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Serves as the scripts' door to the native GUI state; its own logic is the frame around a GUI
    // pass. BeginGUI stores the skin mode and the owner's ID and selects the owner's layout state.
    // EndGUI runs the layout, selects the owner's state again from the stored ID and makes the
    // native end-of-pass call, so it depends on a BeginGUI before it. EndGUIFromException makes
    // that same native call for a pass left by an exit exception.
    int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
    {
        return CallInternal<InternalCalls::GUIUtility_GetControlID>(hint, focus);
    }

    int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
    {
        return CallInternal<InternalCalls::GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2>(hint, focus, position);
    }

    int32_t GUIUtility::get_hotControl() { return CallInternal<InternalCalls::GUIUtility_Internal_GetHotControl>(); }
    void GUIUtility::set_hotControl(int32_t controlID) { CallInternal<InternalCalls::GUIUtility_Internal_SetHotControl>(controlID); }
    int32_t GUIUtility::get_keyboardControl() { return CallInternal<InternalCalls::GUIUtility_get_keyboardControl>(); }
    void GUIUtility::set_keyboardControl(int32_t controlID) { CallInternal<InternalCalls::GUIUtility_set_keyboardControl>(controlID); }
    TarmicString* GUIUtility::get_systemCopyBuffer() { return CallInternal<InternalCalls::GUIUtility_get_systemCopyBuffer>(); }
    void GUIUtility::set_systemCopyBuffer(TarmicString* text) { CallInternal<InternalCalls::GUIUtility_set_systemCopyBuffer>(text); }
    float GUIUtility::get_pixelsPerPoint() { return CallInternal<InternalCalls::GUIUtility_Internal_GetPixelsPerPoint>(); }
    void GUIUtility::set_mouseUsed(bool used) { CallInternal<InternalCalls::GUIUtility_set_mouseUsed>(used); }
    void GUIUtility::set_textFieldInput(bool focused) { CallInternal<InternalCalls::GUIUtility_set_textFieldInput>(focused); }

    GUISkin* GUIUtility::GetDefaultSkin()
    {
        return static_cast<GUISkin*>(CallInternal<InternalCalls::GUIUtility_Internal_GetDefaultSkin>(skinMode));
    }

    // The native depth must be at least 1: a depth of 0 or less raises, so code after this call
    // runs only inside a pass.
    void GUIUtility::RequireGUIPass()
    {
        if (CallInternal<InternalCalls::GUIUtility_Internal_GetGUIDepth>() <= 0)
            Tarmic::RaiseArgument("GUI functions can only be called from inside OnGUI");
    }

    TarmicObject* GUIUtility::GetStateObject(System::Type* type, int32_t controlID)
    {
        return GUIControlStateCache::GetOrCreateState(type, controlID);
    }

    bool GUIUtility::EndGUIFromException(System::Exception* exception)
    {
        if (exception == nullptr)
            return false;
        // Looks at the exception and one level of inner exception. An exit exception wrapped twice
        // gives false, and then the native end-of-pass call isn't made here.
        const auto isExit = [](System::Exception* candidate) { return candidate != nullptr && candidate->GetClass() == ExitGUIException::Class(); };
        if (!isExit(exception) && !isExit(exception->get_InnerException()))
            return false;
        CallInternal<InternalCalls::GUIUtility_Internal_ExitGUI>();
        return true;
    }

    void GUIUtility::BeginGUI(int32_t mode, int32_t instanceID, int32_t useLayout)
    {
        skinMode = mode;
        // Kept because EndGUI is given no instance ID and selects the owner's layout state from
        // this field.
        ownerInstanceId = instanceID;
        GUI::ForgetOpenScrollViews();
        GUI::set_skin(nullptr);
        // With useLayout at 0 neither a layout state is selected nor a layout pass begun here.
        if (useLayout != 0)
        {
            GUILayoutUtility::SelectState(instanceID, false);
            GUILayoutUtility::BeginPass(instanceID);
        }
        GUI::set_changed(false);
    }

    void GUIUtility::EndGUI(int32_t layoutKind)
    {
        // An exception from the layout steps is held in raised instead of leaving at once, so the
        // native call below still runs.
        TarmicObject* raised = Tarmic::CatchAtBoundary([layoutKind] {
            // A pass whose event could not be made current has nothing to lay out.
            Event* current = Event::get_current();
            if (current != nullptr && current->get_type() == EventType::Layout)
            {
                // Other kinds, such as 0, run no layout; the state selection and the emptying of
                // the scratch contents still follow.
                if (layoutKind == 1)
                    GUILayoutUtility::RunScreenLayout();
                else if (layoutKind == 2)
                    GUILayoutUtility::RunFullScreenLayout();
            }
            GUILayoutUtility::SelectState(ownerInstanceId, false);
            GUIContent::ClearTempContents();
        });
        // Comes before the raise: raising first would leave the method without ending the native
        // pass.
        CallInternal<InternalCalls::GUIUtility_Internal_ExitGUI>();
        if (raised != nullptr)
            Tarmic::Raise(raised);
    }

    void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
    {
        CallInternal<InternalCalls::GUIClip_INTERNAL_CALL_Push>(screenRect, scrollOffset, renderOffset, resetOffset);
    }

    void GUIClip::Pop()
    {
        CallInternal<InternalCalls::GUIClip_Pop>();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUIUtility)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIClip)
