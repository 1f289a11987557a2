// Cameras stored in a level: the built player runs a data folder whose level 0 holds three cameras
// without a logged message, and the loaded cameras sit in the render manager's on-screen list by depth.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

namespace
{
    struct StoredCamera
    {
        const char* name;
        float depth;
    };
    // The table is deliberately out of depth order: by ascending depth it reads Main (-1), Minimap
    // (1), Overlay (3), so a list that merely kept the stored order would give Overlay, Main,
    // Minimap and fail the check in CameraLevelScenario.
    const StoredCamera kCameras[] = { { "Overlay", 3.0f }, { "Main", -1.0f }, { "Minimap", 1.0f } };

    // Passed to WriteMainData through MainDataContent::addLevel. It stops at the first object that
    // can't be made or added, and that false makes WriteBundle fail as a whole.
    bool AddCameraLevel(SerializedFileWriter& writer)
    {
        for (const StoredCamera& stored : kCameras)
        {
            GameObject* gameObject = CreateGameObject(stored.name, "Transform", "Camera", nullptr);
            if (gameObject == nullptr)
                return false;
            // The cast relies on the lookup by Camera's own class ID; a null result is caught
            // before the depth is set.
            Camera* camera = static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID));
            if (camera == nullptr)
                return false;
            camera->SetDepth(stored.depth);
            if (!writer.AddObject(gameObject))
                return false;
            // Every component, the transform included, is added as an object of its own after its
            // game object.
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                if (!writer.AddObject(&gameObject->GetComponentAtIndex(i)))
                    return false;
        }
        return true;
    }

    // In a child process: the engine's classes are registered once per process.
    bool WriteBundle(const std::string& bundle)
    {
        return RunToolInChildProcess([&bundle] {
            const std::string data = AppendPathName(bundle, "Data");
            MainDataContent content;
            content.addLevel = &AddCameraLevel;
            // The order matters: creating "Data/Managed" also creates "Data", the folder the three
            // writers are given, and the first step to fail skips the rest.
            return GetFileSystem()->CreateDirectories(AppendPathName(data, "Managed").c_str()) &&
                WriteMainData(data, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(data) && WriteBuiltinResourcesFile(data);
        });
    }

    using GoldenImage::Describe;

    // Runs in a death-test child, a fresh process: the engine's classes and the in-process engine
    // exist once per process. Writes the bundle, runs the built player on it, then starts the
    // headless shell on it here in batch mode.
    [[noreturn]] void CameraLevelScenario()
    {
        // Each failed check appends a line here instead of ending the run, so the text doubles as
        // the verdict: empty at the end means success.
        std::string failures;
        const std::string bundle = MakeTempFolder("orvix-cameras");
        if (bundle.empty() || !WriteBundle(bundle))
            failures += "the bundle was not written\n";
        else
        {
            // The separate process must both exit with 0 and log nothing on either stream; a
            // camera that loads with a mere warning fails too.
            const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "5", "-bundlePath", bundle });
            if (result.exitStatus != 0 || !FindLoggedMessages(result.out).empty() || !FindLoggedMessages(result.err).empty())
                failures += "the player run:\n" + Describe(result);

            VirtualHeadlessClock displayClock{ 1000 };
            HostRunLoop loop;
            HostNotificationCenter center;
            HostApplication application{ loop, center };
            FixedSizeHostWindow window;
            AppControllerSettings settings;
            settings.bundlePath = bundle;
            OrvixAppController* controller = new OrvixAppController(settings, GetEngineEntryPoints(), application, displayClock, window);
            // Static storage keeps the argument array valid beyond this block.
            static const char* argv[] = { "orvix-player", "-batchmode" };
            controller->Main(2, argv);
            application.Launch(*controller);
            loop.RunOneTurn();
            // The pointer is tested first because the checks below go through the
            // GetRenderManager() reference.
            if (!controller->IsStarted() || GetRenderManagerPtr() == nullptr)
                failures += "the player did not start in-process\n";
            else
            {
                std::string order;
                for (RenderCamera* camera : GetRenderManager().GetOnscreenCameras())
                    order += static_cast<Camera*>(camera)->GetGameObject().GetName() + std::string(" ");
                // One string covers count, names and order: a lost or doubled camera changes it as
                // surely as a wrong sort. The trailing space comes from the loop, which adds one
                // after each name.
                if (order != "Main Minimap Overlay ")
                    failures += "on-screen order: " + order + "\n";
                if (!GetRenderManager().GetOffscreenCameras().empty())
                    failures += "a camera went off-screen\n";
            }
        }
        // Removed by hand on both paths, since _exit runs no destructors that could do it.
        RemoveFolderTree(bundle);
        fprintf(stderr, "%s", failures.c_str());
        // _exit doesn't flush stdio buffers, so unflushed text could be lost.
        fflush(stderr);
        fflush(stdout);
        _exit(failures.empty() ? 0 : 3);
    }

    TEST(CameraPlayer, LevelCamerasLoadAndRenderByDepth)
    {
        // This style re-executes the test binary for the child rather than continuing in a plain
        // fork, so engine state from earlier tests in this process isn't inherited.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(CameraLevelScenario(), testing::ExitedWithCode(0), "");
    }
}
