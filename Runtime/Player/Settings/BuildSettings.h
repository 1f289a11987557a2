// The global manager that describes the built content: the scenes in build-index order, the data
// file of each level, the engine version that wrote the data and the preferred graphics APIs.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/PlayerSettings/SettingsString.h"

class BuildSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 141;
    static constexpr const char* kClassName = "BuildSettings";
    static constexpr bool kIsAbstract = false;

    // Graphics API identifiers of m_GraphicsAPIs.
    enum : int32_t
    {
        kGraphicsAPIOpenGLES2 = 8,
        kGraphicsAPIOpenGLES3 = 11,
        kGraphicsAPIMetal = 16,
    };

    typedef std::map<int32_t, Hash128, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Hash128>, kMemBaseObject>> ClassHashMap;
    // Byte by byte from bytes[0], the order in which the hash is stored.
    struct Hash128Less
    {
        bool operator()(const Hash128& a, const Hash128& b) const;
    };
    typedef std::map<Hash128, Hash128, Hash128Less, LabelAllocator<std::pair<const Hash128, Hash128>, kMemBaseObject>> ScriptHashMap;

    explicit BuildSettings(MemLabelId label);
    ~BuildSettings() override;

    int32_t GetClassIDVirtual() const override;
    // Rebuilds levelFileNames and numericVersion; the mode does not matter. Reset is not
    // overridden: a manager made without data keeps its constructor values.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The data file of a build index: a copy of its entry, or "" outside the list.
    SettingsString GetLevelFileName(int32_t buildIndex) const;
    // The build index of the first scene whose file name without folder and extension equals the
    // name (ASCII letters compared without case), or -1.
    int32_t GetBuildIndexForSceneName(const char* sceneName) const;

    int32_t GetNumericVersion() const { return numericVersion; }

    // The serialized fields and the two values rebuilt after load. Engine code reads single fields
    // (mouse events, debug build, batching, graphics APIs), so they are open to it.
    SettingsStringArray scenes;
    // Rebuilt by AwakeFromLoad; never serialized.
    SettingsStringArray levelFileNames;
    // Stored and written back; nothing in the player consults them.
    SettingsStringArray preloadedPlugins;
    ClassHashMap runtimeClassHashes;
    ScriptHashMap scriptHashes;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    SettingsString m_AuthToken;
    // The packed form of m_Version; never serialized.
    int32_t numericVersion;
    SettingsString m_Version;
    // In order of preference.
    SettingsIntArray m_GraphicsAPIs;
};

// Slot 10 of the manager context; null before the global managers are loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();
