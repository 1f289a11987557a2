// The built player on the particle scene of the default data's particle maker: level 0's looping
// system plays on awake and is simulated on the job workers every frame; the player runs 90 frames in
// batch mode, logs nothing and quits with status 0. The same scene, simulated for 90 frames where it
// is made, holds particles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/ParticleEffects.h"

namespace ParticlePlayer
{
    const char* const kFixtureName = "particles";

    // In a child process (the engine's classes are registered once per process): the fixture, after
    // checking that its system fills up over 90 frames of the particle update.
    [[noreturn]] void WriteParticleFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteParticleSceneDataFolder(AppendPathName(bundle, "Data"), [](ParticleSceneObjects& scene) {
            ParticleSystem* system = scene.sparks->QueryComponent<ParticleSystem>();
            for (int frame = 0; frame < 90; ++frame)
            {
                ParticleSystem::BeginUpdateAll(1.0f / 30.0f);
                ParticleSystem::EndUpdateAll();
            }
            const bool filled = system != nullptr && system->IsPlaying() && system->GetParticleCount() > 20;
            // The stored system starts afresh in the player.
            if (system != nullptr)
            {
                system->Stop();
                system->Clear(true);
            }
            return filled;
        });
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    TEST(ParticlePlayer, ALoopingSystemRunsNinetyBatchFramesWithoutErrors)
    {
        const std::string bundle = GoldenImage::FixtureFolderFor(kFixtureName, getpid());
        std::system(("rm -rf '" + bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteParticleFixture(GoldenImage::FixtureFolderFor(kFixtureName, getppid())), testing::ExitedWithCode(0), "");
        const PlayerProcessResult run = RunPlayer({ "-batchmode", "-bundlePath", bundle, "-frames", "90" });
        std::system(("rm -rf '" + bundle + "'").c_str());
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        for (const std::string& message : FindLoggedMessages(run.out + run.err))
            ADD_FAILURE() << "logged: " << message;
    }
}
