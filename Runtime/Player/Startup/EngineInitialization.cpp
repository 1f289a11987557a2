// The engine's initialisers in their fixed order: without graphics (classes, managers, the settings
// read from "mainData"), with graphics (job system, shader tables, built-in resources, the remaining
// global managers), and the first scene.
#include <set>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/CheckGPUSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Graphics/CameraSettingsSources.h"
#include "Runtime/Player/Graphics/DeviceResourceReload.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/HardwareStatsStep.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Player/Startup/EngineClassRegistration.h"
#include "Runtime/Player/Startup/EngineStartup.h"
#include "Runtime/Player/Startup/ShaderWarmUp.h"
#include "Runtime/Player/Startup/StartupState.h"
#include "Runtime/Player/Startup/StaticModules.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
    constexpr const char* kEngineVersionText = "7.2.3p3 (5f0c2e9a71d4)";
    constexpr const char* kMainDataFileName = "mainData";
    constexpr const char* kBuiltinResourcesMapName = "library/orvix default resources";
    constexpr const char* kBuiltinResourcesRelativePath = "Data/orvix default resources";
    constexpr const char* kBuiltinExtraResourcesPath = "Resources/orvix_builtin_extra";

    bool s_EngineGraphicsInitialized = false;
    bool s_HardwareStatsSent = false;
    // The main-thread data path "mainData" is read from.
    std::string s_MainDataPath;
    // Shaders already warmed; forgotten with the graphics state.
    std::set<int32_t> s_WarmedShaders;

    // The built-in shader lookup, quiet: the shaders library logs what it could not find, once per
    // fault.
    Object* LookupBuiltinShader(int32_t classID, const char* name)
    {
        return GetBuiltinResourceManager().FindResource(classID, name != nullptr ? name : "");
    }

    // Where a quality level takes effect outside the quality manager: the textures' anisotropy and
    // mip limit, and the screen manager's resolution. A screen manager that has had no request
    // answers "no request" (-1) in every field.
    class PlayerQualityTargets : public QualitySettingsTargets
    {
    public:
        void SetAnisoLimit(int32_t mode, bool force) override { SetAnisotropicFiltering(mode, force); }
        void SetMasterTextureLimit(int32_t limit, bool reload) override
        {
            if (!::SetMasterTextureLimit(limit, reload))
                return;
            ReloadProceduralTextures(true, true, false);
            MarkAllSpritesDirty();
        }
        ScreenMode GetRequestedScreenMode() override
        {
            ScreenMode mode;
            ScreenManager* screen = GetScreenManagerPtr();
            if (screen == nullptr || screen->GetRequestedWidth() <= 0)
                return mode;
            mode.width = screen->GetRequestedWidth();
            mode.height = screen->GetRequestedHeight();
            mode.fullScreen = screen->GetRequestedFullscreen() == 1 ? 1 : 0;
            mode.refreshRate = screen->GetRequestedRefreshRate();
            return mode;
        }
        ScreenMode GetCurrentScreenMode() override
        {
            ScreenMode mode;
            ScreenManager* screen = GetScreenManagerPtr();
            if (screen == nullptr)
                return mode;
            const Resolution current = screen->GetCurrentResolution();
            mode.width = current.width;
            mode.height = current.height;
            mode.fullScreen = screen->GetFullscreen() ? 1 : 0;
            mode.refreshRate = current.refreshRate;
            return mode;
        }
        void SetRequestedResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override
        {
            if (ScreenManager* screen = GetScreenManagerPtr())
                screen->SetRequestedResolution(width, height, fullScreen > 0 ? 1 : 0, refreshRate);
        }
    };
    PlayerQualityTargets s_QualityTargets;

    int32_t QueryActiveColorSpace()
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->GetDesiredColorSpace() : -1;
    }

    std::string LevelFileNameFromBuildSettings(int32_t buildIndex)
    {
        const BuildSettings* buildSettings = GetBuildSettingsPtr();
        if (buildSettings == nullptr)
            return std::string();
        const SettingsString name = buildSettings->GetLevelFileName(buildIndex);
        return std::string(name.data(), name.size());
    }

    int32_t BuildIndexFromBuildSettings(const char* sceneName)
    {
        const BuildSettings* buildSettings = GetBuildSettingsPtr();
        return buildSettings != nullptr ? buildSettings->GetBuildIndexForSceneName(sceneName) : -1;
    }

    void ApplyQualitySettingsAfterFirstLevel()
    {
        if (QualitySettings* qualitySettings = GetQualitySettingsPtr())
            qualitySettings->ApplySettings(-1, false);
    }

    void UpdateAllRenderersAfterFirstLevel()
    {
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->UpdateAllRenderers();
    }

    void AudioLevelChange()
    {
        if (IAudio* audio = GetIAudio())
            audio->LevelLoadListedObjects();
    }

    // The steps after a level's load, a scene's awake and a scene's unload, by name in the order
    // the libraries start: the lightmaps' and the platform input's keyboard with the main thread
    // (the shell's pre-init), the statically linked modules (particles, text) at engine start-up.
    void LevelWasLoadedSteps()
    {
        HideKeyboardAfterSceneLoad();
        ParticlesModule::UpdateAfterSceneLoad();
    }

    void AfterSceneAwakeSteps(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode)
    {
        LightmapsAfterSceneAwake(sceneHandle, queue, loadMode);
        TextRenderingPrivate::FlushTextMeshesAfterSceneAwake();
    }
}

