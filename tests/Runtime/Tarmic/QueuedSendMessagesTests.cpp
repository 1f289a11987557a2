// Tests of the plug-in message queue: each value kind reaching a script method, the two console
// texts for a missing object and a missing receiver, every behaviour of the target receiving in
// component order, calls posted during delivery, and a producer thread posting while the main
// thread delivers.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace QueueTest
{
    // Every call a receiver gets, as "<tag> <method> <argument>".
    std::vector<std::string>& ReceivedLog()
    {
        // One list shared by all receivers, so the order between different tags can be checked. It
        // outlives each test, so the fixture's SetUp has to empty it.
        static std::vector<std::string> s_Log;
        return s_Log;
    }

    // The script class the calls land on. Each method with a TARMIC_METHOD line writes one log
    // entry through Record, except Repost, which only posts a new call.
    struct Receiver : BindingTest::TarmicBehaviour
    {
        // MakeScript in SetUp looks the class up by the last string here, not by the C++ name, so
        // the two must change together.
        TARMIC_CLASS(Receiver, BindingTest::TarmicBehaviour, "Game", "QueueReceiver")
        TARMIC_FIELD(int32_t, m_Tag, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnText)
        TARMIC_METHOD(OnNumber)
        TARMIC_METHOD(OnReal)
        TARMIC_METHOD(OnList)
        TARMIC_METHOD(Ping)
        TARMIC_METHOD(Repost)

        void Record(const char* method, const std::string& argument)
        {
            // The argument part may be empty but its separating space stays, which is why Ping is
            // expected as "1 Ping " with a trailing space.
            ReceivedLog().push_back(std::to_string(m_Tag) + " " + method + " " + argument);
        }
        // The quotes keep an empty string ('') apart from a null reference (null) in the log.
        void OnText(TarmicString* text) { Record("OnText", text == nullptr ? "null" : "'" + Tarmic::StringToUTF8(text) + "'"); }
        void OnNumber(int32_t value) { Record("OnNumber", std::to_string(value)); }
        void OnReal(float value)
        {
            char text[32];
            // %g gives the short form: 2.5 is logged as "2.5", where std::to_string would give
            // "2.500000".
            snprintf(text, sizeof(text), "%g", static_cast<double>(value));
            Record("OnReal", text);
        }
        // Declared as System.Object: an array parameter takes no argument natively (the script-side
        // InvokeMember would make that call).
        void OnList(TarmicObject* value)
        {
            // The cast is unchecked, so callers must pass an object array or null. Null skips the
            // loop and logs an empty text.
            Tarmic::Array<TarmicObject*>* list = static_cast<Tarmic::Array<TarmicObject*>*>(value);
            std::string text;
            for (uint32_t i = 0; list != nullptr && i < list->Length(); ++i)
            {
                TarmicObject* element = (*list)[i];
                // Only the element's class name is logged, not its value: 3, "puck" and an empty
                // value give "Int32;String;null;".
                text += element == nullptr ? "null" : ScriptingClassGetName(element->GetClass());
                text += ";";
            }
            Record("OnList", text);
        }
        void Ping() { Record("Ping", ""); }
        // A plug-in call made from inside a script: posts one more message to the same object.
        void Repost(TarmicString* path) { OrvixSendMessage(Tarmic::StringToUTF8(path).c_str(), "OnText", "reposted"); }
    };

    TARMIC_REGISTER_CLASS("Game.dll", Receiver)
}

namespace
{
    // At file scope because the print hook is a plain function pointer and cannot carry the
    // fixture with it.
    std::vector<std::string> s_Console;

    // Stores each print as finished text, newline included. Text beyond 511 characters is cut off
    // by the buffer size.
    int CaptureConsole(LogType, const char* format, va_list arguments)
    {
        char text[512];
        vsnprintf(text, sizeof(text), format, arguments);
        s_Console.push_back(text);
        return 0;
    }

    // Real script behaviours whose script class is the receiver.
    class QueuedSendMessagesTest : public ScriptBindingTest
    {
    protected:
        // Both logs are emptied only after the script exists and the hook is in place, so nothing
        // printed up to then counts against a test. Goal is made a child of Rink, which gives the
        // path "Rink/Goal" used throughout.
        void SetUp() override
        {
            ScriptBindingTest::SetUp();
            EnsureGameObjectTestEnvironment();
            m_Script = MakeScript("QueueReceiver");
            SetConsolePrintHook(&CaptureConsole);
            s_Console.clear();
            QueueTest::ReceivedLog().clear();
            m_Rink = &MakeGameObject("Rink");
            m_Goal = &MakeGameObject("Goal", m_Rink);
        }
        void TearDown() override
        {
            // Drains what a failed test may have left while the objects, the script and the hook
            // still exist. Only the fixture's own queue is drained, not the one OrvixSendMessage
            // posts to.
            DeliverQueuedSendMessages(m_Queue);
            DestroyGameObjectForTests(m_Rink);
            DestroyObjectImmediately(m_Script);
            SetConsolePrintHook(nullptr);
            ScriptBindingTest::TearDown();
        }

