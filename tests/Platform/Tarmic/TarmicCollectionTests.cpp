// List<T>, Dictionary<K,V>, HashSet<T> and script coroutines as C++ script code uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

namespace
{
    using namespace Tarmic;
    using System::Collections::Generic::Dictionary;
    using System::Collections::Generic::HashSet;
    using System::Collections::Generic::List;

    // Null in gives null out, so a call that raised nothing shows up as a failed class comparison
    // instead of a crash on m_Class.
    TarmicClass* CaughtClass(TarmicObject* exception)
    {
        return exception != nullptr ? exception->m_Class : nullptr;
    }

    // The copy goes through range-for, so a comparison against it exercises the list's enumeration
    // as well as its stored order.
    std::vector<int32_t> Contents(List<int32_t>* list)
    {
        std::vector<int32_t> values;
        for (int32_t value : *list)
            values.push_back(value);
        return values;
    }

    // One list is edited step by step, and each expectation depends on the edits before it, so
    // steps cannot be moved on their own.
    TEST(TarmicList, EditsKeepOrderSizeAndVersion)
    {
        List<int32_t>* list = List<int32_t>::New();
        for (int32_t i = 0; i < 10; ++i)
            list->Add(i * 10);
        EXPECT_EQ(list->get_Count(), 10);
        EXPECT_GE(list->get_Capacity(), 10);
        list->Insert(0, -1);
        // The insert at 0 has brought the count to 11, so index 11 equals the count. Inserting
        // there appends and must be accepted.
        list->Insert(11, 999);
        // With -1 in front, index 5 holds 40 and not 50. That is why 40 is the value missing from
        // the expected contents below.
        list->RemoveAt(5);
        EXPECT_TRUE(list->Remove(90));
        EXPECT_FALSE(list->Remove(12345));
        EXPECT_EQ(Contents(list), (std::vector<int32_t>{-1, 0, 10, 20, 30, 50, 60, 70, 80, 999}));
        EXPECT_EQ(list->IndexOf(50), 5);
        EXPECT_TRUE(list->Contains(999));
        list->Reverse();
        EXPECT_EQ(list->get_Item(0), 999);
        Array<int32_t>* array = list->ToArray();
        EXPECT_EQ(array->m_Length, 10u);
        EXPECT_EQ((*array)[9], -1);
        // Taken right before Clear, so the later comparison shows that Clear itself moves the
        // version on, even though it only removes elements.
        const int32_t version = list->_version;
        list->Clear();
        EXPECT_EQ(list->get_Count(), 0);
        EXPECT_GT(list->_version, version);

        struct BadCall
        {
            const char* what;
            void (*call)(List<int32_t>*);
        };
        // The rows share the list that was just cleared, so index 0 is already out of range and
        // Insert(2, 0) is past the count of 0. The capacity row has to stay last: its Add leaves
        // one element behind, and with that element get_Item(0) and RemoveAt(0) would be valid
        // calls.
        const BadCall bad[] = {
            {"get_Item past the end", [](List<int32_t>* l) { l->get_Item(0); }},
            {"set_Item negative", [](List<int32_t>* l) { l->set_Item(-1, 0); }},
            {"RemoveAt past the end", [](List<int32_t>* l) { l->RemoveAt(0); }},
            {"Insert past the end", [](List<int32_t>* l) { l->Insert(2, 0); }},
            {"Capacity below size", [](List<int32_t>* l) { l->Add(1); l->set_Capacity(0); }},
        };
        for (const BadCall& c : bad)
            EXPECT_EQ(CaughtClass(CatchAtBoundary([&]() { c.call(list); })), System::ArgumentOutOfRangeException::Class()) << c.what;
    }

