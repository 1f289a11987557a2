// Engine start-up and shut-down on data folders the writer made: the full life from launch through
// a few frames to a clean shut-down, the start-up failures and their exit status, the main thread's
// services, and the order in which clean-up deletes the managers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Graphics/DeviceResourceReload.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Player/Startup/EngineStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "tests/Runtime/Player/Startup/StartupTestSupport.h"
#include "tools/DefaultData/DefaultLitContent.h"
#include "tools/DefaultData/PeripheryShaders.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Physics/BoxCollider.h"

namespace
{
    const char* kBatchModeArguments[] = { "orvix-player", "-batchmode" };
    const char* kWindowedArguments[] = { "orvix-player" };

    int s_PlayerExitCalls = 0;
    int s_PlayerExitStatus = -1;
    std::vector<int32_t> s_DestroyedManagerClasses;

    int s_GfxInitedCalls = 0;
    bool s_GfxInitedBeforeEngineGraphics = false;

    void RecordGfxInited()
    {
        ++s_GfxInitedCalls;
        s_GfxInitedBeforeEngineGraphics = IsGfxDeviceCreated() && !IsEngineGraphicsInitialized();
    }

    void RecordPlayerExit(int status)
    {
        ++s_PlayerExitCalls;
        s_PlayerExitStatus = status;
    }

    void RecordDestroyedManager(void*, Object* object, int eventType)
    {
        if (eventType == kWillDestroyEvent)
            s_DestroyedManagerClasses.push_back(object->GetClassID());
    }

    // Launch with the console recorded and the start-up's exit ending the child.
    void Launch(const std::string& bundle, bool batchMode = true)
    {
        InstallConsoleRecorder();
        SetStartupExitFunction(&ExitChildWithStatus);
        if (batchMode)
            EnginePreInit(2, kBatchModeArguments);
        else
            EnginePreInit(1, kWindowedArguments);
        QuitCounter::RegisterWithEngine();
        InitEngineOnLaunch(bundle.c_str());
    }

    // In batch mode no context can be made: every candidate fails, API 0 gives the null device.
    void StartEngine(const std::string& bundle)
    {
        Launch(bundle);
        SetGfxInitedCallback(&RecordGfxInited);
        SelectRenderingAPI(RenderingAPIProbe());
        StartRendering();
        StartFirstScene();
    }

    void CheckNothingLeft()
    {
        CHILD_CHECK(!IsMainThreadInitialized());
        CHILD_CHECK(!IsEngineGraphicsInitialized());
        CHILD_CHECK(GetFileSystem() == nullptr);
        CHILD_CHECK(GetPersistentManagerPtr() == nullptr);
        CHILD_CHECK(GetAsyncReadManager() == nullptr);
        CHILD_CHECK(!IsGfxDeviceCreated());
        CHILD_CHECK(!JobSchedulerExists());
        CHILD_CHECK(!IsBatchDeleteThreadRunning());
        CHILD_CHECK(GetPreloadManagerPtr() == nullptr);
        CHILD_CHECK(GetScreenManagerPtr() == nullptr);
        CHILD_CHECK(GetRenderBufferManagerPtr() == nullptr);
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            CHILD_CHECK(GetManagerFromContext(slot) == nullptr);
    }

    // The shader-name map finds the default lit shader by name; the standard material and level
    // 0's material are on that one object.
    void CheckDefaultLitShader()
    {
        Shader* standard = GetScriptMapper().FindShader(kStandardShaderName);
        CHILD_CHECK(standard != nullptr && standard->IsSupported());
        CHILD_CHECK(standard != nullptr && standard->GetParsedName() == kStandardShaderName);
        CHILD_CHECK(Orvix::Material::GetStandardMaterial() != nullptr && Orvix::Material::GetStandardMaterial()->GetShader() == standard);
        std::vector<Object*> materials;
        Object::FindObjectsOfType(Orvix::Material::kClassID, materials, false);
        bool found = false;
        for (Object* object : materials)
            found = found || (std::string(object->GetName()) == kDefaultLitMaterialName && static_cast<Orvix::Material*>(object)->GetShader() == standard);
        CHILD_CHECK(found);
        CHILD_CHECK(!ConsoleContains("WARNING: Shader "));
    }

