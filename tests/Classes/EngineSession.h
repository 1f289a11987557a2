// The one real engine of the test process: the engine starts once per process, so every test that
// drives the real engine through the application controller shares this session. The first use
// starts it (launch, two activations before the scheduled start, the start's turn); the process's
// end terminates it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"

struct EngineSession
{
    VirtualHeadlessClock clock{ 1000 };
    HostRunLoop loop;
    HostNotificationCenter center;
    HostApplication application{ loop, center };
    FixedSizeHostWindow window{ 320, 200 };
    // The host's recorded-event feed; tests replace it.
    HostEventFeedPlayer feed{ {} };
    AppControllerSettings settings;
    std::unique_ptr<OrvixAppController> controller;
    // What the start saw: tasks pending after the two activations and after the start's turn, and
    // the error messages logged while it ran.
    size_t pendingAfterActivations = 0;
    size_t pendingAfterStart = 0;
    std::vector<std::string> startErrors;
};

EngineSession& GetEngineSession();
// The session on level 0 as it is loaded: a session that other tests have used loads level 0 again
// (single mode, done in the next frame), so a test that reads the level's objects as they were stored
// finds them wherever it runs in the process. What the audio output mixed until then is dropped, so a
// capture starts with the reloaded level. A new session is returned as it started.
EngineSession& GetSessionOnFreshLevelZero();
// Hands the session a feed whose frames count from the next repaint (frame 1 is the next one);
// false with the reader's error for a feed that does not read.
bool PlaySessionFeed(EngineSession& session, const std::string& text, std::string& error);
