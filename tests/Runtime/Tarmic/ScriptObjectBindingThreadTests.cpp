// Binding from two threads at once, in plain memory so ThreadSanitizer can watch it: the collector
// never starts in this binary, and the "script objects" are zeroed buffers with the link words.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

    // A thread that finds the script object already bound takes it without the object-creation
    // lock: it must still see the link words the binder wrote before storing it (under
    // ThreadSanitizer, a read that is not ordered after those writes is reported).
    TEST(ScriptObjectBindingThreads, AReaderThatFindsTheBoundObjectSeesItsLinkWords)
    {
        for (int round = 0; round < 50; ++round)
        {
            Object native(kMemBaseObject);
            StandInScriptObject bound{};
            std::atomic<bool> go{false};
            ScriptingObjectPtr seen = nullptr;
            void* seenNative = nullptr;
            std::thread reader([&]() {
                while (!go.load(std::memory_order_acquire))
                {
                }
                // No script class is installed here, so until the binding lands the fetch finds none.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (seen == nullptr && std::chrono::steady_clock::now() < giveUp)
                    seen = GetOrCreateScriptingObject(&native);
                if (seen != nullptr)
                    seenNative = GetCachedNativePtr(seen);
            });
            go.store(true, std::memory_order_release);
            ASSERT_EQ(BindScriptingObject(bound.Get(), &native), bound.Get());
            reader.join();

            ASSERT_EQ(seen, bound.Get());
            EXPECT_EQ(seenNative, &native);
        }
    }
}