        // A script behaviour whose script object is a receiver with the tag.
        void AddReceiver(GameObject& gameObject, int32_t tag)
        {
            // All receivers share m_Script, and only the tag tells them apart. The tag is written
            // before the behaviour joins the object, and the order of AddReceiver calls is the
            // component order the tests rely on.
            TarmicBehaviour* behaviour = MakeBehaviour(m_Script);
            ASSERT_NE(behaviour->GetInstance(), nullptr);
            static_cast<QueueTest::Receiver*>(static_cast<TarmicObject*>(behaviour->GetInstance()))->m_Tag = tag;
            gameObject.AddComponentRaw(behaviour);
        }

        // Shared by every behaviour AddReceiver makes, so TearDown destroys it only after the
        // objects holding them.
        TarmicScript* m_Script = nullptr;

        // Separate from the queue OrvixSendMessage fills: tests that post through that function
        // must deliver GetQueuedSendMessages() instead.
        QueuedSendMessages m_Queue;
        GameObject* m_Rink = nullptr;
        GameObject* m_Goal = nullptr;
    };

    TEST_F(QueuedSendMessagesTest, EachValueKindArrivesConvertedToTheMethodsParameter)
    {
        AddReceiver(*m_Goal, 1);
        QueuedValue::Array mixed;
        mixed.push_back(QueuedValue::Integer(3));
        mixed.push_back(QueuedValue::String("puck"));
        // A default-made value holds nothing and reaches the script as a null element.
        mixed.push_back(QueuedValue());
        const struct
        {
            const char* method;
            QueuedValue value;
            const char* expected;
        } cases[] = {
            { "OnText", QueuedValue::String("faceoff"), "1 OnText 'faceoff'" },
            { "OnText", QueuedValue::String(""), "1 OnText ''" },
            { "OnNumber", QueuedValue::Integer(-7), "1 OnNumber -7" },
            { "OnReal", QueuedValue::Float(2.5f), "1 OnReal 2.5" },
            { "OnList", QueuedValue::MakeArray(mixed), "1 OnList Int32;String;null;" },
            { "Ping", QueuedValue::String("dropped"), "1 Ping " },
        };
        // One call per pass, so each expected entry stands alone. The Ping case sends a value to a
        // method without parameters: the value is dropped, the method still runs and the console
        // stays empty.
        for (const auto& c : cases)
        {
            QueueTest::ReceivedLog().clear();
            m_Queue.Queue("Rink/Goal", c.method, c.value);
            DeliverQueuedSendMessages(m_Queue);
            EXPECT_EQ(QueueTest::ReceivedLog(), std::vector<std::string>{ c.expected }) << c.method;
            EXPECT_TRUE(s_Console.empty()) << c.method;
            EXPECT_EQ(m_Queue.GetCount(), 0u);
        }
    }

    TEST_F(QueuedSendMessagesTest, AMissingObjectOrReceiverPrintsItsConsoleLineAndDropsTheCall)
    {
        AddReceiver(*m_Goal, 1);
        MakeGameObject("Bench", m_Rink);
        const struct
        {
            const char* path;
            const char* method;
            const char* expected;
        } cases[] = {
            { "Rink/Crease", "OnText", "SendMessage: object Rink/Crease not found!\n" },
            { "/Goal", "OnText", "SendMessage: object /Goal not found!\n" },
            { "Rink/Goal", "OnWhistle", "SendMessage: object Rink/Goal does not have receiver for function OnWhistle!\n" },
            { "Rink/Bench", "OnText", "SendMessage: object Rink/Bench does not have receiver for function OnText!\n" },
        };
        // The four cases fail at different steps. "Rink/Crease" names no child, and "/Goal" fails
        // because a leading slash starts at the root while Goal sits under Rink. The last two find
        // their object, but Goal's receiver has no OnWhistle and Bench has no behaviour at all.
        for (const auto& c : cases)
        {
            s_Console.clear();
            OrvixSendMessage(c.path, c.method, "x");
            DeliverQueuedSendMessages(GetQueuedSendMessages());
            EXPECT_EQ(s_Console, std::vector<std::string>{ c.expected });
        }
        EXPECT_TRUE(QueueTest::ReceivedLog().empty());
        EXPECT_EQ(GetQueuedSendMessages().GetCount(), 0u);
    }

