// The process-wide state every GUI pass reads and writes: colours, the enabled and changed flags,
// hot and keyboard control, the control IDs of the owner whose OnGUI runs, keyboard-focus cycling,
// tooltips, the clip stack and the current event.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/Input/InputEvent.h"

class IMGUIWindowList;

// The label the GUI's own state is made under.
constexpr MemLabelId kMemIMGUI = kMemEditorGui;

// Lives for the whole run: IDs handed out outside OnGUI, and the control being dragged.
struct SharedGUIState
{
    int32_t m_NextPermanentControlID = 1;
    int32_t m_HotControl = 0;
    uint8_t m_HoverAllowed = 1;
};

struct GUIControlRecord
{
    int32_t hint;
    int32_t id;
    uint8_t focusable;
    Rectf rect;
};

// One per behaviour and one per window: the IDs its controls took, in call order, and where it
// stands in the keyboard cycle of the current event.
struct OwnerGUIState
{
    enum CycleState : int32_t
    {
        kCycleSearching = 1,
        kCycleCurrentFound = 2,
        kCycleNextFound = 3,
    };

    int32_t m_KeyboardCycleState = kCycleSearching;
    int32_t m_FirstKeyboardControl = -1;
    int32_t m_LastKeyboardControl = -1;
    int32_t m_PreviousKeyboardControl = -1;
    int32_t m_NextKeyboardControl = -1;
    int32_t m_HasKeyboardControl = 0;
    std::vector<GUIControlRecord, LabelAllocator<GUIControlRecord, kMemIMGUI>> m_IDs;
    int32_t m_IDCursor = 0;

    // The start of every OnGUI call: the cycle searches again and IDs are matched from the start.
    void BeginPass();
};

// What the dispatcher keeps between events and hands to the state for each one.
struct KeyboardFocusState
{
    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    IMGUIWindowList* windows = nullptr;
};

class IMGUIState
{
public:
    IMGUIState();
    ~IMGUIState();
    IMGUIState(const IMGUIState&) = delete;
    IMGUIState& operator=(const IMGUIState&) = delete;

    int GetControlID(int32_t hint, int32_t focusType);
    int GetControlID(int32_t hint, int32_t focusType, const Rectf& rect);

    // Tells the script side first, then copies the event into the current event.
    void SetEvent(const InputEvent& event);
    // Takes the pointer; an owned current event is freed first.
    void SetCurrentEventPointer(InputEvent* event);
    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }

    // Owned copies; null clears.
    void SetMouseTooltip(const uint16_t* text, int32_t length);
    void SetKeyboardTooltip(const uint16_t* text, int32_t length);
    const std::vector<uint16_t>* GetMouseTooltip() const { return m_MouseTooltip; }
    const std::vector<uint16_t>* GetKeyboardTooltip() const { return m_KeyboardTooltip; }

    // The owner whose OnGUI starts or ends.
    void BeginOwner(OwnerGUIState& owner);
    void EndOwner();

    void CycleKeyboardFocus(OwnerGUIState* const* owners, int32_t count, bool forward);

    // The event type a control sees: input the control cannot take becomes kGUIEventIgnore.
    int32_t GetEventTypeForControl(int32_t controlID) const { return FilterEventType(m_CurrentEvent->type, controlID); }
    // The same filter for an event type of any event.
    int32_t FilterEventType(int32_t type, int32_t controlID) const;

    void MoveKeyboardStateIn(KeyboardFocusState& saved);
    void MoveKeyboardStateOut(KeyboardFocusState& saved);

    int32_t m_KeyboardControl = 0;
    IMGUIWindowList* m_Windows = nullptr;
    ColorRGBAf m_Color;
    ColorRGBAf m_BackgroundColor;
    ColorRGBAf m_ContentColor;
    int32_t m_Enabled = 1;
    int32_t m_Changed = 0;
    int32_t m_Depth = 0;
    int32_t m_ShowKeyboardFocus = 1;
    OwnerGUIState* m_CurrentOwner = nullptr;
    GUIClipStack m_ClipStack;
    int32_t m_MouseUsed = 0;
    SharedGUIState* m_Shared = nullptr;
    int32_t m_GUIDepth = 0;
    float m_PixelsPerPoint = 1.0f;

private:
    void ReplaceTooltip(std::vector<uint16_t>*& slot, const uint16_t* text, int32_t length);

    std::vector<uint16_t>* m_MouseTooltip = nullptr;
    std::vector<uint16_t>* m_KeyboardTooltip = nullptr;
    InputEvent* m_CurrentEvent;
    bool m_OwnsCurrentEvent;
    InputEvent m_EventStorage;
};

namespace IMGUIStateDetail
{
    // The global state, read inline by every script call into the GUI.
    extern IMGUIState* g_State;
}

// The global state; null outside the module's lifetime.
IMGUIState* GetIMGUIStatePtr();
void CreateIMGUIState();
void DestroyIMGUIState();
// Made on first use.
inline IMGUIState& GetIMGUIState()
{
    if (IMGUIStateDetail::g_State == nullptr)
        CreateIMGUIState();
    return *IMGUIStateDetail::g_State;
}
