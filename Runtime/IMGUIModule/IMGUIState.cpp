// Control IDs, keyboard-focus cycling, the control event filter and the per-owner begin and end.
#include "Runtime/IMGUIModule/IMGUIState.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIScriptMethods.h"
#include "Runtime/IMGUIModule/GUIWindows.h"

namespace IMGUIStateDetail
{
    // Null until first use and again after DestroyIMGUIState; a later GetIMGUIState call creates a
    // new one.
    IMGUIState* g_State = nullptr;
}

namespace
{
    using IMGUIStateDetail::g_State;
    // Made by the first IMGUIState but freed only in DestroyIMGUIState, so the state's destructor
    // must leave it alone.
    SharedGUIState* s_SharedGUIState = nullptr;

    const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

    // Focus types 0 (passive) and 2 (native) never take the keyboard.
    bool IsFocusable(int32_t focusType)
    {
        // For example, 1 and 3 are focusable, while 0, 2 and negative values are not.
        return focusType == 1 || focusType > 2;
    }

    // A used event must not store a rect: GetControlID then returns -1 without moving the cursor,
    // and the record before the cursor belongs to an earlier control.
    bool IsRectStored(int32_t eventType)
    {
        return eventType != kGUIEventLayout && eventType != kGUIEventUsed;
    }
}

// m_IDs is kept and only the cursor rewinds, which is how a control gets the same ID in each pass.
void OwnerGUIState::BeginPass()
{
    m_KeyboardCycleState = kCycleSearching;
    m_FirstKeyboardControl = -1;
    m_LastKeyboardControl = -1;
    m_PreviousKeyboardControl = -1;
    m_NextKeyboardControl = -1;
    m_HasKeyboardControl = 0;
    m_IDCursor = 0;
}

IMGUIState::IMGUIState()
    : m_Color(kWhite)
    , m_BackgroundColor(kWhite)
    , m_ContentColor(kWhite)
    , m_ClipStack(&m_PixelsPerPoint)
    , m_CurrentEvent(nullptr)
    , m_OwnsCurrentEvent(false)
{
    if (s_SharedGUIState == nullptr)
        s_SharedGUIState = ORVIX_NEW(SharedGUIState, kMemIMGUI)();
    m_Shared = s_SharedGUIState;
    m_CurrentEvent = ORVIX_NEW(InputEvent, kMemIMGUI)();
    m_OwnsCurrentEvent = true;
}

IMGUIState::~IMGUIState()
{
    // Frees the event if the state owns it; a pointer supplied from outside is just dropped.
    SetCurrentEventPointer(nullptr);
    if (m_Windows != nullptr)
        ORVIX_DELETE(m_Windows, kMemIMGUI);
    ReplaceTooltip(m_MouseTooltip, nullptr, 0);
    ReplaceTooltip(m_KeyboardTooltip, nullptr, 0);
}

// Matches hints in call order, searching only from the cursor on. With recorded hints 10, 20, 30
// and the cursor at 0, a call with hint 30 takes the third record and moves the cursor to 3. A
// following call with 20 no longer finds the second record and gets a new ID.
int IMGUIState::GetControlID(int32_t hint, int32_t focusType)
{
    OwnerGUIState* owner = m_CurrentOwner;
    // Without an owner nothing is recorded, so each call returns a new ID.
    if (owner == nullptr)
        return m_Shared->m_NextPermanentControlID++;
    const InputEvent& event = *m_CurrentEvent;
    if (event.type == kGUIEventUsed)
        return -1;
    const bool focusable = IsFocusable(focusType);

    int32_t id = 0;
    const int32_t count = int32_t(owner->m_IDs.size());
    for (int32_t i = owner->m_IDCursor; i < count; ++i)
    {
        if (owner->m_IDs[i].hint == hint)
        {
            owner->m_IDCursor = i + 1;
            id = owner->m_IDs[i].id;
            break;
        }
    }
    // 0 can mean "no match" because the counter starts at 1. After an append the cursor stands at
    // the end, so further calls in this pass append too, until BeginPass rewinds it.
    if (id == 0)
    {
        id = m_Shared->m_NextPermanentControlID++;
        owner->m_IDs.push_back(GUIControlRecord{ hint, id, uint8_t(focusable ? 1 : 0), Rectf(-1.0f, -1.0f, -1.0f, -1.0f) });
        owner->m_IDCursor = int32_t(owner->m_IDs.size());
    }

    // Collects, during a KeyDown pass, what CycleKeyboardFocus reads afterwards. With focusable
    // controls 5, 6, 7 and the keyboard on 6: 5 becomes first and previous, 6 marks this owner as
    // holding the keyboard, 7 becomes next and last. If the keyboard is on 5, previous stays -1
    // and cycling backwards moves on to another owner.
    if (event.type == kGUIEventKeyDown && focusable && m_Enabled != 0)
    {
        if (owner->m_KeyboardCycleState == OwnerGUIState::kCycleCurrentFound)
        {
            owner->m_NextKeyboardControl = id;
            owner->m_KeyboardCycleState = OwnerGUIState::kCycleNextFound;
        }
        else if (owner->m_KeyboardCycleState == OwnerGUIState::kCycleSearching)
        {
            if (owner->m_FirstKeyboardControl == -1)
                owner->m_FirstKeyboardControl = id;
            if (id == m_KeyboardControl)
            {
                owner->m_KeyboardCycleState = OwnerGUIState::kCycleCurrentFound;
                owner->m_HasKeyboardControl = 1;
            }
            else
                owner->m_PreviousKeyboardControl = id;
        }
        owner->m_LastKeyboardControl = id;
    }
    return id;
}

int IMGUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf& rect)
{
    const int id = GetControlID(hint, focusType);
    OwnerGUIState* owner = m_CurrentOwner;
    // The call above leaves the cursor one past the record it matched or appended, so that record
    // is at cursor - 1.
    if (owner != nullptr && IsRectStored(m_CurrentEvent->type) && IsFocusable(focusType) && owner->m_IDCursor > 0 &&
        owner->m_IDCursor <= int32_t(owner->m_IDs.size()))
        owner->m_IDs[owner->m_IDCursor - 1].rect = rect;
    return id;
}

void IMGUIState::SetEvent(const InputEvent& event)
{
    CallMakeMasterEventCurrent();
    *m_CurrentEvent = event;
}

// The state does not own a pointer passed in, so the caller must keep it alive while it is
// current. Null selects the embedded storage, so GetCurrentEvent has an event to return.
void IMGUIState::SetCurrentEventPointer(InputEvent* event)
{
    if (m_OwnsCurrentEvent && m_CurrentEvent != nullptr)
        ORVIX_DELETE(m_CurrentEvent, kMemIMGUI);
    m_OwnsCurrentEvent = false;
    m_CurrentEvent = event != nullptr ? event : &m_EventStorage;
}

// The old text is freed before the new one is copied, so the text must not point into the slot's
// own buffer. Length 0 with a non-null text stores an empty tooltip, not null.
void IMGUIState::ReplaceTooltip(std::vector<uint16_t>*& slot, const uint16_t* text, int32_t length)
{
    if (slot != nullptr)
        ORVIX_DELETE(slot, kMemIMGUI);
    slot = nullptr;
    if (text != nullptr && length >= 0)
        slot = ORVIX_NEW(std::vector<uint16_t>, kMemIMGUI)(text, text + length);
}

void IMGUIState::SetMouseTooltip(const uint16_t* text, int32_t length)
{
    ReplaceTooltip(m_MouseTooltip, text, length);
}

void IMGUIState::SetKeyboardTooltip(const uint16_t* text, int32_t length)
{
    ReplaceTooltip(m_KeyboardTooltip, text, length);
}

// Resets colours and flags so that one owner's changes don't carry into the next. Each call needs
// its EndOwner, which sets the current owner to null and does not bring back an outer one.
void IMGUIState::BeginOwner(OwnerGUIState& owner)
{
    m_CurrentOwner = &owner;
    m_Color = kWhite;
    m_BackgroundColor = kWhite;
    m_ContentColor = kWhite;
    m_Enabled = 1;
    m_Changed = 0;
    m_Depth = 1;
    owner.BeginPass();
    ++m_GUIDepth;
}

void IMGUIState::EndOwner()
{
    // Tooltips last only until here; whoever needs them must read them before the owner ends.
    SetMouseTooltip(nullptr, 0);
    SetKeyboardTooltip(nullptr, 0);
    m_CurrentOwner = nullptr;
    --m_GUIDepth;
}

