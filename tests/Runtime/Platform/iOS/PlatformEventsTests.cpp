// Tests of the deferred platform events: flags raised by the shell, delivered once and in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    std::vector<std::string> s_Delivered;

    void RecordPause(Component*, int32_t, MessageData& data)
    {
        s_Delivered.push_back(data.GetData<bool>() ? "pause true" : "pause false");
    }

    class PlatformEventsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // The recorder's own pause handler only logs the name; this one keeps the value.
            GameObject::RegisterMessageHandler(RecordingComponent::kClassID, kApplicationPause, RecordPause, kApplicationPause.parameterClassID);
            SetupMessageHandlerTables();
            gameObject = &MakeGameObject("listener");
            AddRecorder(*gameObject, "listener");
            s_Delivered.clear();
            ResetPlatformEvents();
            SetCompletePendingOperationHook([] { s_Delivered.push_back("pending operation"); });
        }

        void TearDown() override
        {
            SetCompletePendingOperationHook(nullptr);
            ResetPlatformEvents();
            DestroyGameObjectForTests(gameObject);
        }

        GameObject* gameObject = nullptr;
    };
}

TEST_F(PlatformEventsTest, ResignAndBecomeActiveInOneFrameSendPauseThenResume)
{
    // The shell raises them in the opposite order; delivery keeps its own.
    SetResumeRequestedFlag();
    SetPauseRequestedFlag();
    SetPendingOperationFlag();
    DeliverPlatformEvents();
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{ "pending operation", "pause true", "pause false" }));

    s_Delivered.clear();
    DeliverPlatformEvents();
    EXPECT_TRUE(s_Delivered.empty()) << "each event is delivered once";
}

TEST_F(PlatformEventsTest, SettersRaiseTheirOwnFlagAndDeliveryClearsEvery)
{
    ASSERT_EQ(GetScriptingManagerPtr(), nullptr) << "script events have nothing to call here";
    uint8_t* (*const setters[])() = { &SetDisplaysUpdatedFlag, &RaiseBannerActionFinished, &RaiseBannerLoaded,
        &RaiseBannerFailedToLoad, &RaiseInterstitialLoaded, &SetPendingOperationFlag, &SetPauseRequestedFlag,
        &SetResumeRequestedFlag };
    std::vector<uint8_t*> flags;
    for (auto setter : setters)
    {
        uint8_t* flag = setter();
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(*flag, 1);
        for (uint8_t* other : flags)
            EXPECT_NE(other, flag) << "every setter has its own flag";
        flags.push_back(flag);
    }
    DeliverPlatformEvents();
    for (uint8_t* flag : flags)
        EXPECT_EQ(*flag, 0);
    EXPECT_EQ(s_Delivered.size(), 3u) << "without script methods only the native events run";
}

TEST_F(PlatformEventsTest, APendingOperationWithoutAHookIsConsumed)
{
    SetCompletePendingOperationHook(nullptr);
    uint8_t* flag = SetPendingOperationFlag();
    DeliverPlatformEvents();
    EXPECT_EQ(*flag, 0);
    EXPECT_TRUE(s_Delivered.empty());
}
