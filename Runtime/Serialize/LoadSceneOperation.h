// The scene load operation: reads a level's shared assets and level file on the preload thread,
// hands finished assets to the main thread as they arrive, and activates the level there in one of
// the three load modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"

struct Scene;

class LoadSceneOperation : public LoadOperation
{
public:
    // Queues the operation (the caller gets the creation reference); a single-mode load queues
    // an unload of unused assets behind it.
    static LoadSceneOperation* Create(Scene* scene, const std::string& path, int32_t loadMode, bool mustCompleteNextFrame);

    LoadSceneOperation(MemLabelId label, Scene* scene, const std::string& path, int32_t loadMode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override;
    void SetAllowSceneActivation(bool allow) override;
    void Perform() override;
    bool CanIntegrate(int32_t timeBudgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override;

    Scene* GetScene() const { return m_Scene; }
    int32_t GetLoadMode() const { return m_LoadMode; }
    // The level file could not be opened: nothing was read and the current level stays.
    bool LevelFileFailed() const { return m_LevelFileFailed; }

    // Material (21), Sprite (213) and the early-integrated classes, with their derived classes.
    static bool IsAssetClass(int32_t classID);

private:
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>> InstanceIDArray;

    bool OpenLevelFile();
    void ReadPreloadData();
    void ActivateLevel();
    void IntegrateSingle();
    void IntegrateAdditive();
    void IntegrateFirstLevel();
    void AwakeSceneObjects();
    void RepairSceneObjects();
    void UnloadSceneStreams();
    void Cleanup();

    Scene* m_Scene;
    std::string m_ScenePath;
    // Copied from the record: the preload thread never reads the scene manager's records.
    std::string m_AssetPath;
    int32_t m_BuildIndex;
    InstanceIDArray m_PreloadAssets;
    AwakeFromLoadQueue m_AwakeQueue;
    int32_t m_LoadMode;
    bool m_AllowSceneActivation;
    bool m_ActivationDeferred;
    bool m_MustCompleteNextFrame;
    // Written by the preload thread before the status says performed; read after it.
    bool m_LevelFileFailed;
};
