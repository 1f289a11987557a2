// One GUI pass per event: collect the GUI behaviours, lay them out, sort them by depth, then hand
// them the event (lowest depth first) or the repaint (highest depth first) with the windows at
// their place, and cycle keyboard focus on Tab.
#include "Runtime/IMGUIModule/IMGUIManager.h"

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIScriptMethods.h"
#include "Runtime/IMGUIModule/GUIWindows.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

namespace
{
    // Null before CreateIMGUIManager and after DestroyIMGUIManager. GetIMGUIManagerPtr reports
    // that null, while GetIMGUIManager creates the manager instead.
    IMGUIManager* s_IMGUIManager = nullptr;

    // Sorted-list nodes: one per block, bubbles of 32 KB.
    constexpr size_t kSortedPoolBubbleBytes = 32768;
    constexpr int32_t kLayoutOff = 0;
    constexpr int32_t kLayoutOn = 1;
    // The game's own skin; the other value is for editor windows, which the player never has.
    constexpr int32_t kGameSkin = 0;
    constexpr uint16_t kTabCharacter = 9;
    constexpr uint16_t kBackTabCharacter = 25;
    // Bit 4 of the character is ignored when testing for tab and back-tab.
    constexpr uint16_t kTabTestMask = static_cast<uint16_t>(~16u);
    // Where a locked cursor's pointer goes: far outside every control.
    constexpr float kLockedCursorPosition = -10000.0f;

    // No user-authorization dialog is ever pending on this platform.
    Behaviour* GetPendingAuthorizationDialog() { return nullptr; }
    // The cursor cannot be locked on this platform.
    bool IsCursorLocked() { return false; }

    // The cast isn't checked, so anything registered through AddGUIBehaviour must be a
    // TarmicBehaviour.
    bool CallBehaviourGUI(Behaviour& behaviour, int32_t layoutMode, int32_t skinMode)
    {
        return DoScriptBehaviourGUI(static_cast<TarmicBehaviour&>(behaviour), layoutMode, skinMode);
    }

    OwnerGUIState* BehaviourOwnerState(Behaviour& behaviour)
    {
        return static_cast<OwnerGUIState*>(static_cast<TarmicBehaviour&>(behaviour).GetOrCreateGUIState());
    }

    bool UsesLayout(Behaviour& behaviour)
    {
        return static_cast<TarmicBehaviour&>(behaviour).UseGUILayout() != 0;
    }

    // Never dereferences the pointer, which may already be dangling. The ID is looked up and the
    // result compared, so a destroyed behaviour is recognised without touching its memory.
    bool IsAlive(Behaviour* behaviour, int32_t instanceID)
    {
        return Object::IDToPointer(instanceID) == behaviour;
    }

    void WithClip(IMGUIState& state, void (*call)(IMGUIState&))
    {
        InputEvent& event = state.GetCurrentEvent();
        state.m_ClipStack.Begin(event);
        call(state);
        state.m_ClipStack.End(event);
    }
}

IMGUIManager::IMGUIManager()
    : m_MouseUsed(0)
    , m_SortedFirst(nullptr)
    , m_SortedLast(nullptr)
    , m_SortedCount(0)
    , m_SortedPool(nullptr)
    , m_LastInputTime(0.0f)
    , m_Windows(GetGUIWindowCalls())
{
}

IMGUIManager::~IMGUIManager()
{
    // Hands the nodes back to the pool, so it must run before the pool is deleted.
    ClearSortedList();
    m_Behaviours.Clear();
    // Between passes the window list rests in the saved keyboard state, which makes the manager
    // the one to delete it.
    if (m_SavedKeyboardState.windows != nullptr)
        ORVIX_DELETE(m_SavedKeyboardState.windows, kMemIMGUI);
    if (m_SortedPool != nullptr)
        ORVIX_DELETE(m_SortedPool, kMemIMGUI);
}

void IMGUIManager::AddGUIBehaviour(ListNode<Behaviour>& node)
{
    m_Behaviours.PushBack(node);
}