    TEST(TarmicList, ChangingTheListDuringALoopRaises)
    {
        List<int32_t>* list = List<int32_t>::New();
        list->Add(1);
        list->Add(2);
        // The whole loop sits inside the boundary, because the exception comes from the
        // enumeration and not from a call the test makes directly. Adding 3 while visiting 1
        // changes the list before the loop can advance to 2.
        TarmicObject* exception = CatchAtBoundary([&]() {
            for (int32_t value : *list)
                if (value == 1)
                    list->Add(3);
        });
        EXPECT_EQ(CaughtClass(exception), System::InvalidOperationException::Class());
        // InvalidOperationException is raised for other reasons too, so the text is compared to
        // pin down this one.
        EXPECT_EQ(StringToUTF8(ExceptionGetMessage(exception)), "Collection was modified; enumeration operation may not execute.");
    }

    TEST(TarmicList, ReferenceElementsCompareByEqualsAndRemovalsReleaseThem)
    {
        List<TarmicString*>* names = List<TarmicString*>::New();
        names->Add(StringNew(u"ana"));
        names->Add(StringNew(u"bo"));
        // A newly made string is passed in, so a comparison by address would fail here.
        EXPECT_TRUE(names->Contains(StringNew(u"bo"))) << "strings compare by content";
        // Searching for null in a list that holds none must give the normal "not found" answer and
        // not raise or call Equals on null.
        EXPECT_EQ(names->IndexOf(nullptr), -1);
        names->RemoveAt(1);
        // The size is now 1, so slot 1 lies past the end and get_Item would refuse it; the backing
        // array is read directly. A reference left in that slot would keep "bo" reachable for as
        // long as the list lives.
        EXPECT_EQ(names->_items->Data()[1], nullptr) << "a vacated slot no longer holds its object";
    }

