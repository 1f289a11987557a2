// The display list reaching the real engine's scripts: the screens' handles become the scripts'
// displays, in order, and the displays-updated handler hears of each list.
#include <gtest/gtest.h>

#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Scripts/Engine/Camera.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    int s_DisplaysUpdated = 0;

    TEST(DisplayListEngine, TheScriptsDisplaysFollowTheListAndTheHandlerHearsEachOne)
    {
        GetEngineSession();
        s_DisplaysUpdated = 0;
        OrvixEngine::Display::get_main();
        OrvixEngine::DisplaysUpdatedHandler* previous = OrvixEngine::Display::onDisplaysUpdated;
        OrvixEngine::Display::onDisplaysUpdated = OrvixEngine::DisplaysUpdatedHandler::FromLambda([] { ++s_DisplaysUpdated; });
        int screens[3];
        void* three[3] = { &screens[0], &screens[1], &screens[2] };
        UpdateDisplayListInEngine(three, 3);
        ASSERT_EQ(OrvixEngine::Display::displays->Length(), 3u);
        EXPECT_EQ((*OrvixEngine::Display::displays)[2]->nativeDisplay, &screens[2]);
        EXPECT_EQ(OrvixEngine::Display::get_main()->nativeDisplay, &screens[0]);
        EXPECT_EQ(s_DisplaysUpdated, 1);
        UpdateDisplayListInEngine(three, 2);
        EXPECT_EQ(OrvixEngine::Display::displays->Length(), 2u);
        EXPECT_EQ(s_DisplaysUpdated, 2);
        // A list that cannot be made goes nowhere.
        UpdateDisplayListInEngine(nullptr, 2);
        EXPECT_EQ(s_DisplaysUpdated, 2);
        OrvixEngine::Display::onDisplaysUpdated = previous;
        OrvixEngine::Display::StaticConstruct();
    }
}
