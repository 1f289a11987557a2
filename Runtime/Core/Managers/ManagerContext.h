// The manager context: the 25 fixed slots through which code reaches the singleton managers.
#pragma once

#include <cstdint>

class ClassRegistry;
class Object;

enum ManagerContextSlot : int32_t
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kTarmicManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshAreasSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kOrvixAdsSettingsSlot = 17,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kCloudWebServicesManagerSlot = 19,
    kOrvixAnalyticsManagerSlot = 20,
    // Slots from here on hold the level managers of the loaded scene.
    kSceneSettingsSlot = 21,
    kRenderSettingsSlot = 22,
    kLightmapSettingsSlot = 23,
    kNavMeshSettingsSlot = 24,
    kManagerSlotCount = 25,
    kFirstLevelManagerSlot = kSceneSettingsSlot,
};

struct ManagerContext
{
    // Empty slots and unregistered classes (-1) until Initialize runs.
    constexpr ManagerContext()
        : m_Managers()
        , m_ManagerClassIDs{ -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
    {
    }

    // Looks each slot's class up by name, so the order classes register in cannot move a manager;
    // a slot whose class is not registered keeps -1.
    void Initialize();
    void InitializeFromRegistry(const ClassRegistry& registry);

    static const char* GetSlotClassName(int32_t slot);

    Object* m_Managers[kManagerSlotCount];
    int32_t m_ManagerClassIDs[kManagerSlotCount];
};

ManagerContext& GetManagerContext();
// Null for an empty slot and for a slot number outside 0..24.
Object* GetManagerFromContext(int32_t slot);
Object* GetManagerPtrFromContext(int32_t slot);
void SetManagerInContext(int32_t slot, Object* manager);
bool HasManagerInContext(int32_t slot);
// The player always plays; code with an editing branch takes the play branch.
bool IsWorldPlaying();
