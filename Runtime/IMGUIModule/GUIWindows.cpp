// Window declaration, event routing, drawing order and the per-window OnGUI.
#include "Runtime/IMGUIModule/GUIWindows.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIScriptMethods.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    const Rectf kNoRect(0.0f, 0.0f, 0.0f, 0.0f);

    // The native style a script style points at through its "m_Ptr" field; null for a null style or
    // one whose record is gone.
    const GUIStyle* NativeStyleOf(ScriptingObjectPtr style)
    {
        if (style == nullptr)
            return nullptr;
        // Remembers the last class seen and its field offset, so the lookup by name runs only when
        // the class changes. A class without the field is remembered too, as -1, and answers null
        // from then on.
        static ScriptingClassPtr s_Class = nullptr;
        static int32_t s_Offset = -1;
        ScriptingClassPtr klass = ScriptingObjectGetClass(style);
        if (klass != s_Class)
        {
            s_Class = klass;
            ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, "m_Ptr");
            s_Offset = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
        }
        if (s_Offset < 0)
            return nullptr;
        return *reinterpret_cast<const GUIStyle* const*>(reinterpret_cast<const char*>(style) + s_Offset);
    }

    // Zero means no handle. Resetting to it lets the release methods run several times in a pass
    // without freeing a handle twice.
    void FreeHandle(ScriptingGCHandle& handle)
    {
        if (handle != 0)
            ScriptingGCHandleFree(handle);
        handle = 0;
    }

    // A null object takes no handle at all; Target turns the 0 back into null.
    ScriptingGCHandle NewHandle(ScriptingObjectPtr object)
    {
        return object != nullptr ? ScriptingGCHandleNew(object) : 0;
    }

    ScriptingObjectPtr Target(ScriptingGCHandle handle)
    {
        return handle != 0 ? ScriptingGCHandleGetTarget(handle) : nullptr;
    }

    // The GUI state a window pass changes and puts back.
    struct SavedGUIState
    {
        // Captures the values OnGUI overwrites from the window's declaration. The current owner
        // and the keyboard focus flag are missing because OnGUI puts those back itself.
        explicit SavedGUIState(IMGUIState& state)
            : matrix(state.m_ClipStack.GetMatrix())
            , color(state.m_Color)
            , backgroundColor(state.m_BackgroundColor)
            , contentColor(state.m_ContentColor)
            , enabled(state.m_Enabled)
        {
        }

        void Restore(IMGUIState& state) const
        {
            state.m_ClipStack.SetMatrix(state.GetCurrentEvent(), matrix);
            state.m_Color = color;
            state.m_BackgroundColor = backgroundColor;
            state.m_ContentColor = contentColor;
            state.m_Enabled = enabled;
        }

        Matrix4x4f matrix;
        ColorRGBAf color;
        ColorRGBAf backgroundColor;
        ColorRGBAf contentColor;
        int32_t enabled;
    };

    // Looks at the pointer instead of calling Get, so asking the question doesn't create a list
    // for a GUI without windows.
    bool HasModal(IMGUIState& state)
    {
        return state.m_Windows != nullptr && state.m_Windows->GetModalWindow() != nullptr;
    }

    // Null, when no window has focus, makes the manager cycle Tab through the behaviours' controls
    // instead.
    OwnerGUIState* FocusedWindowOwner(IMGUIState& state)
    {
        IMGUIWindow* window = IMGUIWindowList::GetFocusedWindow(state);
        return window != nullptr ? &window->m_OwnerState : nullptr;
    }

    // The dispatcher's layout and repaint window steps run between its own clip begin and end.
    void HandleClipped(IMGUIState& state) { IMGUIWindowList::HandleEvent(state, false); }
    void HandleUnclipped(IMGUIState& state) { IMGUIWindowList::HandleEvent(state, true); }

    // Filled by position, so the entries must follow the field order of IMGUIWindowCalls.
    // FinishEvent appears three times because it serves layout, input and repaint alike and tells
    // them apart by the event type.
    const IMGUIWindowCalls kWindowCalls = {
        &HasModal,
        &FocusedWindowOwner,
        &HandleClipped,
        &IMGUIWindowList::FinishEvent,
        &HandleUnclipped,
        &IMGUIWindowList::FinishEvent,
        &HandleUnclipped,
        &IMGUIWindowList::FinishEvent,
        &IMGUIWindowList::DrawModal,
        &IMGUIWindowList::ReleaseScriptReferences,
    };
}

const IMGUIWindowCalls& GetGUIWindowCalls()
{
    return kWindowCalls;
}

