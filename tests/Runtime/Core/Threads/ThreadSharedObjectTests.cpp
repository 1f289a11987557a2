// Tests of the shared record's reference count and the weak-pointer record built on it.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"

namespace
{
    struct Target
    {
        int value = 7;
    };

    // Counts its own destruction through a pointer to the test's counter, so the result can still
    // be read after the record is gone. The counter has to outlive the record.
    class TargetSharedData : public WeakPtrSharedData
    {
    public:
        TargetSharedData(Target* target, int* destroyed) : WeakPtrSharedData(target), m_Destroyed(destroyed) {}
        ~TargetSharedData() override { ++*m_Destroyed; }
        void* GetTarget() const override { return m_Object; }

    private:
        int* m_Destroyed;
    };
}

TEST(ThreadSharedObjectTests, LastReleaseDestroysOnce)
{
    int destroyed = 0;
    Target target;
    // A new record starts with one reference, which belongs to its creator. It is given up with
    // Release, using the same memory label as the allocation.
    TargetSharedData* data = ORVIX_NEW(TargetSharedData, kMemDefault)(&target, &destroyed);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetTarget(), &target);
    data->AddRef();
    data->Release(kMemDefault);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(data->GetRefCount(), 1);
    // The target going away leaves holders a null target, not a dangling one.
    data->ClearObject();
    EXPECT_EQ(data->GetTarget(), nullptr);
    // Drops the last reference and destroys the record, so only the counter may be used from here
    // on.
    data->Release(kMemDefault);
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObjectTests, ConcurrentReferencesBalance)
{
    int destroyed = 0;
    Target target;
    TargetSharedData* data = ORVIX_NEW(TargetSharedData, kMemDefault)(&target, &destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([data] {
            for (int i = 0; i < 10000; ++i)
            {
                // Each thread gives back exactly what it took, and the creator's reference keeps
                // the count at 1 or more. No interleaving of the 40000 pairs may therefore destroy
                // the record early.
                data->AddRef();
                data->Release(kMemDefault);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(data->GetRefCount(), 1);
    data->Release(kMemDefault);
    EXPECT_EQ(destroyed, 1);
}
