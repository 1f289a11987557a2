// The process-wide first-in, first-out queue of input events waiting for the immediate-mode GUI;
// the player loop empties it at the end of every frame, so an event lives at most one frame.
#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Input/InputEvent.h"

class GUIEventManager
{
public:
    // Appends a copy; events of type 11 and 16 are dropped.
    void QueueEvent(const InputEvent& event);
    // False (out untouched) when empty; else moves the oldest event into out.
    bool GetNextEvent(InputEvent& out);
    int32_t GetEventCount() const;
    // 0 is the oldest. An index not below GetEventCount (or negative) is refused with a logged
    // error: the getter answers an ignored event (type 11), the removal removes nothing.
    const InputEvent& GetEvent(int32_t index) const;
    void RemoveEvent(int32_t index);
    void Clear();
    // The end-of-frame step of the player loop: the frame's events are gone.
    void EndFrame() { Clear(); }

private:
    std::deque<InputEvent, LabelAllocator<InputEvent, kMemInput>> m_Events;
};

// Created on first use; destroyed by ReleaseGUIEventManager.
GUIEventManager& GetGUIEventManager();
void ReleaseGUIEventManager();