    // The engine's hidden shaders (the reflection probes' cube filters, the flares' and the GI
    // views') and the skybox shaders a level's skybox material names come with the data and are
    // found by name, as their users look them up.
    void CheckHiddenShader(const char* name)
    {
        Shader* shader = GetScriptMapper().FindShader(name);
        CHILD_CHECK(shader != nullptr && shader->IsSupported());
        CHILD_CHECK(shader != nullptr && shader->GetParsedName() == name);
    }

    void CheckHiddenShaders()
    {
        for (const char* name : { kCubeBlendShaderName, kCubeCopyShaderName, kCubeBlurShaderName, "Skybox/6 Sided", "Skybox/Cubemap" })
            CheckHiddenShader(name);
        for (const char* name : kPeripheryShaderNames)
            CheckHiddenShader(name);
        // Content made for the skyboxes' former names gets the current shaders.
        const ScriptMapper& mapper = GetScriptMapper();
        CHILD_CHECK(mapper.FindShaderByExactName("RenderFX/Skybox") == nullptr);
        CHILD_CHECK(mapper.FindShader("RenderFX/Skybox") != nullptr && mapper.FindShader("RenderFX/Skybox") == mapper.FindShader("Skybox/6 Sided"));
        CHILD_CHECK(mapper.FindShader("RenderFX/Skybox Cubed") != nullptr && mapper.FindShader("RenderFX/Skybox Cubed") == mapper.FindShader("Skybox/Cubemap"));
    }

