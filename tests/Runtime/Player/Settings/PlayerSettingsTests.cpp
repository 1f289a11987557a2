// Tests of the player settings: defaults and reset, the serialized form in every transfer kind, the
// target-resolution remap, the older field names, the clamps and the small queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Runtime/Player/Settings/SettingsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Every field away from its default, each with its own value.
    void FillSample(PlayerSettings& s)
    {
        s.cloudProjectId = "cloud-project";
        s.cloudEnabled = true;
        s.projectName = "Rink Rush";
        s.organizationId = "org-7";
        s.companyName = "Puck Works";
        s.productName = "Rink";
        s.defaultCursor.SetInstanceID(1234);
        s.cursorHotspot = Vector2f(3.5f, -2.25f);
        s.AndroidProfiler = true;
        s.defaultScreenOrientation = 3;
        s.targetDevice = 1;
        // 1 and 2 never survive a transfer; 3 is kept as it is.
        s.targetResolution = 3;
        s.useOnDemandResources = true;
        s.accelerometerFrequency = 30;
        s.defaultScreenWidth = 2048;
        s.defaultScreenHeight = 1536;
        s.defaultScreenWidthWeb = 800;
        s.defaultScreenHeightWeb = 450;
        s.displayResolutionDialog = 2;
        s.m_SupportedAspectRatios.m_Ratios[AspectRatios::kOthers] = false;
        s.m_SupportedAspectRatios.m_Ratios[AspectRatios::k5by4] = false;
        s.m_RenderingPath = 2;
        s.m_MobileRenderingPath = 3;
        s.m_ActiveColorSpace = 1;
        s.m_MTRendering = false;
        s.m_MobileMTRendering = true;
        s.m_Stereoscopic3D = true;
        s.androidShowActivityIndicatorOnLoading = 5;
        s.iosShowActivityIndicatorOnLoading = 6;
        s.iosAppInBackgroundBehavior = 2;
        s.iosAllowHTTPDownload = false;
        s.allowedAutorotateToPortrait = false;
        s.allowedAutorotateToPortraitUpsideDown = true;
        s.allowedAutorotateToLandscapeRight = false;
        s.allowedAutorotateToLandscapeLeft = true;
        s.useOSAutorotation = false;
        s.use32BitDisplayBuffer = false;
        s.disableDepthAndStencilBuffers = true;
        s.defaultIsFullScreen = false;
        s.defaultIsNativeResolution = false;
        s.runInBackground = true;
        s.captureSingleScreen = true;
        s.overrideIPodMusic = true;
        s.prepareIOSForRecording = true;
        s.submitAnalytics = false;
        s.usePlayerLog = false;
        s.bakeCollisionMeshes = true;
        s.visibleInBackground = true;
        s.macFullscreenMode = 7;
        s.d3d9FullscreenMode = 8;
        s.d3d11FullscreenMode = 9;
        s.forceSingleInstance = true;
        s.resizableWindow = true;
        s.gpuSkinning = true;
        s.xboxPIXTextureCapture = true;
        s.xboxEnableAvatar = true;
        s.xboxEnableKinect = true;
        s.xboxEnableKinectAutoTracking = true;
        s.xboxSpeechDB = 0xDEADBEEFu;
        s.xboxEnableFitness = true;
        s.xboxEnableHeadOrientation = true;
        s.xboxEnableGuest = true;
        s.n3dsDisableStereoscopicView = true;
        s.n3dsEnableSharedListOpt = false;
        s.n3dsEnableVSync = true;
        s.xboxOneResolution = 11;
        s.ps3SplashScreen.SetInstanceID(5678);
        s.videoMemoryForVertexBuffers = 12;
        s.psp2PowerMode = 13;
        s.psp2AcquireBGM = false;
        s.wiiUTVResolution = 14;
        s.wiiUGamePadMSAA = 15;
        s.wiiUSupportsNunchuk = true;
        s.wiiUSupportsClassicController = true;
        s.wiiUSupportsBalanceBoard = true;
        s.wiiUSupportsMotionPlus = true;
        s.wiiUSupportsProController = true;
        s.wiiUAllowScreenCapture = false;
        s.wiiUControllerCount = 16;
        s.bundleIdentifier = "com.puckworks.rink";
        s.bundleVersion = "2.4.1";
        s.preloadedAssets = { PPtr<Object>(42), PPtr<Object>(0), PPtr<Object>(-10002) };
        s.metroEnableIndependentInputSource = true;
        s.metroEnableLowLatencyPresentationAPI = true;
        s.xboxOneDisableKinectGpuReservation = true;
        s.virtualRealitySupported = true;
    }

    // A few fields by name, so a failure points at something readable; the byte comparison of a
    // second write checks the rest.
    void ExpectSampleFields(const PlayerSettings& s)
    {
        EXPECT_EQ(s.cloudProjectId, "cloud-project");
        EXPECT_TRUE(s.cloudEnabled);
        EXPECT_EQ(s.defaultCursor.GetInstanceID(), 1234);
        EXPECT_EQ(s.cursorHotspot, Vector2f(3.5f, -2.25f));
        EXPECT_EQ(s.targetResolution, 3);
        EXPECT_EQ(s.xboxSpeechDB, 0xDEADBEEFu);
        EXPECT_FALSE(s.m_SupportedAspectRatios.m_Ratios[AspectRatios::kOthers]);
        EXPECT_TRUE(s.m_SupportedAspectRatios.m_Ratios[AspectRatios::k4by3]);
        EXPECT_FALSE(s.m_SupportedAspectRatios.m_Ratios[AspectRatios::k5by4]);
        EXPECT_EQ(s.ps3SplashScreen.GetInstanceID(), 5678);
        ASSERT_EQ(s.preloadedAssets.size(), 3u);
        EXPECT_EQ(s.preloadedAssets[2].GetInstanceID(), -10002);
        EXPECT_EQ(s.bundleIdentifier, "com.puckworks.rink");
        EXPECT_TRUE(s.virtualRealitySupported);
    }

    // The stored layout: 85 fields in transfer order, with the points where the stream aligns.
    const ExpectedField kStoredFields[] = {
        { "AndroidProfiler", "bool", true },
        { "defaultScreenOrientation", "int", false },
        { "targetDevice", "int", false },
        { "targetResolution", "int", false },
        { "useOnDemandResources", "bool", true },
        { "accelerometerFrequency", "int", true },
        { "companyName", "string", false },
        { "productName", "string", false },
        { "defaultCursor", "PPtr<Texture2D>", false },
        { "cursorHotspot", "Vector2f", false },
        { "defaultScreenWidth", "int", false },
        { "defaultScreenHeight", "int", false },
        { "defaultScreenWidthWeb", "int", false },
        { "defaultScreenHeightWeb", "int", false },
        { "m_RenderingPath", "int", false },
        { "m_MobileRenderingPath", "int", false },
        { "m_ActiveColorSpace", "int", false },
        { "m_MTRendering", "bool", false },
        { "m_MobileMTRendering", "bool", false },
        { "m_Stereoscopic3D", "bool", true },
        { "iosShowActivityIndicatorOnLoading", "int", false },
        { "androidShowActivityIndicatorOnLoading", "int", false },
        { "iosAppInBackgroundBehavior", "int", false },
        { "displayResolutionDialog", "int", false },
        { "iosAllowHTTPDownload", "bool", false },
        { "allowedAutorotateToPortrait", "bool", false },
        { "allowedAutorotateToPortraitUpsideDown", "bool", false },
        { "allowedAutorotateToLandscapeRight", "bool", false },
        { "allowedAutorotateToLandscapeLeft", "bool", false },
        { "useOSAutorotation", "bool", false },
        { "use32BitDisplayBuffer", "bool", false },
        { "disableDepthAndStencilBuffers", "bool", true },
        { "defaultIsFullScreen", "bool", false },
        { "defaultIsNativeResolution", "bool", false },
        { "runInBackground", "bool", false },
        { "captureSingleScreen", "bool", false },
        { "Override IPod Music", "bool", false },
        { "Prepare IOS For Recording", "bool", false },
        { "submitAnalytics", "bool", false },
        { "usePlayerLog", "bool", false },
        { "bakeCollisionMeshes", "bool", false },
        { "forceSingleInstance", "bool", false },
        { "resizableWindow", "bool", false },
        { "gpuSkinning", "bool", false },
        { "xboxPIXTextureCapture", "bool", false },
        { "xboxEnableAvatar", "bool", false },
        { "xboxEnableKinect", "bool", false },
        { "xboxEnableKinectAutoTracking", "bool", false },
        { "xboxEnableFitness", "bool", false },
        { "visibleInBackground", "bool", true },
        { "macFullscreenMode", "int", false },
        { "d3d9FullscreenMode", "int", false },
        { "d3d11FullscreenMode", "int", true },
        { "xboxSpeechDB", "unsigned int", false },
        { "xboxEnableHeadOrientation", "bool", false },
        { "xboxEnableGuest", "bool", true },
        { "n3dsDisableStereoscopicView", "bool", false },
        { "n3dsEnableSharedListOpt", "bool", false },
        { "n3dsEnableVSync", "bool", true },
        { "xboxOneResolution", "int", true },
        { "ps3SplashScreen", "PPtr<Texture2D>", false },
        { "videoMemoryForVertexBuffers", "int", false },
        { "psp2PowerMode", "int", false },
        { "psp2AcquireBGM", "bool", true },
        { "wiiUTVResolution", "int", false },
        { "wiiUGamePadMSAA", "int", false },
        { "wiiUSupportsNunchuk", "bool", false },
        { "wiiUSupportsClassicController", "bool", false },
        { "wiiUSupportsBalanceBoard", "bool", false },
        { "wiiUSupportsMotionPlus", "bool", false },
        { "wiiUSupportsProController", "bool", false },
        { "wiiUAllowScreenCapture", "bool", true },
        { "wiiUControllerCount", "int", false },
        { "m_SupportedAspectRatios", "AspectRatios", true },
        { "bundleIdentifier", "string", false },
        { "bundleVersion", "string", false },
        { "preloadedAssets", "vector", false },
        { "metroEnableIndependentInputSource", "bool", false },
        { "metroEnableLowLatencyPresentationAPI", "bool", false },
        { "xboxOneDisableKinectGpuReservation", "bool", true },
        { "virtualRealitySupported", "bool", true },
        { "cloudProjectId", "string", false },
        { "projectName", "string", false },
        { "organizationId", "string", false },
        { "cloudEnabled", "bool", false },
    };

    // An older writer's form: the fields under their former names, and a stored target resolution.
    struct PlayerSettingsWithOldNames
    {
        int32_t targetResolution = 1;
        int32_t defaultWebScreenWidth = 640;
        int32_t defaultWebScreenHeight = 480;
        std::string iPhoneBundleIdentifier = "com.old.rink";
        std::string iPhoneBundleVersion = "0.9";
        bool enableHWStatistics = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(targetResolution, "targetResolution");
            transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
            transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight");
            transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
            transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
            transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        }
        static const char* GetTypeString() { return "PlayerSettings"; }
    };

    // A stored form with the target resolution alone.
    struct StoredTargetResolution
    {
        int32_t targetResolution = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(targetResolution, "targetResolution");
        }
        static const char* GetTypeString() { return "PlayerSettings"; }
    };

    class PassThroughFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            return instanceID;
        }
        std::vector<int32_t> seen;
    };
}

