// Game managers: the engine's singleton settings and services, reached through the manager
// context. Global managers live for the whole run; level managers belong to the loaded scene.
#pragma once

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"

class AwakeFromLoadQueue;
struct ManagerContext;

class GameManager : public Object
{
public:
    typedef Object Super;
    static constexpr int32_t kClassID = 9;
    static constexpr const char* kClassName = "GameManager";
    static constexpr bool kIsAbstract = true;

    explicit GameManager(MemLabelId label);
    ~GameManager() override;

    int32_t GetClassIDVirtual() const override;
    // Clears every context slot that points at this manager, so the context never holds a dead one.
    void CleanupBeforeDestroy() override;

    virtual bool IncludeInLevelCollection() const;
    // The player's quit step and the player loop call these on the managers that keep connections.
    virtual void ShutdownHook();
    virtual void UpdateHook();
};

class GlobalGameManager : public GameManager
{
public:
    typedef GameManager Super;
    static constexpr int32_t kClassID = 6;
    static constexpr const char* kClassName = "GlobalGameManager";
    static constexpr bool kIsAbstract = true;

    explicit GlobalGameManager(MemLabelId label);
    ~GlobalGameManager() override;

    int32_t GetClassIDVirtual() const override;
    // A manager's name is its class name.
    const char* GetName() const override;
};

class LevelGameManager : public GameManager
{
public:
    typedef GameManager Super;
    static constexpr int32_t kClassID = 3;
    static constexpr const char* kClassName = "LevelGameManager";
    static constexpr bool kIsAbstract = true;

    explicit LevelGameManager(MemLabelId label);
    ~LevelGameManager() override;

    int32_t GetClassIDVirtual() const override;
    const char* GetName() const override;
};

// Instance IDs of the level managers in the context, in slot order; with filtered only those
// whose IncludeInLevelCollection answers true.
void CollectLevelManagerIDs(std::vector<int32_t>& out, bool filtered);
void CollectLevelManagerIDs(const ManagerContext& context, std::vector<int32_t>& out, bool filtered);
// Level loading runs this before the new scene's objects are read.
void DestroyLevelManagers();
void DestroyLevelManagers(const ManagerContext& context);

// Refills every slot from the live managers after a level load: one of the slot's exact class
// fills it, several are reported and the lowest instance ID wins, none makes one from code.
void RebuildManagerContext(AwakeFromLoadQueue* awakeQueue);
void RebuildManagerContext(ManagerContext& context, AwakeFromLoadQueue* awakeQueue);
// Produce, Reset, AwakeFromLoad(0) and the class name; null when the class cannot be produced.
Object* CreateManagerFromCode(int32_t classID);

// How RebuildManagerContext has the level load's awake queue process its first bucket; installed
// by the scene-loading code, which owns the queue. Without it the queue is left alone.
typedef void (*AwakeQueueFirstBucketHook)(AwakeFromLoadQueue& awakeQueue);
void SetAwakeQueueFirstBucketHook(AwakeQueueFirstBucketHook hook);
