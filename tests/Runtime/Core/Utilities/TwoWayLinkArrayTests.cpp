// Two-way links: partners always know where their entry is, through removals, clears and messages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

namespace
{
    // Owners are only compared by address here, so fake object pointers serve.
    Object* FakeOwner(int n) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1000 + 0x10 * n)); }

    // Every entry's partner entry points back at it.
    void ExpectConsistent(const TwoWayLinkArray& array)
    {
        for (size_t i = 0; i < array.GetCount(); ++i)
        {
            const TwoWayLinkArray::LinkEntry& link = array.GetLink(i);
            // An index of -1 marks a partner that is a SingleLink; other values give the position
            // of the return entry in another array. The pointer must be cast to match.
            if (link.index == -1)
            {
                const SingleLink* single = static_cast<const SingleLink*>(link.other);
                EXPECT_EQ(single->GetArray(), &array);
                EXPECT_EQ(single->GetIndex(), static_cast<int32_t>(i));
            }
            else
            {
                const TwoWayLinkArray* other = static_cast<const TwoWayLinkArray*>(link.other);
                // Asserted because GetLink below needs a valid position. The cast turns a negative
                // index into a huge one, which fails too. The assert leaves this helper only; the
                // calling test goes on.
                ASSERT_LT(static_cast<size_t>(link.index), other->GetCount());
                const TwoWayLinkArray::LinkEntry& back = other->GetLink(static_cast<size_t>(link.index));
                EXPECT_EQ(back.other, &array);
                EXPECT_EQ(back.index, static_cast<int32_t>(i));
            }
        }
    }

    // Members are destroyed in reverse order, so the singles and arrays go first and can still
    // unlink themselves from a live hub.
    struct Network
    {
        TwoWayLinkArray hub{ FakeOwner(0), kMemAnimation };
        // Held by pointer because partners record their addresses, which must not change when the
        // vector grows.
        std::vector<std::unique_ptr<TwoWayLinkArray>> arrays;
        std::vector<std::unique_ptr<SingleLink>> singles;

        // hub <-> array i and hub <- single i, interleaved.
        explicit Network(int count)
        {
            // Pass i puts array i at hub entry 2i and single i at 2i + 1, so a count of 4 gives
            // eight entries.
            for (int i = 0; i < count; ++i)
            {
                arrays.push_back(std::make_unique<TwoWayLinkArray>(FakeOwner(1 + i), kMemAnimation));
                TwoWayLinkArray::Link(hub, *arrays.back());
                singles.push_back(std::make_unique<SingleLink>(FakeOwner(100 + i)));
                SingleLink::Set(*singles.back(), hub);
            }
        }
        void ExpectAllConsistent() const
        {
            // Linked singles need no loop of their own: this pass reaches them through the hub's
            // -1 entries.
            ExpectConsistent(hub);
            for (const auto& array : arrays)
                ExpectConsistent(*array);
        }
    };

    std::vector<Object*> s_Received;
    void Record(Object* receiver, void*) { s_Received.push_back(receiver); }
}

TEST(TwoWayLinkArray, LinkRecordsPartnerIndicesOnBothSides)
{
    TwoWayLinkArray a(FakeOwner(1), kMemAnimation), b(FakeOwner(2), kMemAnimation), c(FakeOwner(3), kMemAnimation);
    TwoWayLinkArray::Link(a, b);
    TwoWayLinkArray::Link(c, b);
    TwoWayLinkArray::Link(a, c);
    // Linking an array to itself adds two entries to it, each the partner of the other. With the
    // links to b and c that makes four.
    TwoWayLinkArray::Link(a, a);
    EXPECT_EQ(a.GetCount(), 4u);
    EXPECT_EQ(b.GetCount(), 2u);
    for (const TwoWayLinkArray* array : { &a, &b, &c })
        ExpectConsistent(*array);
}

