// Tests of the GUI event queue: dropped event types, arrival order, positional access and removal,
// the end-of-frame clear, and copies owning their command names.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Input/GUIEventManager.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The tests use the button number as a tag to tell queued events apart. The other fields keep
    // the values a new InputEvent has.
    InputEvent MakeEvent(int32_t type, int32_t button)
    {
        InputEvent event;
        event.type = type;
        event.button = button;
        return event;
    }

    // googletest builds a new fixture for each test, so each one starts with its own queue, apart
    // from the process-wide one tested at the end.
    class GUIEventManagerTest : public testing::Test
    {
    protected:
        GUIEventManager m_Queue;
    };

    TEST_F(GUIEventManagerTest, TheIgnoredAndUsedTypesAreDroppedAndOthersQueued)
    {
        const struct
        {
            int32_t type;
            bool queued;
        } cases[] = { { 0, true }, { 1, true }, { 3, true }, { InputEvent::kTypeIgnore, false }, { InputEvent::kTypeUsed, false }, { 12, true } };
        for (const auto& c : cases)
        {
            // Emptying the queue for each case makes the count 0 or 1, so it shows what happened
            // to this event alone.
            m_Queue.Clear();
            m_Queue.QueueEvent(MakeEvent(c.type, 0));
            EXPECT_EQ(m_Queue.GetEventCount(), c.queued ? 1 : 0) << "type " << c.type;
        }
    }

    TEST_F(GUIEventManagerTest, EventsComeOutInArrivalOrderThenTheQueueAnswersEmpty)
    {
        for (int32_t button = 0; button < 3; ++button)
            m_Queue.QueueEvent(MakeEvent(0, button));
        InputEvent out;
        for (int32_t button = 0; button < 3; ++button)
        {
            ASSERT_TRUE(m_Queue.GetNextEvent(out));
            EXPECT_EQ(out.button, button);
        }
        // Marks the out event with a button that was never queued, so any write by the failing
        // call would show.
        out.button = 42;
        EXPECT_FALSE(m_Queue.GetNextEvent(out));
        EXPECT_EQ(out.button, 42) << "an empty queue leaves the out event untouched";
    }

    TEST_F(GUIEventManagerTest, RemovingTheMiddleEventKeepsTheOrderOfTheRest)
    {
        for (int32_t button = 0; button < 3; ++button)
            m_Queue.QueueEvent(MakeEvent(0, button));
        m_Queue.RemoveEvent(1);
        // Stops the test here if the count is wrong, because the positional reads below need two
        // events.
        ASSERT_EQ(m_Queue.GetEventCount(), 2);
        EXPECT_EQ(m_Queue.GetEvent(0).button, 0);
        EXPECT_EQ(m_Queue.GetEvent(1).button, 2);
    }

    TEST_F(GUIEventManagerTest, AnIndexNotBelowTheCountIsRefusedAndLogged)
    {
        m_Queue.QueueEvent(MakeEvent(0, 7));
        LogCapture log;
        // With one event queued, 1 is the first index past the end, 5 is further out and -1 is
        // below the start. A refused read answers with an event of the ignore type, and a refused
        // removal leaves the queue as it was.
        for (int32_t index : { 1, -1, 5 })
        {
            EXPECT_EQ(m_Queue.GetEvent(index).type, InputEvent::kTypeIgnore) << index;
            m_Queue.RemoveEvent(index);
        }
        // Three indices, each refused once by GetEvent and once by RemoveEvent, give six messages.
        EXPECT_EQ(log.Messages().size(), 6u);
        EXPECT_TRUE(log.Contains("index 1 is not below the event count 1"));
        ASSERT_EQ(m_Queue.GetEventCount(), 1);
        EXPECT_EQ(m_Queue.GetEvent(0).button, 7);
    }

    TEST_F(GUIEventManagerTest, TheEndOfFrameEmptiesTheQueueAndQueuedCopiesOwnTheirCommandName)
    {
        InputEvent event = MakeEvent(14, 0);
        event.SetCommandName("Copy");
        m_Queue.QueueEvent(event);
        ASSERT_EQ(m_Queue.GetEventCount(), 1);
        ASSERT_NE(m_Queue.GetEvent(0).commandName, nullptr);
        // The pointers must differ while the text matches. With a shared pointer, freeing the
        // queued event would also free the name the sender still holds.
        EXPECT_NE(m_Queue.GetEvent(0).commandName, event.commandName);
        EXPECT_STREQ(m_Queue.GetEvent(0).commandName, "Copy");

        // EndFrame drops events that nobody has read, so an event must be consumed in the frame
        // that queued it.
        m_Queue.EndFrame();
        EXPECT_EQ(m_Queue.GetEventCount(), 0);
        EXPECT_STREQ(event.commandName, "Copy") << "clearing frees the queued copy only";
    }

    // Uses no fixture because it works on the process-wide queue, whose contents would otherwise
    // carry over from one user to the next.
    TEST(GUIEventManagerSingleton, TheProcessQueueIsMadeOnceAndCanBeReleased)
    {
        GUIEventManager& queue = GetGUIEventManager();
        // Comparing addresses shows that both calls return the same object, not two equal ones.
        EXPECT_EQ(&GetGUIEventManager(), &queue);
        queue.QueueEvent(MakeEvent(0, 1));
        ReleaseGUIEventManager();
        // Asks for the queue again instead of using the reference taken before the release. The
        // event queued above must not come back.
        EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0) << "a queue made again starts empty";
    }
}
