// The update managers: per execution order, an active list of behaviours called every pass and a
// pending list of those that joined since the last pass. The list nodes live in the behaviours.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Links the node at the tail of the order's pending list (unlinking it first); it is called
    // from the next pass on. Removal is the behaviour unlinking its own node.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    bool IsEmpty() const;

protected:
    // Integrates the pending lists, then calls every behaviour in ascending execution order. A
    // behaviour unlinked during the pass (by itself or another) is not called again in it.
    template<void (Behaviour::*Call)()>
    void CommonUpdate();

private:
    struct Lists
    {
        List<Behaviour> active;
        List<Behaviour> pending;
    };
    typedef std::map<int32_t, Lists, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Lists>, kMemManager>> ListMap;

    ListMap m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Run by the player loop like the others, over the behaviours that joined it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// All four together; creating twice keeps the first set.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
