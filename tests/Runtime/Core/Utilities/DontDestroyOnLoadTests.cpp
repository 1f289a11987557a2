// DontDestroyOnLoad forwards to the scene manager's handler.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Installs a recording handler to see that the object pointer arrives unchanged, then checks
    // the error logged when no handler is set.
    Object* s_Kept = nullptr;
    void Keep(Object* object) { s_Kept = object; }
}

TEST(DontDestroyOnLoad, ForwardsToTheInstalledHandler)
{
    // The address only has to be distinct; Keep stores the pointer and does not dereference it.
    Object* object = reinterpret_cast<Object*>(&s_Kept);
    SetDontDestroyOnLoadHandler(Keep);
    DontDestroyOnLoad(object);
    EXPECT_EQ(s_Kept, object);
    SetDontDestroyOnLoadHandler(nullptr);
}

TEST(DontDestroyOnLoad, WithoutSceneManagerLogsAnError)
{
    SetDontDestroyOnLoadHandler(nullptr);
    LogCapture log;
    DontDestroyOnLoad(nullptr);
    EXPECT_TRUE(log.Contains("before the scene manager exists"));
}
