// The SDL2 output on SDL's dummy audio driver: the device pulls mixed blocks, and SDL's device
// add events reach the system's device-list callback.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Platform/AudioKit/AudioKit.h"

using namespace AudioKit;

namespace
{
    std::atomic<int> s_DeviceListChanges{ 0 };
    std::atomic<int> s_Attached{ 0 };
    std::atomic<int> s_Detached{ 0 };
}

TEST(AudioKitSDLOutput, TheDevicePullsBlocksAndDeviceEventsReachTheCallback)
{
    s_DeviceListChanges = 0;
    s_Attached = 0;
    s_Detached = 0;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SetMixerThreadHooks([]() { ++s_Attached; }, []() { ++s_Detached; });
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_SDL), OK);
    ASSERT_EQ(system->setDSPBufferSize(256, 2), OK);
    ASSERT_EQ(system->init(16, 0, nullptr), OK);
    system->setCallback([](System*, SYSTEM_CALLBACKTYPE type, void*, void*) {
        if (type == SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
            ++s_DeviceListChanges;
        return OK;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (system->GetMixedFrames() < 1024 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GE(system->GetMixedFrames(), 1024u);
    EXPECT_EQ(system->mixFrames(256), ERR_BADCOMMAND) << "a device-driven output is not stepped by hand";

    SDL_Event event{};
    event.type = SDL_AUDIODEVICEADDED;
    event.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.adevice.iscapture = 1;
    SDL_PushEvent(&event);
    EXPECT_EQ(s_DeviceListChanges.load(), 0) << "the notice waits for update, on the caller's thread";
    EXPECT_EQ(system->update(), OK);
    EXPECT_EQ(s_DeviceListChanges.load(), 1) << "capture devices are not outputs";
    EXPECT_EQ(system->release(), OK);
    // SDL's mixing thread registered once and unregistered as it ended with the device.
    EXPECT_EQ(s_Attached.load(), 1);
    EXPECT_EQ(s_Detached.load(), 1);
    SetMixerThreadHooks(nullptr, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Without a sound device the driver count is 0 and one line says so, however often it is asked;
// the program goes on. In a child process of its own, which no earlier count has told yet.
TEST(AudioKitSDLOutputDeathTest, NoSoundDeviceIsSaidOnceOnStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "orvix-no-such-driver", 1);
            System* system = nullptr;
            int drivers = -1;
            if (System_Create(&system) != OK || system->getNumDrivers(&drivers) != OK || drivers != 0 || system->getNumDrivers(&drivers) != OK)
                std::exit(1);
            system->release();
            std::exit(drivers == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^No sound device could be opened \\([^\n]+\\): the game runs silent\\.\n$");
}
