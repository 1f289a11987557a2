// Player settings: defaults, the consistency clamp, the default cursor and the small queries the
// render pipeline, app shell and audio start-up make.
#include "Runtime/PlayerSettings/PlayerSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Utilities/CursorDefaults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Load modes carrying these bits come from data; only they apply the stored cursor.
    const int32_t kLoadedFromDataModeBits = 1 | 2;

    // Unpacks the hotspot for the cursor module; the leading :: names the global three-argument
    // function rather than this one.
    void SetDefaultCursor(Object* texture, const Vector2f& hotspot)
    {
        ::SetDefaultCursor(texture, hotspot.x, hotspot.y);
    }
}

PlayerSettings::PlayerSettings(MemLabelId label)
    : GlobalGameManager(label)
{
    // Inside the constructor the call resolves to this class's own Reset, even when a derived
    // object is being built.
    Reset();
}

PlayerSettings::~PlayerSettings()
{
}

int32_t PlayerSettings::GetClassIDVirtual() const
{
    return kClassID;
}

// The constructor body sets its values only through this method, so a field added to the class
// needs its default here as well.
void PlayerSettings::Reset()
{
    // Called from the constructor too; the base part has nothing of its own to reset.
    Super::Reset();
    cloudProjectId.clear();
    cloudEnabled = false;
    projectName.clear();
    organizationId.clear();
    companyName.clear();
    productName.clear();
    defaultCursor = Texture2DPPtr();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    AndroidProfiler = false;
    // Outside the 0 to 3 that GetAutorotationAllowed answers; launch passes this setting through
    // OrientationFromDefaultSetting before requesting an orientation.
    defaultScreenOrientation = 4;
    targetDevice = 2;
    targetResolution = 0;
    useOnDemandResources = false;
    // Updates per second: GetAccelerometerUpdateInterval turns 60 into about 0.0167 seconds, and a
    // value below 1 into no interval at all.
    accelerometerFrequency = 60;
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    displayResolutionDialog = 1;
    m_SupportedAspectRatios = AspectRatios();
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    // Zero is also what GetDesiredColorSpace answers when sRGB is not available, so the default
    // gives the same result on every device.
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    androidShowActivityIndicatorOnLoading = -1;
    iosShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    // With this and the recording flag below both false, the audio queries answer category 1 with
    // other audio allowed.
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    visibleInBackground = false;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    forceSingleInstance = false;
    resizableWindow = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxSpeechDB = 0;
    xboxEnableFitness = false;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = 0;
    ps3SplashScreen = Texture2DPPtr();
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    preloadedAssets.clear();
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
}

// Forces the two settings into range by moving a bad value to the nearest end: a rendering path of
// 7 becomes 3 and -1 becomes 0, while a colour space of 5 becomes 1. Values already in range are
// left alone.
void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_RenderingPath < 0)
        m_RenderingPath = 0;
    else if (m_RenderingPath > 3)
        m_RenderingPath = 3;
    if (m_ActiveColorSpace < 0)
        m_ActiveColorSpace = 0;
    else if (m_ActiveColorSpace > 1)
        m_ActiveColorSpace = 1;
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // Before graphics start the class hook applies the cursor instead.
    if ((awakeMode & kLoadedFromDataModeBits) != 0 && IsGfxDeviceCreated())
        ApplyDefaultCursorNow();
}

void PlayerSettings::ApplyDefaultCursorNow() const
{
    // A reference from data may name anything: only a loaded texture is handed on.
    Object* texture = nullptr;
    // A null reference skips the lookup but not the call at the end, which then passes a null
    // texture along with the stored hotspot.
    if (!defaultCursor.IsNull())
    {
        // The lookup may have to load the object, and it can come back null, so the class test
        // below checks the pointer first.
        texture = Object::IDToPointerOrLoad(defaultCursor.GetInstanceID());
        if (texture != nullptr && !texture->IsDerivedFromClassID(Texture2DClassInfo::kClassID))
            texture = nullptr;
    }
    // Without a texture the cursor module keeps its current default.
    SetDefaultCursor(texture, cursorHotspot);
}

// In each pair the second name is the field the class has now and the first is another name that
// data may carry for it. Renaming one of these fields means changing its second name here too, or
// the pair would point at a field that no longer exists.
void PlayerSettings::RegisterFieldRenames()
{
    RegisterFieldRename(kClassName, "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename(kClassName, "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterFieldRename(kClassName, "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterFieldRename(kClassName, "iPhoneBundleVersion", "bundleVersion");
    RegisterFieldRename(kClassName, "enableHWStatistics", "submitAnalytics");
}

void PlayerSettings::ApplyDefaultCursor()
{
    // Works on whatever settings the manager slot holds and does nothing when the slot is empty,
    // so it may be called before any settings exist.
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursorNow();
}

bool PlayerSettings::GetAutorotationAllowed(int32_t orientation) const
{
    switch (orientation)
    {
        case 0:
            return allowedAutorotateToPortrait;
        case 1:
            return allowedAutorotateToPortraitUpsideDown;
        case 2:
            return allowedAutorotateToLandscapeRight;
        case 3:
            return allowedAutorotateToLandscapeLeft;
        default:
            // Reached by any value outside 0 to 3, including 4, the default of
            // defaultScreenOrientation, so that setting must not be passed in unconverted. The
            // answer is then false, meaning not allowed.
            ErrorString("orientation out of range");
            return false;
    }
}

int32_t PlayerSettings::GetDesiredColorSpace() const
{
    // The device test comes first, so the capabilities are read only once a device exists. Before
    // that the answer is 0 whatever the setting says, and it can become 1 after graphics start, so
    // an early answer should not be kept.
    const bool hasSRGB = IsGfxDeviceCreated() && GetGraphicsCaps().hasSRGBReadWrite;
    return hasSRGB ? m_ActiveColorSpace : 0;
}

int32_t PlayerSettings::GetAudioStartupCategory() const
{
    // Recording takes precedence: when it is set the category is 4 and overrideIPodMusic is not
    // consulted.
    if (prepareIOSForRecording)
        return 4;
    return overrideIPodMusic ? 2 : 1;
}

bool PlayerSettings::GetAudioStartupAllowsOtherAudio() const
{
    // Depends on this one flag alone, so preparing for recording changes the category but not this
    // answer.
    return !overrideIPodMusic;
}

bool PlayerSettings::GetAccelerometerUpdateInterval(double& outSeconds) const
{
    // Rejects zero, which would divide by zero, and negative rates. On false outSeconds keeps the
    // caller's value, so the result must be checked before it is used.
    if (accelerometerFrequency < 1)
        return false;
    outSeconds = 1.0 / static_cast<double>(accelerometerFrequency);
    return true;
}

PlayerSettings& GetPlayerSettings()
{
    // Requires a filled settings slot, since the pointer is dereferenced unchecked; code that can
    // run earlier uses GetPlayerSettingsPtr and tests for null, as ApplyDefaultCursor does.
    return *GetPlayerSettingsPtr();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is not checked at run time, so it relies on this slot holding nothing but a
    // PlayerSettings or null.
    return static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettingsSlot));
}