IMGUIWindow::IMGUIWindow()
    : m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_BackgroundColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_ContentColor(1.0f, 1.0f, 1.0f, 1.0f)
{
    m_Matrix.SetIdentity();
}

IMGUIWindow::~IMGUIWindow()
{
    ReleaseScriptReferences();
}

void IMGUIWindow::ReleaseScriptReferences()
{
    FreeHandle(m_Delegate);
    FreeHandle(m_Skin);
    FreeHandle(m_Style);
}

// The old handles are freed first, since a window is declared again on each pass and overwriting
// them would leak.
void IMGUIWindow::HoldScriptReferences(ScriptingObjectPtr function, ScriptingObjectPtr skin, ScriptingObjectPtr style)
{
    ReleaseScriptReferences();
    m_Delegate = NewHandle(function);
    m_Skin = NewHandle(skin);
    m_Style = NewHandle(style);
}

// Null once the references have been released and until the next declaration; HandleEvent uses
// this to skip a window that has no function to run.
ScriptingObjectPtr IMGUIWindow::GetDelegate() const
{
    return Target(m_Delegate);
}

// Runs the window with the colours, enabled flag and matrix recorded by DoWindow, because the
// state has moved on since the declaration. HandleEvent and FinishEvent wrap their calls in a
// SavedGUIState, so these values don't leak into what follows.
void IMGUIWindow::OnGUI(IMGUIState& state)
{
    IMGUIWindowList& list = IMGUIWindowList::Get(state);
    InputEvent& event = state.GetCurrentEvent();
    state.m_Color = m_Color;
    state.m_BackgroundColor = m_BackgroundColor;
    state.m_ContentColor = m_ContentColor;
    state.m_Enabled = m_Enabled;
    state.m_ClipStack.SetMatrix(event, m_Matrix);
    // Marks that a window function may be running. DoWindow refuses declarations while this is
    // set, which keeps the window array unchanged during the loops that call OnGUI.
    list.m_CurrentWindow = this;

    const bool repaint = event.type == kGUIEventRepaint;
    // Read after SetMatrix, so the pointer is tested with the window's own matrix in place.
    const bool mouseInside = m_Rect.Contains(event.mousePosition.x, event.mousePosition.y);
    if (repaint && mouseInside)
        state.m_MouseUsed = 1;
    const bool focused = list.m_FocusedWindowID == m_ID;
    const int32_t previousShowFocus = state.m_ShowKeyboardFocus;
    // The frame shows focus only if focus was already being shown and this window has it. The
    // contents, further down, follow the window's focus alone.
    state.m_ShowKeyboardFocus = previousShowFocus != 0 && focused ? 1 : 0;

    ScriptingObjectPtr style = Target(m_Style);
    if (repaint)
        if (const GUIStyle* native = NativeStyleOf(style))
            native->Draw(state, m_Rect, m_Title, mouseInside, false, focused, false);

    // Pushed after the frame is drawn, so the clip applies to the contents and not to the frame
    // and title. It needs the matching Pop below.
    state.m_ClipStack.Push(event, m_Rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    OwnerGUIState* previousOwner = state.m_CurrentOwner;
    // Controls drawn from here on take their IDs from the window's own state, so they don't
    // disturb the numbering of the behaviour that declared it.
    state.m_CurrentOwner = &m_OwnerState;
    m_OwnerState.BeginPass();

    if (ScriptingObjectPtr function = GetDelegate())
    {
        state.m_ShowKeyboardFocus = focused ? 1 : 0;
        // The window's function is a GUI function like OnGUI: its controls check for a GUI pass.
        ++state.m_GUIDepth;
        // A script exception comes back as a value, so the depth count and all the restoring below
        // still happen. CallEndGUIFromException gets the first look, and only an exception it
        // doesn't accept is logged.
        ScriptingObjectPtr exception = CallWindowDelegate(function, m_ID, Target(m_Skin), m_ForceRect, m_Rect.width, m_Rect.height, style);
        --state.m_GUIDepth;
        if (exception != nullptr && !CallEndGUIFromException(exception))
            LogScriptException(exception, 0, nullptr);
    }

    state.m_CurrentOwner = previousOwner;
    state.m_ClipStack.Pop(state.GetCurrentEvent());
    list.m_CurrentWindow = nullptr;
    state.m_ShowKeyboardFocus = previousShowFocus;
}

// A window is either in the array or in the modal slot, never both, so nothing is deleted twice.
IMGUIWindowList::~IMGUIWindowList()
{
    for (IMGUIWindow* window : m_Windows)
        ORVIX_DELETE(window, kMemIMGUI);
    if (m_ModalWindow != nullptr)
        ORVIX_DELETE(m_ModalWindow, kMemIMGUI);
}

IMGUIWindowList& IMGUIWindowList::Get(IMGUIState& state)
{
    if (state.m_Windows == nullptr)
        state.m_Windows = ORVIX_NEW(IMGUIWindowList, kMemIMGUI)();
    return *state.m_Windows;
}

// Searches the array only. Callers that also mean the modal window check that slot themselves.
IMGUIWindow* IMGUIWindowList::FindWindow(int32_t id) const
{
    for (IMGUIWindow* window : m_Windows)
        if (window->m_ID == id)
            return window;
    return nullptr;
}

// Only records the declaration; the function runs later, from HandleEvent or FinishEvent. The
// window is looked up by ID, first in the array and then in the modal slot, created if missing,
// and refreshed with the current GUI state.
Rectf IMGUIWindowList::DoWindow(IMGUIState& state, int32_t id, const Rectf& rect, ScriptingObjectPtr function, const GUIContent& title,
    ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool modal)
{
    IMGUIWindowList& list = Get(state);
    if (list.m_CurrentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return kNoRect;
    }
    IMGUIWindow* window = list.FindWindow(id);
    // Tells an ordinary window from the modal one, since only a window in the array can be
    // promoted below.
    const bool inArray = window != nullptr;
    if (window == nullptr && list.m_ModalWindow != nullptr && list.m_ModalWindow->m_ID == id)
        window = list.m_ModalWindow;

    if (window == nullptr)
    {
        // A second modal window is refused before anything is allocated; the caller gets its own
        // rect back and no window exists for the ID.
        if (modal && list.m_ModalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            return rect;
        }
        window = ORVIX_NEW(IMGUIWindow, kMemIMGUI)();
        window->m_ID = id;
        if (modal)
            list.m_ModalWindow = window;
        else
        {
            list.m_Windows.push_back(window);
            // The new window has depth -1, so the next sort brings it to the front.
            list.m_NeedsSort = 1;
        }
    }
    else if (inArray && modal)
    {
        // An ordinary window becomes modal by moving out of the array into the slot, which keeps
        // its rect, focus and control state. If the slot is taken it stays ordinary, and the rest
        // of the declaration still applies.
        if (list.m_ModalWindow == nullptr)
        {
            list.m_Windows.erase(std::find(list.m_Windows.begin(), list.m_Windows.end(), window));
            list.m_ModalWindow = window;
            list.m_NeedsSort = 1;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    // A rect set by MoveWindow wins over the script's for one declaration. If the window was moved
    // to x 50 and the script still passes 10, the answer is 50; a script that stores the answer
    // passes 50 next time.
    if (window->m_Moved != 0)
        window->m_Moved = 0;
    else
        window->m_Rect = rect;
    window->m_Title = title;
    window->HoldScriptReferences(function, skin, style);
    // Answers the clearing done by HandleEvent at the start of layout. A window still at 0 when
    // layout finishes is deleted.
    window->m_Used = 1;
    window->m_Enabled = state.m_Enabled;
    window->m_Color = state.m_Color;
    window->m_BackgroundColor = state.m_BackgroundColor;
    window->m_ContentColor = state.m_ContentColor;
    window->m_Matrix = state.m_ClipStack.GetMatrix();
    window->m_ForceRect = forceRect || modal ? 1 : 0;
    return window->m_Rect;
}

// Turns depths into plain indices again. With depths 0, 1, 2 and the third window clicked, its
// depth becomes -1, the order becomes third, first, second, and they are renumbered 0, 1, 2.
void IMGUIWindowList::SortWindows()
{
    std::sort(m_Windows.begin(), m_Windows.end(), [](const IMGUIWindow* a, const IMGUIWindow* b) { return a->m_Depth < b->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = int32_t(i);
    m_NeedsSort = 0;
}

// Compacts the array in place: the write position never passes the read position, so no unread
// window is overwritten. With A, B, C and B unused, A and C move to the front and the leftover
// tail is erased.
void IMGUIWindowList::DeleteUnusedWindows()
{
    auto kept = m_Windows.begin();
    for (IMGUIWindow* window : m_Windows)
    {
        if (window->m_Used != 0)
            *kept++ = window;
        else
        {
            ORVIX_DELETE(window, kMemIMGUI);
            // Leaves a gap in the depths, such as 0 and 2, which the next sort closes.
            m_NeedsSort = 1;
        }
    }
    m_Windows.erase(kept, m_Windows.end());
    if (m_ModalWindow != nullptr && m_ModalWindow->m_Used == 0)
    {
        ORVIX_DELETE(m_ModalWindow, kMemIMGUI);
        m_ModalWindow = nullptr;
    }
    // Focus is dropped with its window, so a later window that reuses the ID doesn't inherit it.
    const bool focusKept = FindWindow(m_FocusedWindowID) != nullptr ||
        (m_ModalWindow != nullptr && m_ModalWindow->m_ID == m_FocusedWindowID);
    if (!focusKept)
        m_FocusedWindowID = -1;
}

IMGUIWindow* IMGUIWindowList::FindWindowUnderMouse(IMGUIState& state)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return nullptr;
    // A copy, so trying each window's matrix leaves the real event's pointer position alone.
    InputEvent probe = state.GetCurrentEvent();
    if (IMGUIWindow* modal = list->m_ModalWindow)
        if (modal->m_Rect.Contains(probe.mousePosition.x, probe.mousePosition.y))
            return modal;
    const Matrix4x4f saved = state.m_ClipStack.GetMatrix();
    IMGUIWindow* hit = nullptr;
    // Goes front to back, so the first hit is the topmost window.
    for (IMGUIWindow* window : list->m_Windows)
    {
        state.m_ClipStack.SetMatrix(probe, window->m_Matrix);
        if (window->m_Rect.Contains(probe.mousePosition.x, probe.mousePosition.y))
        {
            hit = window;
            break;
        }
    }
    state.m_ClipStack.SetMatrix(probe, saved);
    return hit;
}

IMGUIWindow* IMGUIWindowList::GetFocusedWindow(IMGUIState& state)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return nullptr;
    if (IMGUIWindow* window = list->FindWindow(list->m_FocusedWindowID))
        return window;
    if (list->m_ModalWindow != nullptr && list->m_ModalWindow->m_ID == list->m_FocusedWindowID)
        return list->m_ModalWindow;
    return nullptr;
}

// Layout and repaint only prepare here, and FinishEvent runs the windows. For other events one
// target is chosen and run, and a modal window takes the place of any other. With beginClip the
// clip stack is begun and ended here; without it the caller must have begun it.
void IMGUIWindowList::HandleEvent(IMGUIState& state, bool beginClip)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    IMGUIWindow* modal = list->m_ModalWindow;
    const SavedGUIState saved(state);
    if (beginClip)
        state.m_ClipStack.Begin(event);
    if (list->m_NeedsSort != 0)
        list->SortWindows();

    const int32_t hot = state.m_Shared->m_HotControl;
    IMGUIWindow* target = nullptr;
    bool runTarget = true;
    switch (event.type)
    {
        case kGUIEventMouseDown:
            // Cleared first, so a press outside every window takes focus away from all of them.
            list->m_FocusedWindowID = -1;
            target = modal != nullptr ? modal : FindWindowUnderMouse(state);
            if (target != nullptr)
            {
                // Puts the pressed window ahead of index 0; the sort that follows brings it to the
                // front at once, so drawing and hit tests agree from this event on.
                target->m_Depth = -1;
                list->m_FocusedWindowID = target->m_ID;
                list->SortWindows();
            }
            break;
        case kGUIEventMouseUp:
        case kGUIEventMouseMove:
        case kGUIEventMouseDrag:
            // While a control is hot, for example during a drag, the events keep going to the
            // focused window even if the pointer has left it. Only with no hot control does the
            // window under the pointer get them.
            if (modal != nullptr)
                target = modal;
            else
                target = hot == 0 ? FindWindowUnderMouse(state) : GetFocusedWindow(state);
            break;
        case kGUIEventScrollWheel:
        case kGUIEventDragUpdated:
        case kGUIEventDragPerform:
        case kGUIEventDragExited:
            target = modal != nullptr ? modal : FindWindowUnderMouse(state);
            break;
        case kGUIEventRepaint:
            // Settles hover for the behaviours drawn before the windows: off when a modal window
            // is up or any window lies under the pointer.
            state.m_Shared->m_HoverAllowed = modal == nullptr && FindWindowUnderMouse(state) == nullptr ? 1 : 0;
            runTarget = false;
            break;
        case kGUIEventLayout:
            // The behaviours run next and declare their windows again, which sets the flag back;
            // FinishEvent deletes the rest.
            for (IMGUIWindow* window : list->m_Windows)
                window->m_Used = 0;
            if (modal != nullptr)
                modal->m_Used = 0;
            runTarget = false;
            break;
        default:
            // Keyboard and other remaining events have no use for the pointer, so they follow
            // focus.
            target = modal != nullptr ? modal : GetFocusedWindow(state);
            break;
    }
    if (runTarget)
    {
        if (target != nullptr && target->GetDelegate() != nullptr)
            target->OnGUI(state);
        // Nothing behind a modal window reacts to the pointer.
        if (modal != nullptr)
        {
            // Read again after the window ran, since its function may have marked the event used.
            // The range test relies on the types from mouse up to mouse drag being consecutive.
            // With a control still hot those types pass through, so a control behind the modal
            // window still gets its drag and its release.
            const int32_t type = event.type;
            const bool pointer = type >= kGUIEventMouseUp && type <= kGUIEventMouseDrag;
            if (type == kGUIEventMouseDown || type == kGUIEventScrollWheel || (pointer && state.m_Shared->m_HotControl == 0))
                event.type = kGUIEventIgnore;
        }
    }
    // Restored before the clip ends, because the matrix is part of the clip stack.
    saved.Restore(state);
    if (beginClip)
        state.m_ClipStack.End(event);
}

// For input events there is nothing left to run, so this only releases references.
void IMGUIWindowList::FinishEvent(IMGUIState& state)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    const SavedGUIState saved(state);
    if (event.type == kGUIEventRepaint)
    {
        IMGUIWindow* modal = list->m_ModalWindow;
        // Found once before the loop, so all windows are judged against the same answer.
        IMGUIWindow* hovered = modal != nullptr ? modal : FindWindowUnderMouse(state);
        // Back to front, so that nearer windows are painted over farther ones.
        for (auto window = list->m_Windows.rbegin(); window != list->m_Windows.rend(); ++window)
        {
            state.m_Shared->m_HoverAllowed = *window == hovered && modal == nullptr ? 1 : 0;
            (*window)->OnGUI(state);
        }
        // Hover becomes available again for the behaviours drawn in front of the windows, except
        // under a modal window.
        state.m_Shared->m_HoverAllowed = modal != nullptr ? 0 : 1;
    }
    else if (event.type == kGUIEventLayout)
    {
        // Has to come before the functions run, so that a window no longer declared isn't laid out
        // once more.
        list->DeleteUnusedWindows();
        if (list->m_NeedsSort != 0)
            list->SortWindows();
        if (list->m_ModalWindow != nullptr)
            list->m_ModalWindow->OnGUI(state);
        // A window function may not declare windows, so the array stays as it is while it runs.
        for (IMGUIWindow* window : list->m_Windows)
            window->OnGUI(state);
    }
    saved.Restore(state);
    // After layout the references must survive, because the same pass still hands the windows its
    // input or repaint. With a modal window they are kept for DrawModal, or for the manager's
    // release at the end of the pass.
    if (event.type != kGUIEventLayout && list->m_ModalWindow == nullptr)
        ReleaseScriptReferences(state);
}

void IMGUIWindowList::DrawModal(IMGUIState& state)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    if (event.type == kGUIEventRepaint && list->m_ModalWindow != nullptr)
    {
        // The prepared repaint turned hover off for everything behind the modal window; it is
        // turned on for the modal window alone.
        state.m_Shared->m_HoverAllowed = 1;
        list->m_ModalWindow->OnGUI(state);
    }
    if (event.type != kGUIEventLayout)
        ReleaseScriptReferences(state);
}