    // A box collider between a camera with a flare layer and a point light's flare hides it: the
    // flare fades out at half its fade speed and back in at the full speed once the box is gone.
    void CheckFlaresWithScreen()
    {
        GameObject* eye = CreateGameObject("FlareCamera", "Transform", "Camera", "FlareLayer", nullptr);
        Camera* camera = eye != nullptr ? static_cast<Camera*>(eye->FindComponentExact(Camera::kClassID)) : nullptr;
        CHILD_CHECK(camera != nullptr && GetRaycastModule() != nullptr);
        if (camera == nullptr)
            return;
        FlareManager& flares = GetFlareManager();
        const int32_t flare = flares.AddFlare();
        flares.UpdateFlare(flare, nullptr, Vector3f(0.0f, 0.0f, 20.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 2.0f, 1, 6);
        const FlareManager::BrightnessList* brightness = flares.GetCameraBrightness(*camera);
        CHILD_CHECK(brightness != nullptr);
        if (brightness == nullptr)
            return;
        for (int frame = 0; frame < 5; ++frame)
            flares.UpdateVisibility(*camera, 0.1f);
        CHILD_CHECK(std::fabs((*brightness)[size_t(flare)] - 1.0f) < 1e-5f);

        GameObject* box = CreateGameObject("FlareBlocker", "Transform", "BoxCollider", nullptr);
        CHILD_CHECK(box != nullptr);
        if (box == nullptr)
            return;
        static_cast<Transform*>(box->GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        static_cast<BoxCollider*>(box->FindComponentExact(BoxCollider::kClassID))->SetSize(Vector3f(4.0f, 4.0f, 1.0f));
        flares.UpdateVisibility(*camera, 0.1f);
        CHILD_CHECK(std::fabs((*brightness)[size_t(flare)] - 0.9f) < 1e-5f);
        flares.UpdateVisibility(*camera, 0.1f);
        CHILD_CHECK(std::fabs((*brightness)[size_t(flare)] - 0.8f) < 1e-5f);
        DestroyGameObjectHierarchy(*box);
        flares.UpdateVisibility(*camera, 0.1f);
        CHILD_CHECK(std::fabs((*brightness)[size_t(flare)] - 1.0f) < 1e-5f);
        flares.DeleteFlare(flare);
        DestroyGameObjectHierarchy(*eye);
        CHILD_CHECK(flares.GetCameraBrightness(*camera) == nullptr);
    }

    struct FlareScreen : ScreenManager
    {
        int32_t GetWidth() override { return 64; }
        int32_t GetHeight() override { return 48; }
    };

    void CheckFlaresHideBehindABox()
    {
        // Batch mode has no screen to project onto.
        ScreenManager* previousScreen = GetScreenManagerPtr();
        FlareScreen screen;
        SetScreenManager(&screen);
        CheckFlaresWithScreen();
        SetScreenManager(previousScreen);
    }

    // A camera's shadow distance follows the quality level as it changes, capped by its far plane;
    // the billboards it renders follow the level's face-camera setting.
    // The device's lost-resources reload and a quality level with another mip limit both reach the
    // sprites after the textures.
    void CheckTextureReloadsReachSprites()
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        sprite->GetRenderData().uvsDirty = false;
        ReloadDeviceResources(4);
        CHILD_CHECK(sprite->GetRenderData().uvsDirty);

        QualitySettings& quality = GetQualitySettings();
        CHILD_CHECK(!quality.m_QualitySettings.empty());
        const int32_t savedLimit = GetMasterTextureLimit();
        std::vector<int32_t> saved;
        for (QualitySetting& level : quality.m_QualitySettings)
        {
            saved.push_back(level.textureQuality);
            level.textureQuality = savedLimit + 1;
        }
        sprite->GetRenderData().uvsDirty = false;
        quality.ApplySettings(-1, false);
        CHILD_CHECK(GetMasterTextureLimit() == savedLimit + 1);
        CHILD_CHECK(sprite->GetRenderData().uvsDirty);
        // The same limit again reloads nothing.
        sprite->GetRenderData().uvsDirty = false;
        quality.ApplySettings(-1, false);
        CHILD_CHECK(!sprite->GetRenderData().uvsDirty);
        for (size_t i = 0; i < saved.size(); ++i)
            quality.m_QualitySettings[i].textureQuality = saved[i];
        quality.ApplySettings(-1, false);
        CHILD_CHECK(GetMasterTextureLimit() == savedLimit);
        DestroySingleObject(sprite);
    }

    // Any device reload, whatever it rebuilt, ends with the canvases letting go of their batch
    // buffers, to be built again on their next frame.
    void CheckDeviceReloadReachesCanvases()
    {
        GameObject* gameObject = CreateGameObject("ReloadCanvas", "RectTransform", "Canvas", nullptr);
        auto* canvas = gameObject != nullptr ? static_cast<UI::Canvas*>(gameObject->FindComponentExact(UI::Canvas::kClassID)) : nullptr;
        CHILD_CHECK(canvas != nullptr);
        if (canvas == nullptr)
            return;
        UI::EnsureBatchBuffers(canvas->GetBatchData(), 4, 6);
        CHILD_CHECK(canvas->GetBatchData().vertexBuffer != nullptr && canvas->GetBatchData().indexBuffer != nullptr);
        ReloadDeviceResources(0);
        CHILD_CHECK(canvas->GetBatchData().vertexBuffer == nullptr);
        CHILD_CHECK(canvas->GetBatchData().indexBuffer == nullptr);
        DestroyGameObjectHierarchy(*gameObject);
    }

    void CheckCameraReadsQualitySettings()
    {
        GameObject* gameObject = CreateGameObject("SettingsCamera", "Transform", "Camera", nullptr);
        Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID)) : nullptr;
        CHILD_CHECK(camera != nullptr);
        if (camera == nullptr)
            return;
        camera->SetFar(500.0f);
        QualitySettings& quality = GetQualitySettings();
        const float saved = quality.GetCurrentLevelValue();
        quality.SetCurrentLevelValue(42.5f);
        CHILD_CHECK(camera->GetShadowDistance() == 42.5f);
        quality.SetCurrentLevelValue(900.0f);
        CHILD_CHECK(camera->GetShadowDistance() == 500.0f);
        quality.SetCurrentLevelValue(saved);

