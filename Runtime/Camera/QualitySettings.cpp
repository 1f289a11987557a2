// The quality settings manager: default levels, consistency, the start-up choice of the level, its
// application, and the stored form with its older versions.
#include "Runtime/Camera/QualitySettings.h"

#include <algorithm>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    constexpr uint32_t kFieldMetaFlags = 2048;
    constexpr uint32_t kSoftVegetationMetaFlags = 2049;
    constexpr uint32_t kCascadeSplitMetaFlags = 2048 | 0x200000;

    // Indexed by DefaultLevel. Transfer also uses these strings as field names when it reads data
    // of version 3 or older, so renaming one here would stop that level from being found there.
    const char* const kDefaultLevelNames[QualitySettings::kDefaultLevelCount] = {
        "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"
    };

    // What each level after "Fastest" changes; the rest keep the "Fastest" values.
    struct LevelOverrides
    {
        int32_t pixelLightCount;
        int32_t shadows;
        int32_t shadowResolution;
        int32_t shadowCascades;
        float shadowDistance;
        int32_t blendWeights;
        int32_t textureQuality;
        int32_t anisotropicTextures;
        int32_t antiAliasing;
        int32_t vSyncCount;
        bool softParticles;
        bool softVegetation;
        bool realtimeReflectionProbes;
        bool billboardsFaceCameraPosition;
        float lodBias;
        int32_t particleRaycastBudget;
    };

    // Level N reads row N - 1, since "Fastest" has no row. Values are positional and must follow
    // the field order of LevelOverrides: kGood is 3, so it reads row 2, which gives 2 pixel
    // lights, shadows 2, resolution 1, 2 cascades and a distance of 40.
    const LevelOverrides kLevelOverrides[QualitySettings::kDefaultLevelCount - 1] = {
        { 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16 },
        { 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64 },
        { 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256 },
        { 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024 },
        { 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096 },
    };

    // Not owned. Null until something is installed, so each use here tests it first.
    QualitySettingsTargets* s_Targets = nullptr;

    // Needs low <= high. With a high of -1, as an empty list's last index would give, a value of 0
    // comes back as -1, so callers deal with the empty list first.
    int32_t ClampInt(int32_t value, int32_t low, int32_t high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    // Counts of 1, 2 or 4: 3 is not a supported count and goes down to 2.
    int32_t ClampToOneTwoFour(int32_t value)
    {
        // Limiting comes first, so 0 and negatives give 1 and 7 gives 4; that leaves 3 as the one
        // value still to correct.
        value = ClampInt(value, 1, 4);
        return value == 3 ? 2 : value;
    }
}

QualitySettingsTargets::~QualitySettingsTargets()
{
}

void SetQualitySettingsTargets(QualitySettingsTargets* targets)
{
    s_Targets = targets;
}

QualitySettingsTargets* GetQualitySettingsTargets()
{
    return s_Targets;
}

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // Goes with the conversion at the end: data stored as version 1 or older takes that branch. A
    // further change of the stored form needs a higher number and its own branch.
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kFieldMetaFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kFieldMetaFlags);
    transfer.Transfer(shadows, "shadows", kFieldMetaFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kFieldMetaFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kFieldMetaFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kFieldMetaFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kFieldMetaFlags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kFieldMetaFlags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kFieldMetaFlags);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kCascadeSplitMetaFlags);
    transfer.Transfer(blendWeights, "blendWeights", kFieldMetaFlags);
    transfer.Transfer(textureQuality, "textureQuality", kFieldMetaFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kFieldMetaFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kFieldMetaFlags);
    transfer.Transfer(softParticles, "softParticles", kFieldMetaFlags);
    transfer.Transfer(softVegetation, "softVegetation", kSoftVegetationMetaFlags);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kFieldMetaFlags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kFieldMetaFlags);
    transfer.Align();
    // Declared before the flags but stored after them.
    transfer.Transfer(vSyncCount, "vSyncCount", kFieldMetaFlags);
    transfer.Transfer(lodBias, "lodBias", kFieldMetaFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kFieldMetaFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kFieldMetaFlags);
    transfer.Align();

    // Discarded at compile time for transfer types that do not convert, so those need not offer
    // the version and last-field queries used inside.
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // The first form kept vertical sync as a flag; without it the value stays as it was.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The local false cannot show whether the field was present, hence the
            // DidReadLastField test: a stored true gives a count of 1, a stored false gives 0, and
            // an absent field leaves vSyncCount alone.
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastField())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

