// Tests of messages between components: numbering, conflicting definitions, inherited handlers,
// generic handlers, parameter checks, and sends whose handlers change or destroy the receivers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    typedef std::vector<std::string> Events;

    class MessageHandlerTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            TestEventLog().clear();
        }
        void TearDown() override
        {
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            m_Roots.push_back(&gameObject);
            return gameObject;
        }
        template<class T>
        T& Add(GameObject& gameObject)
        {
            return *static_cast<T*>(AddComponentUnchecked(gameObject, T::kClassID, nullptr, nullptr, nullptr));
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Roots;
    };

    void NoOpHandler(Component*, int32_t, MessageData&) {}
}

TEST_F(MessageHandlerTests, MessagesAreNumberedInByteOrderOfTheirNames)
{
    const MessageHandler& handler = GetMessageHandler();
    // 69 declared, one kept out of numbering.
    ASSERT_EQ(handler.GetMessageCount(), 68);
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kDestroyedComponent.messageID, -1);
    for (int32_t id = 0; id + 1 < handler.GetMessageCount(); ++id)
        EXPECT_LT(strcmp(handler.MessageIDToName(id), handler.MessageIDToName(id + 1)), 0) << id;
    EXPECT_EQ(handler.MessageNameToIndex("OnTransformChanged"), kTransformChanged.messageID);
    EXPECT_EQ(handler.MessageIDToParameter(kTransformChanged.messageID), kMessageParameterInt);
    EXPECT_STREQ(handler.MessageIDToMessageIdentifier(kPlayerConnected.messageID).parameterClassName, "NetworkPlayer");
    EXPECT_EQ(handler.MessageNameToIndex("OnDestroyedComponent"), -1);
}

TEST_F(MessageHandlerTests, ConflictingDefinitionsAreLoggedAndTheFirstStays)
{
    MessageIdentifier first("OnProbe", kMessageParameterInt, MessageIdentifier::kSendToScripts);
    MessageIdentifier otherParameter("OnProbe", kMessageParameterFloat, MessageIdentifier::kSendToScripts);
    MessageIdentifier otherOptions("OnProbe", kMessageParameterInt, MessageIdentifier::kNoOptions);
    MessageIdentifier alpha("Alpha", 0, 0);
    MessageIdentifier hidden("Hidden", 0, MessageIdentifier::kDontNumber);
    MessageIdentifier* list[] = { &first, &otherParameter, &otherOptions, &alpha, &hidden };
    LogCapture log;
    MessageHandler handler;
    handler.InitializeMessageIdentifiers(list, 5);
    EXPECT_TRUE(log.Contains("There are conflicting definitions of the message: OnProbe. The parameter of one message has to be the same across all definitions of that message."));
    EXPECT_TRUE(log.Contains("There are conflicting options of the message: OnProbe"));
    EXPECT_EQ(handler.GetMessageCount(), 2);
    EXPECT_EQ(alpha.messageID, 0);
    EXPECT_EQ(first.messageID, 1);
    EXPECT_EQ(otherOptions.messageID, 1);
    EXPECT_EQ(hidden.messageID, -1);
    EXPECT_EQ(handler.MessageIDToParameter(1), kMessageParameterInt);
}