        // The billboard batches rebuild for the current level's face-camera setting before each camera.
        BillboardBatchManager* billboards = BillboardBatchManager::Get();
        CHILD_CHECK(billboards != nullptr && !quality.m_QualitySettings.empty());
        if (billboards != nullptr && !quality.m_QualitySettings.empty())
        {
            for (QualitySetting& level : quality.m_QualitySettings)
                level.billboardsFaceCameraPosition = true;
            BillboardBatchManager::OnCameraPreRender(*camera);
            CHILD_CHECK(billboards->GetFaceCameraPosition());
            for (QualitySetting& level : quality.m_QualitySettings)
                level.billboardsFaceCameraPosition = false;
            BillboardBatchManager::OnCameraPreRender(*camera);
            CHILD_CHECK(!billboards->GetFaceCameraPosition());
        }
        DestroyGameObjectHierarchy(*gameObject);
    }

    [[noreturn]] void RunFramesAndQuit()
    {
        StartEngine(MakeChildBundle(BundleContents::kComplete));
        CHILD_CHECK(IsEngineGraphicsInitialized());
        // The shell hears of the device before the engine's graphics start on it.
        CHILD_CHECK(s_GfxInitedCalls == 1);
        CHILD_CHECK(s_GfxInitedBeforeEngineGraphics);
        CHILD_CHECK(GetSelectedRenderingAPI() == kStartupRenderingAPINone);
        CHILD_CHECK(IsGfxDeviceCreated());
        CHILD_CHECK(JobSchedulerExists());
        CHILD_CHECK(GetPlayerSettingsPtr() != nullptr);
        CHILD_CHECK(ConsoleContains("Initialize engine version: 7.2.3p3 (5f0c2e9a71d4)\n"));
        CHILD_CHECK(CreateGameObject("QuitReceiver", "Transform", "QuitCounter", nullptr) != nullptr);
        // The built-in font loads from the data and sets itself up from its own bytes.
        auto* font = dynamic_cast<TextRenderingPrivate::Font*>(
            GetBuiltinResourceManager().GetResource(TextRenderingPrivate::Font::kClassID, "Arial.ttf"));
        CHILD_CHECK(font != nullptr && font->IsDynamic());
        CHILD_CHECK(font != nullptr && !font->m_FontNames.empty() && font->m_FontNames.front() == "DejaVu Sans");
        CHILD_CHECK(font != nullptr && font->GetFaceTable().Get(TextRenderingPrivate::FontKey("DejaVu Sans", 0)) != nullptr);
        CHILD_CHECK(font != nullptr && font->m_Ascent > 0.0f);
        CheckDefaultLitShader();
        CheckHiddenShaders();
        // Sprites are a start-up class: a data file can name them, and a texture reload must reach them.
        CHILD_CHECK(ClassRegistry::Get().GetClassInfo(Sprite::kClassID) != nullptr);
        CheckTextureReloadsReachSprites();
        CheckDeviceReloadReachesCanvases();
        CheckCameraReadsQualitySettings();
        CheckFlaresHideBehindABox();

        SetPlayerExitFunction(&RecordPlayerExit);
        for (int frame = 0; frame < 3; ++frame)
            PlayerLoopOnce(true);
        CHILD_CHECK(s_PlayerExitCalls == 0);
        CHILD_CHECK(QuitCounter::ReceivedQuitCount() == 0);

        GetInputManager().SetShouldQuit(true);
        PlayerLoopOnce(true);
        CHILD_CHECK(s_PlayerExitCalls == 1);
        CHILD_CHECK(s_PlayerExitStatus == 0);
        CHILD_CHECK(QuitCounter::ReceivedQuitCount() == 1);
        CheckNothingLeft();
        // Nothing on good data is an error; the error lines are printed when there are some.
        CHILD_CHECK(RecordedErrorLines().empty());
        ExitChild(0);
    }

    [[noreturn]] void ShutDownAndRecordManagerOrder()
    {
        StartEngine(MakeChildBundle(BundleContents::kComplete));
        size_t listened = 0;
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        {
            if (Object* manager = GetManagerFromContext(slot))
            {
                manager->AddEventListener(&RecordDestroyedManager, nullptr);
                ++listened;
            }
        }
        CHILD_CHECK(listened > 2);
        ShutdownEngine();
        CHILD_CHECK(s_DestroyedManagerClasses.size() == listened);
        CHILD_CHECK(!s_DestroyedManagerClasses.empty() && s_DestroyedManagerClasses.back() == PlayerSettings::kClassID);
        CheckNothingLeft();
        CHILD_CHECK(RecordedErrorLines().empty());
        ExitChild(0);
    }

    [[noreturn]] void CleanUpForNewLevel()
    {
        StartEngine(MakeChildBundle(BundleContents::kComplete));
        GameObject* root = CreateGameObject("Root", "Transform", nullptr);
        GameObject* child = CreateGameObject("Child", "Transform", nullptr);
        // Hide flag 4: don't save, which survives a level change.
        GameObject* kept = CreateGameObjectWithHideFlags("Kept", true, 4, "Transform", nullptr);
        CHILD_CHECK(root != nullptr && child != nullptr && kept != nullptr);
        static_cast<Transform*>(child->GetTransformPtr())->SetParent(static_cast<Transform*>(root->GetTransformPtr()));
        const int32_t rootID = root->GetInstanceID();
        const int32_t childID = child->GetInstanceID();
        const int32_t keptID = kept->GetInstanceID();

        UnloadPreviousLevelObjects();
        CHILD_CHECK(Object::IDToPointer(rootID) == nullptr);
        CHILD_CHECK(Object::IDToPointer(childID) == nullptr);
        CHILD_CHECK(Object::IDToPointer(keptID) != nullptr);
        CHILD_CHECK(ConsoleContains("UnloadTime: "));
        // The global managers are no level managers: they stay.
        CHILD_CHECK(GetPlayerSettingsPtr() != nullptr);

        // After the new level is in, every free temporary render texture goes.
        RenderBufferManager& renderBuffers = GetRenderBufferManager();
        // Without a graphics device it is made without surfaces.
        renderBuffers.ReleaseTempBuffer(renderBuffers.GetTempBuffer(64, 64, 0, 0, kTempBufferDontCreate, 0, 1));
        CHILD_CHECK(renderBuffers.GetFreeCount() == 1);
        PostLevelLoadCleanup();
        CHILD_CHECK(renderBuffers.GetFreeCount() == 0);

        ShutdownEngine();
        CheckNothingLeft();
        CHILD_CHECK(RecordedErrorLines().empty());
        ExitChild(0);
    }

    // Ends through the start-up's exit when the launch fails as expected.
    [[noreturn]] void LaunchOn(BundleContents contents)
    {
        Launch(MakeChildBundle(contents));
        ExitChild(0);
    }

    // Outside batch mode API 0 means that no context could be made: there is no device to start.
    [[noreturn]] void StartRenderingWithoutAnAPI()
    {
        Launch(MakeChildBundle(BundleContents::kComplete), false);
        SelectRenderingAPI(RenderingAPIProbe());
        StartRendering();
        ExitChild(0);
    }

    [[noreturn]] void InitializeMainThreadTwice()
    {
        InstallConsoleRecorder();
        InitializeMainThread();
        FileSystem* fileSystem = GetFileSystem();
        CHILD_CHECK(fileSystem != nullptr);
        CHILD_CHECK(IsMainThreadInitialized());
        InitializeMainThread();
        CHILD_CHECK(GetFileSystem() == fileSystem);
        ShutdownMainThreadServices();
        CHILD_CHECK(GetFileSystem() == nullptr);
        CHILD_CHECK(!IsMainThreadInitialized());
        // Paired by the flag: a second shut-down has nothing to take down.
        ShutdownMainThreadServices();
        CHILD_CHECK(RecordedErrorLines().empty());
        ExitChild(0);
    }
}

