// The global manager with the player's configuration: identity, orientation and auto-rotation,
// rendering choices, the default cursor, accelerometer rate, audio start-up and background
// behaviour. It also stores the fields of other platforms, which the player writes back untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/PlayerSettings/SettingsString.h"

// The settings' texture references carry the 2D texture class's ID and name themselves: they are
// stored as "PPtr<Texture2D>" and resolve only to an object of that class.
struct Texture2DClassInfo
{
    static constexpr int32_t kClassID = 28;
    static constexpr const char* kClassName = "Texture2D";
};
typedef PPtr<Texture2DClassInfo> Texture2DPPtr;

// Which screen aspect ratios the build supports; serialized as five flags.
struct AspectRatios
{
    enum : int32_t
    {
        kOthers = 0,
        k4by3 = 1,
        k5by4 = 2,
        k16by10 = 3,
        k16by9 = 4,
        kCount = 5,
    };

    bool m_Ratios[kCount] = { true, true, true, true, true };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Ratios[k4by3], "4:3");
        transfer.Transfer(m_Ratios[k5by4], "5:4");
        transfer.Transfer(m_Ratios[k16by10], "16:10");
        transfer.Transfer(m_Ratios[k16by9], "16:9");
        transfer.Transfer(m_Ratios[kOthers], "Others");
    }
    static const char* GetTypeString() { return "AspectRatios"; }
};

class PlayerSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 129;
    static constexpr const char* kClassName = "PlayerSettings";
    static constexpr bool kIsAbstract = false;

    typedef std::vector<PPtr<Object>, LabelAllocator<PPtr<Object>, kMemDynamicArray>> PreloadedAssetArray;

    explicit PlayerSettings(MemLabelId label);
    ~PlayerSettings() override;

    int32_t GetClassIDVirtual() const override;
    // Applies the default cursor for the load modes that come from data (bits 1 and 2), once the
    // graphics device exists.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // Clamps the rendering path to 0..3 and the colour space to 0..1, silently.
    void CheckConsistency() override;
    // Every field back to its default.
    void Reset() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Class hooks: the older field names (after registration) and the default cursor (after
    // graphics initialisation, when a player settings manager exists).
    static void RegisterFieldRenames();
    static void ApplyDefaultCursor();

    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any other index is
    // logged and answers false.
    bool GetAutorotationAllowed(int32_t orientation) const;
    // m_ActiveColorSpace when the device supports sRGB, else 0 (gamma).
    int32_t GetDesiredColorSpace() const;
    int32_t GetRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }

    // The audio kit's start-up category (4 prepared for recording, 2 overriding other music, else 1)
    // and whether other audio may keep playing (the inverse of overriding it).
    int32_t GetAudioStartupCategory() const;
    bool GetAudioStartupAllowsOtherAudio() const;
    // Seconds between accelerometer updates; false (no updates) for a frequency below 1.
    bool GetAccelerometerUpdateInterval(double& outSeconds) const;

    // The fields, in the order they are kept in memory; the transfer visits them in its own order.
    // The app shell, render pipeline and audio start-up read single fields, so they are open.
    SettingsString cloudProjectId;
    bool cloudEnabled;
    SettingsString projectName;
    SettingsString organizationId;
    SettingsString companyName;
    SettingsString productName;
    Texture2DPPtr defaultCursor;
    Vector2f cursorHotspot;
    bool AndroidProfiler;
    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left, 4 auto-rotation.
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    // Arrives remapped after every transfer: a stored 1 is 6, a stored 2 is 0.
    int32_t targetResolution;
    bool useOnDemandResources;
    int32_t accelerometerFrequency;
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t displayResolutionDialog;
    AspectRatios m_SupportedAspectRatios;
    int32_t m_RenderingPath;
    int32_t m_MobileRenderingPath;
    // 0 gamma, 1 linear.
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_Stereoscopic3D;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t iosShowActivityIndicatorOnLoading;
    // The app shell pauses the player on resign-active only for 0 and 1.
    int32_t iosAppInBackgroundBehavior;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    // Stored as "Override IPod Music" and "Prepare IOS For Recording".
    bool overrideIPodMusic;
    bool prepareIOSForRecording;
    // The hardware statistics report is sent only when set.
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool visibleInBackground;
    int32_t macFullscreenMode;
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    uint32_t xboxSpeechDB;
    bool xboxEnableFitness;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    int32_t xboxOneResolution;
    Texture2DPPtr ps3SplashScreen;
    int32_t videoMemoryForVertexBuffers;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    int32_t wiiUTVResolution;
    int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int32_t wiiUControllerCount;
    SettingsString bundleIdentifier;
    SettingsString bundleVersion;
    PreloadedAssetArray preloadedAssets;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;
    bool xboxOneDisableKinectGpuReservation;
    // The quality settings tell the optional VR module about level changes only when set.
    bool virtualRealitySupported;

private:
    void ApplyDefaultCursorNow() const;
};

// Slot 0 of the manager context; null before the global managers are loaded.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