void InstallStartupHooks()
{
    SetActiveColorSpaceQuery(&QueryActiveColorSpace);

    SceneLoadingHooks sceneHooks;
    sceneHooks.getLevelFileName = &LevelFileNameFromBuildSettings;
    sceneHooks.getBuildIndexForSceneName = &BuildIndexFromBuildSettings;
    sceneHooks.destroyPreviousLevel = &UnloadPreviousLevelObjects;
    sceneHooks.afterLevelLoaded = &PostLevelLoadCleanup;
    sceneHooks.applyQualitySettings = &ApplyQualitySettingsAfterFirstLevel;
    sceneHooks.updateAllRenderers = &UpdateAllRenderersAfterFirstLevel;
    sceneHooks.audioLevelChange = &AudioLevelChange;
    sceneHooks.finishQueuedTextureUploads = &ProcessPendingTextureUploads;
    sceneHooks.levelWasLoaded = &LevelWasLoadedSteps;
    sceneHooks.afterSceneAwake = &AfterSceneAwakeSteps;
    sceneHooks.sceneUnloaded = &LightmapsAfterSceneUnloaded;
    SetSceneLoadingHooks(sceneHooks);
    SetQualitySettingsTargets(&s_QualityTargets);
}

void RemoveStartupHooks()
{
    SetActiveColorSpaceQuery(nullptr);
    SetSceneLoadingHooks(SceneLoadingHooks());
    SetQualitySettingsTargets(nullptr);
    SetAudioSteppedOutputRate(0);
    FileSystem::ResetCurrentDirectory();
    SetBuiltinShaderLookup(nullptr);
    std::string().swap(s_MainDataPath);
}

