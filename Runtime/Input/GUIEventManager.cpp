// The immediate-mode GUI's event queue.
#include "Runtime/Input/GUIEventManager.h"

#include <string>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    GUIEventManager* s_GUIEventManager = nullptr;

    void InitGUIEventManager(void*)
    {
        GetGUIEventManager();
    }

    void CleanupGUIEventManager(void*)
    {
        ReleaseGUIEventManager();
    }

    InitCleanupRegistration s_GUIEventManagerRegistration(&InitGUIEventManager, &CleanupGUIEventManager);
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kTypeIgnore || event.type == InputEvent::kTypeUsed)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::GetNextEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

int32_t GUIEventManager::GetEventCount() const
{
    return static_cast<int32_t>(m_Events.size());
}

const InputEvent& GUIEventManager::GetEvent(int32_t index) const
{
    if (index < 0 || index >= GetEventCount())
    {
        ErrorString("GUIEventManager::GetEvent: index " + std::to_string(index) + " is not below the event count " + std::to_string(GetEventCount()));
        static const InputEvent s_NoEvent;
        return s_NoEvent;
    }
    return m_Events[static_cast<size_t>(index)];
}

void GUIEventManager::RemoveEvent(int32_t index)
{
    if (index < 0 || index >= GetEventCount())
    {
        ErrorString("GUIEventManager::RemoveEvent: index " + std::to_string(index) + " is not below the event count " + std::to_string(GetEventCount()));
        return;
    }
    m_Events.erase(m_Events.begin() + index);
}

void GUIEventManager::Clear()
{
    m_Events.clear();
}

GUIEventManager& GetGUIEventManager()
{
    if (s_GUIEventManager == nullptr)
        s_GUIEventManager = ORVIX_NEW(GUIEventManager, kMemInput)();
    return *s_GUIEventManager;
}

void ReleaseGUIEventManager()
{
    ORVIX_DELETE(s_GUIEventManager, kMemInput);
    s_GUIEventManager = nullptr;
}
