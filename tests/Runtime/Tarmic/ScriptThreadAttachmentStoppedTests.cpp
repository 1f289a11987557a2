// The attachment table while the script runtime is not running (before its start, after its
// shutdown): attaching refuses, takes no entry, and the work is left to the caller to queue.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Tarmic/ScriptThreadAttachment.h"
#include "Runtime/Tarmic/ScriptingGC.h"

TEST(ScriptThreadAttachmentWithoutRuntime, AttachingRefusesAndTakesNoEntry)
{
    bool ran = false;
    std::thread worker([&] {
        for (size_t i = 0; i <= kMaxScriptAttachedThreads; ++i)
            EXPECT_EQ(AttachCurrentThreadToScripting(), nullptr);
        EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
        EXPECT_FALSE(RunWithScriptThreadAttached([](void* seen) { *static_cast<bool*>(seen) = true; }, &ran));
    });
    worker.join();
    EXPECT_FALSE(ran);
}