TEST(EngineStartup, RunsFramesThenShutsDownLeavingNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFramesAndQuit(), testing::ExitedWithCode(0), "");
}

TEST(EngineStartup, CleanupDeletesPlayerSettingsAfterEveryOtherManager)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShutDownAndRecordManagerOrder(), testing::ExitedWithCode(0), "");
}

TEST(EngineStartup, LevelChangeCleanupSparesDontSaveObjects)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CleanUpForNewLevel(), testing::ExitedWithCode(0), "");
}

TEST(EngineStartup, FailuresPrintTheirLinesAndExitWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LaunchOn(BundleContents::kWithoutMainData), testing::ExitedWithCode(1),
        "No mainData file was found in '[^']*/Data', quitting player!\n   engine intialization failed\n");
    EXPECT_EXIT(LaunchOn(BundleContents::kWithoutPlayerSettings), testing::ExitedWithCode(1),
        "PlayerInitEngineNoGraphics settings: [^\n]+\n   engine intialization failed\n");
    EXPECT_EXIT(StartRenderingWithoutAnAPI(), testing::ExitedWithCode(1), "\n   gfx device intialization failed\n");
}

TEST(MainThreadServices, SecondInitializeIsHarmless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InitializeMainThreadTwice(), testing::ExitedWithCode(0), "");
}

TEST(MainThreadServices, ShutdownWithoutInitializeDoesNothing)
{
    // The test main brought the memory manager and the static-initialiser registry up itself.
    ASSERT_FALSE(IsMainThreadInitialized());
    ShutdownMainThreadServices();
    // The main thread's memory clean-up would have taken the allocators down.
    EXPECT_TRUE(GetMemoryManager().IsReady());
    EXPECT_EQ(nullptr, GetFileSystem());
}