    TEST_F(QueuedSendMessagesTest, AnInactiveObjectIsNotFoundAndReceivesNothing)
    {
        AddReceiver(*m_Goal, 1);
        // Goal keeps its receiver, so the console line can only come from the lookup and not from
        // a missing method.
        m_Goal->Deactivate(kNormalDeactivate);
        m_Queue.Queue("Rink/Goal", "Ping", QueuedValue());
        DeliverQueuedSendMessages(m_Queue);
        EXPECT_TRUE(QueueTest::ReceivedLog().empty());
        // The path lookup sees only active objects.
        EXPECT_EQ(s_Console, std::vector<std::string>{ "SendMessage: object Rink/Goal not found!\n" });
    }

    TEST_F(QueuedSendMessagesTest, EveryBehaviourReceivesInComponentOrderAndCallsKeepQueueOrder)
    {
        AddReceiver(*m_Goal, 1);
        AddReceiver(*m_Goal, 2);
        m_Queue.Queue("Rink/Goal", "OnNumber", QueuedValue::Integer(10));
        m_Queue.Queue("/Rink/Goal", "OnNumber", QueuedValue::Integer(20));
        DeliverQueuedSendMessages(m_Queue);
        // One call reaches both behaviours before the next call starts, hence 1, 2, 1, 2. The
        // extra parentheses stop the macro from splitting its arguments at the commas inside the
        // braces.
        EXPECT_EQ(QueueTest::ReceivedLog(), (std::vector<std::string>{ "1 OnNumber 10", "2 OnNumber 10", "1 OnNumber 20", "2 OnNumber 20" }));
    }

    TEST_F(QueuedSendMessagesTest, ACallPostedDuringDeliveryIsDeliveredInTheSamePass)
    {
        AddReceiver(*m_Goal, 1);
        // The argument is the path Repost sends to. Repost logs nothing itself, so the single
        // expected entry proves that its OnText call went out before the pass ended.
        OrvixSendMessage("Rink/Goal", "Repost", "Rink/Goal");
        DeliverQueuedSendMessages(GetQueuedSendMessages());
        EXPECT_EQ(QueueTest::ReceivedLog(), std::vector<std::string>{ "1 OnText 'reposted'" });
        EXPECT_EQ(GetQueuedSendMessages().GetCount(), 0u);
    }

    TEST_F(QueuedSendMessagesTest, CallsPostedByAnotherThreadAreDeliveredOnceInOrder)
    {
        AddReceiver(*m_Goal, 1);
        const int32_t kCount = 300;
        std::thread producer([this] {
            for (int32_t i = 0; i < kCount; ++i)
                m_Queue.Queue("Rink/Goal", "OnNumber", QueuedValue::Integer(i));
        });
        // Delivers while the producer is still posting, so passes may find the queue empty or
        // partly filled. The log needs no lock because only this thread reads it and runs the
        // receivers.
        while (QueueTest::ReceivedLog().size() < static_cast<size_t>(kCount))
            DeliverQueuedSendMessages(m_Queue);
        producer.join();
        // With the producer finished, one more pass brings out any call still queued, so a
        // duplicate would push the size past 300.
        DeliverQueuedSendMessages(m_Queue);
        ASSERT_EQ(QueueTest::ReceivedLog().size(), static_cast<size_t>(kCount));
        for (int32_t i = 0; i < kCount; ++i)
            EXPECT_EQ(QueueTest::ReceivedLog()[static_cast<size_t>(i)], "1 OnNumber " + std::to_string(i));
    }

    TEST(QueuedSendMessages, NullTextsAreRefusedWithAnError)
    {
        LogCapture log;
        // The queue is shared by the whole process, so the count is compared with its earlier
        // value and not with zero.
        const size_t before = GetQueuedSendMessages().GetCount();
        OrvixSendMessage(nullptr, "OnText", "x");
        OrvixSendMessage("Rink", nullptr, "x");
        OrvixSendMessage("Rink", "OnText", nullptr);
        EXPECT_EQ(GetQueuedSendMessages().GetCount(), before);
        EXPECT_EQ(log.Messages().size(), 3u);
    }
}
