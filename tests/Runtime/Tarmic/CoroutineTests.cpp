// The coroutine record's construction and method setters: a record built over used memory is
// unlinked and not done, and each operation writes its own fields and no others.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Runtime/Tarmic/Coroutine.h"

namespace
{
    // Verifies exactly which bytes of a Coroutine record its constructor and method setters write.
    // Each test fills raw memory with a known byte, builds a record in it by placement new, and
    // then tells written fields from unwritten ones by looking for that byte. The records are
    // destroyed by hand, because the memory belongs to the test and not to the heap.
    constexpr unsigned char kOldByte = 0xA5;

    // Record-sized memory that held something else before.
    struct UsedMemory
    {
        // Placement new needs storage that is both large enough and aligned for the record.
        alignas(Coroutine) unsigned char bytes[sizeof(Coroutine)];

        UsedMemory() { std::memset(bytes, kOldByte, sizeof(bytes)); }

        template<class T>
        bool Untouched(const T& field) const
        {
            // Compares raw bytes rather than values, so it works for any field type and never
            // interprets the leftover pattern as a pointer or flag. A single changed byte makes
            // the field count as written.
            const unsigned char* begin = reinterpret_cast<const unsigned char*>(&field);
            for (size_t i = 0; i < sizeof(T); ++i)
                if (begin[i] != kOldByte)
                    return false;
            return true;
        }
    };

    TEST(CoroutineRecord, TheConstructorClearsTheLinksMethodHandlesAndDoneFlagOnly)
    {
        UsedMemory memory;
        // The checks below depend on Coroutine having a constructor of its own; for a class
        // without one, the empty parentheses would zero the whole object first.
        Coroutine* record = new (memory.bytes) Coroutine();
        EXPECT_FALSE(record->IsInList());
        EXPECT_EQ(record->m_ListNode.GetNext(), nullptr);
        EXPECT_FALSE(record->m_Done);
        EXPECT_EQ(record->m_StartMethod.method, nullptr);
        EXPECT_EQ(record->m_MoveNext.method, nullptr);
        EXPECT_EQ(record->m_Current.method, nullptr);
        // The flag bytes come with the whole references the start stores later.
        EXPECT_TRUE(memory.Untouched(record->m_StartMethod.flags));
        EXPECT_TRUE(memory.Untouched(record->m_MoveNext.flags));
        EXPECT_TRUE(memory.Untouched(record->m_Current.flags));
        EXPECT_TRUE(memory.Untouched(record->m_Enumerator));
        EXPECT_TRUE(memory.Untouched(record->m_EnumeratorHandle));
        EXPECT_TRUE(memory.Untouched(record->m_Behaviour));
        EXPECT_TRUE(memory.Untouched(record->m_RefCount));
        EXPECT_TRUE(memory.Untouched(record->m_HeldByScript));
        EXPECT_TRUE(memory.Untouched(record->m_Waiter));
        EXPECT_TRUE(memory.Untouched(record->m_WaitingFor));
        EXPECT_TRUE(memory.Untouched(record->m_AsyncOperation));
        // Ends the record's lifetime explicitly, since no delete may be called on a local array.
        record->~Coroutine();
    }

    TEST(CoroutineRecord, EachMethodSetterStoresTheWholeReferenceAndNothingElse)
    {
        UsedMemory memory;
        Coroutine* record = new (memory.bytes) Coroutine();
        ScriptingMethodRef moveNext;
        // An invented address that is only stored and compared, never called.
        moveNext.method = reinterpret_cast<ScriptingMethodPtr>(uintptr_t{ 0x1000 });
        // The flags 3 and 7 differ from each other and from the fill byte, so a swapped or skipped
        // write shows up.
        moveNext.flags = 3;
        ScriptingMethodRef current;
        current.method = reinterpret_cast<ScriptingMethodPtr>(uintptr_t{ 0x2000 });
        current.flags = 7;

        record->SetMoveNextMethod(moveNext);
        EXPECT_EQ(record->m_MoveNext.method, moveNext.method);
        EXPECT_EQ(record->m_MoveNext.flags, 3);
        EXPECT_EQ(record->m_Current.method, nullptr);
        // The constructor left these flags alone, so the old bytes prove that the setter did not
        // reach into the neighbouring reference.
        EXPECT_TRUE(memory.Untouched(record->m_Current.flags));
        EXPECT_EQ(record->m_StartMethod.method, nullptr);

        record->SetCurrentMethod(current);
        EXPECT_EQ(record->m_Current.method, current.method);
        EXPECT_EQ(record->m_Current.flags, 7);
        // Checked again after the second setter, to show that it did not overwrite what the first
        // one stored.
        EXPECT_EQ(record->m_MoveNext.method, moveNext.method);
        EXPECT_EQ(record->m_MoveNext.flags, 3);
        EXPECT_EQ(record->m_StartMethod.method, nullptr);
        EXPECT_TRUE(memory.Untouched(record->m_StartMethod.flags));
        record->~Coroutine();
    }
}