TEST(PlayerSettingsTests, DefaultsOfANewManager)
{
    PlayerSettings s(kMemBaseObject);
    EXPECT_EQ(s.bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(s.bundleVersion, "1.0");
    EXPECT_EQ(s.defaultScreenOrientation, 4);
    EXPECT_EQ(s.accelerometerFrequency, 60);

    EXPECT_EQ(s.cloudProjectId, "");
    EXPECT_FALSE(s.cloudEnabled);
    EXPECT_EQ(s.projectName, "");
    EXPECT_EQ(s.organizationId, "");
    EXPECT_EQ(s.companyName, "");
    EXPECT_EQ(s.productName, "");
    EXPECT_TRUE(s.defaultCursor.IsNull());
    EXPECT_EQ(s.cursorHotspot, Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(s.AndroidProfiler);
    EXPECT_EQ(s.targetDevice, 2);
    EXPECT_EQ(s.targetResolution, 0);
    EXPECT_FALSE(s.useOnDemandResources);
    EXPECT_EQ(s.defaultScreenWidth, 1024);
    EXPECT_EQ(s.defaultScreenHeight, 768);
    EXPECT_EQ(s.defaultScreenWidthWeb, 960);
    EXPECT_EQ(s.defaultScreenHeightWeb, 600);
    EXPECT_EQ(s.displayResolutionDialog, 1);
    for (int i = 0; i < AspectRatios::kCount; ++i)
        EXPECT_TRUE(s.m_SupportedAspectRatios.m_Ratios[i]) << i;
    EXPECT_EQ(s.m_RenderingPath, 1);
    EXPECT_EQ(s.m_MobileRenderingPath, 1);
    EXPECT_EQ(s.m_ActiveColorSpace, 0);
    EXPECT_TRUE(s.m_MTRendering);
    EXPECT_FALSE(s.m_MobileMTRendering);
    EXPECT_FALSE(s.m_Stereoscopic3D);
    EXPECT_EQ(s.androidShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(s.iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(s.iosAppInBackgroundBehavior, 0);
    EXPECT_TRUE(s.iosAllowHTTPDownload);
    EXPECT_TRUE(s.allowedAutorotateToPortrait);
    EXPECT_TRUE(s.allowedAutorotateToPortraitUpsideDown);
    EXPECT_TRUE(s.allowedAutorotateToLandscapeRight);
    EXPECT_TRUE(s.allowedAutorotateToLandscapeLeft);
    EXPECT_TRUE(s.useOSAutorotation);
    EXPECT_TRUE(s.use32BitDisplayBuffer);
    EXPECT_FALSE(s.disableDepthAndStencilBuffers);
    EXPECT_TRUE(s.defaultIsFullScreen);
    EXPECT_TRUE(s.defaultIsNativeResolution);
    EXPECT_FALSE(s.runInBackground);
    EXPECT_FALSE(s.captureSingleScreen);
    EXPECT_FALSE(s.overrideIPodMusic);
    EXPECT_FALSE(s.prepareIOSForRecording);
    EXPECT_TRUE(s.submitAnalytics);
    EXPECT_TRUE(s.usePlayerLog);
    EXPECT_FALSE(s.bakeCollisionMeshes);
    EXPECT_FALSE(s.visibleInBackground);
    EXPECT_EQ(s.macFullscreenMode, 2);
    EXPECT_EQ(s.d3d9FullscreenMode, 1);
    EXPECT_EQ(s.d3d11FullscreenMode, 1);
    EXPECT_FALSE(s.forceSingleInstance);
    EXPECT_FALSE(s.resizableWindow);
    EXPECT_FALSE(s.gpuSkinning);
    EXPECT_FALSE(s.xboxPIXTextureCapture);
    EXPECT_FALSE(s.xboxEnableAvatar);
    EXPECT_FALSE(s.xboxEnableKinect);
    EXPECT_FALSE(s.xboxEnableKinectAutoTracking);
    EXPECT_EQ(s.xboxSpeechDB, 0u);
    EXPECT_FALSE(s.xboxEnableFitness);
    EXPECT_FALSE(s.xboxEnableHeadOrientation);
    EXPECT_FALSE(s.xboxEnableGuest);
    EXPECT_FALSE(s.n3dsDisableStereoscopicView);
    EXPECT_TRUE(s.n3dsEnableSharedListOpt);
    EXPECT_FALSE(s.n3dsEnableVSync);
    EXPECT_EQ(s.xboxOneResolution, 0);
    EXPECT_TRUE(s.ps3SplashScreen.IsNull());
    EXPECT_EQ(s.videoMemoryForVertexBuffers, 0);
    EXPECT_EQ(s.psp2PowerMode, 0);
    EXPECT_TRUE(s.psp2AcquireBGM);
    EXPECT_EQ(s.wiiUTVResolution, 0);
    EXPECT_EQ(s.wiiUGamePadMSAA, 1);
    EXPECT_FALSE(s.wiiUSupportsNunchuk);
    EXPECT_FALSE(s.wiiUSupportsClassicController);
    EXPECT_FALSE(s.wiiUSupportsBalanceBoard);
    EXPECT_FALSE(s.wiiUSupportsMotionPlus);
    EXPECT_FALSE(s.wiiUSupportsProController);
    EXPECT_TRUE(s.wiiUAllowScreenCapture);
    EXPECT_EQ(s.wiiUControllerCount, 0);
    EXPECT_TRUE(s.preloadedAssets.empty());
    EXPECT_FALSE(s.metroEnableIndependentInputSource);
    EXPECT_FALSE(s.metroEnableLowLatencyPresentationAPI);
    EXPECT_FALSE(s.xboxOneDisableKinectGpuReservation);
    EXPECT_FALSE(s.virtualRealitySupported);
}

TEST(PlayerSettingsTests, ResetRestoresEveryDefault)
{
    PlayerSettings fresh(kMemBaseObject);
    PlayerSettings changed(kMemBaseObject);
    FillSample(changed);
    ASSERT_NE(WriteObjectBytes(changed), WriteObjectBytes(fresh));
    changed.Reset();
    EXPECT_EQ(WriteObjectBytes(changed), WriteObjectBytes(fresh));
    EXPECT_EQ(changed.bundleIdentifier, "com.Company.ProductName");
}

TEST(PlayerSettingsTests, TypeTreeFollowsTheStoredLayout)
{
    PlayerSettings settings(kMemBaseObject);
    TypeTree tree;
    DescribeObject(settings, tree);
    ExpectRootFields(tree, "PlayerSettings", 7, kStoredFields, sizeof(kStoredFields) / sizeof(kStoredFields[0]));

    const TypeTreeIterator hotspot = FindRootField(tree, "cursorHotspot");
    ASSERT_FALSE(hotspot.IsNull());
    EXPECT_EQ(hotspot.GetNode().m_MetaFlag & 0x200000u, 0x200000u);
    EXPECT_EQ(hotspot.GetNode().m_ByteSize, 8);
    const char* const hotspotChildren[] = { "x", "y" };
    TypeTreeIterator child = hotspot.FirstChild();
    for (const char* name : hotspotChildren)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), name);
        EXPECT_STREQ(child.Type(), "float");
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsNull());

    const TypeTreeIterator ratios = FindRootField(tree, "m_SupportedAspectRatios");
    ASSERT_FALSE(ratios.IsNull());
    const char* const ratioNames[] = { "4:3", "5:4", "16:10", "16:9", "Others" };
    child = ratios.FirstChild();
    for (const char* name : ratioNames)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), name);
        EXPECT_STREQ(child.Type(), "bool");
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsNull());

    const TypeTreeIterator cursor = FindRootField(tree, "defaultCursor");
    ASSERT_FALSE(cursor.IsNull());
    ASSERT_FALSE(cursor.FirstChild().IsNull());
    EXPECT_STREQ(cursor.FirstChild().Name(), "m_FileID");
    EXPECT_STREQ(cursor.FirstChild().NextSibling().Name(), "m_PathID");

    ExpectArrayOf(FindRootField(tree, "preloadedAssets"), "PPtr<Object>");
    ExpectArrayOf(FindRootField(tree, "bundleIdentifier"), "char");

    // Nothing after the last field aligns the stream.
    EXPECT_EQ(tree.Root().LastChild().GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
}

