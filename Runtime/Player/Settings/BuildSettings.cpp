// Build settings: level file names, scene lookup by name and the packed engine version.
#include "Runtime/Player/Settings/BuildSettings.h"

#include <string>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Strings/VersionString.h"

namespace
{
    const char* const kDefaultVersion = "1.6.0";
    // Build index 0 lives beside the global managers.
    const char* const kFirstLevelFileName = "mainData";
}

bool BuildSettings::Hash128Less::operator()(const Hash128& a, const Hash128& b) const
{
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t byteA = a.GetByte(i);
        const uint8_t byteB = b.GetByte(i);
        if (byteA != byteB)
            return byteA < byteB;
    }
    return false;
}

BuildSettings::BuildSettings(MemLabelId label)
    : GlobalGameManager(label)
    , enableDynamicBatching(true)
    , isDebugBuild(true)
    , usesOnMouseEvents(true)
    , hasClusterRendering(false)
    , numericVersion(static_cast<int32_t>(ParseVersionString(kDefaultVersion)))
    , m_Version(kDefaultVersion)
{
}

BuildSettings::~BuildSettings()
{
}

int32_t BuildSettings::GetClassIDVirtual() const
{
    return kClassID;
}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);

    levelFileNames = scenes;
    if (levelFileNames.empty())
    {
        // A build without scenes still has level 0, so scene loading always finds "mainData".
        levelFileNames.push_back(SettingsString(kFirstLevelFileName));
        scenes.push_back(SettingsString());
    }
    else
    {
        levelFileNames[0] = kFirstLevelFileName;
        std::string name;
        for (size_t i = 1; i < levelFileNames.size(); ++i)
        {
            // Build index n >= 1 is stored in "level" followed by n - 1.
            FormatString(name, "level%d", static_cast<int>(i - 1));
            levelFileNames[i].assign(name.data(), name.size());
        }
    }
    numericVersion = static_cast<int32_t>(ParseVersionString(m_Version.c_str()));
}

SettingsString BuildSettings::GetLevelFileName(int32_t buildIndex) const
{
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= levelFileNames.size())
        return SettingsString();
    return levelFileNames[static_cast<size_t>(buildIndex)];
}

int32_t BuildSettings::GetBuildIndexForSceneName(const char* sceneName) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const SettingsString& path = scenes[i];
        const std::string fileName = GetLastPathNameComponent(std::string_view(path.data(), path.size()));
        const std::string name = DeletePathNameExtension(fileName);
        if (CompareStringNoCase(name.c_str(), sceneName) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerFromContext(kBuildSettingsSlot));
}
