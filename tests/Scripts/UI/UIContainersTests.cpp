// The UI library's containers and setters: the unique indexed list's swap removal and re-mapping,
// the list pool handing back emptied lists and refusing a repeated release, and which values the
// change-only setter counts as equal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/Core/UniqueIndexedList.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::UI::ListPool;
    using OrvixEngine::UI::SetIfChanged;
    using OrvixEngine::UI::UniqueIndexedList;
    using Items = UniqueIndexedList<TarmicString*>;

    // Reads by position only. The index kept for each item can be wrong while this order is right,
    // so the test asks IndexOf as well.
    std::vector<std::string> Order(Items* list)
    {
        std::vector<std::string> order;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            order.push_back(Tarmic::StringToUTF8(list->get_Item(i)));
        return order;
    }

    // Gives an empty name when nothing was raised, so a missing exception fails the comparison
    // instead of dereferencing null.
    std::string RaisedName(TarmicObject* raised)
    {
        return raised != nullptr ? std::string(raised->m_Class->m_Name) : std::string();
    }

    TEST(UniqueIndexedListTest, RemovalMovesTheLastItemIntoTheHoleAndEveryIndexFollows)
    {
        TarmicString* a = Tarmic::StringNewUTF8("A");
        TarmicString* b = Tarmic::StringNewUTF8("B");
        TarmicString* c = Tarmic::StringNewUTF8("C");
        TarmicString* x = Tarmic::StringNewUTF8("X");
        Items* list = Items::New();
        EXPECT_TRUE(list->TryAdd(a));
        EXPECT_TRUE(list->TryAdd(b));
        EXPECT_TRUE(list->TryAdd(c));
        EXPECT_FALSE(list->TryAdd(b)) << "an item already present";
        // A leaves index 0 of A, B, C, and C, the last item, fills the hole. B keeps index 1, and
        // the second removal finds nothing.
        EXPECT_TRUE(list->Remove(a));
        EXPECT_FALSE(list->Remove(a));
        EXPECT_EQ(Order(list), (std::vector<std::string>{ "C", "B" }));
        EXPECT_EQ(list->IndexOf(c), 0);
        EXPECT_EQ(list->IndexOf(b), 1);

        // Replacing B must both map X to 1 and drop B's entry. A leftover entry would make the
        // TryAdd of B further down refuse it.
        list->set_Item(1, x);
        EXPECT_TRUE(list->Contains(x));
        EXPECT_EQ(list->IndexOf(x), 1);
        EXPECT_FALSE(list->Contains(b));
        EXPECT_EQ(list->IndexOf(b), -1);

        list->TryAdd(a);
        list->TryAdd(b);
        // The list is C, X, A, B at this point, so sorting moves every item and every index has to
        // be rebuilt, which the loop below checks.
        list->Sort(System::Comparison<TarmicString*>::FromLambda([](TarmicString* l, TarmicString* r) {
            return Tarmic::StringToUTF8(l).compare(Tarmic::StringToUTF8(r));
        }));
        EXPECT_EQ(Order(list), (std::vector<std::string>{ "A", "B", "C", "X" }));
        for (int32_t i = 0; i < list->get_Count(); ++i)
            EXPECT_EQ(list->IndexOf(list->get_Item(i)), i);

        // The predicate sees the swapped-in item at the same index, so every match goes.
        list->RemoveWhere(System::Predicate<TarmicString*>::FromLambda([](TarmicString* s) { return Tarmic::StringToUTF8(s) != "B"; }));
        // From A, B, C, X the removal of A brings X to index 0, then X goes and C arrives, then C
        // goes and B arrives and stays. Stepping on after each removal would have skipped X.
        EXPECT_EQ(Order(list), (std::vector<std::string>{ "B" }));
        EXPECT_EQ(list->IndexOf(b), 0);

        EXPECT_EQ(RaisedName(Tarmic::CatchAtBoundary([&] { list->Insert(0, a); })), "NotSupportedException");
        EXPECT_EQ(RaisedName(Tarmic::CatchAtBoundary([&] { list->GetEnumerator(); })), "NotImplementedException");
        // The two refused calls left the list as it was.
        EXPECT_EQ(list->get_Count(), 1);
    }

    TEST(ListPoolTest, AReleasedListComesBackEmptiedAndARepeatedReleaseIsRefused)
    {
        using Pool = ListPool<int32_t>;
        System::Collections::Generic::List<int32_t>* list = Pool::Get();
        list->Add(7);
        list->Add(8);
        Pool::Release(list);
        System::Collections::Generic::List<int32_t>* again = Pool::Get();
        // The pool hands out the list released last, so the same object returns, without the 7 and
        // 8.
        EXPECT_EQ(again, list);
        EXPECT_EQ(again->get_Count(), 0);

        // Released twice in a row: logged once and pooled once, so two users never share it.
        {
            LogCapture log;
            Pool::Release(again);
            Pool::Release(again);
            EXPECT_EQ(log.Count("already released to the pool"), 1);
        }
        // Had the second release pooled the list again, both of these calls would return the same
        // object.
        System::Collections::Generic::List<int32_t>* first = Pool::Get();
        System::Collections::Generic::List<int32_t>* second = Pool::Get();
        EXPECT_EQ(first, list);
        EXPECT_NE(second, first);
        Pool::Release(second);
        Pool::Release(first);
    }

    TEST(SetIfChangedTest, StoresOnlyValuesThatDiffer)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct FloatCase
        {
            float current;
            float value;
            bool changes;
        };
        // NaN to NaN counts as no change, although a plain != would report one every time. Zero
        // and negative zero count as equal, so the sign is not stored.
        for (const FloatCase& c : { FloatCase{ 1.0f, 1.0f, false }, FloatCase{ 1.0f, 2.0f, true }, FloatCase{ nan, nan, false },
                 FloatCase{ 0.0f, -0.0f, false }, FloatCase{ nan, 1.0f, true }, FloatCase{ 1.0f, nan, true } })
        {
            float field = c.current;
            EXPECT_EQ(SetIfChanged(field, c.value), c.changes) << c.current << " -> " << c.value;
        }

        OrvixEngine::Vector2 vector = OrvixEngine::Vector2::Make(1, 2);
        EXPECT_FALSE(SetIfChanged(vector, OrvixEngine::Vector2::Make(1, 2)));
        // A difference of 0.0001 in one component is enough. A comparison with a tolerance could
        // swallow it.
        EXPECT_TRUE(SetIfChanged(vector, OrvixEngine::Vector2::Make(1, 2.0001f))) << "vectors compare exactly";
        int32_t count = 3;
        EXPECT_FALSE(SetIfChanged(count, 3));
        bool flag = true;
        EXPECT_TRUE(SetIfChanged(flag, false));
        // Checks that the value was really stored and not just reported as changed.
        EXPECT_EQ(flag, false);

        // References compare by Equals of the current value; null equals only null.
        TarmicString* text = nullptr;
        // The type is spelled out because nullptr has a type of its own, from which the string
        // type cannot be deduced.
        EXPECT_FALSE(SetIfChanged<TarmicString*>(text, nullptr));
        EXPECT_TRUE(SetIfChanged(text, Tarmic::StringNewUTF8("pad")));
        // This is a second string object with the same text, so comparing pointers would call it a
        // change.
        EXPECT_FALSE(SetIfChanged(text, Tarmic::StringNewUTF8("pad"))) << "an equal object is no change";
        EXPECT_TRUE(SetIfChanged<TarmicString*>(text, nullptr));
    }
}