TEST(PlayerSettingsTests, EveryReadKindRestoresWhatWasWritten)
{
    PlayerSettings source(kMemBaseObject);
    FillSample(source);
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    for (SettingsReadKind kind : kAllSettingsReadKinds)
    {
        SCOPED_TRACE(SettingsReadKindName(kind));
        PlayerSettings copy(kMemBaseObject);
        const ReadOutcome outcome = ReadWithKind(copy, kind, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
        EXPECT_EQ(outcome.endPosition, bytes.size());
        ExpectSampleFields(copy);
        // Stored-only fields, the other platforms' ones included, come back out unchanged.
        EXPECT_EQ(WriteObjectBytes(copy), bytes);
    }
}

TEST(PlayerSettingsTests, StoredTargetResolutionArrivesRemapped)
{
    struct Case
    {
        int32_t stored;
        int32_t loaded;
    };
    const Case cases[] = { { 0, 0 }, { 1, 6 }, { 2, 0 }, { 3, 3 }, { 6, 6 }, { -1, -1 } };

    for (const Case& c : cases)
    {
        // The full layout, through every read kind.
        PlayerSettings source(kMemBaseObject);
        TypeTree tree;
        DescribeObject(source, tree);
        source.targetResolution = c.stored;
        const std::vector<uint8_t> bytes = WriteObjectBytes(source);
        for (SettingsReadKind kind : kAllSettingsReadKinds)
        {
            SCOPED_TRACE(std::to_string(c.stored) + ", " + SettingsReadKindName(kind));
            PlayerSettings copy(kMemBaseObject);
            ReadWithKind(copy, kind, tree, bytes);
            EXPECT_EQ(copy.targetResolution, c.loaded);
        }

        // A stored layout that holds nothing else.
        SCOPED_TRACE(std::to_string(c.stored) + ", converting from a one-field layout");
        StoredTargetResolution stored;
        stored.targetResolution = c.stored;
        TypeTree storedTree;
        DescribeObject(stored, storedTree);
        PlayerSettings copy(kMemBaseObject);
        ConvertObjectBytes(copy, storedTree, WriteObjectBytes(stored));
        EXPECT_EQ(copy.targetResolution, c.loaded);
    }
}

TEST(PlayerSettingsTests, WriteTypeTreeAndRemappingAlsoRemapTargetResolution)
{
    struct Case
    {
        int32_t before;
        int32_t after;
    };
    const Case cases[] = { { 1, 6 }, { 2, 0 }, { 3, 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        {
            // The value is written as it was held, and held remapped afterwards.
            PlayerSettings settings(kMemBaseObject);
            settings.targetResolution = c.before;
            const std::vector<uint8_t> bytes = WriteObjectBytes(settings);
            EXPECT_EQ(settings.targetResolution, c.after);
            // Field 4 sits after three 4-byte values (one aligned bool, two ints).
            ASSERT_GE(bytes.size(), 16u);
            int32_t writtenValue = 0;
            std::memcpy(&writtenValue, bytes.data() + 12, sizeof(writtenValue));
            EXPECT_EQ(writtenValue, c.before);
        }
        {
            PlayerSettings settings(kMemBaseObject);
            settings.targetResolution = c.before;
            TypeTree tree;
            DescribeObject(settings, tree);
            EXPECT_EQ(settings.targetResolution, c.after);
        }
        {
            PlayerSettings settings(kMemBaseObject);
            settings.targetResolution = c.before;
            PassThroughFunctor functor;
            RemapPPtrsTransfer transfer(0, true);
            transfer.SetGenerateIDFunctor(&functor);
            settings.VirtualRedirectTransfer(transfer);
            EXPECT_EQ(settings.targetResolution, c.after);
        }
    }
}

TEST(PlayerSettingsTests, RemappingVisitsTheThreeReferenceFields)
{
    PlayerSettings settings(kMemBaseObject);
    FillSample(settings);
    PassThroughFunctor functor;
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    settings.VirtualRedirectTransfer(transfer);
    const std::vector<int32_t> expected = { 1234, 5678, 42, 0, -10002 };
    EXPECT_EQ(functor.seen, expected);
}

TEST(PlayerSettingsTests, OlderFieldNamesFillTheCurrentFields)
{
    EnsureSettingsClassesRegistered();
    PlayerSettingsWithOldNames old;
    TypeTree oldTree;
    DescribeObject(old, oldTree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(old);

    const bool swapped[] = { false, true };
    for (bool swap : swapped)
    {
        SCOPED_TRACE(swap ? "big-endian" : "little-endian");
        PlayerSettings settings(kMemBaseObject);
        const ReadOutcome outcome = swap ? ConvertObjectBytes(settings, oldTree, SwapStreamByTypeTree(oldTree, bytes), kSwapEndianess)
                                         : ConvertObjectBytes(settings, oldTree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
        EXPECT_EQ(settings.bundleIdentifier, "com.old.rink");
        EXPECT_EQ(settings.bundleVersion, "0.9");
        EXPECT_EQ(settings.defaultScreenWidthWeb, 640);
        EXPECT_EQ(settings.defaultScreenHeightWeb, 480);
        EXPECT_FALSE(settings.submitAnalytics);
        EXPECT_EQ(settings.targetResolution, 6);
        // Fields the old form lacks keep their defaults.
        EXPECT_EQ(settings.defaultScreenOrientation, 4);
        EXPECT_EQ(settings.accelerometerFrequency, 60);
        EXPECT_EQ(settings.defaultScreenWidth, 1024);
        EXPECT_TRUE(settings.usePlayerLog);
        EXPECT_EQ(settings.cloudProjectId, "");
    }
}

TEST(PlayerSettingsTests, ConsistencyClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int32_t renderingPath;
        int32_t colorSpace;
        int32_t clampedPath;
        int32_t clampedColorSpace;
    };
    const Case cases[] = {
        { 7, 5, 3, 1 },
        { -2, -1, 0, 0 },
        { 0, 0, 0, 0 },
        { 3, 1, 3, 1 },
        { 2, 1, 2, 1 },
        { INT32_MAX, INT32_MIN, 3, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.renderingPath) + " " + std::to_string(c.colorSpace));
        PlayerSettings settings(kMemBaseObject);
        settings.m_RenderingPath = c.renderingPath;
        settings.m_ActiveColorSpace = c.colorSpace;
        settings.m_MobileRenderingPath = 9;
        LogCapture log;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_RenderingPath, c.clampedPath);
        EXPECT_EQ(settings.m_ActiveColorSpace, c.clampedColorSpace);
        // The mobile path is what cameras use; the check leaves it alone.
        EXPECT_EQ(settings.GetRenderingPath(), 9);
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST(PlayerSettingsTests, AutorotationByOrientationIndex)
{
    PlayerSettings settings(kMemBaseObject);
    settings.allowedAutorotateToPortrait = true;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = true;
    settings.allowedAutorotateToLandscapeLeft = false;

    struct Case
    {
        int32_t index;
        bool allowed;
        bool logged;
    };
    const Case cases[] = {
        { 0, true, false },
        { 1, false, false },
        { 2, true, false },
        { 3, false, false },
        { 4, false, true },
        { -1, false, true },
        { INT32_MIN, false, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        LogCapture log;
        EXPECT_EQ(settings.GetAutorotationAllowed(c.index), c.allowed);
        if (c.logged)
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_TRUE(log.Contains("orientation out of range"));
            EXPECT_EQ(log.Types()[0], kLogTypeError);
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty());
        }
    }

    // The flags flipped: each index follows its own flag.
    settings.allowedAutorotateToPortrait = false;
    settings.allowedAutorotateToPortraitUpsideDown = true;
    settings.allowedAutorotateToLandscapeRight = false;
    settings.allowedAutorotateToLandscapeLeft = true;
    EXPECT_FALSE(settings.GetAutorotationAllowed(0));
    EXPECT_TRUE(settings.GetAutorotationAllowed(1));
    EXPECT_FALSE(settings.GetAutorotationAllowed(2));
    EXPECT_TRUE(settings.GetAutorotationAllowed(3));
}

TEST(PlayerSettingsTests, DesiredColorSpaceNeedsADeviceThatReadsAndWritesSRGB)
{
    struct Case
    {
        bool device;
        bool hasSRGB;
        int32_t setting;
        int32_t desired;
    };
    const Case cases[] = {
        { false, false, 1, 0 },
        { false, true, 1, 0 },
        { true, false, 1, 0 },
        { true, true, 1, 1 },
        { true, true, 0, 0 },
    };
    ASSERT_FALSE(IsGfxDeviceCreated());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.device) + std::to_string(c.hasSRGB) + std::to_string(c.setting));
        if (c.device)
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        GetGraphicsCaps().hasSRGBReadWrite = c.hasSRGB;
        PlayerSettings settings(kMemBaseObject);
        settings.m_ActiveColorSpace = c.setting;
        EXPECT_EQ(settings.GetDesiredColorSpace(), c.desired);
        DestroyGfxDevice();
        ResetGraphicsCaps();
    }
}

