// The update managers' lists and passes, and the four singletons.
#include "Runtime/Core/Behaviour/BehaviourManager.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Runs the update passes over behaviours grouped by execution order. A behaviour enters
    // through its order's pending list and moves to the active list when the next pass starts. The
    // managers share this machinery and differ in the member function they call. All four
    // singletons are created and destroyed together, and the getters create them on demand.
    BehaviourManager* s_BehaviourManager = nullptr;
    FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
    LateBehaviourManager* s_LateBehaviourManager = nullptr;
    UpdateManager* s_UpdateManager = nullptr;
}

BaseBehaviourManager::BaseBehaviourManager()
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    m_Lists.try_emplace(executionOrder).first->second.pending.PushBack(node);
}

bool BaseBehaviourManager::IsEmpty() const
{
    // An order's entry can remain with both lists empty, so the map's own size would not answer
    // this.
    for (const ListMap::value_type& entry : m_Lists)
        if (!entry.second.active.IsEmpty() || !entry.second.pending.IsEmpty())
            return false;
    return true;
}

// Call is fixed at compile time, but calling through it still dispatches virtually to the
// override.
template<void (Behaviour::*Call)()>
void BaseBehaviourManager::CommonUpdate()
{
    // Every order is spliced before the first call. A behaviour that joins order 100 while order 0
    // runs therefore waits for the next pass.
    for (ListMap::value_type& entry : m_Lists)
        entry.second.active.SpliceBack(entry.second.pending);

    for (ListMap::value_type& entry : m_Lists)
    {
        List<Behaviour>& active = entry.second.active;
        // Draining a separate list makes the loop end, since each node returns to active. With
        // three nodes, the first call sees one in active and two in running.
        List<Behaviour> running;
        running.SpliceBack(active);
        // Each node goes back to the active list before its call, so a behaviour that leaves
        // during its own call, or is removed by another, simply drops out of both lists.
        while (BehaviourListNode* node = running.Front())
        {
            active.PushBack(*node);
            (node->GetData()->*Call)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void CreateBehaviourManagers()
{
    // One pointer stands for all four, as they are set and cleared together.
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = ORVIX_NEW(BehaviourManager, kMemManager)();
    s_FixedBehaviourManager = ORVIX_NEW(FixedBehaviourManager, kMemManager)();
    s_LateBehaviourManager = ORVIX_NEW(LateBehaviourManager, kMemManager)();
    s_UpdateManager = ORVIX_NEW(UpdateManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    ORVIX_DELETE(s_BehaviourManager, kMemManager);
    ORVIX_DELETE(s_FixedBehaviourManager, kMemManager);
    ORVIX_DELETE(s_LateBehaviourManager, kMemManager);
    ORVIX_DELETE(s_UpdateManager, kMemManager);
    // Cleared so that a later CreateBehaviourManagers builds a new set and no getter returns a
    // deleted manager.
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
    s_UpdateManager = nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    CreateBehaviourManagers();
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    CreateBehaviourManagers();
    return *s_UpdateManager;
}
