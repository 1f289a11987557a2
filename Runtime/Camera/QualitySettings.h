// The quality settings manager: the ordered quality levels and the current one, chosen at start-up
// from the player preference "OrvixGraphicsQuality" and pushed to textures, LOD and the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemManager>> QualityLevelName;

// One quality level; a new record holds the "Fastest" values.
struct QualitySetting
{
    QualityLevelName name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 0.33333334f;
    Vector3f shadowCascade4Split = Vector3f(0.06666667f, 0.2f, 0.46666667f);
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "QualitySetting"; }

    // Brings every value into the range the renderer accepts.
    void Clamp();
};

// Where a level takes effect outside this manager: texture settings and the screen, whose code
// installs this at start-up. Without it those steps are skipped.
class QualitySettingsTargets
{
public:
    // One screen mode; -1 in a requested field means no request was made for it.
    struct ScreenMode
    {
        int32_t width = -1;
        int32_t height = -1;
        int32_t fullScreen = -1;
        int32_t refreshRate = -1;
    };

    virtual ~QualitySettingsTargets();

    // The global anisotropic filtering mode; textures re-apply their samplers when it changed.
    virtual void SetAnisoLimit(int32_t mode, bool force) = 0;
    // The global mip limit; with reload the loaded textures upload again when it changed.
    virtual void SetMasterTextureLimit(int32_t limit, bool reload) = 0;
    // The screen manager's stored request and its current state.
    virtual ScreenMode GetRequestedScreenMode() = 0;
    virtual ScreenMode GetCurrentScreenMode() = 0;
    virtual void SetRequestedResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) = 0;
};

// Null goes back to none. The targets must outlive their installation.
void SetQualitySettingsTargets(QualitySettingsTargets* targets);
QualitySettingsTargets* GetQualitySettingsTargets();

class QualitySettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 47;
    static constexpr const char* kClassName = "QualitySettings";
    static constexpr bool kIsAbstract = false;

    typedef std::vector<QualitySetting, LabelAllocator<QualitySetting, kMemManager>> QualitySettingArray;

    // The preference that overrides the stored level at start-up.
    static constexpr const char* kQualityPreferenceKey = "OrvixGraphicsQuality";
    enum DefaultLevel
    {
        kFastest = 0,
        kFast,
        kSimple,
        kGood,
        kBeautiful,
        kFantastic,
        kDefaultLevelCount
    };

    explicit QualitySettings(MemLabelId label);
    ~QualitySettings() override;

    int32_t GetClassIDVirtual() const override;
    // The six default levels, current level 5 ("Fantastic").
    void Reset() override;
    void CheckConsistency() override;
    // Chooses the current level from the preference and applies it.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Makes the current level take effect; with the screen check, a change of anti-aliasing or
    // vertical sync from the level at previousIndex rebuilds the rendering surface.
    void ApplySettings(int32_t previousIndex, bool checkScreen);
    void ReapplyScreenMode();

    // The current level's shadow distance; a negative value is stored as 0.
    float GetCurrentLevelValue() const;
    void SetCurrentLevelValue(float shadowDistance);

    // The level at m_CurrentQuality; the render pipeline reads its fields directly.
    const QualitySetting& GetCurrent() const;

    // The six default levels, "Fastest" to "Fantastic".
    static void FillDefaultLevels(QualitySettingArray& levels);
    static QualitySetting GetDefaultLevel(DefaultLevel level);

    QualitySettingArray m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;

private:
    // A level is chosen or applied only from a non-empty list; an empty one gets the "Good" level.
    void EnsureOneLevel();
    // m_CurrentQuality inside the list; 0 for an empty one.
    int32_t GetClampedCurrentIndex() const;
};

// The manager in slot 11 of the manager context.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