    TEST(TarmicList, SortIsStableAndSurvivesCollectionsInTheComparer)
    {
        List<TarmicTest::Player*>* players = List<TarmicTest::Player*>::New();
        // Names a to f record the starting positions. Speed 1 belongs to b and e, speed 2 to d,
        // and speed 3 to a, c and f, so a stable sort gives b e d a c f. An unstable sort could
        // swap players within a speed.
        const int32_t speeds[] = {3, 1, 3, 2, 1, 3};
        for (int32_t i = 0; i < 6; ++i)
        {
            TarmicTest::Player* player = static_cast<TarmicTest::Player*>(ObjectNew(TarmicTest::Player::Class()));
            player->m_Speed = static_cast<float>(speeds[i]);
            player->m_Name = StringNew(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
            players->Add(player);
        }
        // Equal speeds must return 0, since the stability check rests on the sort seeing ties as
        // ties.
        auto* bySpeed = System::Comparison<TarmicTest::Player*>::FromLambda([](TarmicTest::Player* a, TarmicTest::Player* b) -> int32_t {
            // Allocation and collection mid-sort: the scratch space must be visible to the collector.
            StringNew(u"garbage");
            Collect();
            return a->m_Speed < b->m_Speed ? -1 : a->m_Speed > b->m_Speed ? 1 : 0;
        });
        players->SortWith(bySpeed);
        std::string order;
        for (TarmicTest::Player* player : *players)
            order += StringToUTF8(player->m_Name);
        EXPECT_EQ(order, "bedacf") << "equal keys keep their original order";
    }

    TEST(TarmicDictionary, KeysValuesAndOrder)
    {
        Dictionary<TarmicString*, int32_t>* scores = Dictionary<TarmicString*, int32_t>::New();
        // Ten entries are added to a dictionary made without a capacity, and the lookups that
        // follow must still find them under the keys they were added with.
        const char16_t* names[] = {u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine", u"ten"};
        for (int32_t i = 0; i < 10; ++i)
            scores->Add(StringNew(names[i]), i + 1);
        EXPECT_EQ(scores->get_Count(), 10);
        EXPECT_EQ(scores->get_Item(StringNew(u"seven")), 7) << "looked up by content, not identity";
        // Writing through set_Item replaces the value of a key that is present, whereas Add on a
        // present key raises, as checked further down.
        scores->set_Item(StringNew(u"seven"), 70);
        int32_t value = 0;
        EXPECT_TRUE(scores->TryGetValue(StringNew(u"seven"), value));
        EXPECT_EQ(value, 70);
        EXPECT_FALSE(scores->TryGetValue(StringNew(u"eleven"), value));
        // A failed lookup overwrites the out value: it held 70 from the previous call and must
        // come back as 0, so callers cannot mistake an old value for a hit.
        EXPECT_EQ(value, 0);

        std::string order;
        // This has to run before the first Remove below, because insertion order is promised just
        // for a dictionary that has had nothing removed.
        scores->ForEach([&](TarmicString* key, int32_t) { order += StringToUTF8(key) + ","; });
        EXPECT_EQ(order, "one,two,three,four,five,six,seven,eight,nine,ten,") << "insertion order while nothing was removed";

        EXPECT_TRUE(scores->Remove(StringNew(u"two")));
        EXPECT_FALSE(scores->Remove(StringNew(u"two")));
        EXPECT_FALSE(scores->ContainsKey(StringNew(u"two")));
        EXPECT_EQ(scores->get_Count(), 9);
        // Adding the key again after its removal must work like a first Add; a leftover of the old
        // entry would make it raise as a duplicate. The iteration order is deliberately not
        // checked again from here on.
        scores->Add(StringNew(u"two"), 2);
        EXPECT_EQ(scores->get_Item(StringNew(u"two")), 2);

        // Three kinds of misuse map to three classes: a duplicate Add to ArgumentException,
        // reading a missing key to KeyNotFoundException, and a null key to ArgumentNullException.
        // The last is raised even by ContainsKey, which otherwise answers with a bool.
        EXPECT_EQ(CaughtClass(CatchAtBoundary([&]() { scores->Add(StringNew(u"one"), 0); })), System::ArgumentException::Class());
        EXPECT_EQ(CaughtClass(CatchAtBoundary([&]() { scores->get_Item(StringNew(u"zero")); })), System::KeyNotFoundException::Class());
        EXPECT_EQ(CaughtClass(CatchAtBoundary([&]() { scores->ContainsKey(nullptr); })), System::ArgumentNullException::Class());
        scores->Clear();
        EXPECT_EQ(scores->get_Count(), 0);
    }

    TEST(TarmicDictionary, EnumKeysAndListValues)
    {
        auto* byTeam = Dictionary<TarmicTest::Team, List<int32_t>*>::New();
        // The list is handed over without being kept in a local, so from here the dictionary's
        // value slot is what holds it.
        byTeam->Add(TarmicTest::Team::Away, List<int32_t>::New());
        byTeam->get_Item(TarmicTest::Team::Away)->Add(4);
        // Reading 4 back after this collection needs the collector to follow references in the
        // value part of an entry whose key is a plain enum.
        Collect();
        List<int32_t>* away = nullptr;
        ASSERT_TRUE(byTeam->TryGetValue(TarmicTest::Team::Away, away));
        EXPECT_EQ(away->get_Item(0), 4);
        EXPECT_FALSE(byTeam->ContainsKey(TarmicTest::Team::Home));
    }

    // Distinct items by content (strings) or value, null among them; the set keeps what it holds
    // through collections, and a script finds it by its generic name.
    TEST(TarmicHashSet, ItemsAreDistinctByContentAndNullIsOneOfThem)
    {
        // Unlike a dictionary key, a null item is accepted here, and it counts as one distinct
        // item: puck, stick and null make 3.
        HashSet<TarmicString*>* names = HashSet<TarmicString*>::New();
        EXPECT_TRUE(names->Add(StringNew(u"puck")));
        EXPECT_FALSE(names->Add(StringNew(u"puck"))) << "equal by content, not identity";
        EXPECT_TRUE(names->Add(StringNew(u"stick")));
        EXPECT_TRUE(names->Add(nullptr));
        EXPECT_FALSE(names->Add(nullptr));
        EXPECT_EQ(names->get_Count(), 3);
        // The collection comes before the lookups, so the strings must still be readable through
        // the set's own references.
        Collect();
        EXPECT_TRUE(names->Contains(StringNew(u"stick")));
        EXPECT_TRUE(names->Contains(nullptr));
        std::string order;
        // The callback receives the null item as well, so it has to test for null before
        // converting the name.
        names->ForEach([&](TarmicString* name) { order += (name != nullptr ? StringToUTF8(name) : "null") + ","; });
        EXPECT_EQ(order, "puck,stick,null,");
        // Add and Remove both report whether the set changed, so repeating either call with an
        // equal item returns false the second time.
        EXPECT_TRUE(names->Remove(StringNew(u"puck")));
        EXPECT_FALSE(names->Remove(StringNew(u"puck")));
        EXPECT_TRUE(names->Remove(nullptr));
        EXPECT_FALSE(names->Contains(nullptr));
        EXPECT_EQ(names->get_Count(), 1);
        names->Clear();
        EXPECT_EQ(names->get_Count(), 0);
        EXPECT_FALSE(names->Contains(StringNew(u"stick")));

        HashSet<int32_t>* numbers = HashSet<int32_t>::New();
        // Five values with two repeats leave 3, 1 and 2, hence the count of 3.
        for (int32_t value : { 3, 1, 3, 2, 1 })
            numbers->Add(value);
        EXPECT_EQ(numbers->get_Count(), 3);
        EXPECT_TRUE(numbers->Contains(2));
        // An empty slot of integers would also read as 0, so the set must not tell membership from
        // the slot's value alone.
        EXPECT_FALSE(numbers->Contains(0)) << "0 is a value, not a null";
        // The suffix `1 is the number of type parameters, which reflection names carry for generic
        // classes.
        EXPECT_NE(ClassFromName(GetCoreLibrary(), "System.Collections.Generic", "HashSet`1"), nullptr);
    }

    // Returns the interface's declaration, not an implementation. Callers pass it to CallVirtual
    // or ResolveVirtual, which find the method of the object's own class.
    const TarmicMethod* EnumeratorMethod(const char* name)
    {
        return ClassGetMethodFromName(System::Collections::IEnumerator::Class(), name, 0);
    }

    TEST(TarmicCoroutines, MoveNextAndCurrentThroughTheInterface)
    {
        Array<int32_t>* log = Array<int32_t>::New(3);
        TarmicObject* enumerator = TarmicTest::CountTo(3, log);
        ASSERT_TRUE(ObjectIsInstanceOf(enumerator, System::Collections::IEnumerator::Class()));
        // Read before the first MoveNext, to show that creating the enumerator does not yet run
        // the body.
        EXPECT_EQ((*log)[0], 0);
        std::vector<int32_t> yielded;
        while (CallVirtual<bool>(enumerator, EnumeratorMethod("MoveNext")))
        {
            TarmicObject* current = CallVirtual<TarmicObject*>(enumerator, EnumeratorMethod("get_Current"));
            // Current arrives as a boxed object, so the number is read through the pointer
            // ObjectUnbox returns and copied out before the collection on the next line.
            yielded.push_back(*static_cast<int32_t*>(ObjectUnbox(current)));
            Collect();
        }
        EXPECT_EQ(yielded, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_FALSE(CallVirtual<bool>(enumerator, EnumeratorMethod("MoveNext"))) << "a finished body stays finished";
    }

    TEST(TarmicCoroutines, AnExceptionInTheBodyLeavesThroughMoveNext)
    {
        TarmicObject* enumerator = TarmicTest::ThrowAfterOne();
        TarmicObject* exception = nullptr;
        // The raw invoke below takes a concrete method, so the interface method is resolved
        // against the enumerator's class first.
        const TarmicMethod* moveNext = ResolveVirtual(enumerator->m_Class, EnumeratorMethod("MoveNext"));
        bool more = false;
        // Two results come back: the return value tells whether the call finished without an
        // exception, and `more` receives MoveNext's own answer. The three calls give finished with
        // true, raised, then finished with false, so a body that failed counts as ended and does
        // not raise again.
        EXPECT_TRUE(RuntimeInvokeRaw(moveNext, enumerator, nullptr, &more, &exception));
        EXPECT_TRUE(more);
        EXPECT_FALSE(RuntimeInvokeRaw(moveNext, enumerator, nullptr, &more, &exception));
        EXPECT_EQ(CaughtClass(exception), System::InvalidOperationException::Class());
        EXPECT_EQ(StringToUTF8(ExceptionGetMessage(exception)), "coroutine failed");
        EXPECT_TRUE(RuntimeInvokeRaw(moveNext, enumerator, nullptr, &more, &exception));
        EXPECT_FALSE(more);
    }

    Tarmic::Coroutine HoldLocal(uint32_t* weak, bool* intact)
    {
        // The only reference to this string is a local of the suspended frame.
        TarmicString* local = StringNew(u"suspended local");
        *weak = GCHandleNew(local, kGCHandleWeak);
        // The first MoveNext stops here, with `local` still needed by the line after it. The
        // second one resumes here, writes through `intact` and runs off the end, so both pointers
        // must stay valid until then.
        co_yield nullptr;
        *intact = StringEqualsASCII(local, "suspended local");
    }

    // Kept out of line so the enumerator's address does not linger in the test's frame. The strong
    // handle it returns is then what holds the suspended coroutine.
    __attribute__((noinline)) uint32_t StartHoldLocal(uint32_t* weak, bool* intact)
    {
        IteratorObject* enumerator = HoldLocal(weak, intact);
        enumerator->MoveNext();
        return GCHandleNew(enumerator, kGCHandleStrong);
    }

    // Out of line for the same reason: the target's address is loaded in this frame and not in the
    // caller's.
    __attribute__((noinline)) bool Alive(uint32_t weak)
    {
        return GCHandleGetTarget(weak) != nullptr;
    }

    TEST(TarmicCoroutines, SuspendedFramesKeepTheirLocalsAlive)
    {
        uint32_t weak = 0;
        bool intact = false;
        const uint32_t enumerator = StartHoldLocal(&weak, &intact);
        // These rounds run while the coroutine is suspended, when the string can be reached just
        // by way of its frame.
        for (int i = 0; i < 3; ++i)
        {
            StringNew(u"pressure");
            Collect();
        }
        EXPECT_TRUE(Alive(weak));
        IteratorObject* iterator = static_cast<IteratorObject*>(GCHandleGetTarget(enumerator));
        // Resuming makes the body compare the string's text, which shows it was not merely
        // reachable but unchanged. False is the right answer, as nothing is yielded after the
        // first pause.
        EXPECT_FALSE(iterator->MoveNext());
        EXPECT_TRUE(intact);
        GCHandleFree(enumerator);
        GCHandleFree(weak);
    }

    TEST(TarmicCoroutines, DisposeEndsTheBodyEarly)
    {
        Array<int32_t>* log = Array<int32_t>::New(5);
        IteratorObject* enumerator = TarmicTest::CountTo(5, log);
        EXPECT_TRUE(enumerator->MoveNext());
        // Dispose is looked up on IDisposable and called virtually, the way code that knows just
        // the interface would end an enumerator.
        const TarmicMethod* dispose = ClassGetMethodFromName(System::IDisposable::Class(), "Dispose", 0);
        CallVirtual<void>(enumerator, dispose);
        EXPECT_FALSE(enumerator->MoveNext());
        // Slot 1 would have been the next one the body reached, so its 0 shows that MoveNext after
        // Dispose did not resume the loop.
        EXPECT_EQ((*log)[1], 0) << "the body did not run on";
        EXPECT_EQ(CaughtClass(CatchAtBoundary([&]() { enumerator->Reset(); })), System::NotSupportedException::Class());
    }
}
