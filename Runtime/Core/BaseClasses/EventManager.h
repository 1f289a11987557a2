// Listener lists for object events. Each object keeps the head of its own list; the nodes come
// from one pool so that adding a listener never touches the general heap.
#pragma once

#include <cstddef>

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/BaseClasses/Object.h"

// Three pointer-sized words: 12 bytes on a 32-bit target, 24 on a 64-bit one.
struct EventListenerNode
{
    void* userData;
    EventListenerNode* next;
    ObjectEventCallback callback;
};

class EventManager
{
public:
    enum
    {
        kNodeSize = sizeof(EventListenerNode),
        kBubbleSize = 4096,
    };

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Each returns the list's new head.
    EventListenerNode* AddListener(EventListenerNode* head, ObjectEventCallback callback, void* userData);
    // Unlinks the first node with this callback and user data; no match leaves the list as it is.
    EventListenerNode* RemoveListener(EventListenerNode* head, ObjectEventCallback callback, void* userData);
    bool HasListener(const EventListenerNode* head, ObjectEventCallback callback, void* userData) const;
    // Calls every listener in list order. A callback may remove its own node; removing another
    // node of the same list from inside a callback is not supported.
    void InvokeEvent(EventListenerNode* head, Object* object, int eventType);
    void RemoveAllListeners(EventListenerNode* head);

    size_t GetLiveNodeCount() const { return m_LiveNodes; }

private:
    EventListenerNode* AllocateNode();
    void FreeNode(EventListenerNode* node);

    MemoryPool m_Pool;
    size_t m_LiveNodes;
};

// The process-wide event manager, created with the static-initialiser registry.
EventManager& GetEventManager();