TEST_F(MessageHandlerTests, HandlerWithContradictingParameterIsDisabled)
{
    MessageIdentifier probe("OnProbe", kMessageParameterInt, MessageIdentifier::kNoOptions);
    MessageIdentifier* list[] = { &probe };
    MessageHandler handler;
    handler.InitializeMessageIdentifiers(list, 1);
    const ClassRegistry& registry = ClassRegistry::Get();
    handler.RegisterMessageHandler(RecordingComponent::kClassID, probe.messageID, NoOpHandler, kMessageParameterFloat, registry);
    handler.RegisterMessageHandler(MeshFilterStandIn::kClassID, probe.messageID, NoOpHandler, 0, registry);
    LogCapture log;
    handler.SetupTables(registry);
    EXPECT_TRUE(log.Contains(Format("The message: OnProbe in the class with classID: %d uses a parameter type that is different from the message's parameter type: 100002 != 100000.", RecordingComponent::kClassID)));
    EXPECT_FALSE(handler.HasMessageCallback(RecordingComponent::kClassID, probe.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(MeshFilterStandIn::kClassID, probe.messageID));
}

TEST_F(MessageHandlerTests, ARebuildKeepsTheHandlersRegisteredBeforeIt)
{
    MessageIdentifier first("OnFirst", 0, MessageIdentifier::kNoOptions);
    MessageIdentifier second("OnSecond", 0, MessageIdentifier::kNoOptions);
    MessageIdentifier* list[] = { &first, &second };
    MessageHandler handler;
    handler.InitializeMessageIdentifiers(list, 2);
    const ClassRegistry& registry = ClassRegistry::Get();
    handler.RegisterMessageHandler(RecordingComponent::kClassID, first.messageID, NoOpHandler, 0, registry);
    handler.RegisterAllMessagesHandler(GenericHandlerBehaviour::kClassID, NoOpHandler, nullptr, registry);
    handler.SetupTables(registry);
    handler.RegisterMessageHandler(MeshFilterStandIn::kClassID, second.messageID, NoOpHandler, 0, registry);
    handler.SetupTables(registry);
    EXPECT_TRUE(handler.HasMessageCallback(RecordingComponent::kClassID, first.messageID)) << "registered before the first build";
    EXPECT_TRUE(handler.HasMessageCallback(MeshFilterStandIn::kClassID, second.messageID)) << "registered before the rebuild";
    EXPECT_EQ(handler.GetGenericHandler(GenericHandlerBehaviour::kClassID), &NoOpHandler);
}

TEST_F(MessageHandlerTests, DerivedClassReceivesItsBaseClassHandlers)
{
    GameObject& gameObject = Root("renderer");
    Add<RendererChildStandIn>(gameObject);
    MessageData data;
    data.SetData(1, kMessageParameterInt);
    gameObject.SendMessageAny(kTransformChanged, data);
    gameObject.SetLayer(2);
    EXPECT_EQ(TestEventLog(), (Events{ "Renderer OnTransformChanged RendererChildStandIn", "Renderer OnLayersChanged RendererChildStandIn" }));
    EXPECT_TRUE(gameObject.WillHandleMessage(kLayersChanged));
    EXPECT_FALSE(gameObject.WillHandleMessage(kDidModifyMesh));
}

TEST_F(MessageHandlerTests, GenericHandlerTakesOnlyScriptVisibleMessages)
{
    GameObject& gameObject = Root("script");
    GenericHandlerBehaviour& behaviour = Add<GenericHandlerBehaviour>(gameObject);
    MessageData pause;
    pause.SetData(true, kMessageParameterBool);
    gameObject.SendMessageAny(kApplicationPause, pause);
    MessageData changed;
    gameObject.SendMessageAny(kTransformChanged, changed);
    MessageData none;
    gameObject.SendMessageAny(kDestroyedComponent, none);
    EXPECT_EQ(behaviour.m_Received, (Events{ "OnApplicationPause" }));

    // Whether a generic handler will take a message is its own test's answer.
    EXPECT_TRUE(gameObject.WillHandleMessage(kApplicationQuit));
    behaviour.m_Handles = false;
    EXPECT_FALSE(gameObject.WillHandleMessage(kApplicationQuit));
    EXPECT_FALSE(gameObject.WillHandleMessage(kTransformChanged));
}

TEST_F(MessageHandlerTests, ComponentAddedBehindTheCurrentIndexIsReachedInTheSameSend)
{
    GameObject& gameObject = Root("grow");
    RecordingComponent& first = AddRecorder(gameObject, "first");
    first.m_ActionOn = "OnApplicationQuit";
    first.m_Action = [](RecordingComponent& self) { AddRecorder(self.GetGameObject(), "late"); };
    TestEventLog().clear();
    MessageData data;
    gameObject.SendMessageAny(kApplicationQuit, data);
    // "late" logs under the object's name while it is being added, then receives the quit.
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationQuit first", "Awake grow 8", "OnDidAddComponent first", "OnDidAddComponent grow", "Awake grow 4", "OnApplicationQuit late" }));
}

TEST_F(MessageHandlerTests, HandlerDestroyingItsGameObjectEndsTheSendSafely)
{
    GameObject& gameObject = MakeGameObject("doomed");
    RecordingComponent& first = AddRecorder(gameObject, "first");
    AddRecorder(gameObject, "second");
    first.m_ActionOn = "OnApplicationQuit";
    first.m_ActionTarget = &gameObject;
    first.m_Action = [](RecordingComponent& self) { DestroyGameObjectForTests(static_cast<GameObject*>(self.m_ActionTarget)); };
    TestEventLog().clear();
    MessageData data;
    gameObject.SendMessageAny(kApplicationQuit, data);
    // The handler's own teardown deactivated both; "second" never hears the quit.
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationQuit first", "Deactivate first 2", "Deactivate second 2" }));
}

TEST_F(MessageHandlerTests, NestedSendToAnotherObjectSurvivesItsDestruction)
{
    GameObject& outer = Root("outer");
    GameObject& inner = MakeGameObject("inner");
    RecordingComponent& outerRecorder = AddRecorder(outer, "o");
    AddRecorder(outer, "o2");
    RecordingComponent& innerRecorder = AddRecorder(inner, "i");
    outerRecorder.m_ActionOn = "OnApplicationQuit";
    outerRecorder.m_ActionTarget = &inner;
    outerRecorder.m_Action = [](RecordingComponent& self) {
        MessageData data;
        static_cast<GameObject*>(self.m_ActionTarget)->SendMessageAny(kApplicationQuit, data);
    };
    innerRecorder.m_ActionOn = "OnApplicationQuit";
    innerRecorder.m_ActionTarget = &inner;
    innerRecorder.m_Action = [](RecordingComponent& self) { DestroyGameObjectForTests(static_cast<GameObject*>(self.m_ActionTarget)); };
    TestEventLog().clear();
    MessageData data;
    outer.SendMessageAny(kApplicationQuit, data);
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationQuit o", "OnApplicationQuit i", "Deactivate i 2", "OnApplicationQuit o2" }));
}

TEST_F(MessageHandlerTests, SendToEveryoneReachesActiveGameObjectsOnly)
{
    GameObject& awake = Root("awake");
    GameObject& asleep = Root("asleep");
    AddRecorder(awake, "awake");
    AddRecorder(asleep, "asleep");
    asleep.SetActive(false);
    TestEventLog().clear();
    MessageData data;
    data.SetData(true, kMessageParameterBool);
    SendMessageToEveryone(kApplicationPause, data);
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationPause awake" }));

    TestEventLog().clear();
    SendMessageToComponent(asleep.GetComponentAtIndex(1), kApplicationPause, data);
    SendMessageToComponent(asleep.GetComponentAtIndex(0), kApplicationPause, data);
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationPause asleep" }));

    // A component forwards to its game object; a detached one reaches nobody.
    TestEventLog().clear();
    awake.GetComponentAtIndex(0).SendMessage(kApplicationQuit, data);
    Component* loose = static_cast<Component*>(Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateNormal));
    loose->SendMessage(kApplicationQuit, data);
    DestroySingleObject(loose);
    EXPECT_EQ(TestEventLog(), (Events{ "OnApplicationQuit awake" }));
}

TEST(MessageDataTests, PayloadKeepsItsBitsAndKind)
{
    MessageData data;
    data.SetData(2.5f, kMessageParameterFloat);
    EXPECT_EQ(data.type, kMessageParameterFloat);
    EXPECT_EQ(data.GetData<float>(), 2.5f);
    data.SetData(-7, kMessageParameterInt);
    EXPECT_EQ(data.GetData<int>(), -7);
    int local = 0;
    data.SetData(&local, 1);
    EXPECT_EQ(data.GetData<int*>(), &local);
}