void QualitySetting::Clamp()
{
    // A negative count becomes 0; there is no upper limit. The name, the cascade splits and
    // particleRaycastBudget are not touched by this method.
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = ClampInt(shadows, 0, 2);
    shadowResolution = ClampInt(shadowResolution, 0, 3);
    shadowProjection = ClampInt(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoFour(shadowCascades);
    // Rounds down to a sample count of 0, 2, 4 or 8: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16
    // becomes 8.
    if (antiAliasing <= 1)
        antiAliasing = 0;
    else if (antiAliasing <= 3)
        antiAliasing = 2;
    else if (antiAliasing <= 7)
        antiAliasing = 4;
    else
        antiAliasing = 8;
    // Written so that NaN fails the test and becomes 0 too.
    if (!(shadowDistance >= 0.0f))
        shadowDistance = 0.0f;
    if (!(shadowNearPlaneOffset >= 0.0f))
        shadowNearPlaneOffset = 0.0f;
    blendWeights = ClampToOneTwoFour(blendWeights);
    textureQuality = ClampInt(textureQuality, 0, 10);
    anisotropicTextures = ClampInt(anisotropicTextures, 0, 3);
    vSyncCount = ClampInt(vSyncCount, 0, 2);
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = ClampInt(maximumLODLevel, 0, 7);
}

QualitySettings::QualitySettings(MemLabelId label)
    : GlobalGameManager(label)
    , m_StrippedMaximumLODLevel(0)
    , m_CurrentQuality(0)
{
}

QualitySettings::~QualitySettings()
{
}

int32_t QualitySettings::GetClassIDVirtual() const
{
    return kClassID;
}

QualitySetting QualitySettings::GetDefaultLevel(DefaultLevel level)
{
    // Starts from the member initialisers, which are the "Fastest" values. shadowProjection,
    // shadowNearPlaneOffset, both cascade splits and maximumLODLevel have no override, so they are
    // the same in all six levels.
    QualitySetting setting;
    setting.name = kDefaultLevelNames[level];
    if (level == kFastest)
        return setting;
    // The early return above keeps this index from being -1 for kFastest. kDefaultLevelCount is
    // not a level and would read past both tables.
    const LevelOverrides& o = kLevelOverrides[level - 1];
    setting.pixelLightCount = o.pixelLightCount;
    setting.shadows = o.shadows;
    setting.shadowResolution = o.shadowResolution;
    setting.shadowCascades = o.shadowCascades;
    setting.shadowDistance = o.shadowDistance;
    setting.blendWeights = o.blendWeights;
    setting.textureQuality = o.textureQuality;
    setting.anisotropicTextures = o.anisotropicTextures;
    setting.antiAliasing = o.antiAliasing;
    setting.vSyncCount = o.vSyncCount;
    setting.softParticles = o.softParticles;
    setting.softVegetation = o.softVegetation;
    setting.realtimeReflectionProbes = o.realtimeReflectionProbes;
    setting.billboardsFaceCameraPosition = o.billboardsFaceCameraPosition;
    setting.lodBias = o.lodBias;
    setting.particleRaycastBudget = o.particleRaycastBudget;
    return setting;
}

void QualitySettings::FillDefaultLevels(QualitySettingArray& levels)
{
    // Emptied first so that a reused array ends with exactly six levels, each at the index of its
    // DefaultLevel value; the old-data branch of Transfer pairs levels with names by that index.
    levels.clear();
    for (int32_t i = 0; i < kDefaultLevelCount; ++i)
        levels.push_back(GetDefaultLevel(static_cast<DefaultLevel>(i)));
}

void QualitySettings::Reset()
{
    Super::Reset();
    FillDefaultLevels(m_QualitySettings);
    m_CurrentQuality = kFantastic;
}

void QualitySettings::EnsureOneLevel()
{
    // An existing list is left as it is, whatever its length. In a list filled here the "Good"
    // level sits at index 0, not at kGood.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultLevel(kGood));
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Must come before the index is limited: an empty list would make the upper bound -1.
    EnsureOneLevel();
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    // With six levels, a stored index of 7 becomes 5 and -1 becomes 0.
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    EnsureOneLevel();
    // The engine never writes this preference; a value put there by other means wins over the data.
    const int32_t preferred = PlayerPrefs::GetInt(kQualityPreferenceKey, m_CurrentQuality);
    // At least 0, because EnsureOneLevel has already run.
    const int32_t lastLevel = static_cast<int32_t>(m_QualitySettings.size()) - 1;
    // The preference can hold any integer: with six levels, 9 selects level 5 and -3 selects level
    // 0. Without a preference the loaded index goes through the same limits.
    m_CurrentQuality = preferred < 0 ? 0 : std::min(preferred, lastLevel);
    // No level was active before, so there is nothing to compare; with the screen check off, the
    // -1 is not looked at.
    ApplySettings(-1, false);
}

int32_t QualitySettings::GetClampedCurrentIndex() const
{
    if (m_QualitySettings.empty())
        return 0;
    // Works on a copy: m_CurrentQuality is public and may be out of range, and it stays so until
    // CheckConsistency or AwakeFromLoad corrects it.
    return ClampInt(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // Only reachable with an empty list before the consistency check or start-up has run.
    static const QualitySetting s_Fallback;
    if (m_QualitySettings.empty())
        return s_Fallback;
    // The reference points into the list, so adding levels or replacing the list invalidates it.
    return m_QualitySettings[static_cast<size_t>(GetClampedCurrentIndex())];
}

float QualitySettings::GetCurrentLevelValue() const
{
    return GetCurrent().shadowDistance;
}

void QualitySettings::SetCurrentLevelValue(float shadowDistance)
{
    // A write needs a real element, since the fallback of GetCurrent is constant and shared. The
    // new distance is stored without calling the targets or the LOD manager.
    EnsureOneLevel();
    m_QualitySettings[static_cast<size_t>(GetClampedCurrentIndex())].shadowDistance = shadowDistance < 0.0f ? 0.0f : shadowDistance;
}

void QualitySettings::ApplySettings(int32_t previousIndex, bool checkScreen)
{
    // Done before the reference is taken, because adding a level afterwards could leave it
    // dangling. The level applied is the one at m_CurrentQuality, so a caller switching levels
    // sets that first and passes the old index.
    EnsureOneLevel();
    const QualitySetting& level = GetCurrent();
    if (s_Targets != nullptr)
    {
        s_Targets->SetAnisoLimit(level.anisotropicTextures, false);
        s_Targets->SetMasterTextureLimit(level.textureQuality, true);
    }
    if (LODGroupManager* lod = GetLODGroupManager())
    {
        lod->SetLODBias(level.lodBias);
        // A copy, so the stripped limit does not alter the stored level. With 2 levels stripped, a
        // setting of 0 becomes 2 while the world plays, and a setting of 3 stays 3.
        int32_t maximumLevel = level.maximumLODLevel;
        // Levels stripped from the build cannot be shown, whatever the quality level asks.
        if (m_StrippedMaximumLODLevel > maximumLevel && IsWorldPlaying())
            maximumLevel = m_StrippedMaximumLODLevel;
        lod->SetMaximumLODLevel(maximumLevel);
    }
    if (!checkScreen)
        return;
    // A previous index outside the list has nothing to compare with; the surface is rebuilt.
    const bool previousKnown = previousIndex >= 0 && static_cast<size_t>(previousIndex) < m_QualitySettings.size();
    if (!previousKnown)
    {
        ReapplyScreenMode();
        return;
    }
    const QualitySetting& previous = m_QualitySettings[static_cast<size_t>(previousIndex)];
    // Of all the fields, these two alone call for a new surface. If previousIndex is the current
    // level, both sides are the same record and nothing is rebuilt.
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ReapplyScreenMode();
}

void QualitySettings::ReapplyScreenMode()
{
    if (s_Targets != nullptr)
    {
        const QualitySettingsTargets::ScreenMode requested = s_Targets->GetRequestedScreenMode();
        const QualitySettingsTargets::ScreenMode current = s_Targets->GetCurrentScreenMode();
        // Each field falls back on its own: a request of 1280 by -1 on a 1920 by 1080 screen asks
        // for 1280 by 1080. Without any request, the current mode is asked for again.
        s_Targets->SetRequestedResolution(requested.width != -1 ? requested.width : current.width,
            requested.height != -1 ? requested.height : current.height,
            requested.fullScreen != -1 ? requested.fullScreen : current.fullScreen,
            requested.refreshRate != -1 ? requested.refreshRate : current.refreshRate);
    }
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    // The global-manager part stores nothing.
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kFieldMetaFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kFieldMetaFlags);

    if constexpr (TransferFunction::IsConvertingRead())
    {
        // The version tests are cumulative: version 2 data passes through this branch, the next
        // one and the one nested in it, in that order.
        if (transfer.IsStoredVersionAtMost(4))
        {
            // Older data chose per platform; the mobile choice is this player's.
            int32_t mobileQuality = 2;
            transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
            // Replaces the index read above. It is not limited to the list here; CheckConsistency
            // and AwakeFromLoad do that.
            m_CurrentQuality = mobileQuality;
            // The names fit by position, so they are put back only on a list of exactly six; a
            // list of another length keeps its own.
            if (m_QualitySettings.size() == kDefaultLevelCount)
            {
                for (int32_t i = 0; i < kDefaultLevelCount; ++i)
                    m_QualitySettings[static_cast<size_t>(i)].name = kDefaultLevelNames[i];
            }
        }
        if (transfer.IsStoredVersionAtMost(3))
        {
            // Before the list, each of the six levels was a field named after it.
            QualitySettingArray levels;
            // Filled before reading, so a level or field missing from the old data keeps its
            // default.
            FillDefaultLevels(levels);
            for (int32_t i = 0; i < kDefaultLevelCount; ++i)
                transfer.Transfer(levels[static_cast<size_t>(i)], kDefaultLevelNames[i]);
            // Runs after the levels are read, because the defaults set shadowProjection to 1 and
            // these versions need 0.
            if (transfer.IsStoredVersionAtMost(2))
            {
                for (QualitySetting& level : levels)
                    level.shadowProjection = 0;
            }
            // Discards whatever the list field gave above, including the names just put back.
            m_QualitySettings = levels;
        }
    }

    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel", kFieldMetaFlags);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(QualitySettings)

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettingsSlot));
}

QualitySettings& GetQualitySettings()
{
    // Unlike the pointer form, this needs the manager to be in its slot already.
    return *GetQualitySettingsPtr();
}
