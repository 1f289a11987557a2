// Starts the script runtime once for the whole test binary, on the main thread.
#pragma once

namespace TarmicTest
{
    // The image the test classes are registered with.
    extern const char* const kTestImageName;
}
