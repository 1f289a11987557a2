// Behaviour: the enabled switch and joining and leaving the managers.
#include "Runtime/Core/Behaviour/Behaviour.h"

#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/GameObject.h"

// Keeps a behaviour's place in its managers in step with its enabled switch and its game object's
// active state. Loading and SetEnabled go through UpdateEnabledState, which calls the derived
// class only when m_IsAdded has to change; deactivation and destruction leave directly. A new
// behaviour starts enabled but not added.
Behaviour::Behaviour(MemLabelId label)
    : Component(label)
    , m_Enabled(1)
    , m_IsAdded(0)
{
}

// Leaving the managers cannot wait until here: the derived part is already gone, and
// RemoveFromManager is pure virtual at this level.
Behaviour::~Behaviour()
{
}

void Behaviour::CleanupBeforeDestroy()
{
    // Destruction normally deactivates first; a behaviour destroyed while still registered leaves
    // its managers here, on the main thread, before its list nodes can be freed.
    if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
    Super::CleanupBeforeDestroy();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    GameObject* owner = GetGameObjectPtr();
    UpdateEnabledState(owner != nullptr && owner->IsActiveInHierarchy());
}

int32_t Behaviour::GetClassIDVirtual() const
{
    return kClassID;
}

void Behaviour::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_IsAdded)
    {
        // Cleared before the call, so a nested deactivation does not remove it twice.
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

void Behaviour::Update()
{
}

void Behaviour::FixedUpdate()
{
}

void Behaviour::LateUpdate()
{
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* owner = GetGameObjectPtr();
    // On an inactive object this only records the switch; joining waits for a later update with
    // active true.
    UpdateEnabledState(owner != nullptr && owner->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active)
    {
        if (m_Enabled == m_IsAdded)
            return;
        if (m_Enabled)
        {
            m_IsAdded = 1;
            AddToManager();
        }
        else
        {
            m_IsAdded = 0;
            RemoveFromManager();
        }
    }
    else if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
