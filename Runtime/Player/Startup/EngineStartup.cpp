// The platform entry points of the engine's life and the main thread's own services: each entry
// point runs its fixed sequence of initialisers, and a failure ends the process with status 1.
#include "Runtime/Player/Startup/EngineStartup.h"

#include <cstdlib>

#include "Platform/Services/Delivery/ServiceDelivery.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/AssetCatalogFileSystem.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/Sensors.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Player/Startup/StartupState.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/UnloadScriptRoots.h"

namespace
{
    bool s_MainThreadInitialized = false;
    // Created at launch, unmounted and deleted at shut-down.
    AssetCatalogFileSystemHandler* s_ResourceHandler = nullptr;
    void (*s_GfxInitedCallback)() = nullptr;
    void (*s_StartupExit)(int) = nullptr;
}

void CallStartupExit(int status)
{
    if (s_StartupExit != nullptr)
        s_StartupExit(status);
    else
        exit(status);
}

void FailStartup(const char* reason)
{
    PrintConsole("   %s\n", reason);
    CallStartupExit(1);
}

void SetStartupExitFunction(void (*exitFunction)(int))
{
    s_StartupExit = exitFunction;
}

void SetGfxInitedCallback(void (*callback)())
{
    s_GfxInitedCallback = callback;
}

void InitializeMainThread()
{
    if (s_MainThreadInitialized)
        return;
    s_MainThreadInitialized = true;
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    CreateFileSystem();
    // Bitmap blits between formats and with scaling go through the texture module's pixel engine.
    InstallImageConverter();
    InitCleanupRegistry::RunInitializers();
}

void ShutdownMainThreadServices()
{
    if (!s_MainThreadInitialized)
        return;
    s_MainThreadInitialized = false;
    InitCleanupRegistry::RunCleanups();
    DestroyFileSystem();
    MemoryManager& memory = GetMemoryManager();
    memory.FrameMaintenance(true);
    MemoryManager::ThreadCleanupCurrent();
}

bool IsMainThreadInitialized()
{
    return s_MainThreadInitialized;
}

void EnginePreInit(int argc, const char* argv[])
{
    InitializeMainThread();
    ParseCommandLine(argc, argv);
}

void InitEngineOnLaunch(const char* bundlePath)
{
    const std::string bundle = bundlePath != nullptr ? bundlePath : "";
    LocalFileSystemiPhone::SetApplicationBundlePath(bundle.c_str());
    const std::string dataFolder = AppendPathName(bundle, "Data");
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");

    // The script API's internal calls are added to the runtime's table as it starts.
    SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
    if (InitializeScriptRuntime(managedFolder.c_str(), managedFolder.c_str(), 0, nullptr) == 0)
    {
        FailStartup("TARMIC intialization failed");
        return;
    }
    InstallUnloadScriptRoots();
    // The service layers answer the game through the plug-in message queue.
    OrvixServices_InstallDelivery(&OrvixSendMessage);

    // Mounted on the file system by its creator; it stays until ShutdownEngine.
    s_ResourceHandler = CreateAssetCatalogFileSystemHandler(bundle);

    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
    {
        FailStartup("engine intialization failed");
        return;
    }

    ResetScreenState();
    const PlayerSettings* playerSettings = GetPlayerSettingsPtr();
    if (playerSettings != nullptr && GetScreenManagerPtr() != nullptr)
        GetScreenManager().RequestOrientation(OrientationFromDefaultSetting(playerSettings->defaultScreenOrientation));
}

void StartRendering()
{
    GfxDevice* device = InitializeGfxDevice(GetSelectedRenderingAPI(), IsBatchMode());
    if (device == nullptr)
    {
        FailStartup("gfx device intialization failed");
        return;
    }
    if (s_GfxInitedCallback != nullptr)
        s_GfxInitedCallback();
    if (!PlayerInitEngineGraphics())
    {
        FailStartup("gfx intialization failed");
        return;
    }
    SensorsStart();
    ResetInputOnGraphicsStart();
}

void StartFirstScene()
{
    PlayerStartFirstScene();
    if (IsGfxDeviceCreated())
        GetGfxDevice().BeginFrameStats();
}

void ShutdownEngine()
{
    // The capture's store thread logs and allocates: it ends before anything it uses goes.
    FinishScreenCaptures();
    if (s_ResourceHandler != nullptr)
    {
        DestroyAssetCatalogFileSystemHandler();
        s_ResourceHandler = nullptr;
    }
    PlayerCleanup(true);
    ShutdownMainThreadServices();
}
