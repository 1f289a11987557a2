// The pooled listener lists behind object events.
#include "Runtime/Core/BaseClasses/EventManager.h"

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    EventManager* s_EventManager = nullptr;

    void CreateEventManager(void*)
    {
        if (s_EventManager == nullptr)
            s_EventManager = ORVIX_NEW(EventManager, kMemManager)();
    }

    void DestroyEventManager(void*)
    {
        ORVIX_DELETE(s_EventManager, kMemManager);
        s_EventManager = nullptr;
    }

    InitCleanupRegistration s_EventManagerRegistration(CreateEventManager, DestroyEventManager);
}

EventManager::EventManager()
    : m_Pool(kMemPoolAlloc, "EventManager", kNodeSize, kBubbleSize, 16)
    , m_LiveNodes(0)
{
}

EventManager::~EventManager()
{
}

EventListenerNode* EventManager::AllocateNode()
{
    ++m_LiveNodes;
    return static_cast<EventListenerNode*>(m_Pool.Allocate());
}

void EventManager::FreeNode(EventListenerNode* node)
{
    --m_LiveNodes;
    m_Pool.Deallocate(node);
}

EventListenerNode* EventManager::AddListener(EventListenerNode* head, ObjectEventCallback callback, void* userData)
{
    EventListenerNode* node = AllocateNode();
    node->userData = userData;
    node->next = head;
    node->callback = callback;
    return node;
}

EventListenerNode* EventManager::RemoveListener(EventListenerNode* head, ObjectEventCallback callback, void* userData)
{
    EventListenerNode* previous = nullptr;
    for (EventListenerNode* node = head; node != nullptr; previous = node, node = node->next)
    {
        if (node->callback != callback || node->userData != userData)
            continue;
        EventListenerNode* next = node->next;
        if (previous != nullptr)
            previous->next = next;
        else
            head = next;
        FreeNode(node);
        break;
    }
    return head;
}

bool EventManager::HasListener(const EventListenerNode* head, ObjectEventCallback callback, void* userData) const
{
    for (const EventListenerNode* node = head; node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void EventManager::InvokeEvent(EventListenerNode* head, Object* object, int eventType)
{
    EventListenerNode* node = head;
    while (node != nullptr)
    {
        // Read before the call: the callback may hand its own node back to the pool.
        EventListenerNode* next = node->next;
        node->callback(node->userData, object, eventType);
        node = next;
    }
}

void EventManager::RemoveAllListeners(EventListenerNode* head)
{
    while (head != nullptr)
    {
        EventListenerNode* next = head->next;
        FreeNode(head);
        head = next;
    }
}

EventManager& GetEventManager()
{
    if (s_EventManager == nullptr)
        CreateEventManager(nullptr);
    return *s_EventManager;
}
