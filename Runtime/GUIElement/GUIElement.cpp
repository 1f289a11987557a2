// The GUI element base and the registry of elements the GUI layers draw: an ordered set of
// instance IDs on pooled tree nodes and the queue of joins and leaves not yet applied.
#include "Runtime/GUIElement/GUIElement.h"

#include <set>

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

namespace
{
    // The registry's tree nodes: one node per block, in bubbles of 32 KB.
    constexpr size_t kNodeBubbleBytes = 32768;

    // One pool serves the allocator for whichever T it is rebound to. The first single allocation
    // fixes the block size, so a container with larger nodes could not share it.
    MemoryPool* s_NodePool = nullptr;

    template<class T>
    class PooledNodeAllocator
    {
    public:
        typedef T value_type;
        PooledNodeAllocator() noexcept = default;
        template<class U>
        PooledNodeAllocator(const PooledNodeAllocator<U>&) noexcept
        {
        }

        T* allocate(size_t count)
        {
            // The pool hands out one block at a time, so arrays go to the labelled heap, aligned
            // to 16 bytes or more. deallocate has to split on the same count.
            if (count != 1)
                return static_cast<T*>(AllocateLabeled(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemPoolAlloc,
                    kAllocateOptionNone, __FILE__, __LINE__));
            if (s_NodePool == nullptr)
                s_NodePool = ORVIX_NEW(MemoryPool, kMemPoolAlloc)(kMemPoolAlloc, "mempoolalloc", sizeof(T), kNodeBubbleBytes);
            return static_cast<T*>(s_NodePool->Allocate());
        }
        void deallocate(T* pointer, size_t count) noexcept
        {
            if (count != 1)
                FreeLabeled(pointer, kMemPoolAlloc);
            else if (s_NodePool != nullptr)
                s_NodePool->Deallocate(pointer);
        }
        // The allocator holds no state and draws on one global pool, so any instance can free what
        // another allocated.
        template<class U>
        bool operator==(const PooledNodeAllocator<U>&) const noexcept
        {
            return true;
        }
    };

    struct PendingRecord
    {
        bool add;
        int32_t instanceID;
    };

    struct GUIElementRegistry
    {
        // Ordered and unique: iteration gives ascending IDs, and a repeated join changes nothing.
        std::set<int32_t, std::less<int32_t>, PooledNodeAllocator<int32_t>> elements;
        std::vector<PendingRecord, LabelAllocator<PendingRecord, kMemPoolAlloc>> pending;
    };

    GUIElementRegistry* s_Registry = nullptr;

    // Records the change for ApplyPendingRegistrations. Without a registry the record is dropped,
    // not kept for one created later.
    void Queue(bool add, int32_t instanceID)
    {
        if (s_Registry != nullptr)
            s_Registry->pending.push_back(PendingRecord{ add, instanceID });
    }
}

GUIElement::GUIElement(MemLabelId label)
    : Behaviour(label)
{
}

// An element destroyed while registered has left through RemoveFromManager first.
GUIElement::~GUIElement() = default;

int32_t GUIElement::GetClassIDVirtual() const
{
    return kClassID;
}

void GUIElement::AddToManager()
{
    Queue(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    Queue(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& screenPoint, const Rectf& cameraRect)
{
    return GetScreenRect(cameraRect).Contains(screenPoint.x, screenPoint.y);
}

void GUIElement::CreateRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = ORVIX_NEW(GUIElementRegistry, kMemPoolAlloc)();
}

void GUIElement::DestroyRegistry()
{
    // The set's destructor returns its nodes to the pool, so the registry has to go before the
    // pool. Records still pending go with it unapplied.
    if (s_Registry != nullptr)
        ORVIX_DELETE(s_Registry, kMemPoolAlloc);
    s_Registry = nullptr;
    if (s_NodePool != nullptr)
        ORVIX_DELETE(s_NodePool, kMemPoolAlloc);
    s_NodePool = nullptr;
}

bool GUIElement::HasRegistry()
{
    return s_Registry != nullptr;
}

void GUIElement::ApplyPendingRegistrations()
{
    if (s_Registry == nullptr)
        return;
    // Order decides the result: for ID 7, a join then a leave ends outside the set, a leave then a
    // join ends inside. Erasing an absent ID does nothing.
    for (const PendingRecord& record : s_Registry->pending)
    {
        if (record.add)
            s_Registry->elements.insert(record.instanceID);
        else
            s_Registry->elements.erase(record.instanceID);
    }
    // Records left here would be replayed by the next call and could undo later changes.
    s_Registry->pending.clear();
}

// Copies the IDs, so the caller's list does not change when later records are applied. Without a
// registry it comes back empty.
void GUIElement::GetRegisteredElements(std::vector<int32_t>& out)
{
    out.clear();
    if (s_Registry != nullptr)
        out.assign(s_Registry->elements.begin(), s_Registry->elements.end());
}

void RegisterGUIElementClass(ClassRegistry& registry)
{
    RegisterObjectClass<GUIElement>(registry);
}
