// Tests of the quality settings' behaviour: default levels, the consistency clamps, the start-up
// choice from the preference "OrvixGraphicsQuality", and applying a level to its targets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"

namespace
{
    class RecordingTargets : public QualitySettingsTargets
    {
    public:
        void SetAnisoLimit(int32_t mode, bool force) override { calls.push_back(Format("aniso %d %d", mode, force ? 1 : 0)); }
        void SetMasterTextureLimit(int32_t limit, bool reload) override { calls.push_back(Format("mip %d %d", limit, reload ? 1 : 0)); }
        ScreenMode GetRequestedScreenMode() override { return requested; }
        ScreenMode GetCurrentScreenMode() override { return current; }
        void SetRequestedResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override
        {
            calls.push_back(Format("screen %d %d %d %d", width, height, fullScreen, refreshRate));
        }

        std::vector<std::string> calls;
        ScreenMode requested;
        ScreenMode current;
    };

    class QualitySettingsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_PreviousStore = PlayerPrefs::SetStore(&m_Preferences);
            SetQualitySettingsTargets(&m_Targets);
            m_Lod = GetLODGroupManager();
            ASSERT_NE(m_Lod, nullptr);
            m_SavedBias = m_Lod->GetLODBias();
            m_SavedMaximum = m_Lod->GetMaximumLODLevel();
        }

        void TearDown() override
        {
            SetQualitySettingsTargets(nullptr);
            PlayerPrefs::SetStore(m_PreviousStore);
            if (m_Lod != nullptr)
            {
                m_Lod->SetLODBias(m_SavedBias);
                m_Lod->SetMaximumLODLevel(m_SavedMaximum);
            }
        }

        MemoryPlayerPrefsStore m_Preferences;
        PlayerPrefsStore* m_PreviousStore = nullptr;
        RecordingTargets m_Targets;
        LODGroupManager* m_Lod = nullptr;
        float m_SavedBias = 1.0f;
        int32_t m_SavedMaximum = 0;
    };

    // The six levels as the defaults table gives them, one row per level.
    struct LevelRow
    {
        const char* name;
        int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int32_t blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
        bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
        float lodBias;
        int32_t particleRaycastBudget;
    };

    const LevelRow kDefaultRows[] = {
        { "Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4 },
        { "Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16 },
        { "Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64 },
        { "Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256 },
        { "Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024 },
        { "Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096 },
    };
}

TEST_F(QualitySettingsTest, ANewManagerIsEmptyAndResetGivesTheSixDefaultLevels)
{
    QualitySettings settings(kMemBaseObject);
    EXPECT_TRUE(settings.m_QualitySettings.empty());
    EXPECT_EQ(settings.m_StrippedMaximumLODLevel, 0);

    settings.Reset();
    EXPECT_EQ(settings.m_CurrentQuality, 5);
    ASSERT_EQ(settings.m_QualitySettings.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const LevelRow& row = kDefaultRows[i];
        const QualitySetting& level = settings.m_QualitySettings[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(level.name, row.name);
        EXPECT_EQ(level.pixelLightCount, row.pixelLightCount);
        EXPECT_EQ(level.shadows, row.shadows);
        EXPECT_EQ(level.shadowResolution, row.shadowResolution);
        EXPECT_EQ(level.shadowCascades, row.shadowCascades);
        EXPECT_EQ(level.shadowDistance, row.shadowDistance);
        EXPECT_EQ(level.blendWeights, row.blendWeights);
        EXPECT_EQ(level.textureQuality, row.textureQuality);
        EXPECT_EQ(level.anisotropicTextures, row.anisotropicTextures);
        EXPECT_EQ(level.antiAliasing, row.antiAliasing);
        EXPECT_EQ(level.vSyncCount, row.vSyncCount);
        EXPECT_EQ(level.softParticles, row.softParticles);
        EXPECT_EQ(level.softVegetation, row.softVegetation);
        EXPECT_EQ(level.realtimeReflectionProbes, row.realtimeReflectionProbes);
        EXPECT_EQ(level.billboardsFaceCameraPosition, row.billboardsFaceCameraPosition);
        EXPECT_EQ(level.lodBias, row.lodBias);
        EXPECT_EQ(level.particleRaycastBudget, row.particleRaycastBudget);
        // Shared by all six.
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowNearPlaneOffset, 2.0f);
        EXPECT_EQ(level.shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(level.shadowCascade4Split.x, 0.06666667f);
        EXPECT_EQ(level.shadowCascade4Split.y, 0.2f);
        EXPECT_EQ(level.shadowCascade4Split.z, 0.46666667f);
        EXPECT_EQ(level.maximumLODLevel, 0);
    }
}

TEST_F(QualitySettingsTest, TheConsistencyCheckGivesAnEmptyListTheGoodLevel)
{
    QualitySettings settings(kMemBaseObject);
    settings.m_CurrentQuality = 4;
    settings.CheckConsistency();
    ASSERT_EQ(settings.m_QualitySettings.size(), 1u);
    EXPECT_EQ(settings.m_QualitySettings[0].name, "Good");
    EXPECT_EQ(settings.m_QualitySettings[0].pixelLightCount, 2);
    EXPECT_EQ(settings.m_QualitySettings[0].particleRaycastBudget, 256);
    EXPECT_EQ(settings.m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, TheConsistencyCheckClampsEveryRangedValue)
{
    struct Case
    {
        const char* what;
        void (*set)(QualitySetting&);
        int32_t (*get)(const QualitySetting&);
        int32_t expected;
    };
    const Case cases[] = {
        { "antiAliasing 3", [](QualitySetting& l) { l.antiAliasing = 3; }, [](const QualitySetting& l) { return l.antiAliasing; }, 2 },
        { "antiAliasing 6", [](QualitySetting& l) { l.antiAliasing = 6; }, [](const QualitySetting& l) { return l.antiAliasing; }, 4 },
        { "antiAliasing 16", [](QualitySetting& l) { l.antiAliasing = 16; }, [](const QualitySetting& l) { return l.antiAliasing; }, 8 },
        { "antiAliasing 1", [](QualitySetting& l) { l.antiAliasing = 1; }, [](const QualitySetting& l) { return l.antiAliasing; }, 0 },
        { "antiAliasing 8", [](QualitySetting& l) { l.antiAliasing = 8; }, [](const QualitySetting& l) { return l.antiAliasing; }, 8 },
        { "shadowCascades 3", [](QualitySetting& l) { l.shadowCascades = 3; }, [](const QualitySetting& l) { return l.shadowCascades; }, 2 },
        { "shadowCascades 9", [](QualitySetting& l) { l.shadowCascades = 9; }, [](const QualitySetting& l) { return l.shadowCascades; }, 4 },
        { "shadowCascades 0", [](QualitySetting& l) { l.shadowCascades = 0; }, [](const QualitySetting& l) { return l.shadowCascades; }, 1 },
        { "blendWeights 0", [](QualitySetting& l) { l.blendWeights = 0; }, [](const QualitySetting& l) { return l.blendWeights; }, 1 },
        { "blendWeights 3", [](QualitySetting& l) { l.blendWeights = 3; }, [](const QualitySetting& l) { return l.blendWeights; }, 2 },
        { "pixelLightCount -2", [](QualitySetting& l) { l.pixelLightCount = -2; }, [](const QualitySetting& l) { return l.pixelLightCount; }, 0 },
        { "pixelLightCount 40", [](QualitySetting& l) { l.pixelLightCount = 40; }, [](const QualitySetting& l) { return l.pixelLightCount; }, 40 },
        { "shadows 5", [](QualitySetting& l) { l.shadows = 5; }, [](const QualitySetting& l) { return l.shadows; }, 2 },
        { "shadowResolution -1", [](QualitySetting& l) { l.shadowResolution = -1; }, [](const QualitySetting& l) { return l.shadowResolution; }, 0 },
        { "shadowResolution 7", [](QualitySetting& l) { l.shadowResolution = 7; }, [](const QualitySetting& l) { return l.shadowResolution; }, 3 },
        { "shadowProjection 2", [](QualitySetting& l) { l.shadowProjection = 2; }, [](const QualitySetting& l) { return l.shadowProjection; }, 1 },
        { "textureQuality 11", [](QualitySetting& l) { l.textureQuality = 11; }, [](const QualitySetting& l) { return l.textureQuality; }, 10 },
        { "anisotropicTextures 4", [](QualitySetting& l) { l.anisotropicTextures = 4; }, [](const QualitySetting& l) { return l.anisotropicTextures; }, 3 },
        { "vSyncCount -1", [](QualitySetting& l) { l.vSyncCount = -1; }, [](const QualitySetting& l) { return l.vSyncCount; }, 0 },
        { "vSyncCount 3", [](QualitySetting& l) { l.vSyncCount = 3; }, [](const QualitySetting& l) { return l.vSyncCount; }, 2 },
        { "maximumLODLevel 8", [](QualitySetting& l) { l.maximumLODLevel = 8; }, [](const QualitySetting& l) { return l.maximumLODLevel; }, 7 },
        { "particleRaycastBudget -9", [](QualitySetting& l) { l.particleRaycastBudget = -9; }, [](const QualitySetting& l) { return l.particleRaycastBudget; }, -9 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QualitySettings settings(kMemBaseObject);
        settings.m_QualitySettings.resize(1);
        c.set(settings.m_QualitySettings[0]);
        settings.CheckConsistency();
        EXPECT_EQ(c.get(settings.m_QualitySettings[0]), c.expected);
    }
}

TEST_F(QualitySettingsTest, TheConsistencyCheckClampsFloatsAndTheCurrentIndex)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bias : { -1.0f, 0.0f, nan })
    {
        QualitySettings settings(kMemBaseObject);
        settings.m_QualitySettings.resize(1);
        settings.m_QualitySettings[0].lodBias = bias;
        settings.m_QualitySettings[0].shadowDistance = -3.0f;
        settings.m_QualitySettings[0].shadowNearPlaneOffset = nan;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_QualitySettings[0].lodBias, 0.0f) << bias;
        EXPECT_EQ(settings.m_QualitySettings[0].shadowDistance, 0.0f);
        EXPECT_EQ(settings.m_QualitySettings[0].shadowNearPlaneOffset, 0.0f);
    }

    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    settings.m_QualitySettings[2].shadowCascade2Split = -7.0f;
    settings.m_CurrentQuality = 12;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_CurrentQuality, 5);
    EXPECT_EQ(settings.m_QualitySettings[2].shadowCascade2Split, -7.0f) << "splits are left alone";
    settings.m_CurrentQuality = -4;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelAtStartUp)
{
    struct Case
    {
        const char* what;
        bool hasPreference;
        int32_t preference;
        int32_t stored;
        int32_t expected;
    };
    const Case cases[] = {
        { "absent: the stored level", false, 0, 3, 3 },
        { "inside the list", true, 2, 3, 2 },
        { "past the end: the last level", true, 9, 3, 5 },
        { "negative: level 0", true, -3, 3, 0 },
        { "absent with a stored level past the end", false, 0, 40, 5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Preferences.DeleteAll();
        if (c.hasPreference)
            m_Preferences.SetInt("OrvixGraphicsQuality", c.preference);
        QualitySettings settings(kMemBaseObject);
        settings.Reset();
        settings.m_CurrentQuality = c.stored;
        settings.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(settings.m_CurrentQuality, c.expected);
    }

    // A preference of another kind is not the integer the choice reads.
    m_Preferences.DeleteAll();
    m_Preferences.SetFloat("OrvixGraphicsQuality", 1.0f);
    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    settings.m_CurrentQuality = 4;
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(settings.m_CurrentQuality, 4);
}

TEST_F(QualitySettingsTest, StartingWithAnEmptyListChoosesTheGoodLevel)
{
    QualitySettings settings(kMemBaseObject);
    m_Preferences.SetInt("OrvixGraphicsQuality", 3);
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(settings.m_QualitySettings.size(), 1u);
    EXPECT_EQ(settings.m_QualitySettings[0].name, "Good");
    EXPECT_EQ(settings.m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, ApplyingALevelSetsTexturesAndLOD)
{
    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    settings.m_CurrentQuality = 2;
    settings.ApplySettings(-1, false);
    EXPECT_EQ(m_Targets.calls, (std::vector<std::string>{ "aniso 1 0", "mip 0 1" }));
    EXPECT_EQ(m_Lod->GetLODBias(), 0.7f);
    EXPECT_EQ(m_Lod->GetMaximumLODLevel(), 0);

    // The stripped maximum raises a lower level's maximum, never lowers a higher one.
    settings.m_StrippedMaximumLODLevel = 3;
    settings.m_QualitySettings[2].maximumLODLevel = 1;
    settings.ApplySettings(-1, false);
    EXPECT_EQ(m_Lod->GetMaximumLODLevel(), 3);
    settings.m_QualitySettings[2].maximumLODLevel = 6;
    settings.ApplySettings(-1, false);
    EXPECT_EQ(m_Lod->GetMaximumLODLevel(), 6);

    // Without targets the texture steps are skipped, the LOD values still go.
    SetQualitySettingsTargets(nullptr);
    m_Targets.calls.clear();
    settings.m_CurrentQuality = 5;
    settings.ApplySettings(-1, false);
    EXPECT_TRUE(m_Targets.calls.empty());
    EXPECT_EQ(m_Lod->GetLODBias(), 2.0f);
}

TEST_F(QualitySettingsTest, TheScreenIsRebuiltOnlyWhenAntiAliasingOrVSyncChanged)
{
    struct Case
    {
        const char* what;
        int32_t previous;
        int32_t current;
        bool check;
        bool rebuilt;
    };
    // Defaults: "Simple" (2) and "Good" (3) differ in vSyncCount, "Good" and "Beautiful" (4) in
    // antiAliasing, "Beautiful" and "Fantastic" (5) in neither.
    const Case cases[] = {
        { "vertical sync changed", 2, 3, true, true },
        { "anti-aliasing changed", 3, 4, true, true },
        { "neither changed", 4, 5, true, false },
        { "check off", 2, 3, false, false },
        { "previous index unknown", 17, 5, true, true },
    };
    m_Targets.requested = { 640, -1, 1, -1 };
    m_Targets.current = { 1024, 768, 0, 60 };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QualitySettings settings(kMemBaseObject);
        settings.Reset();
        settings.m_CurrentQuality = c.current;
        m_Targets.calls.clear();
        settings.ApplySettings(c.previous, c.check);
        const bool rebuilt = m_Targets.calls.size() == 3 && m_Targets.calls[2] == "screen 640 768 1 60";
        EXPECT_EQ(rebuilt, c.rebuilt);
        EXPECT_EQ(m_Targets.calls.size(), c.rebuilt ? 3u : 2u);
    }
}

TEST_F(QualitySettingsTest, TheShadowDistanceOfTheCurrentLevelCanBeReplacedAndRestored)
{
    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    settings.m_CurrentQuality = 3;
    EXPECT_EQ(settings.GetCurrentLevelValue(), 40.0f);
    settings.SetCurrentLevelValue(12.5f);
    EXPECT_EQ(settings.m_QualitySettings[3].shadowDistance, 12.5f);
    settings.SetCurrentLevelValue(-5.0f);
    EXPECT_EQ(settings.GetCurrentLevelValue(), 0.0f);
    EXPECT_EQ(settings.m_QualitySettings[4].shadowDistance, 70.0f) << "other levels keep theirs";
}