TEST(TwoWayLinkArray, RemovingFromTheMiddleKeepsEveryPartnerValid)
{
    // Entries alternate array, single; remove each position once from a fresh network, both sides.
    for (size_t index = 0; index < 8; ++index)
    {
        Network net(4);
        // Copied, not referenced, because the removal below changes the hub's storage and the
        // partner's index is still needed after it.
        const TwoWayLinkArray::LinkEntry removed = net.hub.GetLink(index);
        if (removed.index == -1)
        {
            // Clearing from the single's side also removes the hub entry, so no RemoveAt is
            // needed.
            SingleLink::Clear(*static_cast<SingleLink*>(removed.other));
        }
        else
        {
            // RemoveAt takes out one side only, so the partner entry needs a call of its own. The
            // saved index still holds, since removing from the hub moves no entries in the partner
            // array.
            TwoWayLinkArray::RemoveAt(net.hub, index);
            TwoWayLinkArray::RemoveAt(*static_cast<TwoWayLinkArray*>(removed.other), static_cast<size_t>(removed.index));
        }
        EXPECT_EQ(net.hub.GetCount(), 7u) << "removing " << index;
        net.ExpectAllConsistent();
    }
}

TEST(TwoWayLinkArray, ClearUnlinksSinglesAndPartnerEntries)
{
    Network net(3);
    TwoWayLinkArray other(FakeOwner(50), kMemAnimation);
    // Array 0 now has the hub at entry 0 and this link at entry 1. Clearing the hub removes entry
    // 0, so the remaining entry may move, and the index stored in the other array must follow it.
    TwoWayLinkArray::Link(*net.arrays[0], other);
    TwoWayLinkArray::Clear(net.hub);
    EXPECT_EQ(net.hub.GetCount(), 0u);
    for (const auto& single : net.singles)
    {
        EXPECT_FALSE(single->IsLinked());
        EXPECT_EQ(single->GetIndex(), -1);
    }
    EXPECT_EQ(net.arrays[0]->GetCount(), 1u);
    EXPECT_EQ(net.arrays[1]->GetCount(), 0u);
    ExpectConsistent(*net.arrays[0]);
    ExpectConsistent(other);
}

TEST(TwoWayLinkArray, DestroyingEitherSideUnlinksTheOther)
{
    TwoWayLinkArray hub(FakeOwner(0), kMemAnimation);
    {
        // Both partners go out of scope before the hub does, and each has to take its own entry
        // out of it.
        TwoWayLinkArray shortLived(FakeOwner(1), kMemAnimation);
        SingleLink single(FakeOwner(2));
        TwoWayLinkArray::Link(hub, shortLived);
        SingleLink::Set(single, hub);
        EXPECT_EQ(hub.GetCount(), 2u);
    }
    EXPECT_EQ(hub.GetCount(), 0u);
    // The opposite order: here the array goes first and must reset the link, which would otherwise
    // keep pointing at a destroyed array.
    SingleLink survivor(FakeOwner(3));
    {
        TwoWayLinkArray array(FakeOwner(4), kMemAnimation);
        SingleLink::Set(survivor, array);
    }
    EXPECT_FALSE(survivor.IsLinked());
}

TEST(SingleLink, SetMovesTheLinkToTheNewArray)
{
    TwoWayLinkArray first(FakeOwner(1), kMemAnimation), second(FakeOwner(2), kMemAnimation);
    SingleLink a(FakeOwner(3)), b(FakeOwner(4));
    SingleLink::Set(a, first);
    SingleLink::Set(b, first);
    // Setting a linked single first takes it out of its old array. It held entry 0 there, so the
    // entry for b has to end up at 0 with b's stored index to match, which ExpectConsistent
    // checks.
    SingleLink::Set(a, second);
    EXPECT_EQ(first.GetCount(), 1u);
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(a.GetArray(), &second);
    ExpectConsistent(first);
    ExpectConsistent(second);
    SingleLink::Clear(a);
    // Repeated on purpose: clearing a link that is not linked must do nothing.
    SingleLink::Clear(a);
    EXPECT_EQ(second.GetCount(), 0u);
    EXPECT_FALSE(a.IsLinked());
}

