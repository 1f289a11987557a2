// Tests of the pooled listener lists: order, removal, and listeners that remove themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EventManager.h"

namespace
{
    // This is the user data handed to the callbacks. Listeners in a test point to one shared log,
    // so the log shows the order in which they were called.
    struct Listener
    {
        std::vector<std::string>* log;
        const char* name;
        EventListenerNode** head; // set when the listener removes itself
        EventManager* manager;
    };

    // Appends the listener's name and the event type, so listener "c" called for event 0 logs
    // "c0".
    void Record(void* userData, Object*, int eventType)
    {
        Listener* listener = static_cast<Listener*>(userData);
        listener->log->push_back(std::string(listener->name) + std::to_string(eventType));
    }

    // A listener is identified by its callback and user data together, so it passes its own pair
    // to remove itself. The returned head is written back because the removed node may have been
    // the head.
    void RecordAndRemoveSelf(void* userData, Object* object, int eventType)
    {
        Listener* listener = static_cast<Listener*>(userData);
        Record(userData, object, eventType);
        *listener->head = listener->manager->RemoveListener(*listener->head, RecordAndRemoveSelf, userData);
    }
}

TEST(EventManagerTests, ListenersRunNewestFirstAndRemovalKeepsTheRest)
{
    EventManager manager;
    std::vector<std::string> log;
    Listener a = { &log, "a", nullptr, &manager };
    Listener b = { &log, "b", nullptr, &manager };
    Listener c = { &log, "c", nullptr, &manager };
    // A null head is the empty list. AddListener returns the new head, so its result has to be
    // stored after each call.
    EventListenerNode* head = nullptr;
    head = manager.AddListener(head, Record, &a);
    head = manager.AddListener(head, Record, &b);
    head = manager.AddListener(head, Record, &c);
    EXPECT_EQ(manager.GetLiveNodeCount(), 3u);

    manager.InvokeEvent(head, nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::string>{ "c0", "b0", "a0" }));

    // Not in the list: same callback with other data, and other callback with same data.
    Listener stranger = { &log, "x", nullptr, &manager };
    // Removing a pair that is not in the list returns the head it was given and frees no node.
    EventListenerNode* unchanged = manager.RemoveListener(head, Record, &stranger);
    unchanged = manager.RemoveListener(unchanged, RecordAndRemoveSelf, &a);
    EXPECT_EQ(unchanged, head);
    EXPECT_EQ(manager.GetLiveNodeCount(), 3u);

    // b sits between c and a, so its neighbours have to be joined up again.
    head = manager.RemoveListener(head, Record, &b);
    EXPECT_FALSE(manager.HasListener(head, Record, &b));
    EXPECT_TRUE(manager.HasListener(head, Record, &a));
    log.clear();
    manager.InvokeEvent(head, nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::string>{ "c1", "a1" }));

    // Here the returned head differs from the one passed in; keeping the old value would leave a
    // pointer to a freed node.
    head = manager.RemoveListener(head, Record, &c); // the head itself
    log.clear();
    manager.InvokeEvent(head, nullptr, 3);
    EXPECT_EQ(log, (std::vector<std::string>{ "a3" }));

    // Gives back the last node, a's; head must not be used after this.
    manager.RemoveAllListeners(head);
    EXPECT_EQ(manager.GetLiveNodeCount(), 0u);
}

TEST(EventManagerTests, AListenerRemovingItselfDoesNotStopTheOthers)
{
    EventManager manager;
    std::vector<std::string> log;
    EventListenerNode* head = nullptr;
    Listener first = { &log, "first", &head, &manager };
    Listener middle = { &log, "middle", &head, &manager };
    Listener last = { &log, "last", &head, &manager };
    // Added in reverse, because the newest listener runs first.
    head = manager.AddListener(head, Record, &last);
    head = manager.AddListener(head, RecordAndRemoveSelf, &middle);
    head = manager.AddListener(head, RecordAndRemoveSelf, &first);

    // first is the head when it removes itself, which makes middle the head before middle does the
    // same. The walk has to get past both removed nodes to reach last.
    manager.InvokeEvent(head, nullptr, 2);
    EXPECT_EQ(log, (std::vector<std::string>{ "first2", "middle2", "last2" }));
    EXPECT_EQ(manager.GetLiveNodeCount(), 1u);
    EXPECT_TRUE(manager.HasListener(head, Record, &last));
    manager.RemoveAllListeners(head);
}

TEST(EventManagerTests, NodesAreReusedAcrossManyBubbles)
{
    EventManager manager;
    std::vector<std::string> log;
    // The vector gets its full size here and never grows, so the element addresses used as user
    // data stay valid.
    std::vector<Listener> listeners(1000, Listener{ &log, "n", nullptr, &manager });
    EventListenerNode* head = nullptr;
    for (Listener& listener : listeners)
        head = manager.AddListener(head, Record, &listener);
    manager.InvokeEvent(head, nullptr, 0);
    EXPECT_EQ(log.size(), 1000u);
    // Removal goes in the order of adding, so each call takes out the oldest listener, the one at
    // the far end of the list.
    for (Listener& listener : listeners)
        head = manager.RemoveListener(head, Record, &listener);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(manager.GetLiveNodeCount(), 0u);
}