void IMGUIManager::ProcessEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    const int32_t count = queue.GetEventCount();
    // Kept for Repaint, which takes its pointer position from here. That is why the mouse moves
    // skipped below still have an effect.
    if (count > 0)
        m_LastEvent = queue.GetEvent(count - 1);
    std::vector<int32_t, LabelAllocator<int32_t, kMemIMGUI>> used;
    // The queue's count is read again each time, because GUI code run by DoGUI may shorten the
    // queue.
    for (int32_t i = 0; i < count && i < queue.GetEventCount(); ++i)
    {
        InputEvent event = queue.GetEvent(i);
        if (event.type == kGUIEventMouseMove)
            continue;
        // The text cursor blinks from the last press or key.
        if (event.type == kGUIEventMouseDown || event.type == kGUIEventMouseUp || event.type == kGUIEventKeyDown)
        {
            if (TimeManager* time = GetTimeManagerPtr())
                m_LastInputTime = float(time->GetRealtimeSinceStartup());
        }
        DoGUI(event, kInputMode);
        if (event.type == kGUIEventUsed)
            used.push_back(i);
    }
    // Removed from the back so the remaining indices stay right. With 1 and 3 used, removing 1
    // first would move the other event to index 2.
    for (auto index = used.rbegin(); index != used.rend(); ++index)
        queue.RemoveEvent(*index);
}

// Replays the last event as a repaint while its draws are recorded. The answered list belongs to
// the manager and is cleared by the next call.
const GUIDrawList& IMGUIManager::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent event = m_LastEvent;
    event.type = kGUIEventRepaint;
    m_RepaintDraws.Clear();
    GUIDrawRecording recording(m_RepaintDraws);
    DoGUI(event, kRepaintMode);
    return m_RepaintDraws;
}

void IMGUIManager::ClearSortedList()
{
    SortedNode* node = m_SortedFirst;
    while (node != nullptr)
    {
        // Read before the node goes back to the pool, after which its memory may not be used.
        SortedNode* next = node->next;
        m_SortedPool->Deallocate(node);
        node = next;
    }
    m_SortedFirst = m_SortedLast = nullptr;
    m_SortedCount = 0;
}

// Adds at the end, which keeps collection order for the stable sort. The pool is made on the first
// call and reused by later passes. If a node can't be allocated, the behaviour is left out of this
// pass.
void IMGUIManager::AppendSorted(int32_t depth, Behaviour& behaviour, int32_t instanceID)
{
    if (m_SortedPool == nullptr)
        m_SortedPool = ORVIX_NEW(MemoryPool, kMemIMGUI)(kMemIMGUI, "mempoolalloc", sizeof(SortedNode), kSortedPoolBubbleBytes);
    SortedNode* node = static_cast<SortedNode*>(m_SortedPool->Allocate());
    if (node == nullptr)
        return;
    *node = SortedNode{ m_SortedLast, nullptr, depth, &behaviour, instanceID, &CallBehaviourGUI, &BehaviourOwnerState };
    if (m_SortedLast != nullptr)
        m_SortedLast->next = node;
    else
        m_SortedFirst = node;
    m_SortedLast = node;
    ++m_SortedCount;
}

// Each round merges neighbouring runs of the current width. Depths 3, 1, 2, 1 become 1, 3, 1, 2
// after width 1 and 1, 1, 2, 3 after width 2. Only the next links are kept up during the merge.
void IMGUIManager::SortByDepth()
{
    // Bottom-up merge sort of the linked nodes; equal depths keep their collection order.
    if (m_SortedCount < 2)
        return;
    SortedNode* list = m_SortedFirst;
    for (int32_t width = 1; width < m_SortedCount; width *= 2)
    {
        SortedNode* head = nullptr;
        SortedNode* tail = nullptr;
        SortedNode* rest = list;
        while (rest != nullptr)
        {
            SortedNode* left = rest;
            SortedNode* right = left;
            for (int32_t i = 0; i < width && right != nullptr; ++i)
                right = right->next;
            SortedNode* after = right;
            for (int32_t i = 0; i < width && after != nullptr; ++i)
                after = after->next;
            // Runs end at a remembered node instead of at null, because the list isn't cut apart
            // while merging.
            SortedNode* leftEnd = right;
            SortedNode* rightEnd = after;
            while (left != leftEnd || right != rightEnd)
            {
                SortedNode* take;
                if (left == leftEnd)
                    take = right, right = right->next;
                else if (right == rightEnd || left->depth <= right->depth)
                    take = left, left = left->next;
                else
                    take = right, right = right->next;
                if (tail != nullptr)
                    tail->next = take;
                else
                    head = take;
                tail = take;
            }
            rest = after;
        }
        // The last node taken may still point at one that now comes earlier, so without this cut
        // the list could loop.
        tail->next = nullptr;
        list = head;
    }
    // The merge ignored the prev links. They are rebuilt here because the repaint walks the list
    // backwards.
    SortedNode* previous = nullptr;
    for (SortedNode* node = list; node != nullptr; node = node->next)
    {
        node->prev = previous;
        previous = node;
    }
    m_SortedFirst = list;
    m_SortedLast = previous;
}