Rectf IMGUIWindowList::GetWindowRect(IMGUIState& state, int32_t id)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return kNoRect;
    if (IMGUIWindow* window = list->FindWindow(id))
        return window->m_Rect;
    if (list->m_ModalWindow != nullptr && list->m_ModalWindow->m_ID == id)
        return list->m_ModalWindow->m_Rect;
    return kNoRect;
}

// Changes the rect at once, so hit tests use it before the script declares the window again. An
// unknown ID is ignored.
void IMGUIWindowList::MoveWindow(IMGUIState& state, int32_t id, const Rectf& rect)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return;
    IMGUIWindow* window = list->FindWindow(id);
    if (window == nullptr && list->m_ModalWindow != nullptr && list->m_ModalWindow->m_ID == id)
        window = list->m_ModalWindow;
    if (window == nullptr)
        return;
    window->m_Rect = rect;
    window->m_Moved = 1;
}

// Frees only the handles. The windows keep their rect, depth and control state, and the next
// declaration fills the handles again.
void IMGUIWindowList::ReleaseScriptReferences(IMGUIState& state)
{
    IMGUIWindowList* list = state.m_Windows;
    if (list == nullptr)
        return;
    for (IMGUIWindow* window : list->m_Windows)
        window->ReleaseScriptReferences();
    if (list->m_ModalWindow != nullptr)
        list->m_ModalWindow->ReleaseScriptReferences();
}
