// The dispatcher: every queued input event and the frame's repaint become one GUI pass over the
// behaviours that have OnGUI, sorted by their GUI depth, with the windows at their place among them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/InputEvent.h"

class MemoryPool;

// What the dispatcher asks of the GUI windows (GUIWindows.h). Every call does nothing while the state
// has no window list; a table so that a pass's route, windows included, can be watched.
// Not an upward call: the GUI windows of this same library.
struct IMGUIWindowCalls
{
    bool (*hasModalWindow)(IMGUIState& state);
    // The owner state of the window with keyboard focus, or null.
    OwnerGUIState* (*focusedWindowOwner)(IMGUIState& state);
    void (*handleLayout)(IMGUIState& state);
    void (*finishLayout)(IMGUIState& state);
    void (*handleEvent)(IMGUIState& state);
    void (*finishEvent)(IMGUIState& state);
    void (*prepareRepaint)(IMGUIState& state);
    void (*drawWindows)(IMGUIState& state);
    void (*drawModalWindow)(IMGUIState& state);
    void (*releaseScriptReferences)(IMGUIState& state);
};

class IMGUIManager
{
public:
    enum Mode
    {
        kInputMode,
        kRepaintMode,
    };

    // Calls one behaviour's OnGUI with a layout mode; true when the event ended up used.
    typedef bool (*CallGUIFunction)(Behaviour& behaviour, int32_t layoutMode, int32_t skinMode);
    typedef OwnerGUIState* (*OwnerStateFunction)(Behaviour& behaviour);

    IMGUIManager();
    ~IMGUIManager();
    IMGUIManager(const IMGUIManager&) = delete;
    IMGUIManager& operator=(const IMGUIManager&) = delete;

    // Moves the node to the end of the behaviour list.
    void AddGUIBehaviour(ListNode<Behaviour>& node);
    // Once per frame: every queued event; the used ones leave the queue.
    void ProcessEvents();
    // The newest event, as a repaint: what it draws, kept until the next repaint.
    const GUIDrawList& Repaint();
    void DoGUI(InputEvent& event, Mode mode);

    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    uint8_t GetMouseUsed() const { return m_MouseUsed; }
    // Seconds since the time manager's start at the last MouseDown, MouseUp or KeyDown.
    float GetLastInputTime() const { return m_LastInputTime; }
    KeyboardFocusState& GetSavedKeyboardState() { return m_SavedKeyboardState; }
    bool HasGUIBehaviours() const { return !m_Behaviours.IsEmpty(); }

    void SetWindowCalls(const IMGUIWindowCalls& calls) { m_Windows = calls; }

private:
    struct SortedNode
    {
        SortedNode* prev;
        SortedNode* next;
        int32_t depth;
        Behaviour* behaviour;
        int32_t instanceID;
        CallGUIFunction call;
        OwnerStateFunction ownerState;
    };

    struct Collected
    {
        Behaviour* behaviour;
        int32_t instanceID;
    };

    void ClearSortedList();
    void AppendSorted(int32_t depth, Behaviour& behaviour, int32_t instanceID);
    void SortByDepth();
    // False when the behaviour went away during an earlier call.
    bool CallNode(const SortedNode& node, int32_t layoutMode, bool& used);

    List<Behaviour> m_Behaviours;
    uint8_t m_MouseUsed;
    SortedNode* m_SortedFirst;
    SortedNode* m_SortedLast;
    int32_t m_SortedCount;
    MemoryPool* m_SortedPool;
    InputEvent m_LastEvent;
    float m_LastInputTime;
    KeyboardFocusState m_SavedKeyboardState;
    std::vector<Collected, LabelAllocator<Collected, kMemIMGUI>> m_Collected;
    IMGUIWindowCalls m_Windows;
    GUIDrawList m_RepaintDraws;
};

IMGUIManager* GetIMGUIManagerPtr();
IMGUIManager& GetIMGUIManager();
void CreateIMGUIManager();
void DestroyIMGUIManager();
