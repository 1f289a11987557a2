// Tests of the focus and quit broadcasts and of the mouse-inside-screen update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Player/Loop/PlayerLoopTestSupport.h"

namespace
{
    class PlayerFocusTest : public PlayerLoopTest
    {
    protected:
        void SetUp() override
        {
            PlayerLoopTest::SetUp();
            GameObject& gameObject = NewGameObject("listener");
            listener = static_cast<GenericHandlerBehaviour*>(AddComponentUnchecked(gameObject, GenericHandlerBehaviour::kClassID, nullptr, nullptr, nullptr));
        }

        void SetContentVersion(const char* version)
        {
            buildSettings.m_Version = version;
            buildSettings.AwakeFromLoad(kDefaultAwakeFromLoad);
        }

        // How many focus messages the listener received from one SetPlayerFocus.
        size_t FocusMessagesFromOneCall()
        {
            listener->m_Received.clear();
            SetPlayerFocus(true);
            size_t count = 0;
            for (const std::string& message : listener->m_Received)
                count += message == "OnApplicationFocus" ? 1 : 0;
            return count;
        }

        GenericHandlerBehaviour* listener = nullptr;
    };

    class PlayerQuitTest : public PlayerLoopTest
    {
    protected:
        PlayerQuitTest() : playerSettings(kMemBaseObject) {}

        void SetUp() override
        {
            PlayerLoopTest::SetUp();
            InstallNetworkManagers();
            GameObject& gameObject = NewGameObject("quitter");
            recorder = &AddRecorder(gameObject, "quitter");
            TestEventLog().clear();
            screen.SetHasFocus(true);
            screen.SetSettingB(true);
            screen.SetSettingA(false);
            screen.SetMouseInsideScreen(true);
        }

        void TearDown() override
        {
            input.SetShouldQuit(false);
            PlayerLoopTest::TearDown();
        }

        PlayerSettings playerSettings;
        RecordingComponent* recorder = nullptr;
    };

    void CancelQuit(RecordingComponent&)
    {
        GetInputManager().SetShouldQuit(false);
    }
}

TEST_F(PlayerFocusTest, FocusIsSentOnlyForContentNewerThanTheFirstVersionWithoutIt)
{
    struct Case
    {
        const char* version;
        bool sent;
    };
    const Case cases[] = {
        { "1.6.0", false },
        { "2.5.0f5", false },
        { "2.6.1f3", false },
        { "2.6.1f4", true },
        { "2.6.2", true },
        { "7.2.3p3", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ResetPlayerFocusVersionCheck();
        SetContentVersion(c.version);
        EXPECT_EQ(c.sent ? 1u : 0u, FocusMessagesFromOneCall());
    }
}

TEST_F(PlayerFocusTest, VersionAnswerIsWorkedOutOnceBuildSettingsExist)
{
    // Before the build settings exist nothing is sent and nothing is decided.
    SetManagerInContext(kBuildSettingsSlot, nullptr);
    EXPECT_EQ(0u, FocusMessagesFromOneCall());
    SetManagerInContext(kBuildSettingsSlot, &buildSettings);
    SetContentVersion("7.2.3p3");
    EXPECT_EQ(1u, FocusMessagesFromOneCall());
    // The answer is kept: older content recorded later does not change it.
    SetContentVersion("2.0.0f1");
    EXPECT_EQ(1u, FocusMessagesFromOneCall());
    ResetPlayerFocusVersionCheck();
    EXPECT_EQ(0u, FocusMessagesFromOneCall());
}

TEST_F(PlayerQuitTest, NothingLoadedMeansQuitAtOnceWithoutABroadcast)
{
    EXPECT_TRUE(PlayerQuit(false));
    EXPECT_FALSE(input.GetShouldQuit());
    EXPECT_TRUE(TestEventLog().empty());
    EXPECT_TRUE(LoopTrace().empty());
    EXPECT_TRUE(screen.GetHasFocus());
}

TEST_F(PlayerQuitTest, QuitBroadcastsOnceAndStopsUnlessAReceiverCancels)
{
    struct Case
    {
        bool force;
        bool receiverCancels;
        bool quits;
    };
    const Case cases[] = {
        { false, false, true },
        { false, true, false },
        { true, true, true },
        { true, false, true },
    };
    SetManagerInContext(kPlayerSettingsSlot, &playerSettings);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "force " << c.force << " cancels " << c.receiverCancels);
        input.SetShouldQuit(false);
        screen.SetHasFocus(true);
        screen.SetSettingB(true);
        screen.SetMouseInsideScreen(true);
        TestEventLog().clear();
        LoopTrace().clear();
        recorder->m_ActionOn = c.receiverCancels ? "OnApplicationQuit" : "";
        recorder->m_Action = c.receiverCancels ? &CancelQuit : nullptr;

        EXPECT_EQ(c.quits, PlayerQuit(c.force));
        EXPECT_EQ(std::vector<std::string>{ "OnApplicationQuit quitter" }, TestEventLog());
        EXPECT_EQ(!c.receiverCancels, input.GetShouldQuit());
        if (c.quits)
        {
            EXPECT_EQ((Trace{ "network.ShutdownHook", "master server.ShutdownHook" }), LoopTrace());
            EXPECT_FALSE(screen.GetHasFocus());
            EXPECT_FALSE(screen.GetSettingB());
            EXPECT_TRUE(screen.GetSettingA());
            EXPECT_FALSE(screen.GetMouseInsideScreen());
        }
        else
        {
            EXPECT_TRUE(LoopTrace().empty());
            EXPECT_TRUE(screen.GetHasFocus());
            EXPECT_TRUE(screen.GetSettingB());
            EXPECT_TRUE(screen.GetMouseInsideScreen());
        }
    }
}

TEST_F(PlayerLoopTest, MouseInsideScreenIncludesTheEdges)
{
    struct Case
    {
        float x;
        float y;
        bool inside;
    };
    // The screen is 320 x 480.
    const Case cases[] = {
        { 0.0f, 0.0f, true },
        { 320.0f, 480.0f, true },
        { 160.0f, 240.0f, true },
        { -0.5f, 10.0f, false },
        { 10.0f, -0.5f, false },
        { 320.5f, 10.0f, false },
        { 10.0f, 480.5f, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        input.SetMousePosition(Vector2f(c.x, c.y));
        screen.SetMouseInsideScreen(!c.inside);
        UpdateMouseInsideScreen();
        EXPECT_EQ(c.inside, screen.GetMouseInsideScreen());
    }
}
