// Test main shared by every test binary: brings the engine's core services up on the main thread
// the way the player's start-up does, then runs the suites.
#include <gtest/gtest.h>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

int main(int argc, char** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    InitCleanupRegistry::RunCleanups();
    return result;
}
