// The game-manager classes and the rebuilding of the manager context after a level load.
#include "Runtime/Core/BaseClasses/GameManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    AwakeQueueFirstBucketHook s_AwakeQueueFirstBucketHook = nullptr;
}

GameManager::GameManager(MemLabelId label)
    : Object(label)
{
}

GameManager::~GameManager()
{
}

int32_t GameManager::GetClassIDVirtual() const
{
    return kClassID;
}

void GameManager::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        if (context.m_Managers[slot] == this)
            context.m_Managers[slot] = nullptr;
}

bool GameManager::IncludeInLevelCollection() const
{
    return true;
}

void GameManager::ShutdownHook()
{
}

void GameManager::UpdateHook()
{
}

GlobalGameManager::GlobalGameManager(MemLabelId label)
    : GameManager(label)
{
}

GlobalGameManager::~GlobalGameManager()
{
}

int32_t GlobalGameManager::GetClassIDVirtual() const
{
    return kClassID;
}

const char* GlobalGameManager::GetName() const
{
    return GetClassName();
}

LevelGameManager::LevelGameManager(MemLabelId label)
    : GameManager(label)
{
}

LevelGameManager::~LevelGameManager()
{
}

int32_t LevelGameManager::GetClassIDVirtual() const
{
    return kClassID;
}

const char* LevelGameManager::GetName() const
{
    return GetClassName();
}

void CollectLevelManagerIDs(std::vector<int32_t>& out, bool filtered)
{
    CollectLevelManagerIDs(GetManagerContext(), out, filtered);
}

void CollectLevelManagerIDs(const ManagerContext& context, std::vector<int32_t>& out, bool filtered)
{
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        Object* manager = context.m_Managers[slot];
        if (manager == nullptr || !manager->IsDerivedFromClassID(LevelGameManager::kClassID))
            continue;
        if (filtered && !static_cast<GameManager*>(manager)->IncludeInLevelCollection())
            continue;
        out.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelManagers()
{
    DestroyLevelManagers(GetManagerContext());
}

void DestroyLevelManagers(const ManagerContext& context)
{
    std::vector<int32_t> ids;
    CollectLevelManagerIDs(context, ids, false);
    // Looked up again by ID: a manager's clean-up may destroy another manager of the list.
    for (int32_t id : ids)
        DestroySingleObject(Object::IDToPointer(id));
}

Object* CreateManagerFromCode(int32_t classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToName(classID));
    return manager;
}

void RebuildManagerContext(AwakeFromLoadQueue* awakeQueue)
{
    RebuildManagerContext(GetManagerContext(), awakeQueue);
}

void RebuildManagerContext(ManagerContext& context, AwakeFromLoadQueue* awakeQueue)
{
    if (awakeQueue != nullptr && s_AwakeQueueFirstBucketHook != nullptr)
        s_AwakeQueueFirstBucketHook(*awakeQueue);

    std::vector<Object*> managers;
    Object::FindObjectsOfType(GameManager::kClassID, managers, true);

    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == kUndefinedClassID)
        {
            context.m_Managers[slot] = nullptr;
            continue;
        }
        Object* first = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->GetClassID() != classID)
                continue;
            if (first == nullptr)
                first = manager;
            ++count;
        }
        if (count > 1)
            ErrorString(Format("Multiple managers are loaded of type: %s", Object::ClassIDToName(classID)));
        if (first == nullptr)
            first = CreateManagerFromCode(classID);
        context.m_Managers[slot] = first;
    }
}

void SetAwakeQueueFirstBucketHook(AwakeQueueFirstBucketHook hook)
{
    s_AwakeQueueFirstBucketHook = hook;
}
