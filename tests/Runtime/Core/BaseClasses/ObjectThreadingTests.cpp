// Objects made, found and destroyed on several threads at once (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

namespace
{
    // Four threads create 2000 objects each while another thread looks IDs up without pause, then
    // four threads destroy all 8000 again. Each creator keeps its pointers in its own slot of one
    // outer vector, and the main thread reads those slots only after joining the creators. The
    // size of the instance ID map before, between and after the two phases shows whether an object
    // was lost or left behind.
    const int kThreadCount = 4;
    const int kObjectsPerThread = 2000;
}

TEST(ObjectThreadingTests, ObjectsMadeOnManyThreadsGetUniqueIDsAndAreFoundAndDestroyed)
{
    EnsureEngineClassesRegistered();
    size_t liveBefore = InstanceIDMap::Get().Size();

    // Sized before any thread starts, so the outer vector never reallocates and each thread pushes
    // into its own element without a lock.
    std::vector<std::vector<Object*>> made(kThreadCount);
    std::vector<std::thread> threads;
    std::atomic<int> lookupFailures(0);
    for (int t = 0; t < kThreadCount; ++t)
    {
        threads.emplace_back([t, &made, &lookupFailures]() {
            std::vector<Object*>& mine = made[t];
            for (int i = 0; i < kObjectsPerThread; ++i)
            {
                // Alternate the creation modes that hand out run-time IDs.
                ObjectCreationMode mode = (i % 3 == 0) ? kCreateNoRegistration : kCreateNormal;
                Object* object = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, mode);
                mine.push_back(object);
                // Threads only bump an atomic counter here; the main thread checks it once after
                // the joins.
                if (Object::IDToPointer(object->GetInstanceID()) != object || object->GetClassID() != EditorExtension::kClassID)
                    lookupFailures++;
            }
        });
    }
    // The main thread keeps looking objects up while the others insert.
    std::atomic<bool> stop(false);
    // One sweep does 250 lookups, from -12 down in steps of 64. The results are dropped because an
    // ID may not exist yet.
    std::thread reader([&stop]() {
        while (!stop.load())
            for (int32_t id = -12; id > -12 - 2 * kThreadCount * kObjectsPerThread; id -= 64)
                (void)Object::IDToPointer(id);
    });
    for (std::thread& thread : threads)
        thread.join();
    // The reader loops until this is set, so setting it after the join below would hang the test.
    stop = true;
    reader.join();
    EXPECT_EQ(lookupFailures.load(), 0);

    std::vector<int32_t> ids;
    for (const std::vector<Object*>& list : made)
        for (Object* object : list)
            ids.push_back(object->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    // Sorting puts equal IDs side by side, so finding no adjacent pair proves that all are unique.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an instance ID was handed out twice";
    for (int32_t id : ids)
        EXPECT_EQ(id % 2, 0);
    EXPECT_EQ(InstanceIDMap::Get().Size(), liveBefore + kThreadCount * kObjectsPerThread);

    // Destroy from several threads, half by pointer and half by ID.
    threads.clear();
    for (int t = 0; t < kThreadCount; ++t)
    {
        threads.emplace_back([t, &made]() {
            for (size_t i = 0; i < made[t].size(); ++i)
            {
                if (i % 2 == 0)
                    DestroySingleObject(made[t][i]);
                else
                    DestroyObjectByInstanceID(made[t][i]->GetInstanceID());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(InstanceIDMap::Get().Size(), liveBefore);
    for (int32_t id : ids)
        ASSERT_EQ(Object::IDToPointer(id), nullptr);
}