TEST(TwoWayLinkArray, SendMessageVisitsLastToFirst)
{
    Network net(2);
    s_Received.clear();
    TwoWayLinkArray::SendMessage(net.hub, Record, nullptr);
    // The receivers are the partners' owners. The hub holds 1, 100, 2, 101 in link order, so they
    // arrive in reverse.
    const std::vector<Object*> expected = { FakeOwner(101), FakeOwner(2), FakeOwner(100), FakeOwner(1) };
    EXPECT_EQ(s_Received, expected);
}

namespace
{
    // Removes links of the hub while it is being messaged.
    struct Remover
    {
        Network* net;
        std::vector<Object*> received;
        int removeOnCall;
        int removeCount;
    };
    Remover* s_Remover = nullptr;

    void RemoveDuring(Object* receiver, void*)
    {
        s_Remover->received.push_back(receiver);
        // The call number counts from 1, because the receiver was added just above. Other
        // deliveries are recorded and remove nothing.
        if (static_cast<int>(s_Remover->received.size()) != s_Remover->removeOnCall)
            return;
        for (int i = 0; i < s_Remover->removeCount && !s_Remover->net->singles.empty(); ++i)
        {
            // The last single is also the hub's last entry, so entries go from the end. On the
            // first pass this destroys the very link whose message is being delivered.
            SingleLink::Clear(*s_Remover->net->singles.back());
            s_Remover->net->singles.pop_back();
        }
    }
}

TEST(TwoWayLinkArray, SendMessageSurvivesRemovalsDuringDelivery)
{
    // Six single links; the first delivery removes several from the end, so the walk must resume
    // inside the shrunken array and never visit a removed entry or one twice.
    for (int removeCount = 1; removeCount <= 6; ++removeCount)
    {
        // Declared before the network, so it outlives the singles linked to it. Network(0) makes
        // no links of its own and is used here to hold the singles.
        TwoWayLinkArray hub(FakeOwner(0), kMemAnimation);
        Network net(0);
        for (int i = 0; i < 6; ++i)
        {
            net.singles.push_back(std::make_unique<SingleLink>(FakeOwner(100 + i)));
            SingleLink::Set(*net.singles.back(), hub);
        }
        Remover remover{ &net, {}, 1, removeCount };
        s_Remover = &remover;
        TwoWayLinkArray::SendMessage(hub, RemoveDuring, nullptr);
        s_Remover = nullptr;
        // The last entry was delivered first, then the walk continues below the removed ones.
        std::vector<Object*> expected = { FakeOwner(105) };
        // Removing 2 takes out 105 and 104, so 103 down to 100 follow. Removing 1 leaves 104 as
        // the next, and removing 6 starts at -1, so nothing follows the first delivery.
        for (int i = 5 - removeCount; i >= 0; --i)
            expected.push_back(FakeOwner(100 + i));
        EXPECT_EQ(remover.received, expected) << "removing " << removeCount;
    }
}

TEST(TwoWayLinkArray, GrowsOutOfExternalStorageWithoutFreeingIt)
{
    // Declared before the hub, so the block outlives the array that borrows it.
    TwoWayLinkArray::LinkEntry storage[2] = {};
    TwoWayLinkArray hub(FakeOwner(0), kMemAnimation);
    hub.UseExternalStorage(storage, 2);
    std::vector<std::unique_ptr<SingleLink>> singles;
    // Five links exceed the two borrowed slots, so the third one forces a move to other storage.
    for (int i = 0; i < 5; ++i)
    {
        singles.push_back(std::make_unique<SingleLink>(FakeOwner(10 + i)));
        SingleLink::Set(*singles.back(), hub);
    }
    // The borrowed block still holds the first two links after the move. It lives on the stack, so
    // the array must never free it.
    EXPECT_EQ(storage[0].other, singles[0].get());
    EXPECT_EQ(storage[1].other, singles[1].get());
    EXPECT_EQ(hub.GetCount(), 5u);
    ExpectConsistent(hub);
}
