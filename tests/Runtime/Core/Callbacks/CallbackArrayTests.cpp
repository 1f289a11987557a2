// Tests of callback arrays: capacity, removal order, invocation while the array changes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Fills callback arrays with small functions that append a number to a shared list, so the
    // order and number of calls can be read from it. The callbacks take no context, so they reach
    // the list, and the array they modify, through file-level pointers. The fixture points the
    // list at its own vector before each test and clears the pointer afterwards.
    std::vector<int>* s_Order = nullptr;

    template<int N>
    void Push()
    {
        s_Order->push_back(N);
    }

    // 40 distinct callbacks.
    template<int... N>
    std::vector<CallbackArray::Callback> MakeCallbacks(std::integer_sequence<int, N...>)
    {
        // Every N yields a separate function with its own address, which is what registration and
        // removal work with.
        return { &Push<N>... };
    }

    // Has to point at the array being invoked before Invoke is called, since the two callbacks
    // below dereference it.
    CallbackArray* s_Array = nullptr;
    void RegistersAnother()
    {
        s_Order->push_back(100);
        s_Array->Register(&Push<101>);
    }

    void RemovesItself()
    {
        s_Order->push_back(200);
        s_Array->Unregister(&RemovesItself);
    }

    void AddLevel(int level)
    {
        s_Order->push_back(level);
    }

    class CallbackArrayTests : public testing::Test
    {
    protected:
        void SetUp() override { s_Order = &m_Order; }
        void TearDown() override { s_Order = nullptr; }
        std::vector<int> m_Order;
    };
}

TEST_F(CallbackArrayTests, The33rdRegistrationIsRefusedWithOneError)
{
    std::vector<CallbackArray::Callback> callbacks = MakeCallbacks(std::make_integer_sequence<int, 40>());
    CallbackArray array;
    LogCapture log;
    for (int i = 0; i < kMaxCallback; ++i)
        EXPECT_TRUE(array.Register(callbacks[i]));
    EXPECT_TRUE(log.Messages().empty());
    // Index 32 is the 33rd callback, one that is not in the array yet.
    EXPECT_FALSE(array.Register(callbacks[32]));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("Callback registration failed. Increase kMaxCallback."), std::string::npos);
    EXPECT_EQ(log.Types()[0], kLogTypeError);
    EXPECT_EQ(array.GetCount(), kMaxCallback);

    array.Invoke();
    std::vector<int> expected;
    for (int i = 0; i < kMaxCallback; ++i)
        expected.push_back(i);
    // The refused callback would have added 32 at the end, so this also shows that it left the
    // array unchanged.
    EXPECT_EQ(m_Order, expected);
}

TEST_F(CallbackArrayTests, RemovingTheMiddleKeepsTheOthersInOrder)
{
    CallbackArray array;
    array.Register(&Push<1>);
    array.Register(&Push<2>);
    array.Register(&Push<3>);
    // Removing a callback that was never registered reports false and changes nothing.
    EXPECT_FALSE(array.Unregister(&Push<4>));
    EXPECT_TRUE(array.Unregister(&Push<2>));
    EXPECT_EQ(array.GetCount(), 2);
    array.Invoke();
    EXPECT_EQ(m_Order, (std::vector<int>{ 1, 3 }));
    EXPECT_FALSE(array.Register(nullptr));
    EXPECT_EQ(array.GetCount(), 2);
}

TEST_F(CallbackArrayTests, InvocationRereadsTheCountAfterEachCall)
{
    CallbackArray array;
    s_Array = &array;
    array.Register(&RegistersAnother);
    array.Register(&Push<2>);
    array.Invoke();
    // The array holds two entries when the pass starts. The first call adds a third, and because
    // the count is read again, 101 still runs in the same pass.
    EXPECT_EQ(m_Order, (std::vector<int>{ 100, 2, 101 }));

    CallbackArray second;
    s_Array = &second;
    m_Order.clear();
    // In the first pass this entry removes itself, Push<7> slides to index 0, and the loop goes on
    // to index 1 with a count of 1 and ends. The second pass then calls Push<7>.
    second.Register(&RemovesItself);
    second.Register(&Push<7>);
    second.Invoke();
    second.Invoke();
    // The entry that moved into the removed slot is skipped in that pass only.
    EXPECT_EQ(m_Order, (std::vector<int>{ 200, 7 }));
    s_Array = nullptr;
}

TEST_F(CallbackArrayTests, TypedArraysPassTheirArguments)
{
    TypedCallbackArray<void(int)> levels;
    levels.Register(&AddLevel);
    levels.Invoke(3);
    levels.Unregister(&AddLevel);
    levels.Invoke(4);
    // The 4 is missing because the array was already empty at the second call.
    EXPECT_EQ(m_Order, (std::vector<int>{ 3 }));
}
