// Binding from two threads at once, in plain memory so ThreadSanitizer can watch it: the collector
// never starts in this binary, and the "script objects" are zeroed buffers with the link words.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    struct alignas(alignof(void*)) StandInScriptObject
    {
        unsigned char bytes[Tarmic::kBoundObjectSize];

        ScriptingObjectPtr Get() { return reinterpret_cast<ScriptingObjectPtr>(bytes); }
    };

    TEST(ScriptObjectBindingThreads, ALoadingThreadAndTheMainThreadAgreeOnOneScriptObject)
    {
        for (int round = 0; round < 50; ++round)
        {
            Object native(kMemBaseObject);
            StandInScriptObject fromLoader{};
            StandInScriptObject fromMain{};
            std::atomic<bool> go{false};
            ScriptingObjectPtr loaderResult = nullptr;
            std::thread loader([&]() {
                while (!go.load(std::memory_order_acquire))
                {
                }
                loaderResult = BindScriptingObject(fromLoader.Get(), &native);
            });
            go.store(true, std::memory_order_release);
            ScriptingObjectPtr mainResult = BindScriptingObject(fromMain.Get(), &native);
            loader.join();

            ASSERT_EQ(loaderResult, mainResult);
            ASSERT_EQ(native.GetCachedScriptingObject(), mainResult);
            ASSERT_TRUE(mainResult == fromLoader.Get() || mainResult == fromMain.Get());
            // The loser was left untouched.
            StandInScriptObject& loser = mainResult == fromMain.Get() ? fromLoader : fromMain;
            EXPECT_EQ(GetCachedNativePtr(loser.Get()), nullptr);
            EXPECT_EQ(GetCachedNativePtr(mainResult), &native);
        }
    }
}