void RegisterBuiltinResourcePaths(const std::string& bundlePath)
{
    PersistentManager& persistentManager = GetPersistentManager();
    persistentManager.SetPathRemap(kBuiltinResourcesMapName, AppendPathName(bundlePath, kBuiltinResourcesRelativePath));
    std::string extraName = kBuiltinExtraResourcesPath;
    for (char& c : extraName)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    persistentManager.SetPathRemap(extraName, kBuiltinExtraResourcesPath);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    const std::string mainDataPath = AppendPathName(dataFolder, kMainDataFileName);
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || !fileSystem->Exists(mainDataPath.c_str()))
    {
        // Where it looked: a wrong bundle path is the usual cause.
        PrintConsole("No mainData file was found in '%s', quitting player!\n", dataFolder.c_str());
        return false;
    }
    s_MainDataPath = mainDataPath;
    // Level files are named relative to the data folder ("level0", "sharedassets1.assets").
    FileSystem::SetCurrentDirectory(dataFolder.c_str());

    InitPersistentManager();
    RegisterBuiltinResourcePaths(bundlePath);
    InitializeEngineNoGraphics();

    std::string error;
    PreloadGlobalSettingsManagers(error, s_MainDataPath);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineNoGraphics()
{
    CurrentThread::SetMainThread();
    CreateBatchDeleteThread();
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterEngineClasses(registry);
    registry.BuildClassTables();
    CreateAsyncReadManager();
    InitializeMessageHandlers();
    GetManagerContext().Initialize();
    RenderBufferManager::InitializeClass();
    // In batch mode the null audio output is stepped once per frame of the shell's 30 a second.
    SetAudioSteppedOutputRate(IsBatchMode() ? 30 : 0);
    // The static initialisers run once, before the first module starts.
    GlobalCallbacks::Initialize(GlobalCallbacks::Get());
    StartStaticallyLinkedModules();
    CreateScreenManager();
    // The settings read next reach the scene loading and the quality targets installed here.
    InstallStartupHooks();
    registry.CallClassPostRegistration();
    return true;
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();

    const int renderer = IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : 0;
    const std::string gpuMessage = CheckGPUSupport(GetGraphicsCaps(), renderer);
    if (!gpuMessage.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuMessage.c_str());
        return false;
    }

    // Without a sender installed (or a service configured) the step sends nothing and logs nothing.
    if (!s_HardwareStatsSent)
    {
        s_HardwareStatsSent = true;
        RunHardwareStatsStep();
    }

    std::string error;
    PlayerLoadGlobalManagers(error, s_MainDataPath, kAllManagerSlots);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Render settings would make them before the first frame; the device exists from here on.
    InitBuiltinTextures();
    SetTimeShaderProperties(-1.0f);
    // Without the kit every caller skips its procedural step.
    if (IsGfxDeviceCreated())
        StartProceduralTextures();
    return true;
}

bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", kEngineVersionText);
    CreateJobScheduler();
    CreateBuiltinShaderTables();
    CallClassPostGraphicsInit();
    SetupMessageHandlerTables();
    // The shaders library finds the built-in shaders through this lookup; it cannot link the player.
    SetBuiltinShaderLookup(&LookupBuiltinShader);
    InstallCameraSettingsSources();
    // From here a device that lost its resources has them rebuilt (ReloadDeviceResources).
    EnableDeviceResourceReload();
    InitializeBuiltinResources();
    Shader::LoadErrorShader();
    if (GraphicsSettings* graphicsSettings = GetGraphicsSettingsPtr())
        graphicsSettings->WarmUpPreloadedShaders();
    s_EngineGraphicsInitialized = true;
    // The sprites' default material comes from the built-in resources loaded above.
    SpriteRenderer::LoadDefaultSpriteMaterial();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return s_EngineGraphicsInitialized;
}

void ClearEngineGraphicsInitialized()
{
    s_EngineGraphicsInitialized = false;
    s_WarmedShaders.clear();
}

bool WarmUpShader(Shader& shader)
{
    if (!s_WarmedShaders.insert(shader.GetInstanceID()).second)
        return false;
    // A shader is kept as its source text until the shader compiler gives it passes; a shader
    // without passes has nothing to draw, so the device is left alone.
    return true;
}

void PlayerStartFirstScene()
{
    {
        AwakeFromLoadQueue awakeQueue(kMemTempAlloc);
        RebuildManagerContext(&awakeQueue);
    }
    RuntimeInitializeOnLoadManager* onLoadManager = GetRuntimeInitializeOnLoadManager();
    if (onLoadManager != nullptr)
        onLoadManager->Execute(true);
    PlayerLoadFirstLevel();
    // Looked up again: the methods run before the scene may have replaced managers.
    onLoadManager = GetRuntimeInitializeOnLoadManager();
    if (onLoadManager != nullptr)
        onLoadManager->Execute(false);
}

void PlayerLoadFirstLevel()
{
    GetSceneManager().ResetLevelState(0);
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->ResetTime(true);
    // Level 0 shares "mainData" with the global managers; the loader skips them.
    GetSceneManager().LoadScene("mainData", "sharedassets0.assets", 0, kSceneLoadFirstLevel);
}
