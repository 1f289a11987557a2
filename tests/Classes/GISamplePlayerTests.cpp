// The built player on the realtime GI sample (orvix-build-data --gi-sample): it loads level 0's two
// GI systems and probe set, starts its "EnlightenWorker" threads by the CPU usage rule and runs its
// frames headless without logging anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/GISampleScene.h"

namespace
{
    const char* const kGISampleFixtureName = "gi-sample";

    // In a child process: the engine's classes are registered once per process.
    [[noreturn]] void WriteGISampleFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteGISampleDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }
}

TEST(GISamplePlayer, StartsItsWorkersAndRunsTwentyFramesWithoutErrors)
{
    const std::string bundle = GoldenImage::FixtureFolderFor(kGISampleFixtureName, getpid());
    std::system(("rm -rf '" + bundle + "'").c_str());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WriteGISampleFixture(GoldenImage::FixtureFolderFor(kGISampleFixtureName, getppid())), testing::ExitedWithCode(0), "");
    const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "20" });
    std::system(("rm -rf '" + bundle + "'").c_str());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    for (const std::string& message : FindLoggedMessages(run.out + run.err))
        ADD_FAILURE() << "logged: " << message;
    // 25 % of the processors by default, at least one.
    const int processors = int(sysconf(_SC_NPROCESSORS_ONLN));
    const int workers = std::max(1, std::min(int(float(processors) * 0.25f), processors));
    EXPECT_NE(run.out.find("Setting up " + std::to_string(workers) + " worker threads for Enlighten.\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Failed opening GI file"), std::string::npos);
}