TEST(PlayerSettingsTests, AudioStartupChoice)
{
    struct Case
    {
        bool prepareForRecording;
        bool overrideMusic;
        int32_t category;
        bool allowsOtherAudio;
    };
    const Case cases[] = {
        { false, false, 1, true },
        { false, true, 2, false },
        { true, false, 4, true },
        { true, true, 4, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.prepareForRecording) + std::to_string(c.overrideMusic));
        PlayerSettings settings(kMemBaseObject);
        settings.prepareIOSForRecording = c.prepareForRecording;
        settings.overrideIPodMusic = c.overrideMusic;
        EXPECT_EQ(settings.GetAudioStartupCategory(), c.category);
        EXPECT_EQ(settings.GetAudioStartupAllowsOtherAudio(), c.allowsOtherAudio);
    }
}

TEST(PlayerSettingsTests, AccelerometerIntervalFromFrequency)
{
    struct Case
    {
        int32_t frequency;
        bool starts;
        double interval;
    };
    const Case cases[] = { { 60, true, 1.0 / 60.0 }, { 1, true, 1.0 }, { 100, true, 0.01 }, { 0, false, 0.0 }, { -30, false, 0.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        PlayerSettings settings(kMemBaseObject);
        settings.accelerometerFrequency = c.frequency;
        double interval = -1.0;
        EXPECT_EQ(settings.GetAccelerometerUpdateInterval(interval), c.starts);
        if (c.starts)
        {
            EXPECT_DOUBLE_EQ(interval, c.interval);
        }
        else
        {
            EXPECT_EQ(interval, -1.0);
        }
    }
}

TEST(PlayerSettingsTests, ContextAccessors)
{
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
    PlayerSettings settings(kMemBaseObject);
    {
        ScopedManagerSlot slot(kPlayerSettingsSlot, &settings);
        EXPECT_EQ(GetPlayerSettingsPtr(), &settings);
        EXPECT_EQ(&GetPlayerSettings(), &settings);
    }
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
}

TEST(PlayerSettingsTests, TruncatedDataReadsSafely)
{
    PlayerSettings source(kMemBaseObject);
    FillSample(source);
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    LogCapture log;
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        for (SettingsReadKind kind : kAllSettingsReadKinds)
        {
            PlayerSettings copy(kMemBaseObject);
            const ReadOutcome outcome = ReadWithKind(copy, kind, tree, cut);
            EXPECT_TRUE(outcome.outOfBounds) << SettingsReadKindName(kind);
            EXPECT_LE(copy.preloadedAssets.size(), source.preloadedAssets.size());
        }
    }
}
