// GUI windows: panels a script declares in OnGUI and whose contents a script function draws. The
// list remembers them between events, orders them front to back, routes each event to the window
// under the pointer or to the focused one and draws them among the GUI behaviours. At most one window
// is modal; while it is shown it takes the events.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

struct IMGUIWindowCalls;

struct IMGUIWindow
{
    IMGUIWindow();
    ~IMGUIWindow();
    IMGUIWindow(const IMGUIWindow&) = delete;
    IMGUIWindow& operator=(const IMGUIWindow&) = delete;

    // Runs the window's function for the current event: its title drawn on repaint, its contents
    // clipped to its rect with the window's own control IDs.
    void OnGUI(IMGUIState& state);
    void ReleaseScriptReferences();
    // Replaces the three references with strong handles of the given objects.
    void HoldScriptReferences(ScriptingObjectPtr function, ScriptingObjectPtr skin, ScriptingObjectPtr style);
    ScriptingObjectPtr GetDelegate() const;

    int32_t m_ID = 0;
    OwnerGUIState m_OwnerState;
    Rectf m_Rect;
    // -1 for a new or just clicked window, else its index after the last sort.
    int32_t m_Depth = -1;
    GUIContent m_Title;
    uint8_t m_Used = 0;
    uint8_t m_Moved = 0;
    uint8_t m_ForceRect = 0;
    ScriptingGCHandle m_Delegate = 0;
    ScriptingGCHandle m_Skin = 0;
    ScriptingGCHandle m_Style = 0;
    ColorRGBAf m_Color;
    ColorRGBAf m_BackgroundColor;
    ColorRGBAf m_ContentColor;
    Matrix4x4f m_Matrix;
    int32_t m_Enabled = 1;
};

class IMGUIWindowList
{
public:
    IMGUIWindowList() = default;
    ~IMGUIWindowList();
    IMGUIWindowList(const IMGUIWindowList&) = delete;
    IMGUIWindowList& operator=(const IMGUIWindowList&) = delete;

    // The list of the state, made on the first call.
    static IMGUIWindowList& Get(IMGUIState& state);

    // Declares the window for this event and answers its rect; (0, 0, 0, 0) inside another window's
    // function. A modal declaration always forces its rect.
    static Rectf DoWindow(IMGUIState& state, int32_t id, const Rectf& rect, ScriptingObjectPtr function, const GUIContent& title,
        ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool modal);
    // Gives the current event to the windows, or prepares a repaint. The modal window, when there is
    // one, takes precedence over the others.
    static void HandleEvent(IMGUIState& state, bool beginClip);
    // Completes the layout (windows not declared go) or draws every window back to front.
    static void FinishEvent(IMGUIState& state);
    static void DrawModal(IMGUIState& state);
    static IMGUIWindow* FindWindowUnderMouse(IMGUIState& state);
    static IMGUIWindow* GetFocusedWindow(IMGUIState& state);
    // (0, 0, 0, 0) when no window has the ID.
    static Rectf GetWindowRect(IMGUIState& state, int32_t id);
    // The next declaration keeps this rect whatever it passes.
    static void MoveWindow(IMGUIState& state, int32_t id, const Rectf& rect);
    static void ReleaseScriptReferences(IMGUIState& state);

    // Front (index 0) to back.
    const std::vector<IMGUIWindow*, LabelAllocator<IMGUIWindow*, kMemIMGUI>>& GetWindows() const { return m_Windows; }
    IMGUIWindow* GetModalWindow() const { return m_ModalWindow; }
    IMGUIWindow* GetCurrentWindow() const { return m_CurrentWindow; }
    int32_t GetFocusedWindowID() const { return m_FocusedWindowID; }

private:
    friend struct IMGUIWindow;

    IMGUIWindow* FindWindow(int32_t id) const;
    void SortWindows();
    void DeleteUnusedWindows();

    std::vector<IMGUIWindow*, LabelAllocator<IMGUIWindow*, kMemIMGUI>> m_Windows;
    int32_t m_FocusedWindowID = -1;
    uint8_t m_NeedsSort = 0;
    IMGUIWindow* m_CurrentWindow = nullptr;
    IMGUIWindow* m_ModalWindow = nullptr;
};

// The dispatcher's window steps over the state's window list.
const IMGUIWindowCalls& GetGUIWindowCalls();
