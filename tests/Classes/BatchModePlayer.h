// The headless shell on a written bundle, in batch mode, on a virtual display clock; game time
// follows a clock the test moves, so a scenario's frames are as long as it says, or the player
// program's fixed clock. And the level writing those bundles share.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HostOptions.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tools/DataWriter/SerializedFileWriter.h"

// The player program's shell names the device; an in-process player has no shell, and the game's
// start-up scene signs in to the online backend with the device's identifier.
inline void NameInProcessDevice()
{
    PlatformDeviceAnswers device;
    device.deviceUniqueIdentifier = "0D1CE5EE-0000-4000-8000-000000000151";
    device.deviceModel = "x86_64";
    device.systemName = "Linux";
    PlatformDevice::AnswerWith(device);
}

struct BatchModePlayer
{
    VirtualHeadlessClock displayClock{ 1000 };
    HostRunLoop loop;
    HostNotificationCenter center;
    HostApplication application{ loop, center };
    FixedSizeHostWindow window;
    OrvixAppController* controller = nullptr;
    double gameSeconds = 0.0;
    // The fixed clock of a recorded session ("YYYY-MM-DD", as the player program's host settings
    // give it), set before Start: the player's shell then runs the program's frame clock, so a frame
    // lasts the display link's interval whatever Frame is given, and the script layer's date, the
    // engine's real clock and its random draws follow it as in the program. Empty: game time follows
    // gameSeconds.
    std::string fixedClockDate;

    static double GameClock(void* userData) { return static_cast<BatchModePlayer*>(userData)->gameSeconds; }

    // False when the player did not start on the bundle. A feed, when given, plays its events
    // before the frames it names.
    bool Start(const std::string& bundle, HostEventFeedPlayer* feed = nullptr)
    {
        // A device a test described stays.
        if (PlatformDevice::GetDeviceUniqueIdentifier().empty())
            NameInProcessDevice();
        AppControllerSettings settings;
        settings.bundlePath = bundle;
        settings.eventFeed = feed;
        if (!fixedClockDate.empty())
        {
            std::string error;
            if (!ReadClockStartDate({ { "ClockStartDate", fixedClockDate } }, settings.fixedDateStartTicks, error))
            {
                std::fprintf(stderr, "the fixed clock: %s\n", error.c_str());
                return false;
            }
            settings.frameClock = true;
            settings.fixedDate = true;
        }
        controller = new OrvixAppController(settings, GetEngineEntryPoints(), application, displayClock, window);
        static const char* argv[] = { "orvix-player", "-batchmode" };
        controller->Main(2, argv);
        application.Launch(*controller);
        loop.RunOneTurn();
        if (!controller->IsStarted())
            return false;
        if (fixedClockDate.empty())
            GetTimeManager().SetRealClock(&GameClock, this);
        return true;
    }

    // One loop pass after the game clock moved on.
    void Frame(double seconds)
    {
        gameSeconds += seconds;
        controller->Repaint();
    }

    // The player's quit, which saves the preferences.
    void Quit()
    {
        std::fflush(stdout);
        application.Terminate();
    }
};

// Adds a level's objects to the writer; the stored scripting managers list every script among them,
// as a game's data does. False, naming the object on stderr, when one cannot be added.
inline bool AddLevelObjects(SerializedFileWriter& writer, const std::vector<Object*>& objects)
{
    std::vector<Object*> managers;
    Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
    for (Object* object : objects)
    {
        if (!writer.AddObject(object))
        {
            std::fprintf(stderr, "writing the bundle failed at: %s\n", object->GetName());
            return false;
        }
        if (object->IsDerivedFromClassID(TarmicScript::kClassID))
            for (Object* manager : managers)
                static_cast<TarmicManager*>(manager)->RegisterScript(*static_cast<TarmicScript*>(object));
    }
    return true;
}
