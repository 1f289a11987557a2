// The process-wide manager context and the class of each slot.
#include "Runtime/Core/Managers/ManagerContext.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"

namespace
{
    // Keeps one process-wide table that maps a slot number to a manager pointer and to the class
    // ID looked up by name. The free functions check the slot number before they touch the table,
    // so a bad number reads as an empty slot. Constant initialisation makes the table usable from
    // static constructors that run before main.
    constinit ManagerContext s_ManagerContext;

    // The position in this list is the slot number, so it must follow ManagerContextSlot:
    // "TimeManager" at index 7 belongs to kTimeManagerSlot. A swapped pair would give both slots
    // the wrong class ID.
    const char* const kSlotClassNames[kManagerSlotCount] = {
        "PlayerSettings",
        "InputManager",
        "TagManager",
        "AudioManager",
        "ScriptMapper",
        "TarmicManager",
        "GraphicsSettings",
        "TimeManager",
        "DelayedCallManager",
        "PhysicsManager",
        "BuildSettings",
        "QualitySettings",
        "ResourceManager",
        "NetworkManager",
        "MasterServerInterface",
        "NavMeshAreas",
        "Physics2DSettings",
        "OrvixAdsSettings",
        "RuntimeInitializeOnLoadManager",
        "CloudWebServicesManager",
        "OrvixAnalyticsManager",
        "SceneSettings",
        "RenderSettings",
        "LightmapSettings",
        "NavMeshSettings",
    };

    bool IsValidSlot(int32_t slot)
    {
        return slot >= 0 && slot < kManagerSlotCount;
    }
}

void ManagerContext::Initialize()
{
    InitializeFromRegistry(ClassRegistry::Get());
}

void ManagerContext::InitializeFromRegistry(const ClassRegistry& registry)
{
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        m_ManagerClassIDs[slot] = -1;
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        m_ManagerClassIDs[slot] = registry.StringToClassID(kSlotClassNames[slot]);
}

const char* ManagerContext::GetSlotClassName(int32_t slot)
{
    // A bad slot gives an empty string, not null, so the result can be read without a check.
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

ManagerContext& GetManagerContext()
{
    return s_ManagerContext;
}

Object* GetManagerFromContext(int32_t slot)
{
    return IsValidSlot(slot) ? s_ManagerContext.m_Managers[slot] : nullptr;
}

Object* GetManagerPtrFromContext(int32_t slot)
{
    return GetManagerFromContext(slot);
}

void SetManagerInContext(int32_t slot, Object* manager)
{
    // A slot outside 0..24 is ignored without a message. The manager replaced here is not deleted,
    // and passing null empties the slot.
    if (IsValidSlot(slot))
        s_ManagerContext.m_Managers[slot] = manager;
}

bool HasManagerInContext(int32_t slot)
{
    return GetManagerFromContext(slot) != nullptr;
}

bool IsWorldPlaying()
{
    return true;
}