// False, with used left as it was, when the behaviour was destroyed after the node was made.
bool IMGUIManager::CallNode(const SortedNode& node, int32_t layoutMode, bool& used)
{
    if (!IsAlive(node.behaviour, node.instanceID))
        return false;
    used = node.call(*node.behaviour, layoutMode, kGameSkin);
    return true;
}

// Input and repaint share the same start: collect, lay out and sort. Then they walk the sorted
// list in opposite directions. Of the source event only the type is written back, which is how
// ProcessEvents learns that it was used.
void IMGUIManager::DoGUI(InputEvent& sourceEvent, Mode mode)
{
    IMGUIState& state = GetIMGUIState();
    state.SetEvent(sourceEvent);
    InputEvent& event = state.GetCurrentEvent();
    // Focus and windows live outside the state between passes, so each way out of this function
    // must move them back out.
    state.MoveKeyboardStateIn(m_SavedKeyboardState);
    state.m_PixelsPerPoint = 1.0f;

    m_Collected.clear();
    Behaviour* dialog = GetPendingAuthorizationDialog();
    if (dialog == nullptr && m_Behaviours.IsEmpty())
    {
        state.MoveKeyboardStateOut(m_SavedKeyboardState);
        m_Windows.releaseScriptReferences(state);
        m_MouseUsed = 0;
        return;
    }
    if (IsCursorLocked())
        event.mousePosition = Vector2f(kLockedCursorPosition, kLockedCursorPosition);

    // Kept because the event is turned into a layout event below and may later be marked used.
    const int32_t originalType = event.type;
    // Clearing bit 4 turns 25 into 9 and leaves 9 as it is, so tab and back-tab both match here.
    // The direction comes from the shift modifier.
    const bool tab = originalType == kGUIEventKeyDown &&
        ((event.character & kTabTestMask) == kTabCharacter || (event.character & kTabTestMask) == kBackTabCharacter);
    const bool cycleForward = (event.modifiers & kGUIModifierShift) == 0;

    bool used = false;
    if (dialog != nullptr)
        m_Collected.push_back(Collected{ dialog, dialog->GetInstanceID() });
    else
    {
        // Behaviours that join or leave during a call stay consistent: each visited node goes back
        // to the end of the live list before its call.
        List<Behaviour> pending;
        pending.SpliceBack(m_Behaviours);
        while (ListNode<Behaviour>* node = pending.Front())
        {
            m_Behaviours.PushBack(*node);
            Behaviour* behaviour = node->GetData();
            const int32_t instanceID = behaviour->GetInstanceID();
            // Behaviours with layout wait for the depth sort. The others have no layout pass to
            // report a depth, so they run right here, ahead of the sorted ones, until one of them
            // uses the event.
            if (UsesLayout(*behaviour))
                m_Collected.push_back(Collected{ behaviour, instanceID });
            else if (!used)
                used = CallBehaviourGUI(*behaviour, kLayoutOff, kGameSkin);
        }
    }

    const bool modal = m_Windows.hasModalWindow(state);
    ClearSortedList();

    if (!m_Collected.empty())
    {
        event.type = kGUIEventLayout;
        // Clears the windows' used flags, so it must run before the behaviours declare their
        // windows again. The finishing step after the loop deletes those that were not declared.
        WithClip(state, m_Windows.handleLayout);
        for (const Collected& item : m_Collected)
        {
            if (!IsAlive(item.behaviour, item.instanceID))
                continue;
            CallBehaviourGUI(*item.behaviour, kLayoutOn, kGameSkin);
            // Checked again because the call may have destroyed its own behaviour. The depth is
            // read only now, since the script sets it during the call.
            if (IsAlive(item.behaviour, item.instanceID))
                AppendSorted(state.m_Depth, *item.behaviour, item.instanceID);
        }
        WithClip(state, m_Windows.finishLayout);
        SortByDepth();
        event.type = originalType;
    }

    if (mode == kInputMode)
    {
        // Carries over what the last pass found, including a pointer over a window during repaint.
        state.m_MouseUsed = m_MouseUsed;
        bool windowsHadEvent = false;
        for (SortedNode* node = m_SortedFirst; node != nullptr && event.type != kGUIEventUsed; node = node->next)
        {
            bool precededByWindows = false;
            // Windows get the event once, before the first node of depth 1 or more, or before the
            // last node if there is none. With depths -1, 0 and 2 the order is -1, 0, windows, 2.
            // A modal window puts them ahead of all nodes.
            if (!windowsHadEvent && (modal || node->next == nullptr || node->depth >= 1))
            {
                m_Windows.handleEvent(state);
                windowsHadEvent = true;
                precededByWindows = true;
            }
            if (event.type != kGUIEventUsed)
            {
                bool nodeUsed = false;
                CallNode(*node, kLayoutOn, nodeUsed);
            }
            // Comes after the node's call, since finishing may release the script references.
            if (precededByWindows)
                m_Windows.finishEvent(state);
        }
        used = used || event.type == kGUIEventUsed;
        // A press that nothing claimed takes keyboard focus away from the focused control.
        if (originalType == kGUIEventMouseDown && !used)
            state.m_KeyboardControl = 0;
        if ((originalType == kGUIEventMouseDown || originalType == kGUIEventMouseUp) && used)
            state.m_MouseUsed = 1;
    }
    else
    {
        m_MouseUsed = 0;
        state.m_MouseUsed = 0;
        // Runs before any behaviour draws, because it decides whether they may show hover.
        m_Windows.prepareRepaint(state);
        bool windowsDrawn = false;
        for (SortedNode* node = m_SortedLast; node != nullptr; node = node->prev)
        {
            bool nodeUsed = false;
            CallNode(*node, kLayoutOn, nodeUsed);
            // Mirrors the input order: windows are drawn right after the last node of depth 1 or
            // more, or after the first node drawn if there is none. Depths -1, 0 and 2 give 2,
            // windows, 0, -1.
            if (!windowsDrawn && (node->prev == nullptr || node->prev->depth < 1))
            {
                WithClip(state, m_Windows.drawWindows);
                windowsDrawn = true;
            }
        }
        // Reached only with an empty sorted list, when no behaviour was there to place the
        // windows.
        if (!windowsDrawn)
            WithClip(state, m_Windows.drawWindows);
        // Last of all, so the modal window covers the behaviours and the other windows.
        WithClip(state, m_Windows.drawModalWindow);
    }

    // Tab moves focus only if no control used the key. A focused window keeps the cycle among its
    // own controls; otherwise it runs through the behaviours in depth order.
    if (tab && event.type != kGUIEventUsed && m_SortedCount > 0)
    {
        std::vector<OwnerGUIState*, LabelAllocator<OwnerGUIState*, kMemIMGUI>> owners;
        if (OwnerGUIState* window = m_Windows.focusedWindowOwner(state))
            owners.push_back(window);
        else
            for (SortedNode* node = m_SortedFirst; node != nullptr; node = node->next)
                if (IsAlive(node->behaviour, node->instanceID))
                    if (OwnerGUIState* owner = node->ownerState(*node->behaviour))
                        owners.push_back(owner);
        if (!owners.empty())
            state.CycleKeyboardFocus(owners.data(), int32_t(owners.size()), cycleForward);
    }

    // Taken out after the focus cycling above, so the new focus is saved with it.
    state.MoveKeyboardStateOut(m_SavedKeyboardState);
    m_Windows.releaseScriptReferences(state);
    m_MouseUsed = uint8_t(state.m_MouseUsed != 0 ? 1 : 0);
    if (m_MouseUsed != 0)
        CallSetMouseMoved();
    sourceEvent.type = event.type;
}

IMGUIManager* GetIMGUIManagerPtr()
{
    return s_IMGUIManager;
}

IMGUIManager& GetIMGUIManager()
{
    if (s_IMGUIManager == nullptr)
        CreateIMGUIManager();
    return *s_IMGUIManager;
}

void CreateIMGUIManager()
{
    if (s_IMGUIManager == nullptr)
        s_IMGUIManager = ORVIX_NEW(IMGUIManager, kMemIMGUI)();
}

void DestroyIMGUIManager()
{
    if (s_IMGUIManager != nullptr)
        ORVIX_DELETE(s_IMGUIManager, kMemIMGUI);
    // Cleared so that a later GetIMGUIManager makes a new manager instead of answering the deleted
    // one.
    s_IMGUIManager = nullptr;
}