// Works on what each owner's last pass recorded, so the KeyDown pass must have run over the owners
// first. Take owners with controls 5, 6 and 8, 9: forward from 6 finds no next in the first owner
// and takes the second's first, 8; backward from 8 returns to 6.
void IMGUIState::CycleKeyboardFocus(OwnerGUIState* const* owners, int32_t count, bool forward)
{
    int32_t current = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        if (owners[i]->m_HasKeyboardControl != 0)
        {
            current = i;
            break;
        }
    }
    int32_t result = 0;
    if (forward)
    {
        if (current >= 0 && owners[current]->m_NextKeyboardControl != -1)
            result = owners[current]->m_NextKeyboardControl;
        else
        {
            // The last step of the loop reaches the current owner itself, so a single owner wraps
            // round to its own first control.
            const int32_t start = current >= 0 ? current + 1 : 0;
            for (int32_t k = 0; k < count; ++k)
            {
                const OwnerGUIState* owner = owners[(start + k) % count];
                if (owner->m_FirstKeyboardControl != -1)
                {
                    result = owner->m_FirstKeyboardControl;
                    break;
                }
            }
        }
    }
    else
    {
        if (current >= 0 && owners[current]->m_PreviousKeyboardControl != -1)
            result = owners[current]->m_PreviousKeyboardControl;
        else
        {
            // Adding count keeps start - k from going negative: with two owners and current 0,
            // start is 1 and the indices are 1, then 0. With no owners the loop doesn't run, so
            // there is no division by zero.
            const int32_t start = current >= 0 ? current - 1 + count : count - 1;
            for (int32_t k = 0; k < count; ++k)
            {
                const OwnerGUIState* owner = owners[(start - k) % count];
                if (owner->m_LastKeyboardControl != -1)
                {
                    result = owner->m_LastKeyboardControl;
                    break;
                }
            }
        }
    }
    // 0 when no owner recorded a focusable control, which leaves the keyboard with none.
    m_KeyboardControl = result;
}

int32_t IMGUIState::FilterEventType(int32_t type, int32_t controlID) const
{
    // A disabled GUI still lays out and draws; its input turns into ignore.
    if (m_Enabled == 0)
        return type == kGUIEventRepaint || type == kGUIEventLayout || type == kGUIEventUsed ? type : int32_t(kGUIEventIgnore);
    const bool inside = m_ClipStack.IsMouseInside();
    const int32_t hot = m_Shared->m_HotControl;
    if (hot == 0)
    {
        if (inside)
            return type;
        // With no hot control, only these types are held back outside the clip; others, such as
        // keys, scrolling and mouse drags, pass through.
        const bool pointerOnly = type == kGUIEventMouseDown || type == kGUIEventMouseUp || type == kGUIEventDragUpdated ||
            type == kGUIEventDragPerform || type == kGUIEventContextClick;
        return pointerOnly ? int32_t(kGUIEventIgnore) : type;
    }
    // The range tests rely on the numeric order of the event types. The hot control gets mouse
    // events even outside the clip: if 12 is hot and the button is released there, 12 sees the
    // mouse-up and other controls see ignore.
    if (type >= kGUIEventMouseDown && type <= kGUIEventMouseDrag)
        return inside || hot == controlID ? type : int32_t(kGUIEventIgnore);
    if (type >= kGUIEventKeyDown && type <= kGUIEventScrollWheel)
        return inside || hot == controlID || m_KeyboardControl == controlID ? type : int32_t(kGUIEventIgnore);
    return type;
}

void IMGUIState::MoveKeyboardStateIn(KeyboardFocusState& saved)
{
    m_KeyboardControl = saved.keyboardControl;
    m_ShowKeyboardFocus = saved.showKeyboardFocus;
    // A list made outside a pass (a window call from no OnGUI) stays while the dispatcher has none.
    if (saved.windows != nullptr)
    {
        if (m_Windows != nullptr && m_Windows != saved.windows)
            ORVIX_DELETE(m_Windows, kMemIMGUI);
        m_Windows = saved.windows;
    }
    // Ownership of the list has moved to the state; leaving the pointer here would give it two
    // owners.
    saved.windows = nullptr;
}

// Counterpart of MoveKeyboardStateIn: focus values are copied, but the window list is moved, so
// the state's destructor won't free a list that the saved state holds.
void IMGUIState::MoveKeyboardStateOut(KeyboardFocusState& saved)
{
    saved.keyboardControl = m_KeyboardControl;
    saved.showKeyboardFocus = m_ShowKeyboardFocus;
    saved.windows = m_Windows;
    m_Windows = nullptr;
}

IMGUIState* GetIMGUIStatePtr()
{
    return g_State;
}


void CreateIMGUIState()
{
    if (g_State == nullptr)
        g_State = ORVIX_NEW(IMGUIState, kMemIMGUI)();
}

// Frees the shared state as well, so after a new start the permanent IDs begin at 1 again and no
// control is hot.
void DestroyIMGUIState()
{
    if (g_State != nullptr)
        ORVIX_DELETE(g_State, kMemIMGUI);
    g_State = nullptr;
    if (s_SharedGUIState != nullptr)
        ORVIX_DELETE(s_SharedGUIState, kMemIMGUI);
    s_SharedGUIState = nullptr;
}
